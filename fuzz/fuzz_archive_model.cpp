// Any bytes as choices for an archive we did not write (gaps, entries out
// of directory order, shared and empty entries, names in any case, junk
// after the NUL, entries past the end) and a list of files to put in it;
// `img put` runs on real files, and the result must be what the archive
// model of tests/support/archive_model.h says: every entry not put keeps
// its old bytes, every entry put holds its new bytes padded with zeros to
// whole sectors, the directory lies in data order with no gaps, and an
// input that must fail leaves the archive byte for byte.

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_checks.h"
#include "img_commands.h"
#include "support/archive_model.h"
#include "support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    velmora::testing::Choices choices(data, size);
    const velmora::testing::ModelCase model = velmora::testing::RandomCase(choices);

    const velmora::testing::TempFolder scratch("fuzz-model");
    const velmora::testing::ModelFiles files = velmora::testing::WriteModelFiles(model, scratch.path());
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    const cli::Streams streams{nowhere, nowhere, false};
    cli::ImgOptions options;
    options.archive = files.archive;
    options.names = files.inputs;
    const int status = cli::RunImgPut(options, streams);
    std::fclose(nowhere);

    const std::string wrong = velmora::testing::CheckModelOutcome(model, status, velmora::testing::ReadFile(files.archive));
    fuzz::Check(wrong.empty(), "img put agrees with the archive model", wrong);
    return 0;
}
