#pragma once

// Where a conversion reads bytes it need not hold whole: at any place, as
// often as it needs, from several threads at once. The conversions have no
// files; the caller's source reads them from wherever they are (a file,
// memory).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace velmora {

class ByteSource {
public:
    virtual std::uint64_t size() const = 0;
    // Up to `count` bytes from `offset` into `data`: the number read, fewer
    // only where the bytes end. May throw Error (a read that fails).
    virtual std::size_t Read(std::uint64_t offset, char* data, std::size_t count) const = 0;

protected:
    ~ByteSource() = default;
};

// Bytes already in memory.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) noexcept : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t Read(std::uint64_t offset, char* data, std::size_t count) const override {
        if (offset >= bytes_.size()) return 0;
        const std::size_t n = static_cast<std::size_t>(
            count < bytes_.size() - offset ? count : bytes_.size() - offset);
        std::memcpy(data, bytes_.data() + offset, n);
        return n;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace velmora
