// to-text and to-binary: each input converted into its own output. The
// checks that CLI11 cannot express (-o with several inputs, -d being an
// input's own folder, two inputs of one name, an output that is an input
// itself, binary bytes to a terminal) are usage errors too. A failing input
// is reported as "INPUT: message" and the others still convert.

#include "conversion_commands.h"

#include <cstdint>
#include <exception>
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

#include "commands.h"
#include "convert/binary_to_listing.h"
#include "convert/byte_sink.h"
#include "convert/byte_source.h"
#include "convert/game_text_to_binary.h"
#include "convert/listing_to_binary.h"
#include "game_names.h"
#include "io/file_bytes.h"
#include "io/input_file.h"
#include "io/replacing_file.h"
#include "io/same_file.h"
#include "io/utf8_path.h"
#include "ipl/bytes.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"
#include "report.h"

namespace velmora::cli {

namespace {

namespace fs = std::filesystem;

enum class Command { ToText, ToBinary };

struct Options {
    Command command = Command::ToText;
    bool header = false;
    bool exact = false;    // to-text: reals that read back to the same single
    bool as_game = false;  // to-binary: text IPLs read as the game reads them
    std::vector<std::string> inputs;
    Destination destination = Destination::StandardOutput;
    std::string output;  // the file or the folder
    std::string game_folder;  // to-text --game: model names from this folder's IDE files
};

// Comparable form of a path, also for files and folders that do not exist.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) result = path;
    result = result.lexically_normal();
    if (!result.has_filename() && result.has_parent_path()) result = result.parent_path();
    return result;
}

void CheckFolder(const Options& options) {
    const fs::path folder = Canonical(PathFromUtf8(options.output));
    std::vector<std::string> names;
    for (const std::string& input : options.inputs) {
        const fs::path input_path = Canonical(PathFromUtf8(input));
        if (input_path.parent_path() == folder)
            FailUsage("the output folder " + options.output + " is the folder of the input " + input +
                      "; choose another folder");
        // As the folder's file system compares names: on Windows
        // "s_stream0.ipl" and "S_STREAM0.IPL" are one file.
        const std::string name = Utf8FromPath(input_path.filename());
        for (const std::string& earlier : names)
            if (IsSameFileName(earlier, name))
                FailUsage("two inputs are named " + name + "; their outputs would share one file");
        names.push_back(name);
    }
}

// The file an input's output goes to, as given (relative names stay so).
std::string OutputFile(const Options& options, const std::string& input) {
    if (options.destination == Destination::Folder)
        return Utf8FromPath(PathFromUtf8(options.output) / PathFromUtf8(input).filename());
    return options.output;
}

// Replacing an input would lose the very file being converted. Asked of the
// system, so a name in another case, a link or ".." is seen too.
void CheckOutputsAreNoInputs(const Options& options) {
    if (options.destination == Destination::StandardOutput) return;
    for (const std::string& converted : options.inputs)
        for (const std::string& input : options.inputs)
            // The names as the conversion opens them.
            if (IsSameFile(FullPath(OutputFile(options, converted)), FullPath(input)))
                FailUsage(kOutputIsInputUsage);
}

// What CLI11 read, before the checks turn it into Options.
struct Given {
    Options options;
    std::string file;
    std::string folder;
};

void Check(Given& given, CLI::App& command, bool stdout_is_terminal) {
    Options& options = given.options;
    const bool to_file = command.count("-o") > 0;
    const bool to_folder = command.count("-d") > 0;
    if ((to_file && given.file.empty()) || (to_folder && given.folder.empty()))
        FailUsage(std::string(to_file ? "-o" : "-d") + " needs a name after it");
    options.destination = to_folder ? Destination::Folder
                          : to_file && given.file != "-" ? Destination::File
                                                          : Destination::StandardOutput;
    options.output = to_folder ? given.folder : given.file;

    if (options.command == Command::ToBinary) {
        if (!to_file && !to_folder) FailUsage("to-binary needs -o OUTPUT or -d DIR");
        // Binary bytes would garble a terminal; a pipe or a redirect is fine.
        if (options.destination == Destination::StandardOutput && stdout_is_terminal)
            FailUsage("binary output is not written to a terminal; redirect it or use -o FILE");
    }
    if (options.inputs.size() > 1 && options.destination == Destination::File)
        FailUsage("-o takes one input; use -d DIR for several");
    if (options.inputs.size() > 1 && options.destination == Destination::StandardOutput && !to_file)
        FailUsage("several inputs need -d DIR, or -o - for standard output");
    if (options.destination == Destination::Folder) CheckFolder(options);
    CheckOutputsAreNoInputs(options);
}

// Blocks go into the new file beside the output, which replaces the output
// only once it is whole. The file is made with the first block, and a
// failure of the file (it cannot be made, a write fails) is held until the
// conversion has ended: a text that cannot be converted is reported as
// such, as when the whole output was made before any file was touched.
class FileSink final : public ByteSink {
public:
    explicit FileSink(std::string path) : path_(std::move(path)) {}

