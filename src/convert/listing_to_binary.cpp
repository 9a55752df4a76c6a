#include "listing_to_binary.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string_view>
#include <type_traits>

#include "block_writer.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/large_buffer.h"
#include "ipl/line_walker.h"
#include "ipl/record_line.h"
#include "ipl/record_line_fast.h"
#include "ipl/record_table.h"
#include "ipl/text_rules.h"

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

// The lines of a text, found as they are walked; none is copied.
class TextSource {
public:
    explicit TextSource(std::string_view text) noexcept : text_(text), walker_(text) {}
    bool Next(std::string_view& line) noexcept {
        if (!walker_.Next(line)) return false;
        line = line.substr(0, kMaxLineLength);
        return true;
    }
    void Restart() noexcept { walker_ = LineWalker(text_); }

private:
    std::string_view text_;
    LineWalker walker_;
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
    Record record;
    bool fast;
    bool more_fields = false;
    if constexpr (std::is_same_v<Record, TInstRecord>)
        fast = ReadInstLineFast(line, record, more_fields);
    else
        fast = ReadCarLineFast(line, record, more_fields);
    // Any line the one-pass reader leaves is read step by step, which also
    // words its failure.
    constexpr std::size_t read = FieldsOf<Record>().size();
    if (!fast) {
        if (!steps.Read(line, record)) throw Error(steps.FailureMessage(), number);
        more_fields = static_cast<std::size_t>(steps.FieldCount()) > read;
    }
    // Counted again only for the rare line that has more.
    if (more_fields && note)
        note({number, static_cast<std::size_t>(SplitFields(line).size()), read});
    return record;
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

// The image block by block.
struct ToBlocks {
    BlockWriter& block;
    void Put(const TInstRecord& r) {
        block.Commit(WriteInstRecord(block.Room(kInstRecordSize), r));
    }
    void Put(const TCarRecord& r) { block.Commit(WriteCarRecord(block.Room(kCarRecordSize), r)); }
};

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

    try {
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
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    } catch (const std::length_error&) {
        throw Error(kOutOfMemoryMessage);
    }
}

void ListingTextToBinary(std::string_view text, ByteSink& sink, const ExtraFieldsNote& note) {
    TextSource source(UpToFirstNul(text));
    TSectionMarks marks;
    std::size_t count = 0;
    std::string_view line;
    while (source.Next(line)) {
        if (count < kMaxLines) SeeLine(marks, line, static_cast<std::int32_t>(count));
        ++count;
    }
    if (count > kMaxLines) throw Error(kOutOfMemoryMessage);
    CheckSections(marks);

    try {
        BlockWriter block(sink);
        std::string header;
        AppendHeader(header, HeaderFor(marks));
        block.Write(header);
        ToBlocks out{block};
        ConvertRecords(source, marks, out, note);
        block.Flush();
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    }
}

}  // namespace velmora
