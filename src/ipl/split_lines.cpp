#include <algorithm>
#include <cstring>

#include "text_rules.h"

namespace velmora {

Lines SplitLines(std::string_view text) {
    // The text ends at its first NUL byte.
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, static_cast<const char*>(nul) - text.data());

    // One pass to count the breaks, so the list is allocated once.
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++breaks;
    }

    Lines lines;
    lines.reserve(breaks + 1, text.size());

    // The pieces between the breaks; each cut to kMaxLineLength bytes.
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte != '\r' && byte != '\n') continue;
        lines.push_back(text.substr(begin, std::min(i - begin, kMaxLineLength)));
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF: one break
        begin = i + 1;
    }
    // An empty last piece is no line.
    if (begin < text.size())
        lines.push_back(text.substr(begin, std::min(text.size() - begin, kMaxLineLength)));
    return lines;
}

}  // namespace velmora
