#include <string>

#include "ipl/error.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

constexpr bool IsBlank(char byte) noexcept {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 1 && b <= 32;
}

constexpr char kDelimiter = ',';
constexpr char kQuote = '"';

}  // namespace

void FieldList::Split(std::string_view line) {
    // The fields' bytes go one after the other into `text_`; a quoted field
    // loses its marks, so the fields never take more bytes than the line.
    text_.clear();
    bounds_.clear();
    text_.reserve(line.size());

    const std::size_t n = line.size();
    std::size_t pos = 0;
    auto skip_blanks = [&] {
        while (pos < n && IsBlank(line[pos])) ++pos;
    };

    skip_blanks();
    while (pos < n) {
        const std::size_t begin = text_.size();
        if (line[pos] == kQuote) {
            // A quoted field: up to the next mark not directly followed by
            // another; each pair of marks inside stands for one.
            ++pos;
            while (pos < n) {
                if (line[pos] == kQuote) {
                    if (pos + 1 < n && line[pos + 1] == kQuote) {
                        text_.push_back(kQuote);
                        pos += 2;
                    } else {
                        ++pos;  // the closing mark
                        break;
                    }
                } else {
                    text_.push_back(line[pos++]);
                }
            }
        } else {
            // Up to the first blank, comma or the end of the line.
            const std::size_t start = pos;
            while (pos < n && !IsBlank(line[pos]) && line[pos] != kDelimiter) ++pos;
            text_.append(line, start, pos - start);
        }
        bounds_.push_back({begin, text_.size()});
        skip_blanks();
        if (pos < n && line[pos] == kDelimiter) {
            if (pos + 1 == n) bounds_.push_back({text_.size(), text_.size()});
            ++pos;
            skip_blanks();
        }
    }
}

void FieldList::CheckIndex(int index) const {
    if (index < 0 || index >= size())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
}

std::string_view FieldList::operator[](int index) const {
    CheckIndex(index);
    const Bounds& b = bounds_[static_cast<std::size_t>(index)];
    return std::string_view(text_).substr(b.begin, b.end - b.begin);
}

void FieldList::Replace(int index, std::string_view text) {
    CheckIndex(index);
    Bounds& b = bounds_[static_cast<std::size_t>(index)];
    if (text.size() <= b.end - b.begin) {
        // Fits in the field's own place (as the "." -> "," replacement
        // always does); copy works when `text` is a view of `text_` too.
        std::char_traits<char>::move(text_.data() + b.begin, text.data(), text.size());
        b.end = b.begin + text.size();
        return;
    }
    // Longer: put it after the other fields. A view of our own bytes is
    // taken by position, since appending may move them.
    const std::size_t begin = text_.size();
    const char* own = text_.data();
    if (text.data() >= own && text.data() < own + text_.size()) {
        const std::size_t from = static_cast<std::size_t>(text.data() - own);
        text_.append(text_, from, text.size());
    } else {
        text_.append(text);
    }
    b = {begin, text_.size()};
}

FieldList SplitFields(std::string_view line) { return FieldList(line); }

}  // namespace velmora
