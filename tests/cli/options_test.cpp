// The companion's command line, read as a user's shell passes it: what each
// accepted line writes where, and the message and exit status 2 of each
// line that is refused before anything is read or written.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "companion.h"
#include "support/ipl_file.h"
#include "support/temp_folder.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using testing::ReadFile;
using testing::SampleCar;
using testing::SampleInst;
using testing::TempFolder;
using testing::WellFormed;
using testing::WriteFile;

// Zero bytes are kept, so a binary file can be compared whole with what ReadFile returns.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// to-text's input and what it writes.
const std::string kIpl = AsString(WellFormed({SampleInst()}, {SampleCar()}).Bytes());
// The first piece is made a std::string because two string literals can't be joined with +. The
// section texts end in "\r\n", and the sample lines get theirs here.
const std::string kListing = std::string("inst\r\n") + testing::kSampleInstLine + "\r\nend\r\ncars\r\n" +
                             testing::kSampleCarLine + "\r\nend\r\n";
// The instance line is spelled out rather than taken from the shared sample line, as --exact has
// its own form of it. 0.70710677 has enough digits to give back the same float.
const std::string kExactListing =
    "inst\r\n3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70710677, 0.70710677, -1\r\n"
    "end\r\ncars\r\n" + std::string(testing::kSampleCarLine) + "\r\nend\r\n";
// to-binary's inputs and what it writes: a listing, and a text as the game
// writes it (sections in capitals), which only --as-game reads.
const std::string kText = "inst\r\nend\r\ncars\r\nend\r\n";
// What kText compiles to: its two sections hold no entries, so the result is a file without
// instances or cars.
const std::string kEmptyIpl = AsString(WellFormed({}, {}).Bytes());
const std::string kGameText =
    "INST\r\n3000, dummy, 0, 1234.5, -20.25, 13, 0, 0, 0.70710677, 0.70710677, -1\r\nEND\r\n";
// The numbers in kGameText are those of the sample instance, so compiling it must give exactly
// these bytes, with no car.
const std::string kGameIpl = AsString(WellFormed({SampleInst()}, {}).Bytes());

// Serves both ways: as an input to create before the run, and as an output with the bytes expected
// after it.
struct File {
    const char* path;  // in the folder the companion runs in
    std::string bytes;
};

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the companion in a fresh folder, where `inputs` are made first, with
// its standard output and error caught in files.
class CompanionOptions : public ::testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so the process has left the
    // scratch folder by the time `folder_` goes. Some systems refuse to delete a current folder.
    ~CompanionOptions() override { fs::current_path(start_); }

    // The companion is called inside the test process, with the arguments passed as a list, so no
    // shell splits or expands them. `outputs` are not written here: just their folders are made,
    // and the caller compares the contents.
    Outcome Run(const Args& args, const std::vector<File>& inputs = {}, bool stdout_is_terminal = true,
                const std::vector<File>& outputs = {}) {
        folder_.emplace("options");
        // Relative names in the arguments now resolve in the scratch folder, and the expected
        // messages can use the short names as typed.
        fs::current_path(folder_->path());
        for (const File& file : inputs) {
            MakeFolderOf(file.path);
            WriteFile(file.path, file.bytes);
        }
        // -d names a folder that is there.
        for (const File& file : outputs) MakeFolderOf(file.path);
        // Opened in binary mode so that "\r\n" and binary IPL bytes are caught unchanged on every
        // platform.
        std::FILE* out = std::fopen(Captured("stdout").c_str(), "w+b");
        std::FILE* err = std::fopen(Captured("stderr").c_str(), "w+b");
        const int status = RunCompanion(args, {out, err, stdout_is_terminal, false});
        // Closing flushes what is still buffered. Read before that, the files could lack the end
        // of the output.
        std::fclose(out);
        std::fclose(err);
        return {status, ReadFile(Captured("stdout")), ReadFile(Captured("stderr"))};
    }

private:
    static void MakeFolderOf(const fs::path& file) {
        // A bare name such as "a.ipl" has an empty parent, which can't be created. For "x/a.ipl"
        // the folder x is made.
        if (file.has_parent_path()) fs::create_directories(file.parent_path());
    }

    // Beside the folder, so the companion's outputs are all that is in it.
    std::string Captured(const char* stream) const { return streams_.path() / stream; }

    // Set when the fixture is built, before a Run changes the current folder, so it is the place
    // the destructor must return to.
    const fs::path start_ = fs::current_path();
    const TempFolder streams_{"options-streams"};
    // Empty until the first Run, then replaced by each further one, so the rows of a table don't
    // see one another's files.
    std::optional<TempFolder> folder_;
};

