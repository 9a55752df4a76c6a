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
#include "growing_block.h"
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
// The text is cut at fixed places into blocks of `block_bytes`, and a block
// holds the lines that start in it: a line that crosses a border belongs to
// the block it starts in. Each block is read through a window a little wider
// than the block: the byte before it (does its first byte start a line?) and
// kLookAhead bytes after it (the most of its last line that is ever read, and
// the byte after a CR). So the text is never held whole, only a few windows
// that are used again and again. A first pass over the blocks (several at
// once) counts each block's lines and finds its markers and a NUL; the
// markers of all blocks give the sections. A second pass reads the blocks
// again and converts their record lines on every thread into one buffer per
// block, and the blocks go to the sink in their order. Reading twice costs a
// copy from the system's cache, less than fresh memory the size of the text.
// A line that fails stops the blocks behind it; the failure thrown is that
// of the first failing line in the text, after the blocks before it went
// out, as when the lines are read one after the other.

constexpr std::size_t kLookAhead = kMaxLineLength + 2;

// Memory a window is read into, kept from block to block.
class WindowBuffer {
public:
    char* Room(std::size_t n) {
        if (capacity_ < n) {
            bytes_.reset();
            bytes_.reset(new char[n]);
            capacity_ = n;
        }
        return bytes_.get();
    }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
};

// Where the windows come from.
class TextWindows {
public:
    virtual std::uint64_t size() const = 0;
    // The bytes [from, from + count), all within size().
    virtual const char* Read(std::uint64_t from, std::size_t count, WindowBuffer& buffer) const = 0;

protected:
    ~TextWindows() = default;
};

// A text in memory: windows are views into it.
class MemoryWindows final : public TextWindows {
public:
    explicit MemoryWindows(std::string_view text) noexcept : text_(text) {}
    std::uint64_t size() const override { return text_.size(); }
    const char* Read(std::uint64_t from, std::size_t, WindowBuffer&) const override {
        return text_.data() + from;
    }

private:
    std::string_view text_;
};

// A text read from a source into the window's buffer. A source that ends
// before its size (a file cut short while it is read) fails the conversion.
class SourceWindows final : public TextWindows {
public:
    explicit SourceWindows(const ByteSource& source) noexcept : source_(source) {}
    std::uint64_t size() const override { return source_.size(); }
    const char* Read(std::uint64_t from, std::size_t count, WindowBuffer& buffer) const override {
        char* data = buffer.Room(count);
        if (source_.Read(from, data, count) != count) throw Error(kStreamReadErrorMessage);
        return data;
    }

private:
    const ByteSource& source_;
};

// The first line start at or after `at`: a line starts after a break,
// never between the CR and the LF of one.
const char* LineStartFrom(const char* begin, const char* at, const char* end) noexcept {
    if (at <= begin) return begin;
    if (at >= end) return end;
    const char* p = FindLineBreak(at - 1, end);
    if (p == end) return end;
    ++p;
    if (p[-1] == '\r' && p < end && *p == '\n') ++p;
    return p;
}

// One block's window, cut at the text's first NUL.
struct BlockText {
    const char* first = nullptr;   // the block's first line start; at or past `border` when none
    const char* border = nullptr;  // where the next block's bytes begin
    const char* end = nullptr;     // the window's end, or the text's first NUL
    bool nul = false;              // the text ends within the block
};

// The number of blocks of a text of `size` bytes.
std::size_t BlockCount(std::uint64_t size, std::size_t block_bytes) noexcept {
    return size == 0 ? 0 : static_cast<std::size_t>((size - 1) / block_bytes + 1);
}

BlockText ReadBlock(const TextWindows& text, std::size_t i, std::size_t block_bytes, WindowBuffer& buffer) {
    const std::uint64_t size = text.size();
    const std::uint64_t start = std::uint64_t{i} * block_bytes;
    const std::uint64_t from = start == 0 ? 0 : start - 1;
    const std::uint64_t border = std::min<std::uint64_t>(start + block_bytes, size);
    const std::uint64_t to = std::min<std::uint64_t>(border + kLookAhead, size);
    const char* const window = text.Read(from, static_cast<std::size_t>(to - from), buffer);
    BlockText block;
    block.border = window + (border - from);
    block.end = window + (to - from);
    if (const void* nul = std::memchr(window, 0, static_cast<std::size_t>(to - from))) {
        block.end = static_cast<const char*>(nul);
        block.nul = block.end < block.border;
    }
    block.first = LineStartFrom(window, window + (start - from), block.end);
    return block;
}

// The lines that start in a block, one after the other; each is cut at the
// window's end, which lies past the most of it that is ever read.
class BlockLines {
public:
    explicit BlockLines(const BlockText& block) noexcept
        : p_(block.first), border_(block.border), end_(block.end) {}

    bool Next(std::string_view& line) noexcept {
        if (p_ >= border_ || p_ >= end_) return false;  // an empty last piece is no line
        const char* const at = FindLineBreak(p_, end_);
        line = std::string_view(p_, static_cast<std::size_t>(at - p_));
        p_ = at;
        if (at < end_) {
            ++p_;
            if (*at == '\r' && p_ < end_ && *p_ == '\n') ++p_;  // CR LF: one break
        }
        return true;
    }

private:
    const char* p_;
    const char* border_;
    const char* end_;
};

// A block's lines and the markers among them, numbered within the block.
struct TextBlock {
    bool nul = false;
    std::int64_t lines = 0;
    std::int64_t first = 0;  // the number of the block's first line in the text
    std::int64_t last_inst = -1;
    std::int64_t first_cars = -1;
    std::int64_t last_cars = -1;
    std::int64_t last_end = -1;
    std::int64_t last_end_before_cars = -1;  // before the block's first "cars"
};

