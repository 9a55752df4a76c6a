#include "listing_to_binary.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "block_threads.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/large_buffer.h"
#include "ipl/line_walker.h"
#include "ipl/out_of_memory.h"
#include "ipl/record_line.h"
#include "ipl/record_line_fast.h"
#include "ipl/record_table.h"
#include "ipl/text_rules.h"
#include "ipl/x87_control.h"

namespace velmora {

namespace {

constexpr std::int32_t kMaxLineNumber = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxLines = static_cast<std::size_t>(kMaxLineNumber) + 1;

[[noreturn]] void FailNoSections() { throw Error(kNoSectionsMessage, ErrorKind::NoSections); }

// The four marker rules for line `i`, in their order.
void SeeLine(TSectionMarks& marks, std::string_view t, std::int32_t i) noexcept {
    if (t == "inst") marks.InstLine = i;
    if (t == "end" && !marks.CarsLine) marks.InstEnd = i;
    if (t == "cars") marks.CarsLine = i;
    if (t == "end" && marks.CarsLine) marks.CarsEnd = i;
}

// The lines of a Lines list, one after the other.
class ListSource {
public:
    explicit ListSource(const Lines& lines) noexcept : lines_(lines) {}
    bool Next(std::string_view& line) noexcept {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }
    void Restart() noexcept { next_ = 0; }

private:
    const Lines& lines_;
    std::size_t next_ = 0;
};

// Markers out of order would give a negative count and a file that lies
// about its records: treated as missing sections.
void CheckSections(const TSectionMarks& marks) {
    if (!marks.InstLine || !marks.InstEnd || !marks.CarsLine || !marks.CarsEnd) FailNoSections();
    if (*marks.InstEnd < *marks.InstLine || *marks.CarsEnd < *marks.CarsLine) FailNoSections();
}

template <typename Record>
Record ConvertLine(std::string_view line, std::int64_t number, RecordLineReader& steps,
                   const ExtraFieldsNote& note) {
    std::optional<FastLine<Record>> fast;
    if constexpr (std::is_same_v<Record, TInstRecord>)
        fast = ReadInstLineFast(line);
    else
        fast = ReadCarLineFast(line);
    // Any line the one-pass reader leaves is read step by step, which also
    // words its failure.
    constexpr std::size_t read = FieldsOf<Record>().size();
    if (!fast) {
        fast.emplace();
        if (const LineRead stepped = steps.Read(line, fast->record); !stepped)
            throw Error(stepped.FailureMessage(), number, stepped.QuotedField());
        fast->more_fields = static_cast<std::size_t>(steps.FieldCount()) > read;
    }
    // Counted again only for the rare line that has more.
    if (fast->more_fields && note)
        note({number, static_cast<std::size_t>(SplitFields(line).size()), read});
    return fast->record;
}

// The records of the lines between the markers, in line order: the
// instance section stands wholly before the car section once the markers
// are in order. `out.Put(record)` takes each.
template <typename Source, typename Out>
void ConvertRecords(Source& source, const TSectionMarks& marks, Out& out,
                    const ExtraFieldsNote& note) {
    RecordLineReader steps;
    source.Restart();
    std::string_view line;
    for (std::int32_t i = 0; i < *marks.CarsEnd && source.Next(line); ++i) {
        const std::int64_t number = std::int64_t{i} + 1;
        if (i > *marks.InstLine && i < *marks.InstEnd)
            out.Put(ConvertLine<TInstRecord>(line, number, steps, note));
        else if (i > *marks.CarsLine)
            out.Put(ConvertLine<TCarRecord>(line, number, steps, note));
    }
}

TIplHeader HeaderFor(const TSectionMarks& marks) noexcept {
    return MakeHeader(*marks.InstEnd - *marks.InstLine - 1, *marks.CarsEnd - *marks.CarsLine - 1);
}

// The image in one string.
struct ToString {
    std::string& image;
    void Put(const TInstRecord& r) { AppendInstRecord(image, r); }
    void Put(const TCarRecord& r) { AppendCarRecord(image, r); }
};

// --- Straight from a text, block by block -------------------------------------
//
// The text is cut into blocks of whole lines. A first pass over the blocks
// (on every thread) finds each block's lines, the first NUL and the markers;
// the markers of all blocks then give the sections. A second pass converts
// the blocks' record lines on every thread into one buffer per block, and
// the blocks go to the sink in their order. A line that fails stops the
// blocks behind it; the failure thrown is that of the first failing line in
// the text, after the blocks before it went out, as when the lines are read
// one after the other.

// A block's lines and the markers among them, numbered within the block.
struct TextBlock {
    const char* begin = nullptr;
    const char* end = nullptr;  // at the text's first NUL when the block holds it
    bool nul = false;
    std::int64_t lines = 0;
    std::int64_t first = 0;  // the number of the block's first line in the text
    std::int64_t last_inst = -1;
    std::int64_t first_cars = -1;
    std::int64_t last_cars = -1;
    std::int64_t last_end = -1;
    std::int64_t last_end_before_cars = -1;  // before the block's first "cars"
};

// The first line start at or after `at`: blocks begin only where lines do
// (never between the CR and the LF of a break).
const char* LineStartFrom(const char* begin, const char* at, const char* end) noexcept {
    if (at <= begin) return begin;
    if (at >= end) return end;
    const char* p = FindLineBreak(at - 1, end);
    if (p == end) return end;
    ++p;
    if (p[-1] == '\r' && p < end && *p == '\n') ++p;
    return p;
}

void ScanBlock(TextBlock& block) noexcept {
    if (const void* nul = std::memchr(block.begin, 0, static_cast<std::size_t>(block.end - block.begin))) {
        block.end = static_cast<const char*>(nul);
        block.nul = true;
    }
    LineWalker walker(std::string_view(block.begin, static_cast<std::size_t>(block.end - block.begin)));
    std::string_view t;
    for (std::int64_t i = 0; walker.Next(t); ++i) {
        block.lines = i + 1;
        if (t.size() > 4) continue;  // no marker
        if (t == "inst") block.last_inst = i;
        if (t == "cars") {
            if (block.first_cars < 0) block.first_cars = i;
            block.last_cars = i;
        }
        if (t == "end") {
            block.last_end = i;
            if (block.first_cars < 0) block.last_end_before_cars = i;
        }
    }
}

// The blocks of the text up to its first NUL, their lines counted and
// numbered. Throws when the text has more lines than a line number holds.
std::vector<TextBlock> FindLines(std::string_view text, std::size_t block_bytes, unsigned threads) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const std::size_t count = text.empty() ? 0 : (text.size() - 1) / block_bytes + 1;
    std::vector<TextBlock> blocks(count);
    ForEachBlock(count, threads, [&](std::size_t i) {
        TextBlock& block = blocks[i];
        block.begin = LineStartFrom(begin, begin + i * block_bytes, end);
        block.end = i + 1 == count ? end : LineStartFrom(begin, begin + (i + 1) * block_bytes, end);
        ScanBlock(block);
    });
    std::int64_t lines = 0;
    std::size_t kept = 0;
    while (kept < blocks.size()) {
        TextBlock& block = blocks[kept++];
        block.first = lines;
        lines += block.lines;
        if (block.nul) break;  // the text ends there
    }
    blocks.resize(kept);
    if (lines > static_cast<std::int64_t>(kMaxLines)) throw Error(kOutOfMemoryMessage);
    return blocks;
}

// The four marker rules over all lines, from each block's markers.
TSectionMarks MarksOf(const std::vector<TextBlock>& blocks) {
    std::optional<std::int64_t> inst_line, inst_end, cars_line, cars_end;
    for (const TextBlock& b : blocks) {
        if (b.last_inst >= 0) inst_line = b.first + b.last_inst;
        if (!cars_line) {
            if (b.last_end_before_cars >= 0) inst_end = b.first + b.last_end_before_cars;
            if (b.first_cars >= 0 && b.last_end > b.first_cars) cars_end = b.first + b.last_end;
        } else if (b.last_end >= 0) {
            cars_end = b.first + b.last_end;
        }
        if (b.last_cars >= 0) cars_line = b.first + b.last_cars;
    }
    // Line numbers fit: the text has at most 2^31 lines.
    auto narrow = [](std::optional<std::int64_t> v) -> std::optional<std::int32_t> {
        if (!v) return std::nullopt;
        return static_cast<std::int32_t>(*v);
    };
    return {narrow(inst_line), narrow(inst_end), narrow(cars_line), narrow(cars_end)};
}

// A block's records: the buffer is kept from block to block.
struct RecordBlock {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;
    // Lines with more fields than are read, told when the block is taken, so
    // the listener hears of them in line order and on the caller's thread.
    std::vector<ExtraFields> notes;

