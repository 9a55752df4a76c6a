// The fast readers of the listing's texts agree with the shipped
// step-by-step readers (ReadReal, RecordLineReader): wherever the fast path
// takes a text, the step-by-step reader gives the same bits (and does not
// fail). Texts come from a fixed seed: listing texts, digit runs of every
// length with and without exponents, and random bytes from the characters
// that matter and the bytes next to them ("/" and ":" beside the digits,
// "@", "[", "`" and "{" beside the letters); then whole record lines, as the
// listing writes them and with random edits. Hundreds of millions in the
// exhaustive build, a few million in the quick one.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ipl/binary_format.h"
#include "ipl/listing_lines.h"
#include "ipl/number_format.h"
#include "ipl/read_real_fast.h"
#include "ipl/record_line.h"
#include "ipl/record_line_fast.h"
#include "ipl/text_rules.h"
#include "sweep.h"

namespace velmora {
namespace {

// A fixed hash of the case number, so any mismatch can be made again.
std::uint64_t Mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(Mix(seed)) {}
    std::uint64_t Next() { return state_ = Mix(state_); }
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
    char From(const char* alphabet) {
        return alphabet[Below(static_cast<std::uint32_t>(std::strlen(alphabet)))];
    }

private:
    std::uint64_t state_;
};

bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;  // sign, exponent and 64-bit significand
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// --- Single field texts ---------------------------------------------------

// The bytes the number rules look at and the bytes next to each class:
// digits ("/" and ":"), signs and separators ("*", "+", ",", "-", ".", "/"),
// the exponent letters and their neighbours ("D", "F", "d", "f"), the ends
// of the letter ranges ("@", "[", "`", "{"), hexadecimal marks and blanks.
constexpr const char* kNeighbours = " +-,./:eEdDfF@[`{$xX\t";

void MakeRealText(std::uint64_t index, std::string& text, char& separator) {
    Random random(index);
    text.clear();
    separator = random.Below(8) == 0 ? '.' : ',';
    switch (index % 4) {
        case 0: {  // a listing text, either form, now and then with spaces around
            const auto bits = static_cast<std::uint32_t>(random.Next());
            if (random.Below(4) == 0)
                AppendFixedAngle(text, bits);
            else
                AppendFixedSingle(text, bits);
            for (char& c : text)
                if (c == '.') c = separator;
            if (random.Below(8) == 0) text.insert(0, random.Below(3), ' ');
            if (random.Below(8) == 0) text.append(random.Below(3), ' ');
            break;
        }
        case 1: {  // digit runs around the 19 digits that an integer holds exactly
            if (random.Below(2) == 0) text.push_back(random.From("+-"));
            const std::uint32_t integer = random.Below(24);
            const std::uint32_t fraction = random.Below(24);
            for (std::uint32_t i = 0; i < integer; ++i) text.push_back(random.From("0123456789"));
            if (random.Below(4) != 0) text.push_back(separator);
            for (std::uint32_t i = 0; i < fraction; ++i)
                text.push_back(random.Below(3) == 0 ? '9' : random.From("0123456789"));
            if (random.Below(8) == 0) {
                text.push_back(random.From("Ee"));
                if (random.Below(2) == 0) text.push_back(random.From("+-"));
                for (std::uint32_t i = random.Below(5); i > 0; --i)
                    text.push_back(random.From("0123456789"));
            }
            break;
        }
        default: {  // random bytes of the kinds a real's text is made of, and their neighbours
            const std::uint32_t length = random.Below(14);
            for (std::uint32_t i = 0; i < length; ++i)
                text.push_back(random.Below(3) == 0 ? random.From(kNeighbours)
                                                    : random.From("0123456789"));
            if (index % 16 == 3) separator = random.From(" +-eE9.,");  // odd separators too
            break;
        }
    }
}

struct TextState {
    std::string text;
};

bool RealAgrees(std::uint64_t index, TextState& s, std::string& description) {
    char separator;
    MakeRealText(index, s.text, separator);
    const std::optional<long double> quick = ReadRealFast(s.text, separator);
    if (!quick) return true;  // the steps decide alone
    const long double fast = *quick;
    const std::optional<long double> reference = ReadReal(s.text, separator);
    if (!reference) {
        description = Quote(s.text) + " with '" + separator + "': fast took it, the steps refuse it";
        return false;
    }
    if (SameBits(fast, *reference)) return true;
    char values[96];
    std::snprintf(values, sizeof values, "fast %.21Lg, steps %.21Lg", fast, *reference);
    description = Quote(s.text) + " with '" + separator + "': " + values;
    return false;
}

constexpr std::uint64_t kTexts =
    sweep::kExhaustive ? std::uint64_t{400} * 1000 * 1000 : std::uint64_t{2} * 1000 * 1000 / sweep::kSpreadShare;

TEST(SUITE(FastParseReal), AgreesWithTheStepByStepReader) {
    const sweep::Result r = sweep::Run<TextState>(kTexts, RealAgrees);
    std::printf("%s\n", sweep::Describe(r).c_str());
    EXPECT_EQ(r.checked, kTexts);
    EXPECT_EQ(r.mismatched, 0u) << sweep::Describe(r);
}

TEST(SUITE(FastParseReal), TakesTheListingsTextsAndLeavesTheRest) {
    // Which texts the fast path takes decides the speed, not the results.
    const struct {
        const char* text;
        bool taken;
    } rows[] = {
        {"-1234,56775", true},        {"0,00000", true},
        {"  12,5  ", true},           {",", true},
        {"9999999999999,99999", true},  // 18 digits
        {"1000000000000000000", true},  // 19 digits
        {"10000000000000000000", false},  // 20 digits: no longer exact as an integer
        {"1:5", false},               {"1/5", false},   // the bytes next to the digits
        {":", false},                 {"/,5", false},
        {"1,3E+0036", false},         {"1e5", false},
        {"", false},                  {"-", false},
        {"1,5x", false},              {"1.5", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ReadRealFast(row.text, ',').has_value(), row.taken);
    }
}

TEST(SUITE(FastParseReal), FindsTheEndOfADigitRunBesideEveryByte) {
    // Digits are read eight bytes at a time: every byte value, at every
    // place in the eight, after the digits and before more of them, must end
    // the run exactly where a byte-by-byte reading ends it.
    for (int byte = 0; byte < 256; ++byte) {
        if (byte >= '0' && byte <= '9') continue;
        for (int before = 0; before <= 20; ++before) {
            std::string text(static_cast<std::size_t>(before), '7');
            text.push_back(static_cast<char>(byte));
            text.append("9876543210");
            SCOPED_TRACE(::testing::Message() << "byte " << byte << " after " << before);
            const PrefixRead<long double> read =
                ReadRealFastPrefix(text.data(), text.data() + text.size(), ',');
            const char* const after = read.end;
            const long double fast = read.value;
            if (byte == ',' && before <= 19) {  // the separator: the digits after it count too
                ASSERT_EQ(after, before + 10 <= 19 ? text.data() + text.size() : nullptr);
                continue;
            }
            if (before == 0 && (byte == '+' || byte == '-')) {  // a sign, then the digits
                EXPECT_EQ(after, text.data() + text.size());
                continue;
            }
            if (before == 0 || before > 19) {
                EXPECT_EQ(after, nullptr);
                continue;
            }
            ASSERT_EQ(after, text.data() + before);
            const std::optional<long double> steps =
                ReadReal(std::string_view(text).substr(0, static_cast<std::size_t>(before)), ',');
            ASSERT_TRUE(steps.has_value());
            EXPECT_TRUE(SameBits(fast, *steps));
        }
    }
}

// --- Whole record lines -----------------------------------------------------

struct LineState {
    std::string line;
    RecordLineReader steps;
};

// Mostly listing values, now and then any bits; integers mostly small, now
// and then beyond what a line can carry back.
std::uint32_t RealBits(Random& random) {
    if (random.Below(4) == 0) return static_cast<std::uint32_t>(random.Next());
    const float value = static_cast<float>(static_cast<double>(random.Below(12000000)) / 1000.0 -
                                           6000.0);
    return std::bit_cast<std::uint32_t>(value);
}

std::uint32_t IntegerBits(Random& random) {
    switch (random.Below(4)) {
        case 0: return 0xFFFFFFFFu;
        case 1: return static_cast<std::uint32_t>(random.Next());
        default: return random.Below(20000);
    }
}

void Edit(Random& random, std::string& line) {
    static const char kBytes[] = ",,,.  \t\"+-0123456789eE$xX/:@[`{";
    for (std::uint32_t edits = 1 + random.Below(3); edits > 0; --edits) {
        const std::size_t at = line.empty() ? 0 : random.Below(static_cast<std::uint32_t>(line.size()));
        switch (random.Below(3)) {
            case 0:
                if (!line.empty()) line[at] = random.From(kBytes);
                break;
            case 1:
                line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), random.From(kBytes));
                break;
            default:
                if (!line.empty()) line.erase(at, 1);
                break;
        }
    }
}

