// img list | extract | to-text | put | to-binary | rebuild: an IMG archive's
// entries read one by one, and files put into it all or nothing (where the
// archive lies when its layout allows). Messages:
// "ARCHIVE: message" for the archive, "ARCHIVE/NAME: message" for an entry,
// "INPUT: message" for an input file. What went in is said on standard
// output once the new archive is in place:
//   gta3.img/lae2_stream0.ipl: replaced (212 instances, 0 cars)
//   gta3.img/x.dff: added (4096 bytes)

#include "img_commands.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "check/stream_name.h"
#include "conversion_commands.h"
#include "convert/binary_to_listing.h"
#include "convert/game_text_to_binary.h"
#include "convert/listing_to_binary.h"
#include "game_names.h"
#include "img/directory.h"
#include "img/in_place.h"
#include "img/layout.h"
#include "io/archive_file.h"
#include "io/archive_update.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "io/same_file.h"
#include "io/utf8_path.h"
#include "ipl/binary_format.h"
#include "ipl/bytes.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"
#include "progress_line.h"
#include "report.h"

namespace velmora::cli {

namespace {

namespace fs = std::filesystem;

// An entry may be called like the archive; writing it beside the archive
// must not replace the modder's only copy.
constexpr const char* kOutputIsArchiveMessage = "The output would replace the archive itself";

bool WriteAll(std::FILE* stream, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
}

// The archive opened and its directory read, or the failure reported.
struct OpenArchive {
    std::optional<InputFile> file;
    std::vector<img::Entry> entries;
};

// A change of the archive that an earlier command left cut short is
// finished or undone first, and said on standard error:
//   gta3.img: finished an interrupted change of 1 file
bool FinishEarlierChange(const ImgOptions& options, const Streams& streams) {
    try {
        if (const auto said = FinishInterruptedArchiveChange(FullPath(options.archive))) {
            std::fprintf(streams.err, "%s: %s\n", options.archive.c_str(), said->c_str());
            std::fflush(streams.err);
        }
        return true;
    } catch (...) {
        Report(streams.err, options.archive, std::current_exception());
        return false;
    }
}

bool Open(const ImgOptions& options, const Streams& streams, OpenArchive& open) {
    if (!FinishEarlierChange(options, streams)) return false;
    try {
        open.file.emplace(FullPath(options.archive));
        open.entries = ReadArchiveDirectory(*open.file);
        return true;
    } catch (...) {
        Report(streams.err, options.archive, std::current_exception());
        return false;
    }
}

// Whether the entry's bytes that lie in the archive begin with "bnry".
bool StartsAsBinaryIpl(const InputFile& archive, const img::Entry& entry) {
    if (entry.size() < kMagic.size() || entry.offset() > archive.size()) return false;
    return HasBinaryMagic(AsBytes(archive.ReadAt(entry.offset(), kMagic.size())));
}

// An entry past the archive's end has no bytes to tell what it is; by its
// name it is an IPL that to-text would have converted, so its loss is said.
bool NamedAsIpl(const img::Entry& entry) { return check::IsIplName(entry.name); }

// The sixth column of img list.
const char* ProblemWord(img::EntryProblem problem) {
    switch (problem) {
        case img::EntryProblem::None: return nullptr;
        case img::EntryProblem::UnsafeName: return "unsafe name";
        case img::EntryProblem::Duplicate: return "duplicate";
        case img::EntryProblem::PastEnd: return "past the end";
    }
    return nullptr;
}

// The entries the command works on, in the order asked: the named ones
// (ignoring case; a name not in the archive is reported), or every entry
// that `wanted` keeps when none is named.
template <typename Wanted>
std::vector<std::size_t> Select(const ImgOptions& options, const OpenArchive& open, const Streams& streams,
                                int& status, Wanted wanted) {
    std::vector<std::size_t> chosen;
    if (options.names.empty()) {
        for (std::size_t i = 0; i < open.entries.size(); ++i)
            if (wanted(open.entries[i])) chosen.push_back(i);
        return chosen;
    }
    for (const std::string& name : options.names) {
        const std::optional<std::size_t> found = img::FindEntry(open.entries, name);
        if (found) {
            chosen.push_back(*found);
        } else {
            Report(streams.err, img::EntryPlace(options.archive, name), img::kNoSuchEntryMessage);
            status = 1;
        }
    }
    return chosen;
}

// False, with the entry's problem reported, when it is to be left alone.
bool Readable(const ImgOptions& options, const img::Entry& entry, const Streams& streams) {
    if (entry.problem == img::EntryProblem::None) return true;
    Report(streams.err, img::EntryPlace(options.archive, entry.name), img::ProblemMessage(entry.problem));
    return false;
}

// Writes `bytes` to DIR/NAME or to the one output file, never over the archive.
void WriteOutput(const ImgOptions& options, const std::string& name, const std::string& bytes,
                 const Streams& streams) {
    if (options.destination == Destination::StandardOutput) {
        if (!WriteAll(streams.out, bytes)) throw Error(kStreamWriteErrorMessage);
        return;
    }
    const std::string path = FullPath(options.destination == Destination::Folder
                                          ? Utf8FromPath(PathFromUtf8(options.output) / PathFromUtf8(name))
                                          : options.output);
    std::error_code ec;
    if (fs::equivalent(PathFromUtf8(path), PathFromUtf8(FullPath(options.archive)), ec))
        throw Error(kOutputIsArchiveMessage);
    WriteWholeFile(path, bytes);
}

// img list --summary: the archive as a whole, one "what\tvalue" line each.
int ListSummary(const ImgOptions& options, const Streams& streams) {
    OpenArchive open;
    if (!Open(options, streams, open)) return 1;
    const img::ArchiveSummary summary = img::SummariseArchive(open.entries, open.file->size());
    const std::string lines = "size\t" + std::to_string(summary.size_bytes) + "\nentries\t" +
                              std::to_string(summary.entries) + "\ndirectory room\t" +
                              std::to_string(summary.directory_room) + "\nunused bytes\t" +
                              std::to_string(summary.unused_bytes) + "\nlayout\t" +
                              (img::KeepsLayoutRule(open.entries, open.file->size()) ? "in order" : "needs rebuild") +
                              "\n";
    if (!WriteAll(streams.out, lines)) {
        Report(streams.err, options.archive, kStreamWriteErrorMessage);
        return 1;
    }
    return 0;
}

// One line per entry in directory order: name, offset and size in bytes,
// and for a binary IPL its header's noii and nopc, separated by tabs.
int RunImgList(const ImgOptions& options, const Streams& streams) {
    if (options.summary) return ListSummary(options, streams);
    if (!FinishEarlierChange(options, streams)) return 1;
    std::vector<ArchiveEntry> summary;
    try {
        const InputFile archive(FullPath(options.archive));
        summary = ReadArchiveSummary(archive);
        // The directory as it stands: entries that readers leave alone show
        // their counts too where their bytes are there.
        for (ArchiveEntry& e : summary)
            if (e.entry.problem != img::EntryProblem::None && e.entry.problem != img::EntryProblem::PastEnd)
                e.ipl_header = ReadEntryIplHeader(archive, e.entry);
    } catch (...) {
        Report(streams.err, options.archive, std::current_exception());
        return 1;
    }
    std::string lines;
    for (const ArchiveEntry& e : summary) {
        lines += img::PrintableName(e.entry.name) + '\t' + std::to_string(e.entry.offset()) + '\t' +
                 std::to_string(e.entry.size());
        if (e.ipl_header)
            lines += '\t' + std::to_string(e.ipl_header->noii) + '\t' + std::to_string(e.ipl_header->nopc);
        if (const char* word = ProblemWord(e.entry.problem))
            lines += (e.ipl_header ? "\t" : "\t\t\t") + std::string(word);
        lines += '\n';
    }
    if (!WriteAll(streams.out, lines)) {
        Report(streams.err, options.archive, kStreamWriteErrorMessage);
        return 1;
    }
    return 0;
}

// The named entries (all when none is named) as their bytes, into the folder.
int RunImgExtract(const ImgOptions& options, const Streams& streams) {
    OpenArchive open;
    if (!Open(options, streams, open)) return 1;
    int status = 0;
    for (const std::size_t i : Select(options, open, streams, status, [](const img::Entry&) { return true; })) {
        const img::Entry& entry = open.entries[i];
        if (!Readable(options, entry, streams)) {
            status = 1;
            continue;
        }
        try {
            WriteOutput(options, img::Utf8Name(entry.name), ReadEntry(*open.file, entry), streams);
        } catch (...) {
            Report(streams.err, img::EntryPlace(options.archive, entry.name), std::current_exception());
            status = 1;
        }
    }
    return status;
}

// The listing of the named entries (all binary IPLs when none is named).
int RunImgToText(const ImgOptions& options, const Streams& streams) {
    std::optional<std::vector<std::string>> model_names;
    if (!options.game_folder.empty() &&
        !(model_names = ReadModelNamesOrReport(options.game_folder, streams.err)))
        return 1;
    ListingOptions listing_options;
    listing_options.exact_reals = options.exact;
    if (model_names) listing_options.model_names = *model_names;
    OpenArchive open;
    if (!Open(options, streams, open)) return 1;
    int status = 0;
    std::vector<std::size_t> chosen;
    try {
        chosen = Select(options, open, streams, status, [&](const img::Entry& entry) {
            return StartsAsBinaryIpl(*open.file, entry) ||
                   (entry.problem == img::EntryProblem::PastEnd && NamedAsIpl(entry));
        });
    } catch (...) {
        Report(streams.err, options.archive, std::current_exception());
        return 1;
    }
    for (const std::size_t i : chosen) {
        const img::Entry& entry = open.entries[i];
        if (!Readable(options, entry, streams)) {
            status = 1;
            continue;
        }
        try {
            // As to-text converts a file's bytes.
            const std::string bytes = ReadEntry(*open.file, entry);
            Lines header_lines;
            Lines listing;
            if (BinaryToListing(AsBytes(bytes), header_lines, listing, listing_options) ==
                BinaryVerdict::Rejected)
                throw Error(kNotBinaryIplMessage, ErrorKind::NotBinaryIpl);
            WriteOutput(options, img::Utf8Name(entry.name),
                        options.header ? JoinLines(header_lines) + JoinLines(listing) : JoinLines(listing),
                        streams);
        } catch (...) {
            Report(streams.err, img::EntryPlace(options.archive, entry.name), std::current_exception());
            status = 1;
        }
    }
    return status;
}

// img put and img to-binary: every input goes into the archive, or none
// does and the archive keeps every byte.

enum class Conversion { None, TextToBinary };

// The bytes that go in for one input. A file far too large for an entry is
// refused before it is read.
std::string EntryBytes(const std::string& input, Conversion conversion, const ImgOptions& options,
                       const Streams& streams) {
    const std::string path = FullPath(input);
    std::error_code ec;
    if (conversion == Conversion::None && fs::is_regular_file(path, ec) &&
        img::SectorsFor(fs::file_size(path, ec)) > img::kMaxEntrySectors && !ec)
        throw Error(img::kEntryTooLargeMessage);
    std::string bytes = ReadWholeFile(path);
    if (conversion != Conversion::TextToBinary) return bytes;
    // As to-binary converts a file, warnings of lines with more fields too.
    const ExtraFieldsNote note = WarnOfExtraFields(streams.err, input);
    if (options.as_game) return GameTextToBinary(bytes, note, WarnOfNoRecords(streams.err, input));
    return ListingToBinary(SplitLinesInPlace(std::move(bytes)), note);
}

// The entry a file goes in as: put keeps the file's name; to-binary's text
// file comes back as the binary IPL it was taken from, so "lae2_stream0.txt"
// (as img to-text may have named it) goes in as "lae2_stream0.ipl".
std::string EntryName(const std::string& input, Conversion conversion) {
    const fs::path path = PathFromUtf8(input);
    if (conversion == Conversion::None) return Utf8FromPath(path.filename());
    return Utf8FromPath(path.stem()) + ".ipl";
}

std::string CountOf(long long count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// "(212 instances, 0 cars)" for a binary IPL, "(4096 bytes)" for anything else.
std::string WhatWentIn(const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() >= kHeaderSize && HasBinaryMagic({data, bytes.size()})) {
        const TIplHeader header = ReadHeader(data + kMagic.size());
        return "(" + CountOf(header.noii, "instance", "instances") + ", " + CountOf(header.nopc, "car", "cars") + ")";
    }
    return "(" + CountOf(static_cast<long long>(bytes.size()), "byte", "bytes") + ")";
}

int PutInto(const ImgOptions& options, const Streams& streams, Conversion conversion) {
    OpenArchive open;
    if (!Open(options, streams, open)) return 1;
    const InputFile& archive = *open.file;
    const std::vector<img::Entry>& entries = open.entries;

    bool failed = false;
    std::vector<NewArchiveFile> files;
    std::vector<std::string> inputs;  // as given, beside each file
    for (const std::string& input : options.names) {
        try {
            files.push_back({EntryName(input, conversion), EntryBytes(input, conversion, options, streams)});
            inputs.push_back(input);
        } catch (...) {
            Report(streams.err, input, std::current_exception());
            if (conversion == Conversion::TextToBinary)
                HintAtTheText(streams.err, input, DescribeFailure(std::current_exception()), options.as_game);
            failed = true;
        }
    }
    std::vector<img::NewEntry> new_entries;
    for (const NewArchiveFile& file : files) new_entries.push_back({file.name, file.bytes.size()});
    const std::vector<const char*> problems = img::NewEntryProblems(new_entries);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        if (problems[i] == nullptr) continue;
        Report(streams.err, inputs[i], problems[i]);
        failed = true;
    }

