#pragma once

// Letter case as the game ignores it in names and keywords: only the ASCII
// letters A-Z and a-z pair up; every other byte, UTF-8 and Windows-1252
// letters too, is only ever equal to itself. No locale is read.
//
//   AsciiLower('Q')                          -> 'q'
//   AsciiLower('\xC4')                       -> '\xC4'
//   EqualIgnoringAsciiCase("INST", "inst")   -> true
//   EqualIgnoringAsciiCase("[", "{")         -> false (beside Z and z, no letters)
//   AsciiLowerCase("LAE2_Stream3.IPL")       -> "lae2_stream3.ipl"

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

constexpr char AsciiLower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr bool EqualIgnoringAsciiCase(char a, char b) noexcept { return AsciiLower(a) == AsciiLower(b); }

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!EqualIgnoringAsciiCase(a[i], b[i])) return false;
    return true;
}

inline std::string AsciiLowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

}  // namespace velmora
