#pragma once

// An open file's descriptor that closes itself: the one owner of the
// handle behind InputFile and PatchedFile (a C runtime descriptor on
// Windows too, owning its system HANDLE). -1 holds nothing. Moves, never
// copies; closing is the platform's own (posix/, windows/).
//
//   FileDescriptor file(::open("a.ipl", O_RDONLY));
//   if (file.get() < 0) ...           // not opened
//   ...                               // closed when `file` goes, a throw included

#include <utility>

namespace velmora {

class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    // The descriptor held before goes to `other`, which closes it.
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }

    int get() const noexcept { return descriptor_; }

private:
    int descriptor_ = -1;
};

}  // namespace velmora
