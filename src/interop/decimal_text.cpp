/*
 * Converts between the number fields of scripts and binary values, independent of the locale.
 * Reading trims the field, checks its form strictly and only then converts, so that text with
 * anything left over gives nothing instead of a partial value. Writing uses the standard library's
 * shortest form that reads back.
 */
#include "decimal_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "ipl/stored_real.h"
#include "ipl/text_rules.h"

namespace velmora::interop {

std::string PlainDecimal(float value) {
    // The shortest fixed text that reads back: the largest single needs 39
    // digits and a sign.
    char text[64];
    // The smallest single, written out as 47 characters, fits as well, so the error code needs no
    // check. to_chars adds no NUL, hence the string is built up to end.ptr.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, end.ptr);
}

std::string_view Trimmed(std::string_view field) noexcept {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!field.empty() && blank(field.front())) field.remove_prefix(1);
    while (!field.empty() && blank(field.back())) field.remove_suffix(1);
    return field;
}

namespace {

// The digits alone: ReadReal also takes blanks and separators this field
// has no use for, so the form is checked first.
bool IsPlainNumber(std::string_view text) noexcept {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // Digits on either side of the point suffice: ".5" and "5." pass, "." and "-" do not.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
        // An exponent sign or letter needs a digit after it, so "1e" and "1e+" are refused.
        if (exponent == 0) return false;
    }
    return i == text.size();
}

}  // namespace

std::optional<float> ReadDecimal(std::string_view field) noexcept {
    std::string_view text = Trimmed(field);
    // The tag counts only at the start and in this spelling. Trimming again allows "Float: 1.5".
    if (text.starts_with("Float:")) text = Trimmed(text.substr(6));
    if (!IsPlainNumber(text)) return std::nullopt;
    const std::optional<long double> value = ReadReal(text, '.');
    if (!value) return std::nullopt;
    const std::optional<std::uint32_t> bits = ToSingle(*value);
    if (!bits) return std::nullopt;
    // ReadReal drops the sign of a zero; "-0" is a negative zero in every script.
    float single = std::bit_cast<float>(*bits);
    // The comparison holds for a zero of either sign. front() is valid because IsPlainNumber
    // required at least one digit.
    if (single == 0.0f && text.front() == '-') single = -0.0f;
    return single;
}

std::optional<long long> ReadWhole(std::string_view field) noexcept {
    const std::string_view text = Trimmed(field);
    long long value = 0;
    // from_chars takes a minus sign but no plus, so the plus is stepped over here.
    const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
    const std::from_chars_result end = std::from_chars(first, text.data() + text.size(), value);
    // Stopping before the end of the text means something follows the number, as in "12x".
    if (end.ec != std::errc() || end.ptr != text.data() + text.size() || first == end.ptr) return std::nullopt;
    // Read wider than needed so that "3000000000" arrives as a number and is refused for its
    // range.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return value;
}

}  // namespace velmora::interop
