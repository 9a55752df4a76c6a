#include <algorithm>

#include "ipl/ascii_case.h"
#include "ipl/text_rules.h"

namespace velmora {

void ReplaceAll(std::string_view text, std::string_view find, std::string_view put,
                std::string& out) {
    out.clear();
    // Nothing to search in or for: the text unchanged.
    if (text.empty() || find.empty()) {
        out.append(text);
        return;
    }
    // Comparing byte by byte without case is the same as searching
    // case-folded copies, without making them. In use only "." is ever
    // replaced, where case plays no part.
    auto rest = text.begin();
    for (;;) {
        const auto hit = std::search(rest, text.end(), find.begin(), find.end(),
                                     [](char a, char b) { return EqualIgnoringAsciiCase(a, b); });
        out.append(rest, hit);
        if (hit == text.end()) break;
        out.append(put);
        rest = hit + static_cast<std::ptrdiff_t>(find.size());
    }
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view put) {
    std::string out;
    ReplaceAll(text, find, put, out);
    return out;
}

}  // namespace velmora
