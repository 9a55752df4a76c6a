// BinaryToListing on arbitrary bytes. The outcome is predicted from the
// bytes alone (rejection, a cut-short file, a signalling NaN, or the full
// listing) and every line that is made is checked against its record; the
// same file listed as text block by block must give the same lines or the
// same failure, before any byte; an accepted listing is then converted back.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "ipl/binary_format.h"
#include "convert/binary_to_listing.h"
#include "ipl/error.h"
#include "fuzz_checks.h"
#include "ipl/record_table.h"
#include "round_trip.h"
#include "ipl/text_rules.h"

namespace velmora::fuzz {
namespace {

std::string Unsigned(std::uint32_t v, bool minus_one_rule) {
    return minus_one_rule && v == 0xFFFFFFFFu ? "-1" : std::to_string(v);
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
    return true;
}

// A real field's text for the single `bits`, times `scale`, with `decimals`.
void CheckRealText(std::string_view text, std::uint32_t bits, long double scale, int decimals) {
    const long double v = static_cast<long double>(AsFloat(bits)) * scale;
    if (std::isnan(v)) return Check(text == "Nan", "a NaN is written Nan", text);
    if (std::isinf(v)) return Check(text == (v > 0 ? "+Inf" : "-Inf"), "an infinity is written +Inf/-Inf", text);
    Check((text[0] == '-') == std::signbit(v), "the text has a minus sign exactly for a set sign bit", text);

    std::string comma(text);
    for (char& c : comma)
        if (c == '.') c = ',';
    long double read = 0;
    try {
        read = ParseReal(comma, ',');
    } catch (const Error& e) {
        Fail("a finite value's text reads back", e.what());
    }
    const long double a = std::fabs(v);
    char detail[160];
    std::snprintf(detail, sizeof detail, "%.*s: value %.20Lg, read back %.20Lg",
                  static_cast<int>(text.size() > 60 ? 60 : text.size()), text.data(), v, read);
    if (a >= 0x1p120L) {
        // Exponent form: two digits, the second one cut rather than rounded
        // when the scaled value lies between 10 and 16.
        Check(text.find('E') != std::string_view::npos, "from 2^120 up the exponent form is used", text);
        Check(std::fabs(read - v) <= a * 0.1L, "the exponent form is within its last digit", detail);
    } else if (a < 1e15L) {
        // Fixed form, exact up to half a unit of the last decimal.
        const long double half = decimals == 5 ? 5e-6L : 5e-3L;
        Check(std::fabs(read - v) <= half * (1 + 1e-12L) + a * 1e-18L,
              "the fixed text is the value rounded to its decimals", detail);
    }
}

// A record line against its record, field by field as the record table
// says; the number texts against the independent checks above.
template <typename Record>
void CheckRecordLine(std::string_view line, const Record& r) {
    constexpr auto& table = FieldsOf<Record>();
    // A first real field in exponent form starts with a blank.
    Check(IsAscii(line) && line.back() != ' ' && (line.front() != ' ' || IsRealKind(table[0].kind)),
          "a record line is ASCII without outer blanks", line);
    const FieldList f = SplitFields(line);
    Check(f.size() == static_cast<int>(table.size()), "a record line has one field per table entry", line);
    for (int i = 0; i < f.size(); ++i) {
        const RecordField<Record>& field = table[static_cast<std::size_t>(i)];
        switch (field.kind) {
            case FieldKind::Dummy:
                Check(f[i] == "dummy", "the model name is dummy", line);
                break;
            case FieldKind::Unsigned:
            case FieldKind::MinusOne:
                Check(f[i] == Unsigned(r.*field.member, field.kind == FieldKind::MinusOne),
                      "an integer field is its unsigned value, or -1 where the rule says", line);
                break;
            case FieldKind::Real:
                CheckRealText(f[i], r.*field.member, 1.0L, 5);
                break;
            case FieldKind::Angle:
                CheckRealText(f[i], r.*field.member, -100.0L, 2);
                break;
        }
    }
}

// Written here from the bit pattern, apart from the converter's own test.
bool IsSignalling(std::uint32_t bits) {
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x00400000u) == 0 && (bits & 0x003FFFFFu) != 0;
}

template <typename Record>
bool HasSignallingNaN(const Record& r) {
    for (const auto& field : FieldsOf<Record>())
        if (IsRealKind(field.kind) && IsSignalling(r.*field.member)) return true;
    return false;
}

void Run(std::span<const std::uint8_t> bytes) {
    // Lines of an earlier file, which a rejection must leave as they are.
    Lines header_lines{"earlier"}, listing{"earlier", "lines"};
    const Lines earlier_header = header_lines, earlier_listing = listing;

    const bool magic = bytes.size() >= 4 && bytes[0] == 'b' && bytes[1] == 'n' && bytes[2] == 'r' &&
                       bytes[3] == 'y';
    std::string failure;
    BinaryVerdict verdict{};
    try {
        verdict = BinaryToListing(bytes, header_lines, listing);
    } catch (const Error& e) {
        Check(e.kind() == ErrorKind::Failure, "a binary file never fails as missing sections");
        failure = e.what();
    }

    // As text, block by block, as the companion writes it.
    struct Collect final : ByteSink {
        std::string text;
        void Write(std::string_view block) override { text.append(block); }
    } streamed;
    std::string streamed_failure;
    BinaryVerdict streamed_verdict{};
    try {
        streamed_verdict = BinaryToListingText(bytes, true, streamed);
    } catch (const Error& e) {
        streamed_failure = e.what();
    }
    Check(streamed_failure == failure && streamed_verdict == verdict, "as text, the same outcome",
          streamed_failure);
    if (!failure.empty() || verdict == BinaryVerdict::Rejected)
        Check(streamed.text.empty(), "a file that fails or is refused writes no text");
    else
        Check(streamed.text == JoinLines(header_lines) + JoinLines(listing),
              "as text, the header lines and the listing joined");

    if (!magic) {
        Check(failure.empty() && verdict == BinaryVerdict::Rejected, "no magic: rejected");
        Check(header_lines == earlier_header && listing == earlier_listing, "a rejection touches no list");
        return;
    }
    if (bytes.size() < kHeaderSize) {
        Check(failure == "Unexpected end of file in the header", "a cut header fails", failure);
        Check(header_lines == earlier_header && listing == earlier_listing, "a cut header touches no list");
        return;
    }

    // The header lines: the magic, then each word signed.
    const TIplHeader header = ReadHeader(bytes.data() + 4);
    Check(header_lines.size() == 19 && header_lines[0] == "bnry", "19 header lines from bnry");
    for (std::size_t i = 0; i < kHeaderWordCount; ++i) {
        const auto word = static_cast<std::int32_t>(ReadLe32(bytes.data() + 4 + 4 * i));
        Check(header_lines[i + 1] == std::string(kHeaderLayout[i].label) + ": " + std::to_string(word),
              "a header line is its label and its signed word", header_lines[i + 1]);
    }

    // What the file holds, record by record, up to the first fault.
    std::vector<TInstRecord> insts;
    std::vector<TCarRecord> cars;
    std::string expected_failure;
    std::size_t offset = kHeaderSize;
    for (std::int64_t n = 1; n <= header.noii && expected_failure.empty(); ++n) {
        if (bytes.size() - offset < kInstRecordSize) {
            expected_failure = "Unexpected end of file in instance record " + std::to_string(n) +
                               " of " + std::to_string(header.noii);
            break;
        }
        const TInstRecord r = ReadInstRecord(bytes.data() + offset);
        if (HasSignallingNaN(r))
            expected_failure = "Invalid floating point operation";
        else
            insts.push_back(r);
        offset += kInstRecordSize;
    }
    for (std::int64_t n = 1; n <= header.nopc && expected_failure.empty(); ++n) {
        if (bytes.size() - offset < kCarRecordSize) {
            expected_failure = "Unexpected end of file in car record " + std::to_string(n) + " of " +
                               std::to_string(header.nopc);
            break;
        }
        const TCarRecord r = ReadCarRecord(bytes.data() + offset);
        if (HasSignallingNaN(r))
            expected_failure = "Invalid floating point operation";
        else
            cars.push_back(r);
        offset += kCarRecordSize;
    }
    Check(failure == expected_failure, "the failure is the first fault of the file", failure);
    Check(!failure.empty() || verdict == BinaryVerdict::Accepted, "a file without fault is accepted");

    // The listing so far: "inst", instance lines, then (once the instances
    // were all read) "end", "cars", car lines, and "end" when accepted.
    const bool inst_done = static_cast<std::int64_t>(insts.size()) == std::max<std::int32_t>(header.noii, 0);
    const std::size_t expected_lines =
        1 + insts.size() + (inst_done ? 2 + cars.size() : 0) + (failure.empty() ? 1 : 0);
    Check(listing.size() == expected_lines, "the listing has the lines the counts and size allow");
    Check(listing[0] == "inst", "the listing starts with inst");
    for (std::size_t i = 0; i < insts.size(); ++i) CheckRecordLine(listing[1 + i], insts[i]);
    if (inst_done) {
        const std::size_t at = 1 + insts.size();
        Check(listing[at] == "end" && listing[at + 1] == "cars", "end and cars follow the instances");
        for (std::size_t i = 0; i < cars.size(); ++i) CheckRecordLine(listing[at + 2 + i], cars[i]);
    }
    if (!failure.empty()) return;
    Check(listing[listing.size() - 1] == "end", "the listing ends with end");

    CheckListingComesBack(listing, insts, cars);
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::Run({data, size});
    return 0;
}
