#include "ipl/exact_real.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>
#include <system_error>

#include "ipl/number_format.h"
#include "ipl/read_real_fast.h"
#include "ipl/stored_real.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

using Wide = unsigned __int128;

// The listing's decimals, where the exact texts start.
constexpr int kPositionDecimals = 5;
constexpr int kAngleDecimals = 2;

// Exponent fields from which the fixed texts stop: there the value (× 100
// for an angle) reaches 2^59 (integers up to 10^18) or is infinite or a NaN.
constexpr int kPositionFixedLimit = 127 + 59;
constexpr int kAngleFixedLimit = 127 + 53;
constexpr int kInfinityField = 255;

int ExponentField(std::uint32_t bits) noexcept { return static_cast<int>((bits >> 23) & 0xFF); }

constexpr std::uint64_t PowerOfTen(int n) noexcept {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// 17 digits identify any double, so any single and any single × 100.
constexpr int kMaxExponentDigits = 17;
constexpr std::size_t kMaxExponentText = 32;

char* Copy(char* at, std::string_view text) noexcept {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The exponent form with `digits` significant digits: d.dddE±xxxx, the
// exponent in four digits as the listing writes it. The value is the single
// (× -100 for an angle), which a double holds exactly, so its digits are
// those of the value itself.
std::string_view ExponentText(char* text, double value, int digits) noexcept {
    char form[40];
    const std::to_chars_result r =
        std::to_chars(form, form + sizeof form, value, std::chars_format::scientific, digits - 1);
    const std::string_view written(form, static_cast<std::size_t>(r.ptr - form));
    const std::size_t e = written.find('e');
    char* out = Copy(text, written.substr(0, e));
    *out++ = 'E';
    const std::string_view exponent = written.substr(e + 1);  // a sign and two or three digits
    *out++ = exponent[0];
    for (std::size_t pad = exponent.size() - 1; pad < 4; ++pad) *out++ = '0';
    out = Copy(out, exponent.substr(1));
    return std::string_view(text, static_cast<std::size_t>(out - text));
}

double WrittenValue(std::uint32_t bits, FieldKind kind) noexcept {
    const double single = std::bit_cast<float>(bits);
    return kind == FieldKind::Angle ? single * -100.0 : single;
}

// The fewest significant digits that read back. The search starts where
// the shortest text that identifies the single does; a text with more
// digits lies at least as near the value, so the first one up that reads
// back is the fewest once the one below it does not.
char* WriteShortestExponent(char* at, std::uint32_t bits, FieldKind kind) noexcept {
    char shortest[32];
    const std::to_chars_result r =
        std::to_chars(shortest, shortest + sizeof shortest, std::bit_cast<float>(bits), std::chars_format::scientific);
    int digits = 0;
    for (const char* p = shortest; p < r.ptr && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
    const double value = WrittenValue(bits, kind);
    char text[kMaxExponentText];
    while (digits > 1 && ReadsBackTo(ExponentText(text, value, digits - 1), kind, bits)) --digits;
    for (; digits < kMaxExponentDigits; ++digits)
        if (ReadsBackTo(ExponentText(text, value, digits), kind, bits)) break;
    return Copy(at, ExponentText(text, value, digits));
}

template <FieldKind kind>
char* WriteExact(char* at, std::uint32_t bits) noexcept {
    constexpr bool angle = kind == FieldKind::Angle;
    const auto reads_back = [&](const char* end) {
        return ReadsBackTo(std::string_view(at, static_cast<std::size_t>(end - at)), kind, bits);
    };
    char* const end = angle ? WriteFixedAngle(at, bits) : WriteFixedSingle(at, bits);
    if (ExponentField(bits) == kInfinityField || reads_back(end)) return end;
    // More decimals come nearer the value; when even the most do not read
    // back (a tiny value), none do. Below 2^-62 (2^-69 for an angle, which is
    // written times 100) all 18 decimals are 0: not even tried.
    const bool tiny = ExponentField(bits) < (angle ? 127 - 69 : 127 - 62);
    if (FixedDecimalsCover(bits, kind) && !tiny &&
        reads_back(WriteFixedDecimals(at, bits, kind, kMaxDecimals))) {
        for (int decimals = (angle ? kAngleDecimals : kPositionDecimals) + 1;; ++decimals) {
            char* const more = WriteFixedDecimals(at, bits, kind, decimals);
            if (decimals == kMaxDecimals || reads_back(more)) return more;
        }
    }
    return WriteShortestExponent(at, bits, kind);
}

}  // namespace

char* WriteExponentDigits(char* at, std::uint32_t bits, FieldKind kind, int digits) noexcept {
    char text[kMaxExponentText];
    return Copy(at, ExponentText(text, WrittenValue(bits, kind), digits));
}

bool FixedDecimalsCover(std::uint32_t bits, FieldKind kind) noexcept {
    return ExponentField(bits) < (kind == FieldKind::Angle ? kAngleFixedLimit : kPositionFixedLimit);
}

char* WriteFixedDecimals(char* at, std::uint32_t bits, FieldKind kind, int decimals) noexcept {
    const fixed_single::SingleParts single = fixed_single::SplitSingle(bits);
    std::uint64_t significand = single.significand;
    bool negative = (bits >> 31) != 0;
    if (kind == FieldKind::Angle) {
        significand *= 100;  // below 2^31: times -100 stays exact
        negative = !negative;
    }
    const std::uint64_t unit = PowerOfTen(decimals);
    // significand × 10^18 is below 2^91.
    const fixed_single::FixedParts parts = fixed_single::SplitFixed<Wide, 96>(significand, single.exponent, unit);
    std::uint64_t fraction = parts.fraction;
    if (negative) *at++ = '-';
    at = std::to_chars(at, at + 20, parts.integer).ptr;
    if (decimals == 0) return at;
    *at++ = '.';
    for (int i = decimals - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return at + decimals;
}

bool ReadsBackTo(std::string_view text, FieldKind kind, std::uint32_t bits) noexcept {
    // The field as a line splits it: without the blanks around it.
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const std::optional<long double> value = ReadRealFieldQuickly(text);
    if (!value) return false;
    const std::optional<std::uint32_t> stored = StoredReal(kind, *value);
    return stored && *stored == bits;
}

char* WriteExactSingle(char* at, std::uint32_t bits) noexcept {
    return WriteExact<FieldKind::Real>(at, bits);
}

char* WriteExactAngle(char* at, std::uint32_t bits) noexcept {
    return WriteExact<FieldKind::Angle>(at, bits);
}

}  // namespace velmora
