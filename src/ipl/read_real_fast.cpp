/*
 * Reads a whole real field through ReadRealFastPrefix, allowing only spaces around the number.
 * ReadRealFieldQuickly first puts in the listing's separator and falls back on ReadReal, so an
 * exponent form such as "1.3E+0036" is still read there.
 */
#include "read_real_fast.h"

#include "ipl/text_rules.h"

namespace velmora {

namespace {

const char* SkipSpaces(const char* p, const char* end) noexcept {
    while (p < end && *p == ' ') ++p;
    return p;
}

}  // namespace

std::optional<long double> ReadRealFast(std::string_view text, char decimal_separator) noexcept {
    const char* const end = text.data() + text.size();
    const PrefixRead<long double> read =
        ReadRealFastPrefix(SkipSpaces(text.data(), end), end, decimal_separator);
    // No number, or an exponent or other bytes after it.
    if (read.end == nullptr || SkipSpaces(read.end, end) != end) return std::nullopt;
    return read.value;
}

std::optional<long double> ReadRealFieldQuickly(std::string_view field) noexcept {
    // Must come before the copy, which would otherwise run past the end of the fixed buffer.
    if (field.size() > kMaxQuickRealField) return std::nullopt;
    char text[kMaxQuickRealField];
    for (std::size_t i = 0; i < field.size(); ++i)
        text[i] = field[i] == '.' ? kListingDecimalSeparator : field[i];
    const std::string_view replaced(text, field.size());
    if (const std::optional<long double> quick = ReadRealFast(replaced, kListingDecimalSeparator))
        return quick;
    return ReadReal(replaced, kListingDecimalSeparator);
}

}  // namespace velmora
