#pragma once

// A file changed where it lies: some bytes overwritten, its end moved. Not
// all or nothing by itself; the caller keeps the old bytes in a recovery
// record first (see io/recorded_change.h). Writes that fail say the
// system's reason.
//
//   PatchedFile archive("gta3.img");
//   archive.WriteAt(2048 * 77, entry_bytes);
//   archive.Resize(2048 * 80);
//   archive.Flush();                     // on disk now

#include <cstdint>
#include <string>
#include <string_view>

#include "io/file_descriptor.h"

namespace velmora {

class PatchedFile {
public:
    // Throws Error "Cannot open file \"PATH\". REASON" (missing, a folder,
    // not writable).
    explicit PatchedFile(const std::string& path);

    // Each throws Error "Cannot write \"PATH\": REASON".
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    void Resize(std::uint64_t size);
    void Flush();

private:
    std::string path_;
    FileDescriptor handle_;
};

}  // namespace velmora
