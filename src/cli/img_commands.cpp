// The img subcommands on the companion's command line.

#include "img_commands.h"

#include <functional>
#include <memory>
#include <utility>

#include <CLI/CLI.hpp>

#include "io/same_file.h"
#include "io/utf8_path.h"

namespace velmora::cli {

namespace {

using Run = int (*)(const ImgOptions&, const Streams&);

[[noreturn]] void Fail(const std::string& message) {
    throw CLI::ValidationError(message, CLI::ExitCodes::ValidationError);
}

// A subcommand of img whose first positional is the archive; `check` runs
// before the work, for what CLI11 cannot say.
CLI::App* AddSubcommand(CLI::App& img, const char* name, const char* description,
                        const std::shared_ptr<ImgOptions>& options, const Streams& streams, int& status,
                        Run run, std::function<void()> check = [] {}) {
    CLI::App* command = img.add_subcommand(name, description);
    command->add_option("ARCHIVE", options->archive, "An IMG archive of version 2")->required();
    command->callback([options, streams, &status, run, check = std::move(check)] {
        check();
        status = run(*options, streams);
    });
    return command;
}

}  // namespace

void AddImgCommands(CLI::App& app, const Streams& streams, int& status) {
    CLI::App* img = app.add_subcommand(
        "img", "List, extract and convert the entries of an IMG archive, and put files into it");
    img->require_subcommand(1);
    img->footer(
        "Names are matched ignoring case; names that are not ASCII are read as Windows-1252. A\n"
        "failing entry prints \"ARCHIVE/NAME: message\" and the others go on. put and to-binary\n"
        "change the archive all or nothing: when any input fails, or the command is interrupted,\n"
        "the archive keeps every byte.");

    auto list = std::make_shared<ImgOptions>();
    AddSubcommand(*img, "list",
                  "One line per entry of the directory, in order: name, offset and size in bytes,\n"
                  "for a binary IPL its instances and cars (noii, nopc), and where it applies\n"
                  "duplicate, unsafe name or past the end; separated by tabs",
                  list, streams, status, RunImgList);

    auto extract = std::make_shared<ImgOptions>();
    CLI::App* extract_command =
        AddSubcommand(*img, "extract", "Write the named entries (every entry when none is named) into DIR",
                      extract, streams, status, RunImgExtract, [extract] {
                          if (extract->output.empty()) Fail("-d needs a name after it");
                      });
    extract_command->add_option("NAME", extract->names, "Entries to extract");
    extract_command->add_option("-d", extract->output, "The folder that gets one file per entry, named as the entry")
        ->type_name("DIR")
        ->required();

    auto to_text = std::make_shared<ImgOptions>();
    // Known once the options exist; the check runs after parsing.
    auto given = std::make_shared<std::pair<CLI::Option*, CLI::Option*>>();
    auto to_file = std::make_shared<std::string>();
    CLI::App* to_text_command = AddSubcommand(
        *img, "to-text",
        "Write the listing of the named entries (every binary IPL when none is named), as\n"
        "to-text writes it for a file",
        to_text, streams, status, RunImgToText, [to_text, to_file, given] {
            const bool to_a_file = given->first->count() > 0;
            const bool to_a_folder = given->second->count() > 0;
            if (!to_a_file && !to_a_folder) Fail("img to-text needs -o OUTPUT or -d DIR");
            if (to_a_folder) {
                if (to_text->output.empty()) Fail("-d needs a name after it");
                return;
            }
            if (to_file->empty()) Fail("-o needs a name after it");
            if (to_text->names.size() != 1) Fail("-o takes one NAME; use -d DIR for several");
            // The listing over the archive it comes from would lose the archive.
            if (IsSameFile(FullPath(*to_file), FullPath(to_text->archive))) Fail(kOutputIsInputMessage);
            to_text->destination = *to_file == "-" ? Destination::StandardOutput : Destination::File;
            to_text->output = *to_file;
        });
    to_text_command->add_option("NAME", to_text->names, "Entries to convert");
    to_text_command->add_flag("--header", to_text->header, "Put the 19 header lines first");
    to_text_command->add_option("--game", to_text->game_folder,
                                 "Name each instance's model as the IDE files of this game folder do")
        ->type_name("DIR");
    to_text_command->add_flag("--exact", to_text->exact,
                              "Write each real with the fewest decimals that read back to the same value, "
                              "as to-text --exact does");
    given->first = to_text_command->add_option("-o", *to_file, "The output file (one NAME; - is standard output)")
                       ->type_name("OUTPUT");
    given->second =
        to_text_command->add_option("-d", to_text->output, "One listing per entry, named as the entry, in DIR")
            ->type_name("DIR");
    given->first->excludes(given->second);

    auto put = std::make_shared<ImgOptions>();
    AddSubcommand(*img, "put",
                  "Put each file into the archive under its file name (plain ASCII): it replaces the\n"
                  "first entry of that name in its place, or is added at the end; each is said on\n"
                  "standard output",
                  put, streams, status, RunImgPut)
        ->add_option("FILE", put->names, "Files to put in")
        ->required();

    auto to_binary = std::make_shared<ImgOptions>();
    CLI::App* to_binary_command = AddSubcommand(*img, "to-binary",
                  "Convert each text IPL file as to-binary does and put the result into the\n"
                  "archive under the text file's name with the extension .ipl (lae2_stream3.txt\n"
                  "goes in as lae2_stream3.ipl); each is said on standard output",
                  to_binary, streams, status, RunImgToBinary);
    to_binary_command->add_option("TEXT", to_binary->names, "Text IPL files")->required();
    to_binary_command->add_flag("--as-game", to_binary->as_game,
                                "Read each text IPL as the game does, as to-binary --as-game does");
}

}  // namespace velmora::cli
