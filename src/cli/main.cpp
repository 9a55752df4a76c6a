#include "commands.h"
#include "companion.h"
#include "console.h"

int main(int argc, char** argv) {
    velmora::cli::PrepareStandardStreams();
    velmora::cli::Streams streams;
    streams.out_is_terminal = velmora::cli::StandardOutputIsTerminal();
    return velmora::cli::RunCompanion(velmora::cli::CommandLineArguments(argc, argv), streams);
}