    // Every entry that stays is copied, so it must be there whole.
    std::vector<bool> replaced(entries.size(), false);
    for (const NewArchiveFile& file : files)
        if (const auto found = img::FindEntry(entries, file.name)) replaced[*found] = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (replaced[i] || entries[i].offset() + entries[i].size() <= archive.size()) continue;
        Report(streams.err, img::EntryPlace(options.archive, entries[i].name), img::kEntryPastEndMessage);
        failed = true;
    }
    if (failed) return 1;

    // Said before the archive changes, while the old directory is at hand.
    std::string said;
    for (const NewArchiveFile& file : files) {
        const std::optional<std::size_t> found = img::FindEntry(entries, file.name);
        said += img::EntryPlace(options.archive, found ? entries[*found].name : file.name) +
                (found ? ": replaced " : ": added ") + WhatWentIn(file.bytes) + "\n";
    }
    try {
        ProgressLine line(streams.err, streams.err_is_terminal, options.archive);
        UpdateArchive(archive, entries, files, line.Callback());
    } catch (...) {
        Report(streams.err, options.archive, std::current_exception());
        return 1;
    }
    std::fwrite(said.data(), 1, said.size(), streams.out);
    std::fflush(streams.out);
    return 0;
}

// The archive written anew: its entries in directory order with no holes,
// the directory with no room beyond its last sector.
int RunImgRebuild(const ImgOptions& options, const Streams& streams) {
    OpenArchive open;
    if (!Open(options, streams, open)) return 1;
    bool failed = false;
    for (const img::Entry& entry : open.entries) {
        if (entry.offset() + entry.size() <= open.file->size()) continue;
        Report(streams.err, img::EntryPlace(options.archive, entry.name), img::kEntryPastEndMessage);
        failed = true;
    }
    if (failed) return 1;
    const std::uint64_t old_size = open.file->size();
    std::uint64_t new_size = 0;
    try {
        ProgressLine line(streams.err, streams.err_is_terminal, options.archive);
        const WorkProgress shown = line.Callback();
        ReplaceArchive(*open.file, open.entries, {}, [&](std::uint64_t done, std::uint64_t total) {
            new_size = total;
            return !shown || shown(done, total);
        });
    } catch (...) {
        Report(streams.err, options.archive, std::current_exception());
        return 1;
    }
    const std::string said = options.archive + ": rebuilt: " + CountOf(static_cast<long long>(open.entries.size()), "entry", "entries") + ", " +
                             std::to_string(new_size) + " bytes (" + std::to_string(old_size) + " before)\n";
    std::fwrite(said.data(), 1, said.size(), streams.out);
    std::fflush(streams.out);
    return 0;
}

