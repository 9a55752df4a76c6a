// Random removes, moves and adds on small random folders against the model
// of tests/edit/edit_model.h, from fixed seeds so that a failure repeats.

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit_model.h"

namespace velmora::edit {
namespace {

TEST(EditModel, EveryLinkStaysOnItsObjectAndNothingElseChanges) {
    std::mt19937 random(29);
    for (int run = 0; run < 400; ++run) {
        std::vector<std::uint8_t> bytes(256);
        for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
        velmora::testing::Choices choices(bytes.data(), bytes.size());
        SCOPED_TRACE("run " + std::to_string(run));
        std::string log;
        EXPECT_EQ(testing::RunEditModel(choices, &log), "") << log;
    }
}

}  // namespace
}  // namespace velmora::edit
