#include "binary_to_listing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "block_threads.h"
#include "growing_block.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/listing_lines.h"
#include "ipl/record_table.h"
#include "ipl/text_rules.h"
#include "ipl/x87_control.h"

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

// The listing's walk over the file, line by line:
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

// --- The text, block by block ------------------------------------------------
//
// Every record is at a known place in the file, so the records are cut into
// blocks of a fixed count, each block read and formatted into buffers of its
// own on every thread, and the buffers handed to the sink in their order.
// The section lines go with the block they stand in: "inst" (and the header
// lines) with the first, "end" "cars" with the block holding the first car
// (or the last block, when there is none), the last "end" with the last.
// Only the blocks in hand are in memory: reading a file whole would touch as
// much fresh memory as it has bytes, which some machines charge dearly for.

// Where the records stand, once the file is known to list whole.
struct RecordPlaces {
    std::size_t insts = 0;
    std::size_t cars = 0;
    std::uint64_t cars_at = 0;  // offset of the first car record
    std::size_t total() const noexcept { return insts + cars; }
};

// A block's records as read, and its text.
struct ListingSlot {
    std::vector<std::uint8_t> records;
    GrowingBlock text;
};

// The bytes of items [from, to) of the listing (the instances, then the
// cars), back to back in `slot.records`. Bytes that are not there any more
// are "Stream read error".
void ReadRecords(const ByteSource& in, const RecordPlaces& places, std::size_t from, std::size_t to,
                 ListingSlot& slot) {
    const std::size_t insts = from < places.insts ? std::min(to, places.insts) - from : 0;
    const std::size_t cars = to - from - insts;
    const std::size_t inst_bytes = insts * kInstRecordSize;
    const std::size_t size = inst_bytes + cars * kCarRecordSize;
    if (slot.records.size() < size) slot.records.resize(size);
    char* const data = reinterpret_cast<char*>(slot.records.data());
    auto read = [&](std::uint64_t offset, char* at, std::size_t count) {
        if (count > 0 && in.Read(offset, at, count) != count) throw Error(kStreamReadErrorMessage);
    };
    read(kHeaderSize + std::uint64_t{from} * kInstRecordSize, data, inst_bytes);
    const std::size_t first_car = std::max(from, places.insts) - places.insts;
    read(places.cars_at + std::uint64_t{first_car} * kCarRecordSize, data + inst_bytes, size - inst_bytes);
}

// Item `item` of a block read from item `from` on.
template <typename Record>
Record RecordAt(const ListingSlot& slot, const RecordPlaces& places, std::size_t from,
                std::size_t item) noexcept {
    Record record;
    const std::uint8_t* const bytes = slot.records.data();
    if constexpr (std::is_same_v<Record, TInstRecord>) {
        ReadLayout<LayoutOf<Record>()>(bytes + (item - from) * kInstRecordSize, record);
    } else {
        const std::size_t insts = from < places.insts ? places.insts - from : 0;
        const std::size_t car = item - std::max(from, places.insts);
        ReadLayout<LayoutOf<Record>()>(bytes + insts * kInstRecordSize + car * kCarRecordSize, record);
    }
    return record;
}

bool HasSignallingNaNAt(const ListingSlot& slot, const RecordPlaces& places, std::size_t from,
                        std::size_t item) noexcept {
    return item < places.insts ? HasSignallingNaN(RecordAt<TInstRecord>(slot, places, from, item))
                               : HasSignallingNaN(RecordAt<TCarRecord>(slot, places, from, item));
}

std::size_t BlockCount(std::size_t items, const ListingBlocks& blocks) noexcept {
    return (items + blocks.block_records - 1) / blocks.block_records;
}

// Where the records stand as far as the file's bytes go.
RecordPlaces PlacesIn(std::uint64_t size, const TIplHeader& header) noexcept {
    RecordPlaces places;
    places.insts = RecordsPresent(static_cast<std::size_t>(std::min<std::uint64_t>(size - kHeaderSize, SIZE_MAX)),
                                  kInstRecordSize, header.noii);
    places.cars_at = kHeaderSize + std::uint64_t{places.insts} * kInstRecordSize;
    if (places.insts == static_cast<std::size_t>(std::max(header.noii, 0)))
        places.cars = RecordsPresent(static_cast<std::size_t>(std::min<std::uint64_t>(size - places.cars_at, SIZE_MAX)),
                                     kCarRecordSize, header.nopc);
    return places;
}

bool HoldsEveryRecord(const RecordPlaces& places, const TIplHeader& header) noexcept {
    return places.insts == static_cast<std::size_t>(std::max(header.noii, 0)) &&
           places.cars == static_cast<std::size_t>(std::max(header.nopc, 0));
}

