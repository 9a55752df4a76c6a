#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "options.h"

namespace velmora::cli {
namespace {

using Args = std::vector<std::string>;

TEST(CompanionOptions, AcceptedCommandLines) {
    const struct {
        Args args;
        Command command;
        bool header;
        Destination destination;
        std::string output;
        std::size_t inputs;
    } rows[] = {
        {{"--help"}, Command::Help, false, Destination::StandardOutput, "", 0},
        {{"to-text", "a.ipl", "--help"}, Command::Help, false, Destination::StandardOutput, "", 1},
        {{"to-text", "a.ipl"}, Command::ToText, false, Destination::StandardOutput, "", 1},
        {{"to-text", "--header", "a.ipl"}, Command::ToText, true, Destination::StandardOutput, "", 1},
        {{"to-text", "a.ipl", "-o", "-"}, Command::ToText, false, Destination::StandardOutput, "-", 1},
        {{"to-text", "a.ipl", "b.ipl", "-o", "-"}, Command::ToText, false, Destination::StandardOutput, "-", 2},
        {{"to-text", "a.ipl", "-o", "a.txt"}, Command::ToText, false, Destination::File, "a.txt", 1},
        {{"to-text", "x/a.ipl", "y/b.ipl", "-d", "out"}, Command::ToText, false, Destination::Folder, "out", 2},
        {{"to-text", "--", "-odd.ipl"}, Command::ToText, false, Destination::StandardOutput, "", 1},
        {{"to-binary", "a.txt", "-o", "a.ipl"}, Command::ToBinary, false, Destination::File, "a.ipl", 1},
        {{"to-binary", "x/a.txt", "-d", "out"}, Command::ToBinary, false, Destination::Folder, "out", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        const Options options = ParseOptions(row.args, /*stdout_is_terminal=*/true);
        EXPECT_EQ(options.command, row.command);
        EXPECT_EQ(options.header, row.header);
        if (row.command == Command::Help) continue;
        EXPECT_EQ(options.destination, row.destination);
        EXPECT_EQ(options.output, row.output);
        EXPECT_EQ(options.inputs.size(), row.inputs);
    }
}

TEST(CompanionOptions, RejectedCommandLines) {
    const struct {
        Args args;
        bool terminal;
        const char* message;
    } rows[] = {
        {{}, true, "no command given"},
        {{"convert", "a.ipl"}, true, "unknown command convert"},
        {{"to-text"}, true, "no input given"},
        {{"to-text", "a.ipl", "--bogus"}, true, "unknown option --bogus"},
        {{"to-binary", "a.txt", "--header", "-o", "x"}, false, "unknown option --header"},
        {{"to-text", "a.ipl", "-o"}, true, "-o needs a name after it"},
        {{"to-text", "a.ipl", "-o", "x", "-d", "y"}, true, "give one -o or -d"},
        {{"to-text", "a.ipl", "b.ipl"}, true, "several inputs need -d DIR, or -o - for standard output"},
        {{"to-text", "a.ipl", "b.ipl", "-o", "x"}, true, "-o takes one input; use -d DIR for several"},
        {{"to-binary", "a.txt"}, false, "to-binary needs -o OUTPUT or -d DIR"},
        {{"to-binary", "a.txt", "-o", "-"}, true,
         "binary output is not written to a terminal; redirect it or use -o FILE"},
        {{"to-text", "maps/a.ipl", "-d", "maps"}, true,
         "the output folder maps is the folder of the input maps/a.ipl; choose another folder"},
        {{"to-text", "maps/a.ipl", "-d", "maps/."}, true,
         "the output folder maps/. is the folder of the input maps/a.ipl; choose another folder"},
        {{"to-text", "x/a.ipl", "y/a.ipl", "-d", "out"}, true,
         "two inputs are named a.ipl; their outputs would share one file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        try {
            ParseOptions(row.args, row.terminal);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.message, row.message);
        }
    }
    // Binary bytes may go to a pipe.
    EXPECT_EQ(ParseOptions({"to-binary", "a.txt", "-o", "-"}, false).destination,
              Destination::StandardOutput);
}

}  // namespace
}  // namespace velmora::cli
