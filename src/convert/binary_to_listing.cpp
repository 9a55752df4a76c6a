#include "binary_to_listing.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <type_traits>

#include "block_writer.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/listing_lines.h"
#include "ipl/record_table.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

// Rough line lengths, only to size the buffers once.
constexpr std::size_t kTypicalInstLineLength = 96;
constexpr std::size_t kTypicalCarLineLength = 80;

constexpr const char* kInvalidOperation = "Invalid floating point operation";

// "noii: -1": a header word's label and its value, signed.
constexpr std::size_t kMaxHeaderLineLength = 24;
char* WriteHeaderLine(char* at, std::size_t word, const TIplHeader& header) noexcept {
    const auto& field = kHeaderLayout[word];
    const std::string_view label = field.label;
    at = std::char_traits<char>::copy(at, label.data(), label.size()) + label.size();
    *at++ = ':';
    *at++ = ' ';
    return std::to_chars(at, at + 11, header.*field.member).ptr;
}

[[noreturn]] void ThrowEndOfFile(const char* what, std::int64_t number, std::int32_t count) {
    throw Error("Unexpected end of file in " + std::string(what) + " record " +
                std::to_string(number) + " of " + std::to_string(count));
}

template <typename Record>
bool HasSignallingNaN(const Record& r) noexcept {
    for (const auto& field : FieldsOf<Record>())
        if (IsRealKind(field.kind) && IsSignallingNaN(r.*field.member)) return true;
    return false;
}

// Records that the bytes from `offset` on can hold, at most `count`.
std::size_t RecordsPresent(std::size_t available, std::size_t record_size, std::int32_t count) {
    if (count <= 0) return 0;
    return std::min(available / record_size, static_cast<std::size_t>(count));
}

// The records of one section from `offset` on, each read, checked and
// given to `out.Record`; returns the offset after them.
template <typename Record, typename Out>
std::size_t WalkRecords(std::span<const std::uint8_t> bytes, std::size_t offset,
                        std::int32_t count, const char* what, Out& out) {
    constexpr std::size_t size = std::is_same_v<Record, TInstRecord> ? kInstRecordSize : kCarRecordSize;
    for (std::int64_t n = 1; n <= count; ++n) {
        if (bytes.size() - offset < size) ThrowEndOfFile(what, n, count);
        Record record;
        ReadLayout<LayoutOf<Record>()>(bytes.data() + offset, record);
        if (HasSignallingNaN(record)) throw Error(kInvalidOperation);
        out.Record(record);
        offset += size;
    }
    return offset;
}

// The listing's walk over the file, once for every way its lines go out:
// `out.Line(text)` for the section lines, `out.Record(record)` for each
// record, in file order. The first fault (a record cut short, a signalling
// NaN) throws before that record's line.
template <typename Out>
void WalkListing(std::span<const std::uint8_t> bytes, const TIplHeader& header, Out& out) {
    out.Line("inst");
    const std::size_t cars = WalkRecords<TInstRecord>(bytes, kHeaderSize, header.noii, "instance", out);
    out.Line("end");
    out.Line("cars");
    WalkRecords<TCarRecord>(bytes, cars, header.nopc, "car", out);
    out.Line("end");
}

// A cut header would make every later value a guess: fail before anything
// is listed.
TIplHeader ReadWholeHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) throw Error(kCutHeaderMessage);
    return ReadHeader(bytes.data() + kMagic.size());
}

// A name longer than a line may be is no name the listing could read back.
constexpr std::size_t kMaxModelName = kMaxLineLength;

bool IsPlain(const ListingOptions& options) noexcept {
    return !options.exact_reals && options.model_names.empty();
}

// An instance line's field 1.
std::string_view ModelName(const ListingOptions& options, std::uint32_t id) noexcept {
    if (id < options.model_names.size()) {
        const std::string& name = options.model_names[id];
        if (!name.empty() && name.size() <= kMaxModelName) return name;
    }
    return "dummy";
}

// Room for a record's line and its CR LF; a model name needs more.
template <bool plain>
constexpr std::size_t kRecordRoom = kMaxRecordLineLength + (plain ? 0 : kMaxModelName) + 2;

