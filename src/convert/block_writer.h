#pragma once

// A block of a few MiB that a conversion fills with whole lines or records
// and hands to its sink when the next piece might not fit. The block is
// allocated once, without being zero-filled, and backed by huge pages where
// the system allows: first touches of memory are dear on some machines.

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>

#include "convert/byte_sink.h"
#include "ipl/large_buffer.h"

namespace velmora {

inline constexpr std::size_t kStreamBlockSize = std::size_t{4} << 20;

class BlockWriter {
public:
    explicit BlockWriter(ByteSink& sink) : sink_(sink), block_(Allocate()) {
        AdviseHugePages(block_.get(), kStreamBlockSize);
    }

    // Where to write at most `most` bytes (most <= a block); the bytes count
    // once Commit() is given their end.
    char* Room(std::size_t most) {
        if (kStreamBlockSize - used_ < most) Flush();
        return block_.get() + used_;
    }
    void Commit(const char* end) noexcept { used_ = static_cast<std::size_t>(end - block_.get()); }

    void Write(std::string_view bytes) {
        char* at = Room(bytes.size());
        std::char_traits<char>::copy(at, bytes.data(), bytes.size());
        Commit(at + bytes.size());
    }

    // Hands what is in the block to the sink.
    void Flush() {
        if (used_ == 0) return;
        sink_.Write(std::string_view(block_.get(), used_));
        used_ = 0;
    }

private:
    struct Release {
        void operator()(char* block) const noexcept {
            ::operator delete[](block, std::align_val_t{kAlignment});
        }
    };
    // Aligned so that the block is whole huge pages.
    static constexpr std::size_t kAlignment = std::size_t{2} << 20;
    static std::unique_ptr<char[], Release> Allocate() {
        return std::unique_ptr<char[], Release>(
            static_cast<char*>(::operator new[](kStreamBlockSize, std::align_val_t{kAlignment})));
    }

    ByteSink& sink_;
    std::unique_ptr<char[], Release> block_;
    std::size_t used_ = 0;
};

}  // namespace velmora
