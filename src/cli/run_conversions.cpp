#include "run_conversions.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "convert/binary_to_listing.h"
#include "convert/byte_sink.h"
#include "convert/listing_to_binary.h"
#include "game_names.h"
#include "io/failure_message.h"
#include "io/file_bytes.h"
#include "io/replacing_file.h"
#include "io/utf8_path.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"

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
bool ToText(const Options& options, const ListingOptions& listing, const std::string& input, std::FILE* out) {
    const FileBytes file(FullPath(input));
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

void ToBinary(const Options& options, const std::string& input, std::FILE* out) {
    const FileBytes file(FullPath(input));
    if (options.destination == Destination::StandardOutput) {
        MemorySink image;
        ListingTextToBinary(file.text(), image);
        StreamSink sink(out);
        sink.Write(image.bytes());
        sink.Finish();
        return;
    }
    FileSink sink(OutputPath(options, input));
    ListingTextToBinary(file.text(), sink);
    sink.Commit();
}

}  // namespace

int RunConversions(const Options& options, std::FILE* out, std::FILE* err) {
    std::optional<std::vector<std::string>> model_names;
    if (!options.game_folder.empty() && !(model_names = ReadModelNamesOrReport(options.game_folder, err))) return 1;
    ListingOptions listing;
    if (model_names) listing.model_names = *model_names;
    int status = 0;
    for (const std::string& input : options.inputs) {
        std::string message;
        try {
            if (options.command != Command::ToText) {
                ToBinary(options, input, out);
                continue;
            }
            if (ToText(options, listing, input, out)) continue;
            message = kNotBinaryIplMessage;  // a notice, shown as it stands
        } catch (const std::exception&) {
            message = DescribeFailure(std::current_exception()).text;
        }
        std::fprintf(err, "%s: %s\n", input.c_str(), message.c_str());
        status = 1;
    }
    return status;
}

}  // namespace velmora::cli