TextBlock ScanBlock(const BlockText& text) noexcept {
    TextBlock block;
    block.nul = text.nul;
    BlockLines walker(text);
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
    return block;
}

// What each block's thread keeps from block to block.
struct BlockSlot {
    WindowBuffer window;
    TextBlock scanned;
    GrowingBlock records;
    // Lines with more fields than are read, told when the block is taken, so
    // the listener hears of them in line order and on the caller's thread.
    std::vector<ExtraFields> notes;
};

// The blocks of the text up to its first NUL, their lines counted and
// numbered. Throws when the text has more lines than a line number holds.
std::vector<TextBlock> FindLines(const TextWindows& text, std::size_t block_bytes, unsigned threads,
                                 std::span<BlockSlot> slots) {
    const std::size_t count = BlockCount(text.size(), block_bytes);
    std::vector<TextBlock> blocks;
    blocks.reserve(count);
    bool ended = false;
    auto make = [&](std::size_t i, BlockSlot& slot) {
        slot.scanned = ScanBlock(ReadBlock(text, i, block_bytes, slot.window));
    };
    auto take = [&](std::size_t, BlockSlot& slot) {
        if (ended) return;  // the text ended in an earlier block
        blocks.push_back(slot.scanned);
        ended = slot.scanned.nul;
    };
    BlocksInOrder(count, threads, slots, make, take);
    std::int64_t lines = 0;
    for (TextBlock& block : blocks) {
        block.first = lines;
        lines += block.lines;
    }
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

// A record line has at least 20 bytes and its break, so this many records
// fit a block of text; the buffer grows should it ever not.
std::size_t RecordRoomFor(std::size_t block_bytes, std::int64_t lines) noexcept {
    const auto records = std::min<std::size_t>(static_cast<std::size_t>(lines),
                                               (block_bytes + kLookAhead) / 21 + 1);
    return records * kCarRecordSize;
}

void ConvertBlocks(const TextWindows& text, std::size_t block_bytes, const std::vector<TextBlock>& blocks,
                   const TSectionMarks& marks, ByteSink& sink, const ExtraFieldsNote& note, unsigned threads,
                   std::span<BlockSlot> slots) {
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
    for (std::size_t i = 0; i < count; ++i) room = std::max(room, RecordRoomFor(block_bytes, lines_of(blocks[i])));
    room += header.size();
    auto make = [&](std::size_t i, BlockSlot& out) {
        // Threads start with the system's x87 state, not the caller's.
        const ExtendedPrecisionScope extended;
        const TextBlock& block = blocks[i];
        const std::int64_t lines = lines_of(block);
        out.records.Reset(room);
        out.notes.clear();
        // The first block carries the header, so the sink's first block is a
        // whole one.
        if (i == 0) out.records.Write(header);
        RecordLineReader steps;
        ExtraFieldsNote gather;
        if (note) gather = [&out](const ExtraFields& extra) { out.notes.push_back(extra); };
        BlockLines walker(ReadBlock(text, i, block_bytes, out.window));
        std::string_view line;
        std::int64_t n = 0;
        for (; n < lines && walker.Next(line); ++n) {
            const std::int64_t at = block.first + n;
            line = line.substr(0, kMaxLineLength);
            if (at > *marks.InstLine && at < *marks.InstEnd)
                out.records.Commit(WriteInstRecord(out.records.Room(kInstRecordSize),
                                                   ConvertLine<TInstRecord>(line, at + 1, steps, gather)));
            else if (at > *marks.CarsLine)
                out.records.Commit(WriteCarRecord(out.records.Room(kCarRecordSize),
                                                  ConvertLine<TCarRecord>(line, at + 1, steps, gather)));
        }
        // Other lines than the first reading found: the text changed
        // between the two, and the header's counts may not hold.
        if (n < lines || (lines == block.lines && walker.Next(line))) throw Error(kStreamReadErrorMessage);
    };
    auto take = [&](std::size_t, BlockSlot& out) {
        for (const ExtraFields& extra : out.notes) note(extra);
        if (!out.records.view().empty()) sink.Write(out.records.view());
    };
    BlocksInOrder(count, threads, slots.first(std::min(count, slots.size())), make, take);
}

void ConvertText(const TextWindows& text, ByteSink& sink, const ExtraFieldsNote& note, const TextBlocks& blocks) {
    OutOfMemoryAsError([&] {
        const unsigned threads = ConversionThreads(blocks.threads);
        const std::size_t block_bytes = std::max<std::size_t>(blocks.block_bytes, 1);
        // One block being taken, one being made by each thread; the same
        // slots serve both passes.
        std::vector<BlockSlot> slots(
            std::max<std::size_t>(1, std::min<std::size_t>(BlockCount(text.size(), block_bytes), threads + 1)));
        const std::vector<TextBlock> parts = FindLines(text, block_bytes, threads, slots);
        const TSectionMarks marks = MarksOf(parts);
        CheckSections(marks);
        ConvertBlocks(text, block_bytes, parts, marks, sink, note, threads, slots);
    });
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
    ConvertText(MemoryWindows(text), sink, note, blocks);
}

void ListingTextToBinary(const ByteSource& text, ByteSink& sink, const ExtraFieldsNote& note,
                         const TextBlocks& blocks) {
    ConvertText(SourceWindows(text), sink, note, blocks);
}

}  // namespace velmora
