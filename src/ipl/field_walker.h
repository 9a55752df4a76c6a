#pragma once

// The walk over one line's fields by the splitting rules, shared by the
// field list and the one-pass record reader, so the rules exist once:
// comma and blanks (bytes 1 to 32) separate fields, a quotation mark opens a
// quoted field, and a comma that is the line's last byte makes a last,
// empty field.
//
//   12, dummy, 0     -> 12 | dummy | 0
//   a, ,b            -> a | (empty) | b
//   a,               -> a | (empty)        but  "a, " -> a
//   "my ""x""", 0    -> my ""x"" (quoted) | 0

#include <string_view>

namespace velmora {

// A blank for the splitting rules: the space and every control byte.
constexpr bool IsBlank(char byte) noexcept {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 1 && b <= 32;
}

inline constexpr char kFieldDelimiter = ',';
inline constexpr char kFieldQuote = '"';

// A field as it stands in the line. A quoted field's bytes are those between
// its marks (up to the end of the line when it has no closing mark), each
// pair of marks inside still doubled.
struct RawField {
    std::string_view bytes;
    bool quoted = false;
};

class FieldWalker {
public:
    explicit FieldWalker(std::string_view line) noexcept
        : p_(line.data()), end_(line.data() + line.size()) {
        SkipBlanks();
    }

    // The next field; false after the last one.
    bool Next(RawField& field) noexcept {
        if (empty_last_) {
            empty_last_ = false;
            field = {std::string_view(end_, 0), false};
            return true;
        }
        if (p_ == end_) return false;
        if (*p_ == kFieldQuote) {
            // Up to the next mark that is not directly followed by another.
            const char* const begin = ++p_;
            while (p_ < end_) {
                if (*p_ == kFieldQuote) {
                    if (p_ + 1 < end_ && p_[1] == kFieldQuote) {
                        p_ += 2;
                        continue;
                    }
                    break;
                }
                ++p_;
            }
            field = {Span(begin, p_), true};
            if (p_ < end_) ++p_;  // the closing mark
        } else {
            const char* const begin = p_;
            while (p_ < end_ && !IsBlank(*p_) && *p_ != kFieldDelimiter) ++p_;
            field = {Span(begin, p_), false};
        }
        PastField();
        return true;
    }

    // For a reader that reads the next field where it stands: where it
    // begins when it is unquoted (and not the empty last field), else null.
    const char* PlainFieldBegin() const noexcept {
        return empty_last_ || p_ == end_ || *p_ == kFieldQuote ? nullptr : p_;
    }
    const char* LineEnd() const noexcept { return end_; }

    // When the plain field ends at `at` (`at` is the line's end, a blank or
    // a comma), steps past it as Next would have and returns true; else
    // changes nothing. The bytes from PlainFieldBegin() to `at` must hold no
    // blank and no comma.
    bool EndPlainFieldAt(const char* at) noexcept {
        if (at != end_ && !IsBlank(*at) && *at != kFieldDelimiter) return false;
        p_ = at;
        PastField();
        return true;
    }

private:
    // The blanks after a field, and its comma with the blanks after that.
    void PastField() noexcept {
        SkipBlanks();
        if (p_ < end_ && *p_ == kFieldDelimiter) {
            empty_last_ = p_ + 1 == end_;
            ++p_;
            SkipBlanks();
        }
    }

    static std::string_view Span(const char* begin, const char* end) noexcept {
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    }
    void SkipBlanks() noexcept {
        while (p_ < end_ && IsBlank(*p_)) ++p_;
    }

    const char* p_;
    const char* end_;
    bool empty_last_ = false;
};

}  // namespace velmora