bool LineAgrees(std::uint64_t index, LineState& s, std::string& description) {
    Random random(index ^ 0x5EED5EED5EEDull);
    const bool car = index % 2 == 1;
    s.line.clear();
    if (car) {
        TCarRecord r;
        for (std::uint32_t* f : {&r.PosX, &r.PosY, &r.PosZ, &r.Angle}) *f = RealBits(random);
        for (std::uint32_t* f : {&r.ModelId, &r.PrimaryColor, &r.SecondaryColor, &r.ForceSpawn,
                                 &r.Alarm, &r.DoorLock, &r.Misc1, &r.Misc2})
            *f = IntegerBits(random);
        AppendCarLine(s.line, r);
    } else {
        TInstRecord r;
        for (std::uint32_t* f : {&r.PosX, &r.PosY, &r.PosZ, &r.RotX, &r.RotY, &r.RotZ, &r.RotW})
            *f = RealBits(random);
        for (std::uint32_t* f : {&r.ModelId, &r.Interior, &r.Lod}) *f = IntegerBits(random);
        AppendInstLine(s.line, r);
    }
    if (random.Below(2) == 0) Edit(random, s.line);

    bool same;
    if (car) {
        TCarRecord reference;
        const auto fast = ReadCarLineFast(s.line);
        if (!fast) return true;
        same = s.steps.Read(s.line, reference) && fast->record == reference;
    } else {
        TInstRecord reference;
        const auto fast = ReadInstLineFast(s.line);
        if (!fast) return true;
        same = s.steps.Read(s.line, reference) && fast->record == reference;
    }
    if (!same) description = Quote(s.line) + (car ? " (car)" : " (instance)");
    return same;
}

