// Any bytes as choices for an archive we did not write (gaps, entries out
// of directory order, shared and empty entries, names in any case, junk
// after the NUL, entries past the end) and a list of files to put in it;
// `img put` runs on real files, and the result must be what the archive
// model of tests/support/archive_model.h says: every entry not put keeps
// its old bytes, every entry put holds its new bytes padded with zeros to
// whole sectors, the directory lies in data order with no gaps, and an
// input that must fail leaves the archive byte for byte.

#include <cstdint>
#include <string>

#include "fuzz_checks.h"
#include "support/archive_model_put.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::testing::Choices choices(data, size);
    const std::string wrong = velmora::testing::PutAndCheck(velmora::testing::RandomCase(choices));
    velmora::fuzz::Check(wrong.empty(), "img put agrees with the archive model", wrong);
    return 0;
}
