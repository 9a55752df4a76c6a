#pragma once

// Names for the rows of a table test (INSTANTIATE_TEST_SUITE_P), so that
// each row has a CTest name that says which row it is and stays the same
// from run to run.
//
// A row that carries its own `name`:
//   INSTANTIATE_TEST_SUITE_P(Rows, Accepted, ::testing::ValuesIn(kRows), velmora::testing::RowName());
//
// A name made from a row's text: letters and digits as they are, every other
// byte spelt out.
//   NameOfText(" -0,25 ")  -> "_Minus0Comma25_"
//   NameOfText("$1F")      -> "Dollar1F"
//   NameOfText("")         -> "Empty"

#include <cstdio>
#include <string>
#include <string_view>

namespace velmora::testing {

struct RowName {
    template <typename ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return std::string(info.param.name);
    }
};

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
