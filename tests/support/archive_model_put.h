#pragma once

// `img put` run on a case of the archive model (support/archive_model.h):
// the archive and the inputs written to a scratch folder, the command run
// in process with its output thrown away, and the outcome judged by the
// model. Empty when the model agrees, else what differs. For suites and
// fuzz targets that link the companion's library.
//
//   EXPECT_EQ(PutAndCheck(model), "");

#include <cstdio>
#include <string>

#include "img_commands.h"
#include "support/archive_model.h"
#include "support/temp_folder.h"

namespace velmora::testing {

inline std::string PutAndCheck(const ModelCase& c) {
    const TempFolder scratch("model");
    const ModelFiles files = WriteModelFiles(c, scratch.path());
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    const cli::Streams streams{nowhere, nowhere, false};
    cli::ImgOptions options;
    options.archive = files.archive;
    options.names = files.inputs;
    const int status = cli::RunImgPut(options, streams);
    std::fclose(nowhere);
    return CheckModelOutcome(c, status, ReadFile(files.archive));
}

}  // namespace velmora::testing
