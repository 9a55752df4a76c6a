#include "companion.h"
#include "console.h"
#include "io/interrupt_cleanup.h"
#include "ipl/x87_control.h"

int main(int argc, char** argv) {
    // Whatever the process was started with, the conversions run with the
    // x87 unit as the number rules need it.
    const velmora::ExtendedPrecisionScope extended_precision;
    // Ctrl+C during img put must not leave the new archive's file behind.
    velmora::RemoveTemporaryFilesOnInterrupt();
    velmora::cli::PrepareStandardStreams();
    return velmora::cli::RunCompanion(velmora::cli::CommandLineArguments(argc, argv),
                                      velmora::cli::StandardStreams());
}