constexpr std::uint64_t kLines =
    sweep::kExhaustive ? std::uint64_t{100} * 1000 * 1000 : std::uint64_t{500} * 1000 / sweep::kSpreadShare;

TEST(SUITE(FastRecordLines), AgreeWithTheStepByStepConversion) {
    const sweep::Result r = sweep::Run<LineState>(kLines, LineAgrees);
    std::printf("%s\n", sweep::Describe(r).c_str());
    EXPECT_EQ(r.checked, kLines);
    EXPECT_EQ(r.mismatched, 0u) << sweep::Describe(r);
}

TEST(SUITE(FastRecordLines), LeaveEveryUnusualLineToTheSteps) {
    // clang-format off
    const struct {
        const char* line;
        bool taken;
    } inst[] = {
        {"3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70711, 0.70711, -1", true},
        {"3000,dummy,0,1,2,3,4,5,6,7,-1,extra, fields", true},
        {"3000 dummy 0 1 2 3 4 5 6 7 8", true},
        {"3000, , 0, 1, 2, 3, 4, 5, 6, 7, 8", true},                 // empty name
        {"3000, \"my model\", 0, 1, 2, 3, 4, 5, 6, 7, 8", true},    // quoted name, never read
        {"3000, dummy, \"0\", 1, 2, 3, 4, 5, 6, 7, 8", true},        // quoted, no mark inside
        {"3000, dummy, \"0\"\"\", 1, 2, 3, 4, 5, 6, 7, 8", false},   // a doubled mark inside
        {"3000, dummy, 0, \"1.5\", 2, 3, 4, 5, 6, 7, 8", true},
        {"3000, dummy, 0, \"1,5\", 2, 3, 4, 5, 6, 7, 8", true},      // the comma is the separator
        {"3000, dummy, 0, 1:5, 2, 3, 4, 5, 6, 7, 8", false},        // ":" is no digit
        {"3000, dummy, 0, 1/5, 2, 3, 4, 5, 6, 7, 8", false},        // nor is "/"
        {"3000, dummy, 0, 1, 2, 3, 4, 5, 6, 7, 8:", false},
        {"3000, dummy, /0, 1, 2, 3, 4, 5, 6, 7, 8", false},
        {"3000, my model, 0, 1, 2, 3, 4, 5, 6, 7, 8", false},       // "model" is no integer
        {"3000, dummy, 0, 1, 2, 3, 4, 5, 6, 7", false},             // no field 10
        {"3000, dummy, 0, 1.3E+0036, 2, 3, 4, 5, 6, 7, 8", true},   // exponent form, step by step
        {"3000, dummy, 0, 100000002004087734300.00000, 2, 3, 4, 5, 6, 7, 8", true},
        {"3000, dummy, 0, 1.5.0, 2, 3, 4, 5, 6, 7, 8", false},      // no number
        {"3000, dummy, 0, 1,5, 2, 3, 4, 5, 6, 7, 8", true},         // the comma splits: 1 and 5
        {"4294967295, dummy, 0, 1, 2, 3, 4, 5, 6, 7, 8", false},    // beyond the integers
        {"3000, dummy, 0, 1, 2, 3, 4, 5, 6, 7, 2147483647", true},   // the largest integer
        {"3000, dummy, 0, 1, 2, 3, 4, 5, 6, 7, 2147483648", false},
        {"-2147483648, dummy, 0, 1, 2, 3, 4, 5, 6, 7, 8", true},     // the least
        {"-2147483649, dummy, 0, 1, 2, 3, 4, 5, 6, 7, 8", false},
        {"00000000000000000003000, dummy, 0, 1, 2, 3, 4, 5, 6, 7, 8", true},  // 23 digits, step by step
        {"3000, dummy, 0, 0000000000000000001234.5, 2, 3, 4, 5, 6, 7, 8", true},
        {"3000, dummy, 0, 12345678901234567.89, 2, 3, 4, 5, 6, 7, 8", true},  // 19 digits
        {"3000, dummy, 0x10, 1, 2, 3, 4, 5, 6, 7, 8", true},          // hexadecimal after a "0"
        {"3000, dummy, 0, 1, 2, 3, 4, 5, 6, 7, -", false},
        {"$BB8, dummy, 0, 1, 2, 3, 4, 5, 6, 7, 8", true},           // hexadecimal, as the rule reads it
        {"3000, dummy, 0, 1e39, 2, 3, 4, 5, 6, 7, 8", false},
        {"3000, dummy, 0, 400000000000000000000000000000000000000, 2, 3, 4, 5, 6, 7, 8", false},
    };
    // clang-format on
    RecordLineReader steps;
    for (const auto& row : inst) {
        SCOPED_TRACE(row.line);
        TInstRecord slow;
        const auto fast = ReadInstLineFast(row.line);
        ASSERT_EQ(fast.has_value(), row.taken);
        if (row.taken) {
            ASSERT_TRUE(steps.Read(row.line, slow));
            EXPECT_EQ(fast->record, slow);
        }
    }
    TCarRecord slow;
    const char* plain = "100.00000, -200.50000, 10.00000, -90.00, 400, -1, -1, 0, 0, 0, -1, -1";
    const auto car = ReadCarLineFast(plain);
    ASSERT_TRUE(car);
    ASSERT_TRUE(steps.Read(plain, slow));
    EXPECT_EQ(car->record, slow);
    EXPECT_EQ(car->record.Angle, std::bit_cast<std::uint32_t>(0.9f));
    EXPECT_FALSE(ReadCarLineFast("1, 2, 3, 4e40, 400, -1, -1, 0, 0, 0, -1"));  // 11 fields
    EXPECT_FALSE(ReadCarLineFast("1, 2, 3, 40000000000000000000000000000000000000000, 400, -1, "
                                 "-1, 0, 0, 0, -1, -1"));
}

}  // namespace
}  // namespace velmora
