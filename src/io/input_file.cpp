#include "input_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "file_errors.h"
#include "ipl/large_buffer.h"
#include "ipl/out_of_memory.h"

namespace velmora {

namespace {

// What one read asks of the system: large enough that the calls cost nothing
// beside the copying, small enough that a block of a whole-file read is still
// in the cache between its zeroing and its filling.
constexpr std::size_t kBlockSize = std::size_t{256} << 10;

}  // namespace

std::size_t InputFile::ReadInto(std::uint64_t offset, char* data, std::size_t count) const {
    if (in_memory_) {
        if (offset >= bytes_.size()) return 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size() - offset));
        std::memcpy(data, bytes_.data() + offset, n);
        return n;
    }
    std::size_t got = 0;
    while (got < count) {
        const std::size_t n = ReadBlock(offset + got, data + got, std::min(count - got, kBlockSize));
        if (n == 0) break;
        got += n;
    }
    return got;
}

std::string InputFile::ReadAt(std::uint64_t offset, std::size_t count) const {
    if (in_memory_) count = offset >= bytes_.size() ? 0 : std::min<std::size_t>(count, bytes_.size() - offset);
    std::string bytes = OutOfMemoryAsError([count] { return std::string(count, '\0'); });
    bytes.resize(ReadInto(offset, bytes.data(), count));
    return bytes;
}

std::string InputFile::ReadWhole() const& {
    return OutOfMemoryAsError([this] {
        if (in_memory_) return bytes_;
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(size_));
        AdviseHugePages(bytes.data(), bytes.capacity());
        while (bytes.size() < size_) {
            const std::size_t at = bytes.size();
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size_ - at));
            bytes.resize(at + want);
            const std::size_t n = ReadBlock(at, bytes.data() + at, want);
            bytes.resize(at + n);
            // Another program cut it while it was read: the rest is gone,
            // and a part must not pass for the whole.
            if (n == 0) io_detail::ThrowReadError();
        }
        // A file that grew since it was opened is read to its end.
        char more[1 << 16];
        while (const std::size_t n = ReadBlock(bytes.size(), more, sizeof more)) bytes.append(more, n);
        return bytes;
    });
}

std::string InputFile::ReadWhole() && {
    if (in_memory_) return std::move(bytes_);
    return std::as_const(*this).ReadWhole();
}

}  // namespace velmora
