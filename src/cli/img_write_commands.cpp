// img put, img to-binary: every input goes into the archive, or none does
// and the archive keeps every byte. What went in is said on standard output
// once the new archive is in place:
//   gta3.img/lae2_stream0.ipl: replaced (212 instances, 0 cars)
//   gta3.img/x.dff: added (4096 bytes)

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/game_text_to_binary.h"
#include "convert/listing_to_binary.h"
#include "img/directory.h"
#include "img/layout.h"
#include "img_commands.h"
#include "img_report.h"
#include "io/archive_file.h"
#include "io/archive_update.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"
#include "progress_line.h"
#include "run_conversions.h"

namespace velmora::cli {

namespace {

namespace fs = std::filesystem;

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
    if (options.as_game) return GameTextToBinary(bytes, note);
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
    std::optional<InputFile> archive;
    std::vector<img::Entry> entries;
    try {
        archive.emplace(FullPath(options.archive));
        entries = ReadArchiveDirectory(*archive);
    } catch (...) {
        Report(streams.err, options.archive, std::current_exception());
        return 1;
    }

    bool failed = false;
    std::vector<NewArchiveFile> files;
    std::vector<std::string> inputs;  // as given, beside each file
    for (const std::string& input : options.names) {
        try {
            files.push_back({EntryName(input, conversion), EntryBytes(input, conversion, options, streams)});
            inputs.push_back(input);
        } catch (...) {
            Report(streams.err, input, std::current_exception());
            if (conversion == Conversion::TextToBinary && !options.as_game)
                HintIfGameText(streams.err, input, DescribeFailure(std::current_exception()));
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
        if (replaced[i] || entries[i].offset() + entries[i].size() <= archive->size()) continue;
        Report(streams.err, EntryPlace(options.archive, entries[i].name), img::kEntryPastEndMessage);
        failed = true;
    }
    if (failed) return 1;

    // Said before the archive changes, while the old directory is at hand.
    std::string said;
    for (const NewArchiveFile& file : files) {
        const std::optional<std::size_t> found = img::FindEntry(entries, file.name);
        said += EntryPlace(options.archive, found ? entries[*found].name : file.name) +
                (found ? ": replaced " : ": added ") + WhatWentIn(file.bytes) + "\n";
    }
    try {
        ProgressLine line(streams.err, streams.err_is_terminal, options.archive);
        ReplaceArchive(*archive, entries, files, line.Callback());
    } catch (...) {
        Report(streams.err, options.archive, std::current_exception());
        return 1;
    }
    std::fwrite(said.data(), 1, said.size(), streams.out);
    std::fflush(streams.out);
    return 0;
}

}  // namespace

int RunImgPut(const ImgOptions& options, const Streams& streams) {
    return PutInto(options, streams, Conversion::None);
}

int RunImgToBinary(const ImgOptions& options, const Streams& streams) {
    return PutInto(options, streams, Conversion::TextToBinary);
}

}  // namespace velmora::cli
