// ListingToBinary on arbitrary text, cut into lines by SplitLines as the
// Converter does. The section markers are found here independently; the
// outcome must be "Error on compiling" exactly when they are missing or out
// of order, otherwise a file of the right size or one of the conversion's
// messages. A produced file is listed and converted back. Every line that
// the one-pass record readers take must give the step-by-step record.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "convert/binary_to_listing.h"
#include "ipl/error.h"
#include "fuzz_checks.h"
#include "convert/listing_to_binary.h"
#include "ipl/parse_real_fast.h"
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

// A record line read step by step from the public rules: split, "." made
// ",", the reference real reader, one rounding to single. Nothing when any
// step fails.
std::uint32_t Single(long double v) {
    if (std::fabs(v) >= 0x1.ffffffp+127L) throw Error("Floating point overflow");
    return std::bit_cast<std::uint32_t>(static_cast<float>(v));
}

std::optional<TInstRecord> StepByStepInst(std::string_view line) {
    FieldList f = SplitFields(line);
    try {
        std::uint32_t reals[7];
        for (int i = 0; i < 7; ++i) reals[i] = Single(ParseRealReference(ReplaceAll(f[3 + i], ".", ","), ','));
        return TInstRecord{reals[0], reals[1], reals[2], reals[3], reals[4], reals[5], reals[6],
                           static_cast<std::uint32_t>(ParseInteger(f[0])),
                           static_cast<std::uint32_t>(ParseInteger(f[2])),
                           static_cast<std::uint32_t>(ParseInteger(f[10]))};
    } catch (const Error&) {
        return {};
    }
}

std::optional<TCarRecord> StepByStepCar(std::string_view line) {
    FieldList f = SplitFields(line);
    try {
        std::uint32_t reals[4];
        for (int i = 0; i < 4; ++i) {
            const long double v = ParseRealReference(ReplaceAll(f[i], ".", ","), ',');
            reals[i] = Single(i == 3 ? v / -100.0L : v);
        }
        std::uint32_t ints[8];
        for (int i = 0; i < 8; ++i) ints[i] = static_cast<std::uint32_t>(ParseInteger(f[4 + i]));
        return TCarRecord{reals[0], reals[1], reals[2], reals[3], ints[0], ints[1],
                          ints[2],  ints[3],  ints[4],  ints[5],  ints[6], ints[7]};
    } catch (const Error&) {
        return {};
    }
}

// Whatever line the one-pass readers take, they must read as the rules do.
void CheckFastReaders(std::string_view line) {
    TInstRecord inst;
    if (ReadInstLineFast(line, inst)) {
        const auto reference = StepByStepInst(line);
        Check(reference && *reference == inst, "a fast instance line reads as the rules read it", line);
    }
    TCarRecord car;
    if (ReadCarLineFast(line, car)) {
        const auto reference = StepByStepCar(line);
        Check(reference && *reference == car, "a fast car line reads as the rules read it", line);
    }
}

void Run(std::string_view text) {
    const Lines lines = SplitLines(text);
    CheckLines(text, lines);
    for (std::size_t i = 0; i < lines.size() && i < 64; ++i) CheckFastReaders(lines[i]);

    std::optional<std::int64_t> inst, inst_end, cars, cars_end;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view t = lines[i];
        if (t == "inst") inst = i;
        if (t == "end" && !cars) inst_end = i;
        if (t == "cars") cars = i;
        if (t == "end" && cars) cars_end = i;
    }
    const bool sections = inst && inst_end && cars && cars_end && *inst < *inst_end && *cars < *cars_end;

    std::string bytes;
    try {
        bytes = ListingToBinary(lines);
    } catch (const Error& e) {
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
