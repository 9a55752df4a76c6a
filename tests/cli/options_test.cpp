#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "options.h"

namespace velmora::cli {
namespace {

using Args = std::vector<std::string>;

TEST(CompanionOptions, AcceptedCommandLines) {
    const struct {
        const char* name;
        Args args;
        Command command;
        bool header;
        Destination destination;
        std::string output;
        std::size_t inputs;
    } rows[] = {
        {"help", {"--help"}, Command::Help, false, Destination::StandardOutput, "", 0},
        {"help after an input", {"to-text", "a.ipl", "--help"}, Command::Help, false, Destination::StandardOutput, "", 1},
        {"one input to standard output", {"to-text", "a.ipl"}, Command::ToText, false, Destination::StandardOutput, "", 1},
        {"header", {"to-text", "--header", "a.ipl"}, Command::ToText, true, Destination::StandardOutput, "", 1},
        {"-o -", {"to-text", "a.ipl", "-o", "-"}, Command::ToText, false, Destination::StandardOutput, "-", 1},
        {"two inputs to -o -", {"to-text", "a.ipl", "b.ipl", "-o", "-"}, Command::ToText, false, Destination::StandardOutput, "-", 2},
        {"-o file", {"to-text", "a.ipl", "-o", "a.txt"}, Command::ToText, false, Destination::File, "a.txt", 1},
        {"-d folder", {"to-text", "x/a.ipl", "y/b.ipl", "-d", "out"}, Command::ToText, false, Destination::Folder, "out", 2},
        {"input after --", {"to-text", "--", "-odd.ipl"}, Command::ToText, false, Destination::StandardOutput, "", 1},
        {"input named -", {"to-text", "-"}, Command::ToText, false, Destination::StandardOutput, "", 1},
        {"to-binary -o", {"to-binary", "a.txt", "-o", "a.ipl"}, Command::ToBinary, false, Destination::File, "a.ipl", 1},
        {"to-binary -d", {"to-binary", "x/a.txt", "-d", "out"}, Command::ToBinary, false, Destination::Folder, "out", 1},
        // A name that starts with "/" is a path, also where Windows options would take it.
        {"a path from the root", {"to-text", "/Mods/map/a_stream0.ipl"}, Command::ToText, false, Destination::StandardOutput, "", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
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
        const char* name;
        Args args;
        bool terminal;
        const char* message;
    } rows[] = {
        // clang-format off
        {"no command",              {},                                        true,  "A subcommand is required"},
        {"unknown command",         {"convert", "a.ipl"},                      true,  "A subcommand is required"},
        {"no input",                {"to-text"},                               true,  "INPUT is required"},
        {"unknown option",          {"to-text", "a.ipl", "--bogus"},           true,  "The following argument was not expected: --bogus"},
        {"--header on to-binary",   {"to-binary", "a.txt", "--header", "-o", "x"}, false, "The following argument was not expected: --header"},
        {"-o without a name",       {"to-text", "a.ipl", "-o"},                true,  "-o: 1 required OUTPUT missing"},
        {"-o with an empty name",   {"to-text", "a.ipl", "-o", ""},            true,  "-o needs a name after it"},
        {"-d with an empty name",   {"to-text", "a.ipl", "-d", ""},            true,  "-d needs a name after it"},
        {"-o and -d",               {"to-text", "a.ipl", "-o", "x", "-d", "y"}, true, "-o excludes -d"},
        {"two inputs, no output",   {"to-text", "a.ipl", "b.ipl"},             true,  "several inputs need -d DIR, or -o - for standard output"},
        {"two inputs, one file",    {"to-text", "a.ipl", "b.ipl", "-o", "x"},  true,  "-o takes one input; use -d DIR for several"},
        {"to-binary without output", {"to-binary", "a.txt"},                   false, "to-binary needs -o OUTPUT or -d DIR"},
        {"binary to a terminal",    {"to-binary", "a.txt", "-o", "-"},         true,  "binary output is not written to a terminal; redirect it or use -o FILE"},
        {"-d is the input's folder", {"to-text", "maps/a.ipl", "-d", "maps"},  true,
         "the output folder maps is the folder of the input maps/a.ipl; choose another folder"},
        {"-d is the input's folder with a dot", {"to-text", "maps/a.ipl", "-d", "maps/."}, true,
         "the output folder maps/. is the folder of the input maps/a.ipl; choose another folder"},
        {"two inputs of one name",  {"to-text", "x/a.ipl", "y/a.ipl", "-d", "out"}, true,
         "two inputs are named a.ipl; their outputs would share one file"},
        {"--exact on to-binary",    {"to-binary", "a.txt", "--exact", "-o", "x"}, false, "The following argument was not expected: --exact"},
        {"--as-game on to-text",    {"to-text", "a.ipl", "--as-game"},         true,  "The following argument was not expected: --as-game"},
        // clang-format on
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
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

TEST(CompanionOptions, ExactAndAsGame) {
    EXPECT_FALSE(ParseOptions({"to-text", "a.ipl"}, true).exact);
    EXPECT_TRUE(ParseOptions({"to-text", "--exact", "a.ipl"}, true).exact);
    EXPECT_FALSE(ParseOptions({"to-binary", "a.txt", "-o", "b"}, true).as_game);
    EXPECT_TRUE(ParseOptions({"to-binary", "a.txt", "--as-game", "-o", "b"}, true).as_game);
}

}  // namespace
}  // namespace velmora::cli
