#pragma once

// A buffer that one block of a conversion's output is made in. It is kept
// from block to block, so its memory is touched once (a first touch is dear
// on some machines), and grows should a block ever need more than it has.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

class GrowingBlock {
public:
    // Empties the block, with room for at least `most` bytes.
    void Reset(std::size_t most) {
        size_ = 0;
        if (capacity_ >= most) return;
        bytes_.reset();  // the old buffer goes first
        bytes_.reset(new char[most]);
        capacity_ = most;
    }

    // Where to write at most `n` bytes; they count once Commit() is given
    // their end.
    char* Room(std::size_t n) {
        if (capacity_ - size_ < n) Grow(n);
        return bytes_.get() + size_;
    }
    void Commit(const char* end) noexcept { size_ = static_cast<std::size_t>(end - bytes_.get()); }

    void Write(std::string_view text) {
        char* at = Room(text.size());
        std::char_traits<char>::copy(at, text.data(), text.size());
        Commit(at + text.size());
    }

    std::string_view view() const noexcept { return {bytes_.get(), size_}; }

private:
    void Grow(std::size_t n) {
        const std::size_t bigger = std::max(2 * capacity_, size_ + n);
        std::unique_ptr<char[]> grown(new char[bigger]);
        std::char_traits<char>::copy(grown.get(), bytes_.get(), size_);
        bytes_ = std::move(grown);
        capacity_ = bigger;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

}  // namespace velmora