    void Write(std::string_view bytes) override {
        if (failure_) return;
        try {
            if (!file_) file_.emplace(path_);
            file_->Write(bytes);
        } catch (const Error&) {
            failure_ = std::current_exception();
            file_.reset();  // removes the partial new file
        }
    }

    void Commit() {
        if (failure_) std::rethrow_exception(failure_);
        if (!file_) file_.emplace(path_);
        file_->Commit();
    }

private:
    std::string path_;
    std::optional<ReplacingFile> file_;
    std::exception_ptr failure_;
};

class StreamSink final : public ByteSink {
public:
    explicit StreamSink(std::FILE* out) : out_(out) {}
    void Write(std::string_view bytes) override {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
            throw Error(kStreamWriteErrorMessage);
    }
    void Finish() {
        if (std::fflush(out_) != 0) throw Error(kStreamWriteErrorMessage);
    }

private:
    std::FILE* out_;
};

// Gathers the bytes, for a binary file bound for standard output: what
// goes there cannot be taken back, so it goes only once it is whole.
class MemorySink final : public ByteSink {
public:
    void Write(std::string_view bytes) override { bytes_.append(bytes); }
    const std::string& bytes() const noexcept { return bytes_; }

private:
    std::string bytes_;
};

// A file that is no binary IPL writes nothing: the notice, and no file made.
void Reject(BinaryVerdict verdict) {
    if (verdict == BinaryVerdict::Rejected) throw Error(kNotBinaryIplMessage, ErrorKind::NotBinaryIpl);
}

// The binary file, read block by block where the conversion needs it rather
// than whole: a few MiB in memory instead of the file's size.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const InputFile& file) noexcept : file_(file) {}
    std::uint64_t size() const override { return file_.size(); }
    std::size_t Read(std::uint64_t offset, char* data, std::size_t count) const override {
        return file_.ReadInto(offset, data, count);
    }

private:
    const InputFile& file_;
};

void ToText(const Options& options, std::span<const std::string> model_names, const std::string& input,
            std::FILE* out) {
    const InputFile opened(FullPath(input));
    const FileSource file(opened);
    ListingOptions listing;
    listing.exact_reals = options.exact;
    listing.model_names = model_names;
    // A file that cannot be listed whole fails before its first byte goes
    // out, so standard output never gets part of a listing.
    if (options.destination == Destination::StandardOutput) {
        StreamSink sink(out);
        Reject(BinaryToListingText(file, options.header, sink, listing));
        sink.Finish();
        return;
    }
    // A file replaces the output only once whole, so a fault midway loses
    // nothing, and the records need to be read only once.
    FileSink sink(FullPath(OutputFile(options, input)));
    ListingBlocks blocks;
    blocks.partial_output_discarded = true;
    Reject(BinaryToListingText(file, options.header, sink, listing, blocks));
    sink.Commit();
}

// The conversion the options choose, into `sink`; warnings go to `err`.
// The listing's reader takes the file in blocks; the game's reader, for
// text IPLs of a few hundred KiB, takes it whole.
void ConvertText(const Options& options, const std::string& input, ByteSink& sink, std::FILE* err) {
    if (options.as_game) {
        const FileBytes file(FullPath(input));
        sink.Write(GameTextToBinary(file.text(), WarnOfExtraFields(err, input), WarnOfNoRecords(err, input)));
        return;
    }
    const InputFile opened(FullPath(input));
    // A file the system calls empty may still hand out bytes (those of
    // /proc): read it whole, so it converts, or fails to read, as it is.
    if (opened.size() == 0) {
        ListingTextToBinary(opened.ReadWhole(), sink, WarnOfExtraFields(err, input));
        return;
    }
    ListingTextToBinary(FileSource(opened), sink, WarnOfExtraFields(err, input));
}

void ToBinary(const Options& options, const std::string& input, std::FILE* out, std::FILE* err) {
    if (options.destination == Destination::StandardOutput) {
        MemorySink image;
        ConvertText(options, input, image, err);
        StreamSink sink(out);
        sink.Write(image.bytes());
        sink.Finish();
        return;
    }
    FileSink sink(FullPath(OutputFile(options, input)));
    ConvertText(options, input, sink, err);
    sink.Commit();
}

