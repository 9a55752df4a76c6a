// Any bytes as choices for a small game folder (text IPLs in any style,
// stream IPLs linking into them) and a few removes, moves and adds on it;
// each edit must agree with the model of tests/edit/edit_model.h: the
// folder loaded again holds the model's objects in order, every LOD link
// on the object it named, every untouched line byte for byte, and nothing
// the check finds while every link stands at its LOD.

#include <cstdint>
#include <string>

#include "edit/edit_model.h"
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::testing::Choices choices(data, size);
    const std::string wrong = velmora::edit::testing::RunEditModel(choices);
    velmora::fuzz::Check(wrong.empty(), "the edits agree with their model", wrong);
    return 0;
}
