#include <algorithm>

#include "ipl/text_rules.h"

namespace velmora {

namespace {

// ASCII upper-casing: letters outside ASCII stay as they are, and no
// locale is read. In use only "." is ever replaced, where case plays no part.
constexpr unsigned char Upper(char byte) noexcept {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - ('a' - 'A')) : b;
}

bool SameIgnoringCase(char a, char b) noexcept { return Upper(a) == Upper(b); }

}  // namespace

void ReplaceAll(std::string_view text, std::string_view find, std::string_view put,
                std::string& out) {
    out.clear();
    // Nothing to search in or for: the text unchanged.
    if (text.empty() || find.empty()) {
        out.append(text);
        return;
    }
    // Comparing byte by byte with both sides upper-cased is the same
    // as searching upper-cased copies, without making them.
    auto rest = text.begin();
    for (;;) {
        const auto hit = std::search(rest, text.end(), find.begin(), find.end(), SameIgnoringCase);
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