// Converts every input; a failing input is reported and the others still
// convert. Returns 0 when all converted, 1 when any failed.
int RunConversions(const Options& options, std::FILE* out, std::FILE* err) {
    std::optional<std::vector<std::string>> model_names;
    if (!options.game_folder.empty() && !(model_names = ReadModelNamesOrReport(options.game_folder, err))) return 1;
    const std::span<const std::string> names = model_names ? std::span<const std::string>(*model_names)
                                                           : std::span<const std::string>();
    int status = 0;
    for (const std::string& input : options.inputs) {
        try {
            if (options.command == Command::ToText)
                ToText(options, names, input, out);
            else
                ToBinary(options, input, out, err);
        } catch (...) {
            const FailureMessage failure = DescribeFailure(std::current_exception());
            Report(err, input, failure);
            if (options.command == Command::ToBinary) HintAtTheText(err, input, failure, options.as_game);
            status = 1;
        }
    }
    return status;
}

void AddConversion(CLI::App& app, Command which, const Streams& streams, int& status) {
    const bool to_text = which == Command::ToText;
    CLI::App* command = app.add_subcommand(
        to_text ? "to-text" : "to-binary",
        to_text ? "Write the listing of each binary IPL file, every line ending in CR LF"
                : "Convert each text IPL file into a binary IPL file");
    auto given = std::make_shared<Given>();
    given->options.command = which;
    if (to_text) {
        command->add_flag("--header", given->options.header, "Put the 19 header lines first");
        command->add_flag("--exact", given->options.exact,
                          "Write each real with the fewest decimals that read back to the same value "
                          "(at least 5, 2 for a car angle), so the text converts back to the same bytes");
    } else {
        command->add_flag("--as-game", given->options.as_game,
                          "Read each text IPL as the game does: sections in any case and order, "
                          "sections other than inst and cars skipped, comments and blank lines skipped");
    }
    command->add_option("INPUT", given->options.inputs,
                        to_text ? "Binary IPL files" : "Text IPL files")
        ->required();
    CLI::Option* file = command->add_option(
        "-o", given->file, to_text ? "The output file (one input only; - is standard output)"
                                   : "The output file (one input only)");
    CLI::Option* folder = command->add_option(
        "-d", given->folder, "One output per input, with the input's file name, in DIR; "
                             "not an input's own folder");
    file->type_name("OUTPUT");
    folder->type_name("DIR");
    file->excludes(folder);
    if (to_text)
        command->add_option("--game", given->options.game_folder,
                            "Name each instance's model as the IDE files of this game folder do")
            ->type_name("DIR");
    command->footer(
        to_text ? "One input without -o or -d goes to standard output. An input that fails prints\n"
                  "\"INPUT: message\" on standard error and writes nothing; the others still convert."
                : "An input that fails prints \"INPUT: message\" on standard error and writes\n"
                  "nothing; the others still convert.");
    command->callback([given, command, streams, &status] {
        Check(*given, *command, streams.out_is_terminal);
        status = RunConversions(given->options, streams.out, streams.err);
    });
}

// The listing conversion's two failures on a text IPL that map editors and
// the game write (other sections, sections in another order): no markers
// where it wants them, or a line of another section with too few fields.
bool MayBeGameText(const std::string& message) {
    return message == kNoSectionsMessage || message == ListIndexMessage(3);
}

// Whether --as-game finds records to convert in the file.
bool GameReaderReads(const std::string& input) {
    try {
        const FileBytes file(FullPath(input));
        bool records = true;
        GameTextToBinary(file.text(), {}, [&records] { records = false; });
        return records;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsBinaryIpl(const std::string& input) {
    try {
        return HasBinaryMagic(AsBytes(FileBytes(FullPath(input)).text()));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void AddConversionCommands(CLI::App& app, const Streams& streams, int& status) {
    AddConversion(app, Command::ToText, streams, status);
    AddConversion(app, Command::ToBinary, streams, status);
}

ExtraFieldsNote WarnOfExtraFields(std::FILE* err, const std::string& place) {
    return [err, place](const ExtraFields& extra) {
        std::fprintf(err, "%s: line %lld: warning: %zu fields; only the first %zu are read (a decimal comma?)\n",
                     place.c_str(), static_cast<long long>(extra.line), extra.fields, extra.read);
    };
}

std::function<void()> WarnOfNoRecords(std::FILE* err, const std::string& place) {
    return [err, place] { std::fprintf(err, "%s: %s\n", place.c_str(), kNoRecordSectionsWarning); };
}

void HintAtTheText(std::FILE* err, const std::string& input, const FailureMessage& failure, bool as_game) {
    if (failure.text == kNoSectionsMessage && IsBinaryIpl(input)) {
        std::fprintf(err, "%s: this is a binary IPL already\n", input.c_str());
        return;
    }
    if (as_game || !MayBeGameText(failure.text) || !GameReaderReads(input)) return;
    std::fprintf(err, "%s: this is a text IPL with other sections; --as-game reads it as the game does\n",
                 input.c_str());
}

}  // namespace velmora::cli