    void Reset(std::size_t most) {
        size = 0;
        notes.clear();
        if (capacity >= most) return;
        bytes.reset();  // the old buffer goes first
        bytes.reset(new char[most]);
        capacity = most;
    }
    char* Room(std::size_t n) {
        if (capacity - size < n) Grow(n);
        return bytes.get() + size;
    }
    void Commit(const char* end) noexcept { size = static_cast<std::size_t>(end - bytes.get()); }

private:
    void Grow(std::size_t n) {
        const std::size_t bigger = std::max(2 * capacity, size + n);
        std::unique_ptr<char[]> grown(new char[bigger]);
        std::char_traits<char>::copy(grown.get(), bytes.get(), size);
        bytes = std::move(grown);
        capacity = bigger;
    }
};

// A record line has at least 20 bytes and its break, so this many records
// fit a block of text; the buffer grows should it ever not.
std::size_t RecordRoomFor(const TextBlock& block, std::int64_t lines) noexcept {
    const auto records = std::min<std::size_t>(static_cast<std::size_t>(lines),
                                               static_cast<std::size_t>(block.end - block.begin) / 21 + 1);
    return records * kCarRecordSize;
}

void ConvertBlocks(const std::vector<TextBlock>& blocks, const TSectionMarks& marks,
                   ByteSink& sink, const ExtraFieldsNote& note, unsigned threads) {
    std::string header;
    AppendHeader(header, HeaderFor(marks));
    // Only the lines before the last "end" are read.
    std::size_t count = 0;
    while (count < blocks.size() && blocks[count].first < *marks.CarsEnd) ++count;
    if (count == 0) {
        sink.Write(header);
        return;
    }
    auto lines_of = [&](const TextBlock& block) {
        return std::min<std::int64_t>(block.lines, *marks.CarsEnd - block.first);
    };
    // Every buffer is made once, big enough for any block: a buffer made
    // anew is memory touched anew, which some machines charge dearly for.
    std::size_t room = 0;
    for (std::size_t i = 0; i < count; ++i)
        room = std::max(room, RecordRoomFor(blocks[i], lines_of(blocks[i])));
    room += header.size();
    auto make = [&](std::size_t i, RecordBlock& out) {
        // Threads start with the system's x87 state, not the caller's.
        const ExtendedPrecisionScope extended;
        const TextBlock& block = blocks[i];
        const std::int64_t lines = lines_of(block);
        out.Reset(room);
        // The first block carries the header, so the sink's first block is a
        // whole one.
        const std::size_t lead = i == 0 ? header.size() : 0;
        std::char_traits<char>::copy(out.Room(lead), header.data(), lead);
        out.Commit(out.bytes.get() + lead);
        RecordLineReader steps;
        ExtraFieldsNote gather;
        if (note) gather = [&out](const ExtraFields& extra) { out.notes.push_back(extra); };
        LineWalker walker(std::string_view(block.begin, static_cast<std::size_t>(block.end - block.begin)));
        std::string_view line;
        for (std::int64_t n = 0; n < lines && walker.Next(line); ++n) {
            const std::int64_t at = block.first + n;
            line = line.substr(0, kMaxLineLength);
            if (at > *marks.InstLine && at < *marks.InstEnd)
                out.Commit(WriteInstRecord(out.Room(kInstRecordSize),
                                           ConvertLine<TInstRecord>(line, at + 1, steps, gather)));
            else if (at > *marks.CarsLine)
                out.Commit(WriteCarRecord(out.Room(kCarRecordSize),
                                          ConvertLine<TCarRecord>(line, at + 1, steps, gather)));
        }
    };
    auto take = [&](std::size_t, RecordBlock& out) {
        for (const ExtraFields& extra : out.notes) note(extra);
        if (out.size > 0) sink.Write(std::string_view(out.bytes.get(), out.size));
    };
    // One block being written, one being made by each thread.
    std::vector<RecordBlock> slots(std::min<std::size_t>(count, threads + 1));
    for (RecordBlock& slot : slots) slot.Reset(room);
    BlocksInOrder(count, threads, std::span<RecordBlock>(slots), make, take);
}

}  // namespace

