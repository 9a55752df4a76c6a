/*
 * Keeps lines back to back in text_, while ends_ holds the offset just past each one. Appending
 * adds the bytes first and then records the new text size, so the offsets never descend.
 */
#include "lines.h"

#include <utility>

#include "ipl/large_buffer.h"

namespace velmora {

Lines::Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) push_back(line);
}

Lines Lines::FromJoined(std::string text, std::vector<std::size_t> ends) {
    Lines lines;
    lines.text_ = std::move(text);
    lines.ends_ = std::move(ends);
    return lines;
}

std::string_view Lines::operator[](std::size_t index) const noexcept {
    if (index >= ends_.size()) return {};
    std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

void Lines::push_back(std::string_view line) {
    text_.append(line);
    ends_.push_back(text_.size());
}

void Lines::clear() noexcept {
    text_.clear();
    ends_.clear();
}

void Lines::reserve(std::size_t lines, std::size_t bytes) {
    ends_.reserve(lines);
    text_.reserve(bytes);
    AdviseHugePages(ends_.data(), ends_.capacity() * sizeof(std::size_t));
    AdviseHugePages(text_.data(), text_.capacity());
}

void Lines::push_back(std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) text_.append(piece);
    ends_.push_back(text_.size());
}

std::vector<std::string> Lines::to_vector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
}

bool operator==(const Lines& a, const Lines& b) noexcept {
    // The ends must match too: "ab", "c" and "a", "bc" share the text "abc".
    return a.text_ == b.text_ && a.ends_ == b.ends_;
}

}  // namespace velmora
