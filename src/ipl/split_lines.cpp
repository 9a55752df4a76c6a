#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ipl/large_buffer.h"
#include "ipl/text_rules.h"

namespace velmora {

Lines SplitLinesInPlace(std::string text) {
    // The text ends at its first NUL byte.
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));

    // One pass to count the breaks, so the list is allocated once.
    const std::size_t size = text.size();
    const char* const bytes = text.data();
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == size || bytes[i + 1] != '\n')))
            ++breaks;
    }
    std::vector<std::size_t> ends;
    ends.reserve(breaks + 1);
    AdviseHugePages(ends.data(), ends.capacity() * sizeof(std::size_t));

    // The pieces between the breaks, each cut to kMaxLineLength bytes, are
    // moved down over the break bytes: the lines never need more room than
    // the text they came from.
    std::size_t kept = 0;
    const auto keep = [&](std::size_t begin, std::size_t end) {
        const std::size_t length = std::min(end - begin, kMaxLineLength);
        if (kept != begin) std::memmove(text.data() + kept, text.data() + begin, length);
        kept += length;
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

Lines SplitLines(std::string_view text) {
    std::string copy;
    copy.reserve(text.size());
    AdviseHugePages(copy.data(), copy.capacity());
    copy.assign(text);
    return SplitLinesInPlace(std::move(copy));
}

}  // namespace velmora
