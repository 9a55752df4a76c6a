// Every command with a pipe as its input (`cat lae2.ipl | velmora-cli check
// /dev/stdin`, `check <(cat lae2.ipl)`): a pipe can be read only once and
// from the front, so each must say what it says for the same bytes in a file.

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/companion.h"
#include "support/img_builder.h"
#include "support/ipl_file.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Companion;
using testing::ImgBuilder;
using testing::ReadFile;
using Result = testing::CompanionResult;
using testing::WriteFile;

constexpr const char* kText = "inst\r\n1, x, 0, 1, 2, 3, 0, 0, 0, 1, 7\r\nend\r\ncars\r\nend\r\n";

struct Row {
    const char* name;
    const char* piped;        // the file sent through the pipe
    const char* with_file;    // the command on the file ...
    const char* with_pipe;    // ... and on the pipe
    const char* output;       // a file both write, compared; "" for none
};

class PipeInput : public Companion {
protected:
    void SetUp() override {
        WriteFile(dir_ / "a.ipl", testing::SampleIplBytes(2, 1));
        WriteFile(dir_ / "a.txt", kText);
        WriteFile(dir_ / "junk.ipl", "junk");
        ImgBuilder img;
        img.Add("lae2_stream0.ipl", testing::SampleIplBytes(1, 1));
        img.Add("model.dff", std::string(3000, 'm'));
        WriteFile(dir_ / "gta3.img", img.Bytes());
        fs::create_directory(dir_ / "out");
    }

    // The command's status, output and messages, with the input's name
    // (and the name check derives from it) made the same for both.
    std::string Said(const std::string& args, const std::string& before, const std::string& output) {
        const Result r = Run(args, before);
        std::string said = std::to_string(r.status) + "\n" + r.out + "\n" + r.err;
        for (const char* name : {"/dev/stdin", "/dev/fd/0", "junk.ipl", "gta3.img", "a.ipl", "a.txt"})
            for (std::size_t at; (at = said.find(name)) != std::string::npos;) said.replace(at, std::string(name).size(), "INPUT");
        for (const char* name : {"of stdin", "of 0"})
            for (std::size_t at; (at = said.find(name)) != std::string::npos;) said.replace(at, std::string(name).size(), "of INPUT");
        if (!output.empty()) {
            said += "\n" + ReadFile(dir_ / output);
            fs::remove_all(dir_ / output);
            fs::create_directory(dir_ / "out");
        }
        return said;
    }
};

TEST_F(PipeInput, EveryCommandReadsAPipeAsItReadsTheFile) {
    // clang-format off
    const Row rows[] = {
        {"to-text",             "a.ipl",    "to-text a.ipl",                         "to-text /dev/stdin",                       ""},
        {"to-text, not binary", "junk.ipl", "to-text junk.ipl",                      "to-text /dev/stdin",                       ""},
        {"to-binary",           "a.txt",    "to-binary a.txt -o out/b.ipl",          "to-binary /dev/stdin -o out/b.ipl",        "out/b.ipl"},
        {"check, text",         "a.txt",    "check a.txt",                           "check /dev/stdin",                         ""},
        // bash's <(cat a.txt) is such a pipe, named /dev/fd/N.
        {"check, /dev/fd/0",    "a.txt",    "check a.txt",                           "check /dev/fd/0",                          ""},
        {"check, archive",      "gta3.img", "check gta3.img",                        "check /dev/stdin",                         ""},
        {"img list",            "gta3.img", "img list gta3.img",                     "img list /dev/stdin",                      ""},
        {"img to-text",         "gta3.img", "img to-text gta3.img lae2_stream0.ipl -o -", "img to-text /dev/stdin lae2_stream0.ipl -o -", ""},
        {"img extract",         "gta3.img", "img extract gta3.img model.dff -d out", "img extract /dev/stdin model.dff -d out", "out/model.dff"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string from_file = Said(row.with_file, "", row.output);
        EXPECT_EQ(Said(row.with_pipe, std::string("cat ") + row.piped + " |", row.output), from_file);
        EXPECT_NE(from_file.substr(0, 2), "2\n") << "not a usage error";
    }
}

TEST_F(PipeInput, FilesPutInAnArchiveMayComeThroughAPipe) {
    const struct {
        const char* name;
        const char* piped;
        const char* args;
        const char* out;
        const char* entry;  // the new entry's name
    } rows[] = {
        {"put", "a.ipl", "img put gta3.img /dev/stdin", "gta3.img/stdin: added (2 instances, 1 car)\n", "stdin"},
        {"to-binary", "b.txt", "img to-binary gta3.img /dev/stdin", "gta3.img/stdin.ipl: added (0 instances, 0 cars)\n",
         "stdin.ipl"},
    };
    WriteFile(dir_ / "b.txt", "inst\r\nend\r\ncars\r\nend\r\n");
    const std::string before = ReadFile(dir_ / "gta3.img");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir_ / "gta3.img", before);
        const Result r = Run(row.args, std::string("cat ") + row.piped + " |");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.status, 0);
        const Result list = Run("img list gta3.img");
        EXPECT_NE(list.out.find(std::string("\n") + row.entry + "\t"), std::string::npos) << list.out;
    }
}

TEST_F(PipeInput, AnArchiveFromAPipeIsNotReplaced) {
    // There is no file to put the new archive in place of: the pipe must
    // stay a pipe, and nothing may say it went in. A named pipe in the
    // scratch folder, so a fault here replaces nothing outside it (on
    // /dev/stdin it would replace the system's link).
    const Result r = Run("img put pipe.img a.ipl", "mkfifo pipe.img && { cat gta3.img > pipe.img & } &&");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pipe.img: Cannot create file \"" + (dir_ / "pipe.img").string() + "\". Not a regular file.\n");
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.img"));
}

}  // namespace
}  // namespace velmora
