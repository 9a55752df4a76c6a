#include "run_conversions.h"

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "convert/binary_to_listing.h"
#include "convert/byte_sink.h"
#include "convert/game_text_to_binary.h"
#include "convert/listing_to_binary.h"
#include "game_names.h"
#include "io/failure_message.h"
#include "io/file_bytes.h"
#include "io/replacing_file.h"
#include "io/utf8_path.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"

namespace velmora::cli {

namespace {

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

std::string OutputPath(const Options& options, const std::string& input) {
    if (options.destination == Destination::Folder)
        return FullPath(Utf8FromPath(PathFromUtf8(options.output) / PathFromUtf8(input).filename()));
    return FullPath(options.output);
}

// False when the input is no binary IPL file (nothing is written).
bool ToText(const Options& options, std::span<const std::string> model_names, const std::string& input,
            std::FILE* out) {
    const FileBytes file(FullPath(input));
    ListingOptions listing;
    listing.exact_reals = options.exact;
    listing.model_names = model_names;
    // A file that cannot be listed whole fails before its first byte goes
    // out, so standard output never gets part of a listing.
    if (options.destination == Destination::StandardOutput) {
        StreamSink sink(out);
        if (BinaryToListingText(file.bytes(), options.header, sink, listing) == BinaryVerdict::Rejected)
            return false;
        sink.Finish();
        return true;
    }
    // A rejected file writes nothing, so no file is made.
    FileSink sink(OutputPath(options, input));
    if (BinaryToListingText(file.bytes(), options.header, sink, listing) == BinaryVerdict::Rejected)
        return false;
    sink.Commit();
    return true;
}

// The conversion the options choose, into `sink`.
void ConvertText(const Options& options, std::string_view text, ByteSink& sink,
                 const ExtraFieldsNote& note) {
    if (options.as_game)
        sink.Write(GameTextToBinary(text, note));
    else
        ListingTextToBinary(text, sink, note);
}

void ToBinary(const Options& options, const std::string& input, std::FILE* out,
              const ExtraFieldsNote& note) {
    const FileBytes file(FullPath(input));
    if (options.destination == Destination::StandardOutput) {
        MemorySink image;
        ConvertText(options, file.text(), image, note);
        StreamSink sink(out);
        sink.Write(image.bytes());
        sink.Finish();
        return;
    }
    FileSink sink(OutputPath(options, input));
    ConvertText(options, file.text(), sink, note);
    sink.Commit();
}

// The listing conversion's two failures on a text IPL that map editors and
// the game write (other sections, sections in another order): no markers
// where it wants them, or a line of another section with too few fields.
bool MayBeGameText(const std::string& message) {
    return message == kNoSectionsMessage || message == ListIndexMessage(3);
}

bool GameReaderReads(const std::string& input) {
    try {
        const FileBytes file(FullPath(input));
        GameTextToBinary(file.text());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void PrintFailure(std::FILE* err, const std::string& place, const FailureMessage& failure) {
    if (failure.line > 0)
        std::fprintf(err, "%s: line %lld: %s\n", place.c_str(), static_cast<long long>(failure.line),
                     failure.text.c_str());
    else
        std::fprintf(err, "%s: %s\n", place.c_str(), failure.text.c_str());
}

ExtraFieldsNote WarnOfExtraFields(std::FILE* err, const std::string& place) {
    return [err, place](const ExtraFields& extra) {
        std::fprintf(err, "%s: line %lld: warning: %zu fields; only the first %zu are read (a decimal comma?)\n",
                     place.c_str(), static_cast<long long>(extra.line), extra.fields, extra.read);
    };
}

void HintIfGameText(std::FILE* err, const std::string& input, const FailureMessage& failure) {
    if (!MayBeGameText(failure.text) || !GameReaderReads(input)) return;
    std::fprintf(err, "%s: this is a text IPL with other sections; --as-game reads it as the game does\n",
                 input.c_str());
}

int RunConversions(const Options& options, std::FILE* out, std::FILE* err) {
    std::optional<std::vector<std::string>> model_names;
    if (!options.game_folder.empty() && !(model_names = ReadModelNamesOrReport(options.game_folder, err))) return 1;
    const std::span<const std::string> names = model_names ? std::span<const std::string>(*model_names)
                                                           : std::span<const std::string>();
    int status = 0;
    for (const std::string& input : options.inputs) {
        FailureMessage failure;
        try {
            if (options.command != Command::ToText) {
                ToBinary(options, input, out, WarnOfExtraFields(err, input));
                continue;
            }
            if (ToText(options, names, input, out)) continue;
            failure = {BoxKind::Notice, kNotBinaryIplMessage};  // shown as it stands
        } catch (const std::exception&) {
            failure = DescribeFailure(std::current_exception());
        }
        PrintFailure(err, input, failure);
        if (options.command == Command::ToBinary && !options.as_game) HintIfGameText(err, input, failure);
        status = 1;
    }
    return status;
}

}  // namespace velmora::cli
