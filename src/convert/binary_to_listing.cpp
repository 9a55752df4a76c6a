#include "binary_to_listing.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/listing_lines.h"

namespace velmora {

namespace {

// Rough line lengths, only to size the buffers once.
constexpr std::size_t kTypicalInstLineLength = 96;
constexpr std::size_t kTypicalCarLineLength = 80;

void AppendHeaderLines(const std::uint8_t* words, Lines& header_lines) {
    header_lines.push_back("bnry");
    for (std::size_t i = 0; i < kHeaderWordCount; ++i) {
        std::string& line = header_lines.start_line();
        line.append(kHeaderLabels[i]);
        line.append(": ");
        line.append(std::to_string(static_cast<std::int32_t>(ReadWord(words + 4 * i))));
        header_lines.end_line();
    }
}

[[noreturn]] void ThrowEndOfFile(const char* what, std::int64_t number, std::int32_t count) {
    throw Error("Unexpected end of file in " + std::string(what) + " record " +
                std::to_string(number) + " of " + std::to_string(count));
}

// Records that the bytes from `offset` on can hold, at most `count`.
std::size_t RecordsPresent(std::size_t available, std::size_t record_size, std::int32_t count) {
    if (count <= 0) return 0;
    return std::min(available / record_size, static_cast<std::size_t>(count));
}

bool InstHasSignallingNaN(const TInstRecord& r) {
    for (std::uint32_t bits : {r.PosX, r.PosY, r.PosZ, r.RotX, r.RotY, r.RotZ, r.RotW})
        if (IsSignallingNaN(bits)) return true;
    return false;
}

bool CarHasSignallingNaN(const TCarRecord& r) {
    for (std::uint32_t bits : {r.PosX, r.PosY, r.PosZ, r.Angle})
        if (IsSignallingNaN(bits)) return true;
    return false;
}

constexpr const char* kInvalidOperation = "Invalid floating point operation";

}  // namespace

BinaryVerdict BinaryToListing(std::span<const std::uint8_t> bytes, Lines& header_lines,
                              Lines& listing) {
    if (!HasBinaryMagic(bytes)) return BinaryVerdict::Rejected;
    // A cut header would make every later value a guess: fail before
    // touching either list.
    if (bytes.size() < kHeaderSize) throw Error("Unexpected end of file in the header");

    const TIplHeader header = ReadHeader(bytes.data() + kMagic.size());
    header_lines.clear();
    listing.clear();
    AppendHeaderLines(bytes.data() + kMagic.size(), header_lines);

    // Counts are trusted only as far as the file's bytes go, so a count far
    // beyond the file costs nothing beyond the file's size.
    const std::size_t body = bytes.size() - kHeaderSize;
    const std::size_t inst_present = RecordsPresent(body, kInstRecordSize, header.noii);
    const std::size_t cars_present =
        RecordsPresent(body - inst_present * kInstRecordSize, kCarRecordSize, header.nopc);
    listing.reserve(inst_present + cars_present + 4, inst_present * kTypicalInstLineLength +
                                                         cars_present * kTypicalCarLineLength + 16);

    std::size_t offset = kHeaderSize;
    listing.push_back("inst");
    for (std::int64_t n = 1; n <= header.noii; ++n) {
        if (bytes.size() - offset < kInstRecordSize) ThrowEndOfFile("instance", n, header.noii);
        const TInstRecord record = ReadInstRecord(bytes.data() + offset);
        if (InstHasSignallingNaN(record)) throw Error(kInvalidOperation);
        AppendInstLine(listing.start_line(), record);
        listing.end_line();
        offset += kInstRecordSize;
    }
    listing.push_back("end");
    listing.push_back("cars");
    for (std::int64_t n = 1; n <= header.nopc; ++n) {
        if (bytes.size() - offset < kCarRecordSize) ThrowEndOfFile("car", n, header.nopc);
        const TCarRecord record = ReadCarRecord(bytes.data() + offset);
        if (CarHasSignallingNaN(record)) throw Error(kInvalidOperation);
        AppendCarLine(listing.start_line(), record);
        listing.end_line();
        offset += kCarRecordSize;
    }
    listing.push_back("end");
    return BinaryVerdict::Accepted;
}

}  // namespace velmora