// The first fault of the walk (a signalling NaN, a record cut short), thrown
// before anything is formatted. The records are looked at side by side; any
// signalling NaN before the point where the bytes end is the same failure.
void CheckWhole(const ByteSource& in, const TIplHeader& header, const RecordPlaces& places,
                const ListingBlocks& blocks, unsigned threads, std::span<ListingSlot> slots) {
    const std::size_t per_block = blocks.block_records;
    auto check = [&](std::size_t i, ListingSlot& slot) {
        const std::size_t from = i * per_block;
        const std::size_t to = std::min(places.total(), from + per_block);
        ReadRecords(in, places, from, to, slot);
        for (std::size_t item = from; item < to; ++item)
            if (HasSignallingNaNAt(slot, places, from, item)) throw Error(kInvalidOperation);
    };
    BlocksInOrder(BlockCount(places.total(), blocks), threads, slots, check, [](std::size_t, ListingSlot&) {});
    if (places.insts < static_cast<std::size_t>(std::max(header.noii, 0)))
        ThrowEndOfFile("instance", static_cast<std::int64_t>(places.insts) + 1, header.noii);
    if (places.cars < static_cast<std::size_t>(std::max(header.nopc, 0)))
        ThrowEndOfFile("car", static_cast<std::int64_t>(places.cars) + 1, header.nopc);
}

// Block `i`'s text: its records' lines, each followed by CR LF, and the
// section lines that stand among them. A signalling NaN is `nan_message`:
// a fault of the file, or, once the file was looked at and found to have
// none, a sign that it changed since.
template <bool plain>
void FormatBlock(std::size_t i, const ByteSource& in, const RecordPlaces& places, const ListingBlocks& blocks,
                 const ListingOptions& options, std::string_view lead, const char* nan_message,
                 ListingSlot& slot) {
    // Threads start with the system's x87 state, not the caller's.
    const ExtendedPrecisionScope extended;
    const std::size_t total = places.total();
    const std::size_t from = std::min(total, i * blocks.block_records);
    const std::size_t to = std::min(total, from + blocks.block_records);
    ReadRecords(in, places, from, to, slot);
    GrowingBlock& out = slot.text;
    out.Reset((to - from) * kTypicalInstLineLength + kRecordRoom<plain> + lead.size() + 32);
    auto line = [&out](std::string_view text) {
        out.Write(text);
        out.Write("\r\n");
    };
    auto records = [&]<typename Record>(std::size_t first, std::size_t end) {
        for (std::size_t item = first; item < end; ++item) {
            const Record record = RecordAt<Record>(slot, places, from, item);
            if (HasSignallingNaN(record)) throw Error(nan_message);
            char* at = WriteRecordLine<plain>(out.Room(kRecordRoom<plain>), record, options);
            *at++ = '\r';
            *at++ = '\n';
            out.Commit(at);
        }
    };
    if (i == 0) {
        out.Write(lead);
        line("inst");
    }
    records.template operator()<TInstRecord>(from, std::min(to, places.insts));
    const bool last = to == total;
    if (from <= places.insts && (places.insts < to || last)) {
        line("end");
        line("cars");
    }
    records.template operator()<TCarRecord>(std::max(from, places.insts), to);
    if (last) line("end");
}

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
                                  ByteSink& sink, const ListingOptions& options,
                                  const ListingBlocks& blocks) {
    return BinaryToListingText(MemorySource(bytes), with_header, sink, options, blocks);
}

BinaryVerdict BinaryToListingText(const ByteSource& in, bool with_header, ByteSink& sink,
                                  const ListingOptions& options, const ListingBlocks& blocks) {
    std::uint8_t start[kHeaderSize];
    const std::size_t got = in.Read(0, reinterpret_cast<char*>(start), kHeaderSize);
    const std::span<const std::uint8_t> first(start, got);
    if (!HasBinaryMagic(first)) return BinaryVerdict::Rejected;
    const TIplHeader header = ReadWholeHeader(first);
    const unsigned threads = ConversionThreads(blocks.threads);
    ListingBlocks shape = blocks;
    shape.block_records = std::max<std::size_t>(shape.block_records, 1);
    // One block being written, one being made by each thread.
    std::vector<ListingSlot> slots(threads + 1);
    // Nothing goes out of a file that cannot be listed whole, unless what
    // went out is thrown away then: the records are read once, and a
    // signalling NaN among them fails as it would have before the first
    // byte. A file cut short is looked at first even so, since its fault is
    // the first signalling NaN, if any, and only else the end of the bytes.
    const RecordPlaces places = PlacesIn(in.size(), header);
    const bool read_once = blocks.partial_output_discarded && HoldsEveryRecord(places, header);
    if (!read_once) CheckWhole(in, header, places, shape, threads, slots);
    const char* const nan_message = read_once ? kInvalidOperation : kStreamReadErrorMessage;

    std::string lead;
    if (with_header) {
        lead = "bnry\r\n";
        for (std::size_t word = 0; word < kHeaderWordCount; ++word) {
            char line[kMaxHeaderLineLength + 2];
            char* at = WriteHeaderLine(line, word, header);
            *at++ = '\r';
            *at++ = '\n';
            lead.append(line, at);
        }
    }
    // The section lines alone make one block when there are no records.
    const std::size_t count = std::max<std::size_t>(1, BlockCount(places.total(), shape));
    const bool plain = IsPlain(options);
    auto make = [&](std::size_t i, ListingSlot& slot) {
        if (plain)
            FormatBlock<true>(i, in, places, shape, options, lead, nan_message, slot);
        else
            FormatBlock<false>(i, in, places, shape, options, lead, nan_message, slot);
    };
    auto take = [&](std::size_t, ListingSlot& slot) { sink.Write(slot.text.view()); };
    BlocksInOrder(count, threads, std::span<ListingSlot>(slots), make, take);
    return BinaryVerdict::Accepted;
}

}  // namespace velmora
