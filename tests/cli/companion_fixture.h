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

namespace velmora::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Result {
    int status;
    std::string out;
    std::string err;
};

class Companion : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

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

    std::filesystem::path dir_;
};

}  // namespace velmora::testing
