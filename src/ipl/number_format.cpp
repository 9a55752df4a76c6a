#include "number_format.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "powers_of_ten.h"

namespace velmora {

void AppendUnsigned(std::string& out, std::uint32_t value) {
    char text[10];
    out.append(text, static_cast<std::size_t>(WriteUnsigned(text, value) - text));
}

std::string FormatUnsigned(std::uint32_t value) {
    std::string out;
    AppendUnsigned(out, value);
    return out;
}

namespace {

// Above this decimal exponent a value is written in exponent form.
constexpr int kLargestFixedExponent = 35;

// A lead slot and 18 working digits, as numbers 0..9 (slot 0 or 1).
struct WorkingDigits {
    std::uint8_t digit[19];
};

void PadAndAppend(std::string& out, const char* text, std::size_t length, int width) {
    if (static_cast<long long>(length) < width) out.append(width - length, ' ');
    out.append(text, length);
}

// ilogb of a finite a of 1 or more: the exponent field of the x87 extended
// real (bytes 8 and 9, below the sign), without libm's call.
int BinaryExponent(long double a) noexcept {
    std::uint16_t sign_and_exponent;
    std::memcpy(&sign_and_exponent, reinterpret_cast<const unsigned char*>(&a) + 8, sizeof sign_and_exponent);
    return (sign_and_exponent & 0x7FFF) - 16383;
}

// One step of the scaling below: a (2^e <= a < 2^(e+1)) divided by 10^s,
// s = floor(e × log10 2), each division rounded; returns s.
int DivideByPowerOfTen(long double& a, int e) {
    const int s = static_cast<int>((static_cast<long long>(e) * 19728) >> 16);
    if (s < 32) {
        a = a / kPowersOfTen[s];
    } else {
        a = a / kPowersOfTen[s % 32];
        a = a / kPowersOfTenBy32[s / 32];
    }
    return s;
}

// Scales a finite a (≥ 0) into [1, 16) by those steps; returns the decimal
// exponent k taken out. Values below 16 are left alone: s is 0 up to e = 3.
int ScaleDown(long double& a) {
    int k = 0;
    while (a >= 16.0L) k += DivideByPowerOfTen(a, BinaryExponent(a));
    return k;
}

// N = a × 10^17 rounded to an integer (ties to even): for a in [1, 16),
// 10^17 <= N < 1.6 × 10^18, the lead slot and 18 digits.
std::uint64_t WorkingNumber(long double a) {
    // rint rounds as nearbyint does (ties to even in the default mode) but is
    // one frndint, without saving and restoring the floating-point state.
    return static_cast<std::uint64_t>(std::rint(a * 1e17L));
}

// N split into the lead slot and its 18 digits.
WorkingDigits MakeWorkingDigits(long double a) {
    constexpr std::uint64_t kSlotUnit = 1000000000000000000ULL;  // 10^18
    WorkingDigits w;
    std::uint64_t rest = WorkingNumber(a);
    w.digit[0] = 0;
    if (rest >= kSlotUnit) {
        w.digit[0] = 1;
        rest -= kSlotUnit;
    }
    for (int i = 18; i >= 1; --i) {
        w.digit[i] = static_cast<std::uint8_t>(rest % 10);
        rest /= 10;
    }
    return w;
}

// Keeps c digits after the slot; when c < 18 the rest is dropped and the
// first dropped digit rounds half up, carrying to the left (into the slot).
void RoundToKept(WorkingDigits& w, int c) {
    if (c >= 18) return;
    if (w.digit[c + 1] >= 5) {
        int i = c;
        while (i >= 0) {
            if (w.digit[i] < 9) {
                ++w.digit[i];
                break;
            }
            w.digit[i] = 0;
            --i;
        }
    }
}

std::uint8_t KeptDigit(const WorkingDigits& w, int index) {
    return index <= 18 ? w.digit[index] : 0;  // beyond the 18: appended zeros
}

std::size_t ExponentFormText(char* text, bool negative, long double a, int k, int width) {
    int n = width - 8;
    if (n < 2) n = 2;
    if (n > 18) n = 18;
    WorkingDigits w = MakeWorkingDigits(a);
    RoundToKept(w, n);
    const bool slot = w.digit[0] == 1;
    const int x = k + (slot ? 1 : 0);
    const int first = slot ? 0 : 1;

    std::size_t len = 0;
    text[len++] = negative ? '-' : ' ';
    text[len++] = static_cast<char>('0' + w.digit[first]);
    text[len++] = '.';
    for (int i = 1; i < n; ++i) text[len++] = static_cast<char>('0' + w.digit[first + i]);
    text[len++] = 'E';
    text[len++] = x < 0 ? '-' : '+';
    int magnitude = x < 0 ? -x : x;
    for (int div = 1000; div >= 1; div /= 10) {
        text[len++] = static_cast<char>('0' + magnitude / div % 10);
    }
    return len;
}

std::size_t CopyText(char* text, const char* from, std::size_t length) {
    std::memcpy(text, from, length);
    return length;
}

// The rule's text before the blanks that pad it to `width` (at most
// kFixedTextCapacity bytes).
std::size_t FixedText(char* text, long double value, int width, int decimals) noexcept {
    if (std::isnan(value)) return CopyText(text, "Nan", 3);
    if (std::isinf(value)) return CopyText(text, value > 0 ? "+Inf" : "-Inf", 4);

    if (decimals < 0) decimals = 0;
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    const bool negative = std::signbit(value);
    long double a = std::fabs(value);
    const int k = ScaleDown(a);
    if (k > kLargestFixedExponent) return ExponentFormText(text, negative, a, k, width);

    WorkingDigits w = MakeWorkingDigits(a);
    const int c = k + 1 + decimals;
    RoundToKept(w, c);

    // At most a sign, 37 integer digits, the point and 18 decimals.
    std::size_t len = 0;
    if (negative) text[len++] = '-';
    if (w.digit[0] == 1) text[len++] = '1';
    const int integer_digits = c - decimals;
    for (int i = 1; i <= integer_digits; ++i) text[len++] = static_cast<char>('0' + KeptDigit(w, i));
    if (decimals > 0) {
        text[len++] = '.';
        for (int i = integer_digits + 1; i <= c; ++i)
            text[len++] = static_cast<char>('0' + KeptDigit(w, i));
    }
    return len;
}

// Exponent form: sign, 18 digits, point, "E", sign, 4 digits. Fixed form: sign,
// 37 integer digits, point, 18 decimals.
constexpr std::size_t kFixedTextCapacity = 64;

}  // namespace

void AppendFixed(std::string& out, long double value, int width, int decimals) {
    char text[kFixedTextCapacity];
    PadAndAppend(out, text, FixedText(text, value, width, decimals), width);
}

std::string FormatFixed(long double value, int width, int decimals) {
    std::string out;
    AppendFixed(out, value, width, decimals);
    return out;
}

namespace {

// The listing's width: only " Nan" is ever padded.
constexpr int kListingWidth = 4;

// The rule's text of a finite value from 10^17 and below 10^36, with
// `decimals` (1 to kMaxDecimals), which leave it unrounded: every one of N's digits
// is kept (c = k + 1 + decimals passes 18), the integer part runs k - 17
// zeros past them, and every decimal is 0. `exponent` is ilogb(value),
// which the caller knows from the single's bits. Null for other values.
char* WriteUnroundedFixed(char* at, long double value, int exponent, int decimals) noexcept {
    long double a = std::fabs(value);
    const int k = DivideByPowerOfTen(a, exponent) + ScaleDown(a);
    if (k < 17 || k > kLargestFixedExponent) return nullptr;
    *at = '-';
    at += std::signbit(value);
    at = std::to_chars(at, at + 19, WorkingNumber(a)).ptr;
    const int zeros = k - 17;
    std::memset(at, '0', static_cast<std::size_t>(zeros + 1 + decimals));
    at[zeros] = '.';
    return at + zeros + 1 + decimals;
}

}  // namespace

char* WriteFixedReference(char* at, long double value, int decimals) noexcept {
    char text[kFixedTextCapacity];
    const std::size_t length = FixedText(text, value, kListingWidth, decimals);
    for (std::size_t n = length; n < kListingWidth; ++n) *at++ = ' ';
    std::memcpy(at, text, length);
    return at + length;
}

char* WriteLargeFixed(char* at, long double value, int exponent, int decimals) noexcept {
    if (decimals >= 1 && decimals <= kMaxDecimals) {
        if (char* end = WriteUnroundedFixed(at, value, exponent, decimals)) return end;
    }
    return WriteFixedReference(at, value, decimals);
}

void AppendFixedSingle(std::string& out, std::uint32_t bits) {
    char text[kMaxListingRealLength];
    out.append(text, static_cast<std::size_t>(WriteFixedSingle(text, bits) - text));
}

void AppendFixedAngle(std::string& out, std::uint32_t bits) {
    char text[kMaxListingRealLength];
    out.append(text, static_cast<std::size_t>(WriteFixedAngle(text, bits) - text));
}

}  // namespace velmora
