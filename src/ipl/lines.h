#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// An ordered list of 8-bit text lines, numbered from 0, none holding a line
// break. All lines share one buffer, so a listing of a million records costs
// two allocations that grow, not one per line.
class Lines {
public:
    Lines() = default;
    Lines(std::initializer_list<std::string_view> lines);

    // Takes over lines stored back to back in `text`: line i ends at
    // `ends[i]` (ascending, the last at most text.size()).
    static Lines FromJoined(std::string text, std::vector<std::size_t> ends);

    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }

    // Line `index`; a number at or beyond the end gives the empty text.
    std::string_view operator[](std::size_t index) const noexcept;

    // Lines are only ever appended whole, so building one can never reach
    // the bytes of an earlier one.
    void push_back(std::string_view line);
    // A line joined from pieces: push_back({label, ": ", number}).
    void push_back(std::initializer_list<std::string_view> pieces);
    void clear() noexcept;
    void reserve(std::size_t lines, std::size_t bytes);

    // Total bytes of all lines, without line breaks.
    std::size_t text_size() const noexcept { return text_.size(); }

    std::vector<std::string> to_vector() const;
    friend bool operator==(const Lines& a, const Lines& b) noexcept;

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

}  // namespace velmora
