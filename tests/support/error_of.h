#pragma once

// The message of the velmora::Error that an action throws; empty when it
// throws none.
//
//   EXPECT_EQ(ErrorOf([&] { ReadWholeFile(missing); }), "Cannot open file ...");

#include <functional>
#include <string>

#include "ipl/error.h"

namespace velmora::testing {

inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace velmora::testing