TEST_F(CompanionOptions, AcceptedCommandLines) {
    // The last three fields have defaults, so a row for a plain success on a terminal can stop
    // after its outputs.
    struct Row {
        const char* name;
        Args args;
        std::vector<File> inputs;
        std::string out;            // standard output, whole
        std::vector<File> outputs;  // the files written, whole
        bool terminal = true;       // standard output is a terminal
        int status = 0;
        std::string err = "";
    };
    // With -d each output keeps the file name of its input and loses its folder: x/a.ipl becomes
    // out/a.ipl. The extension stays as well, so to-binary writes its binary result to out/a.txt.
    // An input named "-" is a file of that name here, while "-o -" means standard output.
    const Row rows[] = {
        {"one input to standard output", {"to-text", "a.ipl"}, {{"a.ipl", kIpl}}, kListing, {}},
        {"-o -", {"to-text", "a.ipl", "-o", "-"}, {{"a.ipl", kIpl}}, kListing, {}},
        {"two inputs to -o -", {"to-text", "a.ipl", "b.ipl", "-o", "-"}, {{"a.ipl", kIpl}, {"b.ipl", kIpl}},
         kListing + kListing, {}},
        {"-o file", {"to-text", "a.ipl", "-o", "a.txt"}, {{"a.ipl", kIpl}}, "", {{"a.txt", kListing}}},
        {"-d folder", {"to-text", "x/a.ipl", "y/b.ipl", "-d", "out"}, {{"x/a.ipl", kIpl}, {"y/b.ipl", kIpl}}, "",
         {{"out/a.ipl", kListing}, {"out/b.ipl", kListing}}},
        {"input after --", {"to-text", "--", "-odd.ipl"}, {{"-odd.ipl", kIpl}}, kListing, {}},
        {"input named -", {"to-text", "-"}, {{"-", kIpl}}, kListing, {}},
        {"--exact", {"to-text", "--exact", "a.ipl"}, {{"a.ipl", kIpl}}, kExactListing, {}},
        {"to-binary -o", {"to-binary", "a.txt", "-o", "a.ipl"}, {{"a.txt", kText}}, "", {{"a.ipl", kEmptyIpl}}},
        {"to-binary -d", {"to-binary", "x/a.txt", "-d", "out"}, {{"x/a.txt", kText}}, "",
         {{"out/a.txt", kEmptyIpl}}},
        // Binary bytes may go to a pipe.
        {"binary to a pipe", {"to-binary", "a.txt", "-o", "-"}, {{"a.txt", kText}}, kEmptyIpl, {}, false},
        {"--as-game", {"to-binary", "--as-game", "game.txt", "-o", "b.ipl"}, {{"game.txt", kGameText}}, "",
         {{"b.ipl", kGameIpl}}},
        {"a game's text without --as-game", {"to-binary", "game.txt", "-o", "b.ipl"}, {{"game.txt", kGameText}},
         "", {}, true, 1,
         "game.txt: Error on compiling\n"
         "game.txt: this is a text IPL with other sections; --as-game reads it as the game does\n"},
        // A name that starts with "/" is a path, also where Windows options
        // would take it: the file is looked for, not the option.
        {"a path from the root", {"to-text", "/Mods/map/a_stream0.ipl"}, {}, "", {}, true, 1,
         "/Mods/map/a_stream0.ipl: Cannot open file \"/Mods/map/a_stream0.ipl\". No such file or directory.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = Run(row.args, row.inputs, row.terminal, row.outputs);
        EXPECT_EQ(r.status, row.status);
        // Compared whole, so a row that gives no message also demands an empty standard error.
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(r.out, row.out);
        for (const File& output : row.outputs) EXPECT_EQ(ReadFile(output.path), output.bytes) << output.path;
        // Nothing else is written.
        std::size_t files = 0;
        // Adds 1 for each regular file and 0 for a folder, at any depth. The captured streams are
        // kept elsewhere and don't count.
        for (const auto& entry : fs::recursive_directory_iterator(".")) files += entry.is_regular_file();
        // The sum holds as long as no row names one path as both input and output. The -d row with
        // two inputs must end with four files. The refused game text must end with one, so no
        // b.ipl may be left behind.
        EXPECT_EQ(files, row.inputs.size() + row.outputs.size());
    }
}

TEST_F(CompanionOptions, HeaderPutsTheHeaderLinesFirst) {
    const Outcome r = Run({"to-text", "--header", "a.ipl"}, {{"a.ipl", kIpl}});
    EXPECT_EQ(r.status, 0);
    // The 20 characters are the first two header lines with their line ends, 6 and 9, and the 5 of
    // "nou1:". They show the order in which the header starts without fixing the values that
    // follow.
    EXPECT_EQ(r.out.substr(0, 20), "bnry\r\nnoii: 1\r\nnou1:");
    // The last header line must run straight into the ordinary listing, which --header leaves as
    // it is.
    EXPECT_TRUE(r.out.ends_with("\r\nunusize6: 0\r\n" + kListing));
}

TEST_F(CompanionOptions, HelpOfTheCompanionAndOfACommand) {
    const struct {
        const char* name;
        Args args;
        const char* starts;
    } rows[] = {
        {"help", {"--help"}, "Velmora's command-line companion"},
        {"help after an input", {"to-text", "a.ipl", "--help"}, "Write the listing of each binary IPL file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No inputs are made, so the a.ipl of the second row doesn't exist. Help must win over
        // both reading that file and complaining about it.
        const Outcome r = Run(row.args);
        EXPECT_EQ(r.status, 0);
        // Checks just the opening words, so the list of options can change without touching this
        // test.
        EXPECT_TRUE(r.out.starts_with(row.starts)) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CompanionOptions, RejectedCommandLines) {
    // `terminal` says what standard output is to be. Some to-binary rows set it to false, so that
    // the rule against binary output on a terminal can't be the one that refuses them.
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
        // None of the named files or folders exist. A usage message in place of one about a
        // missing file shows that the line was refused before an input was opened. It also means
        // that "maps" and "maps/." must be recognised as one folder without either being there.
        const Outcome r = Run(row.args, {}, row.terminal);
        EXPECT_EQ(r.status, 2);
        // The first line must match in full, and more text may follow it.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("velmora-cli: ") + row.message);
        EXPECT_EQ(r.out, "");
        // An empty folder would count too, so a refused "-d out" must not have created `out`.
        EXPECT_TRUE(fs::is_empty(".")) << "something was written";
    }
}

}  // namespace
}  // namespace velmora::cli
