#pragma once

// A file opened for reading: the one way the program reads files, at any
// place or whole, in blocks. Inputs that are never read whole (an archive of
// a gigabyte whose directory is all that is needed) read their parts; the
// rest read it whole, and a file that another program cuts short while it
// is read is "Stream read error", never bytes made up or a crash.
// A pipe or another input that cannot be read at a place (`check <(cat
// lae2.ipl)`, /dev/stdin) is read whole when it is opened, so every reader
// meets the same bytes.
//
//   InputFile archive("gta3.img");
//   archive.ReadAt(0, 8)          -> "VER2" and the entry count, fewer bytes only where the file ends
//   InputFile("a.ipl").ReadWhole() -> every byte; "Stream read error" when it was cut while read

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/file_descriptor.h"

namespace velmora {

class InputFile {
public:
    // Throws Error "Cannot open file \"PATH\". REASON" (a folder, a missing file ...).
    explicit InputFile(const std::string& path);

    const std::string& path() const noexcept { return path_; }
    // The size when it was opened.
    std::uint64_t size() const noexcept { return size_; }

    // Up to `count` bytes from `offset` into `data`: the number read, fewer
    // only where the file ends first. Throws Error "Stream read error" when
    // reading fails.
    std::size_t ReadInto(std::uint64_t offset, char* data, std::size_t count) const;

    // `count` bytes from `offset`; fewer only where the file ends first.
    // Throws Error "Stream read error" when reading fails, and the
    // out-of-memory message when the bytes do not fit.
    std::string ReadAt(std::uint64_t offset, std::size_t count) const;

    // The whole file: the size() bytes it had when opened, and whatever was
    // added since. Throws Error "Stream read error" when it ends before
    // size() (another program cut it) or cannot be read, and the
    // out-of-memory message. A temporary gives up a pipe's bytes instead of
    // copying them.
    std::string ReadWhole() const&;
    std::string ReadWhole() &&;

    // The system's handle (a file descriptor), for copying between files.
    int handle() const noexcept { return handle_.get(); }
    // True for a pipe read whole when opened: its handle has nothing left.
    bool in_memory() const noexcept { return in_memory_; }

private:
    // Up to `count` bytes at `offset` in one system call or a few; 0 only at
    // the end of the file. The platform's own (posix/, windows/).
    std::size_t ReadBlock(std::uint64_t offset, char* data, std::size_t count) const;

    std::string path_;
    std::string bytes_;  // a pipe's bytes
    bool in_memory_ = false;
    FileDescriptor handle_;
    std::uint64_t size_ = 0;
};

}  // namespace velmora