// Each text IPL converted, then as RunImgPut.
int RunImgToBinary(const ImgOptions& options, const Streams& streams) {
    return PutInto(options, streams, Conversion::TextToBinary);
}

using RunImg = int (*)(const ImgOptions&, const Streams&);
// What CLI11 cannot say of a subcommand's options, run once they are read;
// it may also settle what they choose.
using CheckImgOptions = void (*)(ImgOptions&, const CLI::App&);

void CheckExtract(ImgOptions& options, const CLI::App& /*command*/) {
    if (options.output.empty()) FailUsage("-d needs a name after it");
}

// -o or -d, and -o with one NAME and never over the archive; the
// destination they choose.
void CheckToText(ImgOptions& options, const CLI::App& command) {
    const bool to_a_file = command.count("-o") > 0;
    const bool to_a_folder = command.count("-d") > 0;
    if (!to_a_file && !to_a_folder) FailUsage("img to-text needs -o OUTPUT or -d DIR");
    if (to_a_folder) {
        if (options.output.empty()) FailUsage("-d needs a name after it");
        return;
    }
    if (options.output.empty()) FailUsage("-o needs a name after it");
    if (options.names.size() != 1) FailUsage("-o takes one NAME; use -d DIR for several");
    // The listing over the archive it comes from would lose the archive.
    if (IsSameFile(FullPath(options.output), FullPath(options.archive))) FailUsage(kOutputIsInputUsage);
    options.destination = options.output == "-" ? Destination::StandardOutput : Destination::File;
}