TSectionMarks FindSections(const Lines& lines) {
    TSectionMarks marks;
    const std::size_t count = std::min(lines.size(), kMaxLines);
    for (std::size_t index = 0; index < count; ++index)
        SeeLine(marks, lines[index], static_cast<std::int32_t>(index));
    return marks;
}

std::string ListingToBinary(const Lines& lines, const ExtraFieldsNote& note) {
    // Line numbers are 32-bit, as the counts in the header are. A text of
    // more lines could not be converted into a file whose counts fit.
    if (lines.size() > kMaxLines) throw Error(kOutOfMemoryMessage);

    const TSectionMarks marks = FindSections(lines);
    CheckSections(marks);
    const TIplHeader header = HeaderFor(marks);

    return OutOfMemoryAsError([&] {
        std::string image;
        // The counts are differences of line numbers of lines that exist, but
        // blank lines cost one byte each: reserve no more than the text's
        // record lines could fill (a line that converts has at least 20 bytes
        // for its 40 or 48), so a million blank lines do not ask for 40 MB
        // before the first of them fails. Should even that not fit, the image
        // grows as it goes, and a faulty line before the point where memory
        // runs out is still the failure reported.
        const std::size_t needed = kHeaderSize +
                                   kInstRecordSize * static_cast<std::size_t>(header.noii) +
                                   kCarRecordSize * static_cast<std::size_t>(header.nopc);
        const std::size_t fillable = kHeaderSize + 3 * lines.text_size();
        try {
            image.reserve(std::min(needed, fillable));
        } catch (const std::bad_alloc&) {
        }
        AdviseHugePages(image.data(), image.capacity());
        AppendHeader(image, header);
        ListSource source(lines);
        ToString out{image};
        ConvertRecords(source, marks, out, note);
        return image;
    });
}

void ListingTextToBinary(std::string_view text, ByteSink& sink, const ExtraFieldsNote& note,
                         const TextBlocks& blocks) {
    OutOfMemoryAsError([&] {
        const unsigned threads = ConversionThreads(blocks.threads);
        std::vector<TextBlock> parts = FindLines(text, std::max<std::size_t>(blocks.block_bytes, 1),
                                                 threads);
        const TSectionMarks marks = MarksOf(parts);
        CheckSections(marks);
        ConvertBlocks(parts, marks, sink, note, threads);
    });
}

}  // namespace velmora
