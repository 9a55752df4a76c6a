#include "listing_to_binary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <string_view>

#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/extended.h"
#include "ipl/large_buffer.h"
#include "ipl/record_line_fast.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

constexpr const char* kFloatingPointOverflowMessage = "Floating point overflow";

// 2^128 - 2^103: the least magnitude that rounds beyond the largest single.
constexpr long double kSingleOverflow = 0x1.ffffffp+127L;

constexpr std::int32_t kMaxLineNumber = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void FailNoSections() { throw Error(kNoSectionsMessage, ErrorKind::NoSections); }

// Rounded once to the nearest single, ties to even; subnormals and zeros
// come without a message.
std::uint32_t ToSingle(long double value) {
    if (std::fabs(value) >= kSingleOverflow) throw Error(kFloatingPointOverflowMessage);
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
}

// Field `index` becomes the real it holds after every "." was turned into
// ",". A missing field fails here with "List index out of bounds".
void PrepareRealField(FieldList& fields, int index, std::string& scratch) {
    ReplaceAll(fields[index], ".", ",", scratch);
    fields.Replace(index, scratch);
}

long double ReadReal(const FieldList& fields, int index) {
    return ParseReal(fields[index], kListingDecimalSeparator);
}

std::uint32_t ReadInteger(const FieldList& fields, int index) {
    return static_cast<std::uint32_t>(ParseInteger(fields[index]));
}

TInstRecord ConvertInstLine(std::string_view line, FieldList& fields, std::string& scratch) {
    TInstRecord fast;
    if (ReadInstLineFast(line, fast)) return fast;  // a plain line, read in one pass
    fields.Split(line);
    for (int f = 3; f <= 9; ++f) PrepareRealField(fields, f, scratch);
    TInstRecord r;
    r.PosX = ToSingle(ReadReal(fields, 3));
    r.PosY = ToSingle(ReadReal(fields, 4));
    r.PosZ = ToSingle(ReadReal(fields, 5));
    r.RotX = ToSingle(ReadReal(fields, 6));
    r.RotY = ToSingle(ReadReal(fields, 7));
    r.RotZ = ToSingle(ReadReal(fields, 8));
    r.RotW = ToSingle(ReadReal(fields, 9));
    r.ModelId = ReadInteger(fields, 0);
    r.Interior = ReadInteger(fields, 2);
    r.Lod = ReadInteger(fields, 10);
    return r;
}

TCarRecord ConvertCarLine(std::string_view line, FieldList& fields, std::string& scratch) {
    TCarRecord fast;
    if (ReadCarLineFast(line, fast)) return fast;  // a plain line, read in one pass
    fields.Split(line);
    for (int f = 0; f <= 3; ++f) PrepareRealField(fields, f, scratch);
    TCarRecord r;
    r.PosX = ToSingle(ReadReal(fields, 0));
    r.PosY = ToSingle(ReadReal(fields, 1));
    r.PosZ = ToSingle(ReadReal(fields, 2));
    const long double angle = ReadReal(fields, 3) / -100.0L;  // in extended precision
    r.Angle = ToSingle(angle);
    r.ModelId = ReadInteger(fields, 4);
    r.PrimaryColor = ReadInteger(fields, 5);
    r.SecondaryColor = ReadInteger(fields, 6);
    r.ForceSpawn = ReadInteger(fields, 7);
    r.Alarm = ReadInteger(fields, 8);
    r.DoorLock = ReadInteger(fields, 9);
    r.Misc1 = ReadInteger(fields, 10);
    r.Misc2 = ReadInteger(fields, 11);
    return r;
}

}  // namespace

TSectionMarks FindSections(const Lines& lines) {
    TSectionMarks marks;
    const std::size_t count =
        std::min<std::size_t>(lines.size(), static_cast<std::size_t>(kMaxLineNumber) + 1);
    for (std::size_t index = 0; index < count; ++index) {
        const std::string_view t = lines[index];
        const auto i = static_cast<std::int32_t>(index);
        if (t == "inst") marks.InstLine = i;
        if (t == "end" && !marks.CarsLine) marks.InstEnd = i;
        if (t == "cars") marks.CarsLine = i;
        if (t == "end" && marks.CarsLine) marks.CarsEnd = i;
    }
    return marks;
}

std::string ListingToBinary(const Lines& lines) {
    // Line numbers are 32-bit, as the counts in the header are. A text of
    // more lines could not be converted into a file whose counts fit.
    if (lines.size() > static_cast<std::size_t>(kMaxLineNumber) + 1)
        throw Error(kOutOfMemoryMessage);

    const TSectionMarks marks = FindSections(lines);
    if (!marks.InstLine || !marks.InstEnd || !marks.CarsLine || !marks.CarsEnd) FailNoSections();

    // Markers out of order would give a negative count and a file that
    // lies about its records: treated as missing sections.
    const std::int32_t inst_line = *marks.InstLine;
    const std::int32_t cars_line = *marks.CarsLine;
    if (*marks.InstEnd < inst_line || *marks.CarsEnd < cars_line) FailNoSections();
    const std::int32_t noii = *marks.InstEnd - inst_line - 1;
    const std::int32_t nopc = *marks.CarsEnd - cars_line - 1;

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
                                   kInstRecordSize * static_cast<std::size_t>(noii) +
                                   kCarRecordSize * static_cast<std::size_t>(nopc);
        const std::size_t fillable = kHeaderSize + 3 * lines.text_size();
        try {
            image.reserve(std::min(needed, fillable));
        } catch (const std::bad_alloc&) {
        }
        AdviseHugePages(image.data(), image.capacity());
        AppendHeader(image, MakeHeader(noii, nopc));

        FieldList fields;
        std::string scratch;
        // Instance lines, then car lines.
        for (std::int32_t i = inst_line + 1; i < *marks.InstEnd; ++i)
            AppendInstRecord(image,
                             ConvertInstLine(lines[static_cast<std::size_t>(i)], fields, scratch));
        for (std::int32_t i = cars_line + 1; i < *marks.CarsEnd; ++i)
            AppendCarRecord(image,
                            ConvertCarLine(lines[static_cast<std::size_t>(i)], fields, scratch));
        return image;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    } catch (const std::length_error&) {
        throw Error(kOutOfMemoryMessage);
    }
}

}  // namespace velmora
