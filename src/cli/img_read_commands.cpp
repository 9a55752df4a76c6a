// img list, img extract, img to-text: reading an archive, entry by entry. A
// failing entry is reported and the others go on.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/binary_to_listing.h"
#include "game_names.h"
#include "img/directory.h"
#include "img_commands.h"
#include "img_report.h"
#include "io/archive_file.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"

namespace velmora::cli {

namespace {

namespace fs = std::filesystem;

// An entry may be called like the archive; writing it beside the archive
// must not replace the modder's only copy.
constexpr const char* kOutputIsArchiveMessage = "The output would replace the archive itself";

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

bool WriteAll(std::FILE* stream, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() && std::fflush(stream) == 0;
}

// The archive opened and its directory read, or the failure reported.
struct OpenArchive {
    std::optional<InputFile> file;
    std::vector<img::Entry> entries;
};

bool Open(const ImgOptions& options, const Streams& streams, OpenArchive& open) {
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
bool NamedAsIpl(const img::Entry& entry) {
    constexpr std::string_view kExtension = ".ipl";
    return entry.name.size() >= kExtension.size() &&
           img::EqualIgnoringCase(std::string_view(entry.name).substr(entry.name.size() - kExtension.size()),
                                  kExtension);
}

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
            Report(streams.err, EntryPlace(options.archive, name), img::kNoSuchEntryMessage);
            status = 1;
        }
    }
    return chosen;
}

// False, with the entry's problem reported, when it is to be left alone.
bool Readable(const ImgOptions& options, const img::Entry& entry, const Streams& streams) {
    if (entry.problem == img::EntryProblem::None) return true;
    Report(streams.err, EntryPlace(options.archive, entry.name), img::ProblemMessage(entry.problem));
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

}  // namespace

int RunImgList(const ImgOptions& options, const Streams& streams) {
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
            Report(streams.err, EntryPlace(options.archive, entry.name), std::current_exception());
            status = 1;
        }
    }
    return status;
}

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
            Report(streams.err, EntryPlace(options.archive, entry.name), std::current_exception());
            status = 1;
        }
    }
    return status;
}

}  // namespace velmora::cli
