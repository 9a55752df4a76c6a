#pragma once

// Compares outputs that may be megabytes long without GoogleTest's line
// diff, which on a failure of a big output grows to gigabytes: a failure
// says the sizes and the first byte where they differ.
//
//   EXPECT_TRUE(SameBytes(ReadFile(dir / "big.txt"), text));
//   -> "9437184 bytes where 9437190 were expected; first difference at byte 4194304: 0x30 instead of 0x31"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace velmora::testing {

// "" when the two are the same; else their sizes and the first difference.
inline std::string FirstDifference(std::string_view actual, std::string_view expected) {
    if (actual == expected) return "";
    const std::size_t common = std::min(actual.size(), expected.size());
    const std::size_t at =
        static_cast<std::size_t>(std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common),
                                               expected.begin())
                                     .first -
                                 actual.begin());
    auto byte = [](std::string_view s, std::size_t i) {
        if (i >= s.size()) return std::string("the end");
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(s[i]));
        return std::string(hex);
    };
    return std::to_string(actual.size()) + " bytes where " + std::to_string(expected.size()) +
           " were expected; first difference at byte " + std::to_string(at) + ": " + byte(actual, at) +
           " instead of " + byte(expected, at);
}

inline ::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
    const std::string difference = FirstDifference(actual, expected);
    if (difference.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference;
}

}  // namespace velmora::testing