// A subcommand of img whose first positional is the archive; `check` runs
// before the work.
CLI::App* AddSubcommand(CLI::App& img, const char* name, const char* description,
                        const std::shared_ptr<ImgOptions>& options, const Streams& streams, int& status,
                        RunImg run, CheckImgOptions check = nullptr) {
    CLI::App* command = img.add_subcommand(name, description);
    command->add_option("ARCHIVE", options->archive, "An IMG archive of version 2")->required();
    command->callback([options, command, streams, &status, run, check] {
        if (check) check(*options, *command);
        status = run(*options, streams);
    });
    return command;
}

}  // namespace

int RunImgPut(const ImgOptions& options, const Streams& streams) {
    return PutInto(options, streams, Conversion::None);
}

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
                  list, streams, status, RunImgList)
        ->add_flag("--summary", list->summary,
                   "Say instead the archive's size, its entries, the entries its directory has room\n"
                   "for, the bytes in no entry, and whether the data lies in directory order with\n"
                   "no holes (\"in order\") or put would rewrite it whole (\"needs rebuild\")");

    auto rebuild = std::make_shared<ImgOptions>();
    AddSubcommand(*img, "rebuild",
                  "Write the archive anew: every entry in directory order with no holes, as put\n"
                  "does when it cannot write in place; all or nothing",
                  rebuild, streams, status, RunImgRebuild);

    auto extract = std::make_shared<ImgOptions>();
    CLI::App* extract_command =
        AddSubcommand(*img, "extract", "Write the named entries (every entry when none is named) into DIR",
                      extract, streams, status, RunImgExtract, CheckExtract);
    extract_command->add_option("NAME", extract->names, "Entries to extract");
    extract_command->add_option("-d", extract->output, "The folder that gets one file per entry, named as the entry")
        ->type_name("DIR")
        ->required();

    auto to_text = std::make_shared<ImgOptions>();
    CLI::App* to_text_command = AddSubcommand(
        *img, "to-text",
        "Write the listing of the named entries (every binary IPL when none is named), as\n"
        "to-text writes it for a file",
        to_text, streams, status, RunImgToText, CheckToText);
    to_text_command->add_option("NAME", to_text->names, "Entries to convert");
    to_text_command->add_flag("--header", to_text->header, "Put the 19 header lines first");
    to_text_command->add_option("--game", to_text->game_folder,
                                 "Name each instance's model as the IDE files of this game folder do")
        ->type_name("DIR");
    to_text_command->add_flag("--exact", to_text->exact,
                              "Write each real with the fewest decimals that read back to the same value, "
                              "as to-text --exact does");
    // -o and -d read into one string; CheckToText tells them apart.
    CLI::Option* to_file =
        to_text_command->add_option("-o", to_text->output, "The output file (one NAME; - is standard output)")
            ->type_name("OUTPUT");
    CLI::Option* to_folder =
        to_text_command->add_option("-d", to_text->output, "One listing per entry, named as the entry, in DIR")
            ->type_name("DIR");
    to_file->excludes(to_folder);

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
