/*
 * Splits a text into lines within its own buffer, and makes a shortened copy for the Converter
 * when some line is too long. The first step drops the break bytes and records where each line
 * ends. The second leaves its input unchanged.
 */
#include "BoxLines.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ipl/text_rules.h"

namespace velmora {

Lines BoxLines(std::string text) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));

    // The pieces between the breaks are moved down over the break bytes.
    std::vector<std::size_t> ends;
    const std::size_t size = text.size();
    char* const bytes = text.data();
    std::size_t kept = 0;
    // For "a\r\nbc", "bc" moves from offset 3 to 1 and `ends` becomes 1, 3. `kept` never passes
    // `begin`, so no unread byte is overwritten; memmove is needed because the ranges can overlap.
    const auto keep = [&](std::size_t begin, std::size_t end) {
        if (kept != begin) std::memmove(bytes + kept, bytes + begin, end - begin);
        kept += end - begin;
        ends.push_back(kept);
    };
    std::size_t begin = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char byte = bytes[i];
        if (byte != '\r' && byte != '\n') continue;
        keep(begin, i);
        if (byte == '\r' && i + 1 < size && bytes[i + 1] == '\n') ++i;  // CR LF: one break
        begin = i + 1;
    }
    // An empty last piece is no line.
    if (begin < size) keep(begin, size);
    text.resize(kept);
    return Lines::FromJoined(std::move(text), std::move(ends));
}

std::optional<Lines> CutForConverter(const Lines& box_lines) {
    bool any_longer = false;
    for (std::size_t i = 0; i < box_lines.size() && !any_longer; ++i)
        any_longer = box_lines[i].size() > kMaxLineLength;
    // Nothing is copied unless a line is too long.
    if (!any_longer) return std::nullopt;
    Lines cut;
    cut.reserve(box_lines.size(), box_lines.text_size());
    for (std::size_t i = 0; i < box_lines.size(); ++i)
        cut.push_back(box_lines[i].substr(0, kMaxLineLength));
    return cut;
}

}  // namespace velmora
