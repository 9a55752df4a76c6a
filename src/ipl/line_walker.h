#pragma once

// The walk over a text's lines by the line rules, shared by SplitLines and
// the conversion that reads a text file straight from its bytes: CR LF, a
// lone CR and a lone LF each end a line, and an empty last piece is no line.
// The walker gives each piece whole; the rules keep only its first
// kMaxLineLength bytes. The text must already end at its first NUL.
//
//   "inst\r\nend\r\n" -> "inst", "end"
//   "a\n\rb"          -> "a", "", "b"
//   "\r\n"            -> ""

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

// The first CR or LF from `p` on, or `end`.
inline const char* FindLineBreak(const char* p, const char* end) noexcept {
#if defined(__SSE2__)
    // Sixteen bytes at a time: a listing's lines are some ninety bytes long.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

class LineWalker {
public:
    explicit LineWalker(std::string_view text) noexcept
        : p_(text.data()), end_(text.data() + text.size()) {}

    // The next piece between breaks, uncut; false after the last line.
    bool Next(std::string_view& piece) noexcept {
        if (p_ == end_) return false;
        const char* const at = FindLineBreak(p_, end_);
        piece = std::string_view(p_, static_cast<std::size_t>(at - p_));
        if (at == end_) {
            p_ = end_;
            return true;
        }
        p_ = at + 1;
        if (*at == '\r' && p_ < end_ && *p_ == '\n') ++p_;  // CR LF: one break
        return true;
    }

private:
    const char* p_;
    const char* end_;
};

}  // namespace velmora
