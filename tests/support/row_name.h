#pragma once

// Test names made from a row's text, so that each row of a table has a CTest
// name that says which row it is and stays the same from run to run: letters
// and digits as they are, every other byte spelt out.
//
//   " -0,25 "  -> "_Minus0Comma25_"
//   "$1F"      -> "Dollar1F"
//   ""         -> "Empty"

#include <cstdio>
#include <string>
#include <string_view>

namespace velmora::testing {

inline std::string NameOfText(std::string_view text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            name.push_back(byte);
            continue;
        }
        switch (b) {
            case ' ': name += "_"; break;
            case ',': name += "Comma"; break;
            case '.': name += "Dot"; break;
            case '-': name += "Minus"; break;
            case '+': name += "Plus"; break;
            case '$': name += "Dollar"; break;
            case '\t': name += "Tab"; break;
            case ':': name += "Colon"; break;
            case '/': name += "Slash"; break;
            default: {
                char hex[8];
                std::snprintf(hex, sizeof hex, "x%02X", b);
                name += hex;
            }
        }
    }
    return name;
}

}  // namespace velmora::testing
