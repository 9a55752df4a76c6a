#include "run_conversions.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "convert/binary_to_listing.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "io/failure_message.h"
#include "io/file_io.h"
#include "convert/listing_to_binary.h"
#include "ipl/text_rules.h"

namespace velmora::cli {

namespace {

namespace fs = std::filesystem;

// Messages name files by their full path, as the desktop program does.
std::string FullPath(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal().string();
}

// Nothing when the bytes are no binary IPL file.
std::optional<std::string> ToText(const std::string& bytes, bool with_header) {
    Lines header_lines;
    Lines listing;
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (BinaryToListing(data, header_lines, listing) == BinaryVerdict::Rejected) return {};
    return with_header ? JoinLines(header_lines) + JoinLines(listing) : JoinLines(listing);
}

std::string ToBinary(std::string bytes) { return ListingToBinary(SplitLinesInPlace(std::move(bytes))); }

void WriteOutput(const Options& options, const std::string& input, const std::string& bytes,
                 std::FILE* out) {
    switch (options.destination) {
        case Destination::StandardOutput:
            if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
                std::fflush(out) != 0)
                throw Error(kStreamWriteErrorMessage);
            return;
        case Destination::File:
            WriteWholeFile(FullPath(options.output), bytes);
            return;
        case Destination::Folder:
            WriteWholeFile(FullPath(fs::path(options.output) / fs::path(input).filename()), bytes);
            return;
    }
}

}  // namespace

int RunConversions(const Options& options, std::FILE* out, std::FILE* err) {
    int status = 0;
    for (const std::string& input : options.inputs) {
        std::string message;
        try {
            std::string bytes = ReadWholeFile(FullPath(input));
            const std::optional<std::string> converted = options.command == Command::ToText
                                                             ? ToText(bytes, options.header)
                                                             : ToBinary(std::move(bytes));
            if (converted) {
                WriteOutput(options, input, *converted, out);
                continue;
            }
            message = kNotBinaryIplMessage;  // a notice, shown as it stands
        } catch (...) {
            message = DescribeFailure(std::current_exception()).text;
        }
        std::fprintf(err, "%s: %s\n", input.c_str(), message.c_str());
        status = 1;
    }
    return status;
}

}  // namespace velmora::cli
