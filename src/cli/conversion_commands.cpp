// to-text and to-binary on the companion's command line.

#include "commands.h"
#include "options.h"
#include "run_conversions.h"

namespace velmora::cli {

void AddConversionCommands(CLI::App& app, const Streams& streams, int& status) {
    AddConversionOptions(app, streams.out_is_terminal, [streams, &status](const Options& options) {
        status = RunConversions(options, streams.out, streams.err);
    });
}

}  // namespace velmora::cli