// A record's line at `at`: the plain listing's when `plain` (the common
// case, kept free of every option's cost), else with the options.
template <bool plain, typename R>
char* WriteRecordLine(char* at, const R& r, const ListingOptions& options) noexcept {
    if constexpr (std::is_same_v<R, TInstRecord>) {
        if constexpr (plain) return WriteInstLine(at, r);
        else return WriteInstLine(at, r, ModelName(options, r.ModelId), options.exact_reals);
    } else {
        if constexpr (plain) return WriteCarLine(at, r);
        else return WriteCarLine(at, r, options.exact_reals);
    }
}

template <bool plain>
struct ToLines {
    Lines& listing;
    const ListingOptions& options;
    void Line(std::string_view text) { listing.push_back(text); }
    template <typename R>
    void Record(const R& r) {
        char line[kRecordRoom<plain>];
        listing.push_back(std::string_view(
            line, static_cast<std::size_t>(WriteRecordLine<plain>(line, r, options) - line)));
    }
};

// Lines into the block, each followed by CR LF.
template <bool plain>
struct ToText {
    BlockWriter& block;
    const ListingOptions& options;
    void Line(std::string_view text) {
        block.Write(text);
        block.Write("\r\n");
    }
    template <typename R>
    void Record(const R& r) {
        char* at = WriteRecordLine<plain>(block.Room(kRecordRoom<plain>), r, options);
        *at++ = '\r';
        *at++ = '\n';
        block.Commit(at);
    }
};

// Only finds the first fault.
struct Nowhere {
    void Line(std::string_view) noexcept {}
    template <typename R>
    void Record(const R&) noexcept {}
};

}  // namespace

BinaryVerdict BinaryToListing(std::span<const std::uint8_t> bytes, Lines& header_lines,
                              Lines& listing, const ListingOptions& options) {
    if (!HasBinaryMagic(bytes)) return BinaryVerdict::Rejected;
    const TIplHeader header = ReadWholeHeader(bytes);
    header_lines.clear();
    listing.clear();
    header_lines.push_back("bnry");
    for (std::size_t word = 0; word < kHeaderWordCount; ++word) {
        char line[kMaxHeaderLineLength];
        header_lines.push_back(std::string_view(
            line, static_cast<std::size_t>(WriteHeaderLine(line, word, header) - line)));
    }

    // Counts are trusted only as far as the file's bytes go, so a count far
    // beyond the file costs nothing beyond the file's size.
    const std::size_t body = bytes.size() - kHeaderSize;
    const std::size_t inst_present = RecordsPresent(body, kInstRecordSize, header.noii);
    const std::size_t cars_present =
        RecordsPresent(body - inst_present * kInstRecordSize, kCarRecordSize, header.nopc);
    listing.reserve(inst_present + cars_present + 4, inst_present * kTypicalInstLineLength +
                                                         cars_present * kTypicalCarLineLength + 16);
    if (IsPlain(options)) {
        ToLines<true> out{listing, options};
        WalkListing(bytes, header, out);
    } else {
        ToLines<false> out{listing, options};
        WalkListing(bytes, header, out);
    }
    return BinaryVerdict::Accepted;
}

BinaryVerdict BinaryToListingText(std::span<const std::uint8_t> bytes, bool with_header,
                                  ByteSink& sink, const ListingOptions& options) {
    if (!HasBinaryMagic(bytes)) return BinaryVerdict::Rejected;
    const TIplHeader header = ReadWholeHeader(bytes);
    // A first walk only finds the fault, if any, so nothing goes out of a
    // file that cannot be listed whole.
    Nowhere check;
    WalkListing(bytes, header, check);

    BlockWriter block(sink);
    if (with_header) {
        block.Write("bnry\r\n");
        for (std::size_t word = 0; word < kHeaderWordCount; ++word) {
            char* at = WriteHeaderLine(block.Room(kMaxHeaderLineLength + 2), word, header);
            *at++ = '\r';
            *at++ = '\n';
            block.Commit(at);
        }
    }
    if (IsPlain(options)) {
        ToText<true> out{block, options};
        WalkListing(bytes, header, out);
    } else {
        ToText<false> out{block, options};
        WalkListing(bytes, header, out);
    }
    block.Flush();
    return BinaryVerdict::Accepted;
}

}  // namespace velmora
