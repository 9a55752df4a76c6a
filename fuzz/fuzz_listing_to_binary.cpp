// ListingToBinary on arbitrary text, cut into lines by SplitLines as the
// Converter does. The section markers are found here independently; the
// outcome must be "Error on compiling" exactly when they are missing or out
// of order, otherwise a file of the right size or one of the conversion's
// messages. The same text converted straight from its bytes, block by block,
// must give the same bytes or the same failure. A produced file is listed and
// converted back. Every line that the one-pass record readers take must give
// the shipped step-by-step reader's record.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "convert/binary_to_listing.h"
#include "convert/byte_source.h"
#include "ipl/bytes.h"
#include "ipl/error.h"
#include "fuzz_checks.h"
#include "convert/listing_to_binary.h"
#include "ipl/record_line.h"
#include "ipl/record_line_fast.h"
#include "round_trip.h"
#include "ipl/text_rules.h"

namespace velmora::fuzz {
namespace {

void CheckLines(std::string_view text, const Lines& lines) {
    const std::string_view kept = text.substr(0, text.find('\0'));
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i] == '\n' || (kept[i] == '\r' && (i + 1 == kept.size() || kept[i + 1] != '\n')))
            ++breaks;
    Check(lines.size() == breaks || lines.size() == breaks + 1, "one line per break, and a last piece");
    Check(lines.text_size() <= kept.size(), "lines hold no more bytes than the text");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        Check(line.size() <= kMaxLineLength, "no line is longer than 4096 bytes");
        Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
              "no line holds CR, LF or NUL");
    }
    Check(lines[lines.size()].empty(), "a line past the end is empty");
}

// Whatever line the one-pass readers take, they must read as the shipped
// step-by-step reader does; and a line either reader refuses must make the
// conversion fail with that reader's message.
void CheckFastReaders(std::string_view line, RecordLineReader& steps) {
    TInstRecord inst_steps;
    const LineRead inst_read = steps.Read(line, inst_steps);
    if (!inst_read)
        Check(IsIndexMessage(inst_read.FailureMessage(), 11) || IsParseMessage(inst_read.FailureMessage()) ||
                  inst_read.FailureMessage() == "Floating point overflow",
              "a refused instance line has one of the conversion's messages", inst_read.FailureMessage());
    if (const auto inst = ReadInstLineFast(line))
        Check(inst_read && inst_steps == inst->record, "a fast instance line reads as the steps read it", line);
    TCarRecord car_steps;
    const bool car_read = static_cast<bool>(steps.Read(line, car_steps));
    if (const auto car = ReadCarLineFast(line))
        Check(car_read && car_steps == car->record, "a fast car line reads as the steps read it", line);
}

void Run(std::string_view text) {
    const Lines lines = SplitLines(text);
    CheckLines(text, lines);
    RecordLineReader steps;
    for (std::size_t i = 0; i < lines.size() && i < 64; ++i) CheckFastReaders(lines[i], steps);

    std::optional<std::int64_t> inst, inst_end, cars, cars_end;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view t = lines[i];
        if (t == "inst") inst = i;
        if (t == "end" && !cars) inst_end = i;
        if (t == "cars") cars = i;
        if (t == "end" && cars) cars_end = i;
    }
    const bool sections = inst && inst_end && cars && cars_end && *inst < *inst_end && *cars < *cars_end;

    // Straight from the text, as the companion converts a file.
    struct Collect final : ByteSink {
        std::string bytes;
        void Write(std::string_view block) override { bytes.append(block); }
    } streamed;
    std::string streamed_failure = "converted";
    try {
        ListingTextToBinary(text, streamed);
    } catch (const Error& e) {
        streamed_failure = e.what();
    }

    // Read from a source in small blocks, as the companion reads a file: the
    // borders fall inside numbers, breaks and markers.
    Collect read;
    std::string read_failure = "converted";
    try {
        ListingTextToBinary(MemorySource(AsBytes(text)), read, {}, TextBlocks{1 + text.size() % 37, 2});
    } catch (const Error& e) {
        read_failure = e.what();
    }
    // Blocks handed out before a failure are no file, and differ with the blocks' size.
    Check(read_failure == streamed_failure, "read in blocks, the same failure", read_failure);
    Check(read_failure != "converted" || read.bytes == streamed.bytes, "read in blocks, the same bytes");

    std::string bytes;
    try {
        bytes = ListingToBinary(lines);
    } catch (const Error& e) {
        Check(streamed_failure == e.what(), "from the text, the same failure", streamed_failure);
        const std::string_view m = e.what();
        if (e.kind() == ErrorKind::NoSections) {
            Check(!sections && m == "Error on compiling", "missing sections: Error on compiling", m);
        } else {
            Check(sections, "with all sections the failure is a line's");
            Check(IsIndexMessage(m, 11) || IsParseMessage(m) || m == "Floating point overflow" ||
                      m == "Out of memory while expanding memory stream",
                  "a conversion fails with one of its messages", m);
        }
        return;
    }
    Check(streamed_failure == "converted" && streamed.bytes == bytes, "from the text, the same bytes");
    Check(sections, "a conversion without all four markers in order fails");
    const ParsedFile file = CheckWrittenFile(bytes);
    Check(file.header.noii == *inst_end - *inst - 1 && file.header.nopc == *cars_end - *cars - 1,
          "the counts are the lines between the markers");

    // The file's own listing: one line per record, then converted back.
    Lines header_lines, listing;
    Check(BinaryToListing(AsBytes(bytes), header_lines, listing) == BinaryVerdict::Accepted,
          "a converted file is accepted");
    Check(listing.size() == file.insts.size() + file.cars.size() + 4, "its listing has a line per record");
    CheckListingComesBack(listing, file.insts, file.cars);
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::Run({reinterpret_cast<const char*>(data), size});
    return 0;
}
