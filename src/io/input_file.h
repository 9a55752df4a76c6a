#pragma once

// A file opened for reading at any place, for inputs that are never read
// whole (an archive of a gigabyte whose directory is all that is needed).
// A pipe or another input that cannot be read at a place (`check <(cat
// lae2.ipl)`, /dev/stdin) is read whole when it is opened, so every reader
// meets the same bytes.

#include <cstdint>
#include <string>

namespace velmora {

class InputFile {
public:
    // Throws Error "Cannot open file \"PATH\". REASON" (a folder, a missing file ...).
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    // The size when it was opened.
    std::uint64_t size() const noexcept { return size_; }

    // `count` bytes from `offset`; fewer only where the file ends first.
    // Throws Error "Stream read error" when reading fails, and the
    // out-of-memory message when the bytes do not fit.
    std::string ReadAt(std::uint64_t offset, std::size_t count) const;

    // The system's handle (a file descriptor), for copying between files.
    int handle() const noexcept { return handle_; }
    // True for a pipe read whole when opened: its handle has nothing left.
    bool in_memory() const noexcept { return in_memory_; }

private:
    std::string path_;
    std::string bytes_;  // a pipe's bytes
    bool in_memory_ = false;
    int handle_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace velmora
