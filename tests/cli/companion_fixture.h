#pragma once

// Runs velmora-cli as a separate process, as a user would, in a scratch
// folder of its own.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace velmora::testing {

struct Result {
    int status;
    std::string out;
    std::string err;
};

class Companion : public ::testing::Test {
protected:
    // Runs the companion in the scratch folder; `env` is put before it.
    Result Run(const std::string& args, const std::string& env = "") {
        const std::string command = "cd '" + dir_.string() + "' && " + env + " '" VELMORA_CLI_PATH
                                    "' " + args + " > stdout.bin 2> stderr.txt";
        const int raw = std::system(command.c_str());
        Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir_ / "stdout.bin"),
                 ReadFile(dir_ / "stderr.txt")};
        std::filesystem::remove(dir_ / "stdout.bin");
        std::filesystem::remove(dir_ / "stderr.txt");
        return r;
    }

    testing::TempFolder scratch_{"cli"};
    std::filesystem::path dir_ = scratch_.path();
};

}  // namespace velmora::testing
