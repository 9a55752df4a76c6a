/*
 * Reads a whole field as a real by stepping over the spaces on both sides of what
 * ParseRealFastPrefix takes, and refuses it when other bytes are left.
 */
#include "parse_real_fast.h"

namespace velmora {

namespace {

const char* SkipSpaces(const char* p, const char* end) noexcept {
    while (p < end && *p == ' ') ++p;
    return p;
}

}  // namespace

bool ParseRealFast(std::string_view text, char decimal_separator, long double& value) noexcept {
    const char* const end = text.data() + text.size();
    long double read;
    const char* const after =
        ParseRealFastPrefix(SkipSpaces(text.data(), end), end, decimal_separator, read);
    if (after == nullptr) return false;
    if (SkipSpaces(after, end) != end) return false;  // an exponent, or no number
    // Assigned last, since the text can still be refused after its number was read.
    value = read;
    return true;
}

}  // namespace velmora
