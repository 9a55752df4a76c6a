#pragma once

// Replaces a file only with a complete new one. The new bytes go to a file
// beside it (same folder, so the same file system), which is flushed to disk
// and renamed over the old one by Commit(). Until then, and on every failure
// (a full disk, a write error, a kill at any moment), the old file keeps its
// bytes; an uncommitted new file is removed when the object goes.
//
// On Linux the new file has no name until it is complete (O_TMPFILE, on
// ext4, XFS, btrfs, tmpfs ...): a kill -9 leaves nothing behind. Elsewhere
// it is a hidden "NAME.velmora-XXXXXX.tmp" beside the old file, which the
// handlers of RemoveTemporaryFilesOnInterrupt() remove on Ctrl+C, SIGTERM and
// SIGHUP.
//
//   ReplacingFile out(path);      // "Cannot create file ..." when it cannot be made
//   out.Write(block);             // as many times as needed
//   out.CopyFrom(archive, 4096, 2048);
//   out.Commit();                 // now, and only now, `path` holds the new bytes

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/input_file.h"
#include "io/interrupt_cleanup.h"

namespace velmora {

// Why a pipe, a terminal or a device is not replaced: "Cannot create file
// \"PATH\". Not a regular file."
inline constexpr const char* kNotRegularFileReason = "Not a regular file.";

// The calls that decide whether the new file is durable, for a test to
// record their order or make one fail. Each system declares its own (the
// POSIX one in io/posix/replacing_file_calls.h); without one, the system's
// calls are made directly, at no cost per write.
class ReplacingFileCalls;

class ReplacingFile {
public:
    // A link is followed: the file it points at is replaced and the link
    // stays a link. Throws Error "Cannot create file \"PATH\". REASON" when
    // PATH is a folder, lies in a missing folder, may not be written, or is
    // not a regular file (a pipe, a device: kNotRegularFileReason).
    explicit ReplacingFile(const std::string& path);
    // The same, making its writes, flush, close, rename and the folder's
    // flush through `calls`, which must outlive it.
    ReplacingFile(const std::string& path, ReplacingFileCalls& calls);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Throws Error "Cannot write \"PATH\": REASON" when the bytes cannot all
    // be written (the system's reason: "No space left on device").
    void Write(std::string_view bytes);

    // Appends `count` bytes of `source` from `offset` without holding them
    // in memory (the system copies them where it can). Throws Error "Stream
    // read error" when the source ends first or cannot be read, "Cannot
    // write ..." as Write() when the copy cannot be written.
    void CopyFrom(const InputFile& source, std::uint64_t offset, std::uint64_t count);

    // Bytes written so far.
    std::uint64_t size() const noexcept { return written_; }

    // Flushes the new file to disk, gives it the old file's permissions,
    // renames it over the old one and flushes the folder, so that the rename
    // itself outlives a power cut. Throws Error "Cannot write ..." or
    // "Cannot create file ..."; the old file then keeps its bytes, except
    // when only the folder's flush failed ("Cannot write \"FOLDER\": ..."):
    // the new bytes then stand under the name but may not outlive a crash.
    void Commit();

private:
    // Copies what the system can copy without our memory (copy_file_range on
    // Linux) and says how much that was; CopyFrom reads and writes the rest.
    // The platform's own (posix/, windows/).
    std::uint64_t CopyBySystem(const InputFile& source, std::uint64_t offset, std::uint64_t count);

    ReplacingFileCalls* calls_ = nullptr;  // the system's own when null
    std::string path_;     // as the user named it, for messages
    std::string target_;   // where the bytes go: the file a link points at
    std::string sibling_;  // the new file beside it; empty while it has no name
    io_detail::TemporaryName sibling_kept_;  // removed on an interruption
    int handle_ = -1;
    bool anonymous_ = false;  // no name until Commit() links it
    std::uint64_t written_ = 0;
    bool replacing_ = false;
    unsigned old_mode_ = 0;
};

}  // namespace velmora
