#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "ipl/large_buffer.h"
#include "ipl/text_rules.h"
#include "line_walker.h"

namespace velmora {

std::string_view UpToFirstNul(std::string_view text) noexcept {
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        return text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    return text;
}

Lines SplitLinesInPlace(std::string text) {
    text.resize(UpToFirstNul(text).size());

    // One pass to count the lines, so the list is allocated once.
    std::size_t count = 0;
    std::string_view piece;
    for (LineWalker walker(text); walker.Next(piece);) ++count;
    std::vector<std::size_t> ends;
    ends.reserve(count);
    AdviseHugePages(ends.data(), ends.capacity() * sizeof(std::size_t));

    // Each piece, cut to kMaxLineLength bytes, is moved down over the break
    // bytes: the lines never need more room than the text they came from.
    std::size_t kept = 0;
    for (LineWalker walker(text); walker.Next(piece);) {
        const std::size_t begin = static_cast<std::size_t>(piece.data() - text.data());
        const std::size_t length = std::min(piece.size(), kMaxLineLength);
        if (kept != begin) std::memmove(text.data() + kept, text.data() + begin, length);
        kept += length;
        ends.push_back(kept);
    }
    text.resize(kept);
    return Lines::FromJoined(std::move(text), std::move(ends));
}

Lines SplitLines(std::string_view text) {
    text = UpToFirstNul(text);
    std::string copy;
    copy.reserve(text.size());
    AdviseHugePages(copy.data(), copy.capacity());
    copy.assign(text);
    return SplitLinesInPlace(std::move(copy));
}

}  // namespace velmora
