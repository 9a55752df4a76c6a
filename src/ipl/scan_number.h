#pragma once

// Numbers read as the game reads the fields of its text files: with the C
// library's sscanf "%d" and "%f". Blanks before the number are skipped, the
// longest number at the start is taken and whatever follows is ignored;
// a field without a number at its start reads nothing. Unlike the
// conversions' strict rules (ipl/text_rules.h), this is how the game itself
// sees a modded map, so the check can say what it will do.
//
//   ScanInteger("11025.2")     -> 11025, rest ".2"
//   ScanInteger("+5")          -> 5
//   ScanInteger(" 7")          -> 7
//   ScanInteger("1e3")         -> 1, rest "e3"
//   ScanInteger("4294967295")  -> -1, out of range
//   ScanInteger("-") / ("")    -> nothing
//   ScanReal("-1105.25.2")     -> -1105.25, rest ".2"
//   ScanReal(".5")             -> 0.5
//   ScanReal("1e3")            -> 1000
//   ScanReal("1e39")           -> infinity, out of range
//   ScanReal("1e")             -> 1, rest "e" (an exponent needs a digit)
//   ScanReal("0x10")           -> 0, rest "x10" (the game's C library reads no
//                                 hexadecimal reals, nor "inf" or "nan")

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora {

template <typename T>
struct Scanned {
    bool read = false;     // false: no number at the start; value is 0
    T value{};
    std::size_t used = 0;  // bytes taken, the blanks before the number included
    // The digits say more than the type holds: an integer past 32 bits
    // (wrapped), a real past the largest single (infinite).
    bool out_of_range = false;

    // What the field holds after its number ("" when nothing follows).
    std::string_view Rest(std::string_view field) const noexcept { return field.substr(used); }
};

// "%d": optional sign, decimal digits. Digits beyond 32 bits wrap around,
// as the 32-bit accumulator of the game's C library does.
Scanned<std::int32_t> ScanInteger(std::string_view field) noexcept;

// "%f": optional sign, digits with an optional point (".5", "5." and "5"),
// an optional exponent that has at least one digit. The value is the single
// the game stores, rounded from the x87 reading of the digits.
Scanned<float> ScanReal(std::string_view field) noexcept;

}  // namespace velmora
