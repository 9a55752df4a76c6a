#include "ipl/scan_number.h"

#include <cmath>
#include <limits>
#include <optional>

#include "ipl/text_rules.h"

namespace velmora {

namespace {

// What the C library's isspace() takes in the "C" locale.
constexpr bool IsSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

std::size_t SkipSpaces(std::string_view field) noexcept {
    std::size_t i = 0;
    while (i < field.size() && IsSpace(field[i])) ++i;
    return i;
}

std::size_t SkipDigits(std::string_view field, std::size_t i) noexcept {
    while (i < field.size() && IsDigit(field[i])) ++i;
    return i;
}

}  // namespace

Scanned<std::int32_t> ScanInteger(std::string_view field) noexcept {
    std::size_t i = SkipSpaces(field);
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    const std::size_t digits = i;
    std::uint32_t value = 0;
    // The exact magnitude, while it can still be told from a 32-bit one.
    std::uint64_t exact = 0;
    for (; i < field.size() && IsDigit(field[i]); ++i) {
        const auto digit = static_cast<std::uint32_t>(field[i] - '0');
        value = value * 10u + digit;
        if (exact <= (std::uint64_t{1} << 32)) exact = exact * 10u + digit;
    }
    if (i == digits) return {};
    if (negative) value = 0u - value;
    const std::uint64_t largest = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    return {true, static_cast<std::int32_t>(value), i, exact > largest};
}

Scanned<float> ScanReal(std::string_view field) noexcept {
    const std::size_t start = SkipSpaces(field);
    std::size_t i = start;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    const std::size_t integer_end = SkipDigits(field, i);
    bool any_digit = integer_end > i;
    bool any_nonzero = false;
    for (std::size_t d = i; d < integer_end; ++d) any_nonzero = any_nonzero || field[d] != '0';
    i = integer_end;
    if (i < field.size() && field[i] == '.') {
        const std::size_t fraction_end = SkipDigits(field, i + 1);
        for (std::size_t d = i + 1; d < fraction_end; ++d)
            any_nonzero = any_nonzero || field[d] != '0';
        any_digit = any_digit || fraction_end > i + 1;
        // A point with no digit on either side is no number.
        if (any_digit) i = fraction_end;
    }
    if (!any_digit) return {};
    // The exponent only when it has a digit: "1e" is 1 followed by "e".
    bool exponent_negative = false;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < field.size() && (field[e] == '+' || field[e] == '-')) {
            exponent_negative = field[e] == '-';
            ++e;
        }
        const std::size_t exponent_end = SkipDigits(field, e);
        if (exponent_end > e) i = exponent_end;
    }

    const std::string_view number = field.substr(start, i - start);
    const bool negative = number.front() == '-';
    float value = 0;
    if (const std::optional<long double> read = ReadReal(number, '.')) {
        value = static_cast<float>(*read);
    } else if (any_nonzero && !exponent_negative) {
        // Beyond the largest real, or an exponent too long to read: the C
        // library gives an infinite value.
        value = std::numeric_limits<float>::infinity();
    }
    if (negative && value == 0) value = -0.0f;
    if (negative && std::isinf(value) && value > 0) value = -value;
    return {true, value, i, std::isinf(value)};
}

}  // namespace velmora
