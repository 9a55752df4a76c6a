/*
 * Checks the conversion of a text listing with an inst and a cars section into a binary file: a
 * 76-byte header, then 40 bytes per instance and 48 per car. ListingToBinary takes lines and
 * returns the bytes; ListingTextToBinary takes a text in memory or a ByteSource and writes blocks
 * to a ByteSink. The line route is pinned by literal bytes, offsets and messages, and then serves
 * as the reference for the text routes, whose bytes, failure message and line number must agree
 * with it. Helpers build a valid line with one field replaced, catch failures as plain data and
 * show bytes as hex.
 */
#include "convert/listing_to_binary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"
#include "convert/byte_sink.h"
#include "convert/byte_source.h"
#include "ipl/bytes.h"
#include "support/row_name.h"

namespace velmora {
namespace {

// Bytes as "62 6E 72 79 ...", so a difference shows where it is.
std::string Hex(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        // Four characters hold the longest piece exactly: a blank, two digits and the closing NUL.
        // b is unsigned, so a byte such as FF prints as two digits and is not widened to a
        // negative int with eight.
        char text[4];
        std::snprintf(text, sizeof text, out.empty() ? "%02X" : " %02X", b);
        out += text;
    }
    return out;
}

// The hex form of one stored word, low byte first: Word(5) gives "05 00 00 00".
std::string Word(std::uint32_t w) {
    std::string out;
    AppendLe32(out, w);
    return Hex(out);
}

// The conversion's failure: kind and message; message "" when it converted.
struct Outcome {
    // Keeps this value when nothing is thrown, so the kind alone does not tell a failure from a
    // conversion; the message has to be checked with it.
    ErrorKind kind = ErrorKind::Failure;
    std::string message;
};

// Gathers the blocks in the order they are written. append copies them, so nothing here refers to
// a block once Write has returned.
struct Collect final : ByteSink {
    std::string bytes;
    void Write(std::string_view block) override { bytes.append(block); }
};

// The lines' file text converted straight from its bytes, as the companion
// converts a file.
std::string FromText(std::string_view text) {
    Collect out;
    ListingTextToBinary(text, out);
    return out.bytes;
}

// A conversion straight from a text: its bytes, or its failure and line.
struct Converted {
    std::string bytes;
    std::string failure;
    // 0 after a success and also after a failure of the whole text, so failure has to be looked at
    // to tell the two apart.
    std::int64_t line = 0;
};

// Runs convert with a fresh sink and turns a thrown Error into data, so that the outcomes of
// different routes can be compared. The bytes are copied after the try block and so include
// whatever reached the sink before a failure. Exceptions of other types pass through to the test
// framework.
template <typename Convert>
Converted Catching(Convert convert) {
    Converted got;
    Collect out;
    try {
        convert(out);
    } catch (const Error& e) {
        got.failure = e.what();
        got.line = e.line();
    }
    got.bytes = out.bytes;
    return got;
}

// Block size and thread count come from blocks; the {} in third place leaves the note about extra
// fields empty.
Converted FromMemory(const std::string& text, const TextBlocks& blocks) {
    return Catching([&](Collect& out) { ListingTextToBinary(text, out, {}, blocks); });
}

// Read block by block, as the companion reads a file.
Converted FromSource(const std::string& text, const TextBlocks& blocks) {
    // The MemorySource is a temporary that lives until the call returns, and text outlives it, so
    // the bytes it reads stay in place during the conversion.
    return Catching([&](Collect& out) { ListingTextToBinary(MemorySource(AsBytes(text)), out, {}, blocks); });
}

// Both ways of converting must fail alike (where the lines can stand in a
// text file at all); the outcome of the lines.
Outcome FailureOf(const Lines& lines) {
    const std::string text = JoinLines(lines);
    Outcome from_text;
    try {
        (void)FromText(text);
    } catch (const Error& e) {
        from_text = {e.kind(), e.what()};
    }
    Outcome outcome;
    try {
        (void)ListingToBinary(lines);
    } catch (const Error& e) {
        outcome = {e.kind(), e.what()};
    }
    // Lines can hold characters that a text reads as a break. The CR in "end\r" would end the line
    // there and the split would give other lines, so the two routes could rightly differ. They are
    // compared only where joining and splitting gives the same lines back.
    if (SplitLines(text) == lines) {
        EXPECT_EQ(from_text.message, outcome.message) << "from the text";
        EXPECT_EQ(from_text.kind, outcome.kind) << "from the text";
    }
    return outcome;
}

// A conversion that succeeds leaves the message empty and so fails the first check here. By then
// FailureOf has compared the two routes as well.
void ExpectFailure(const Lines& lines, const std::string& message) {
    const Outcome o = FailureOf(lines);
    EXPECT_EQ(o.message, message);
    EXPECT_EQ(o.kind, ErrorKind::Failure);
}

// Missing or disordered sections have an ErrorKind of their own; checking it keeps them apart from
// a bad record line, which gives ErrorKind::Failure.
void ExpectNoSections(const Lines& lines) {
    const Outcome o = FailureOf(lines);
    EXPECT_EQ(o.message, "Error on compiling");
    EXPECT_EQ(o.kind, ErrorKind::NoSections);
}

// Word `index` (0-based, 4 bytes each) of the bytes.
std::uint32_t WordAt(const std::string& bytes, std::size_t offset) {
    // The offset counts bytes, not words: header word 7 is read with 28. Callers must pass an
    // offset with four bytes left behind it.
    return ReadLe32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset);
}

// Fields 3 to 9 are the seven reals, fields 0, 2 and 10 the integers, and field 1 is not read. A
// single holds these reals exactly, so the expected bytes involve no rounding.
constexpr const char* kInstLine =
    "1234, dummy, 0, 1.50000, 2.00000, 3.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1";
// Twelve fields: three reals, an angle that is stored divided by -100, then eight integers. Here
// -50.00 becomes 0.5, the bytes 00 00 00 3F.
constexpr const char* kCarLine =
    "10.00000, 20.00000, 30.00000, -50.00, 400, -1, -1, 0, 0, 0, -1, -1";

// An instance line whose field `field` holds `text`, the others valid.
std::string InstWith(int field, const std::string& text) {
    // field must lie between 0 and 10. The other values equal those of kInstLine, written shorter,
    // so both lines give the same record. An unquoted comma inside text makes one more field and
    // shifts those behind it.
    std::vector<std::string> f = {"1234", "dummy", "0", "1.5", "2", "3", "0", "0", "0", "1", "-1"};
    f[static_cast<std::size_t>(field)] = text;
    std::string line;
    for (const auto& s : f) line += (line.empty() ? "" : ", ") + s;
    return line;
}

std::string CarWith(int field, const std::string& text) {
    // field must lie between 0 and 11: 0 to 3 are read as reals, 3 being the angle, and 4 to 11 as
    // integers.
    std::vector<std::string> f = {"10", "20", "30", "-50", "400", "-1",
                                  "-1", "0",  "0",  "0",   "-1",  "-1"};
    f[static_cast<std::size_t>(field)] = text;
    std::string line;
    for (const auto& s : f) line += (line.empty() ? "" : ", ") + s;
    return line;
}

// The record is the second of five lines here and the fourth in OneCar. The other section is
// empty, so in both cases the record's bytes start at offset 76, right after the header.
Lines OneInst(const std::string& line) { return Lines{"inst", line, "end", "cars", "end"}; }
Lines OneCar(const std::string& line) { return Lines{"inst", "end", "cars", line, "end"}; }

// ---------------------------------------------------------------- files

TEST(ListingToBinary, FourMarkersGiveThe76ByteEmptyFile) {
    const std::string bytes = ListingToBinary(Lines{"inst", "end", "cars", "end"});
    std::string expected = "62 6E 72 79";
    // Word 0 is the magic, so the loop covers the other 18 of the 19 words. Words 7 and 15 hold
    // the offsets of the two record areas; with no records both point at the end of the header, 76
    // or 4C.
    for (int word = 1; word <= 18; ++word)
        expected += (word == 7 || word == 15) ? " 4C 00 00 00" : " 00 00 00 00";
    EXPECT_EQ(bytes.size(), 76u);
    EXPECT_EQ(Hex(bytes), expected);
}

TEST(ListingToBinary, TheExampleFileByteForByte) {
    const std::string bytes =
        ListingToBinary(Lines{"inst", kInstLine, "end", "cars", kCarLine, "end"});
    // The car area starts at 76 + 40 = 116, which is 74 in hex, and the file ends at 116 + 48 =
    // 164. An instance record holds its seven reals first and then fields 0, 2 and 10, so 1234 (D2
    // 04 00 00) comes after the reals although it opens the line.
    const std::string expected =
        // header: magic, noii 1, nou1-3, nopc 1, nou4, offii 76, 7 zeros, offpc 116, 3 zeros
        "62 6E 72 79 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 "
        "00 00 00 00 4C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 00 00 00 00 00 00 00 00 00 74 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 00 "
        // instance record
        "00 00 C0 3F 00 00 00 40 00 00 40 40 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 80 3F D2 04 00 00 00 00 00 00 FF FF FF FF "
        // car record
        "00 00 20 41 00 00 A0 41 00 00 F0 41 00 00 00 3F 90 01 00 00 FF FF FF FF "
        "FF FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF";
    EXPECT_EQ(bytes.size(), 164u);
    EXPECT_EQ(Hex(bytes), expected);
}

TEST(ListingToBinary, TwoInstancesAndOneCar) {
    const std::string bytes =
        ListingToBinary(Lines{"inst", kInstLine, kInstLine, "end", "cars", kCarLine, "end"});
    // 76 + 2 * 40 + 48 = 204. ASSERT ends the test on a wrong size, since the reads below go up to
    // byte 159. The word at 156 is 10 as a single, the car's first real.
    ASSERT_EQ(bytes.size(), 204u);
    EXPECT_EQ(WordAt(bytes, 4), 2u);             // noii
    EXPECT_EQ(WordAt(bytes, 20), 1u);            // nopc
    EXPECT_EQ(WordAt(bytes, 28), 76u);           // offii
    EXPECT_EQ(WordAt(bytes, 60), 156u);          // offpc
    EXPECT_EQ(WordAt(bytes, 156), 0x41200000u);  // the car record at offset 156
}

// "junk" stands behind the end that closes inst and before cars, so it lies in neither range. As a
// record it would fail for want of fields, and so would the comment, the empty line and "tail".
TEST(ListingToBinary, LinesAroundTheSectionsAreNotRead) {
    const std::string bytes = ListingToBinary(Lines{"# a comment", "", "inst", kInstLine, "end",
                                                    "junk", "cars", kCarLine, "end", "tail"});
    EXPECT_EQ(bytes, ListingToBinary(Lines{"inst", kInstLine, "end", "cars", kCarLine, "end"}));
}

// Straight from a file's text: its lines as the line rules cut them, the
// same bytes as from those lines.
TEST(ListingTextToBinary, GivesTheBytesOfTheTextsLines) {
    const std::string inst = kInstLine;
    const std::string car = kCarLine;
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"crlf", "inst\r\n" + inst + "\r\nend\r\ncars\r\n" + car + "\r\nend\r\n"},
        {"no break at the end", "inst\r\n" + inst + "\r\nend\r\ncars\r\n" + car + "\r\nend"},
        {"lone cr and lone lf", "inst\r" + inst + "\nend\rcars\n" + car + "\rend"},
        {"lf cr makes an empty line", "x\n\rinst\r\n" + inst + "\r\nend\n\rcars\r\nend"},
        {"a nul ends the text", "inst\r\nend\r\ncars\r\nend\r\n" + std::string(1, '\0') + "cars\r\n"},
        {"a long line is cut", "inst\r\n" + inst + ", " + std::string(5000, 'x') +
                                   "\r\nend\r\ncars\r\nend\r\n"},
        {"cut right after its last field", "inst\r\n" + std::string(4096 - inst.size(), ' ') + inst +
                                              "12345\r\nend\r\ncars\r\nend\r\n"},
    };
    // The last row puts 4015 blanks before the 81-character line, so its -1 ends at character
    // 4096. With the digits behind it the field would be -112345, still a valid integer, so a
    // route that cuts elsewhere shows up as different bytes and not as a failure.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hex(FromText(row.text)), Hex(ListingToBinary(SplitLines(row.text))));
    }
}

// 200000 records of 40 bytes and the header make 8000076 bytes. They have to arrive in at least
// two writes, and together they must equal the result of the line route.
TEST(ListingTextToBinary, HandsOutBlocksOfAFewMiB) {
    std::string text = "inst\r\n";
    for (int i = 0; i < 200000; ++i) text.append(kInstLine).append("\r\n");
    text += "end\r\ncars\r\nend\r\n";
    struct Blocks final : ByteSink {
        std::vector<std::size_t> sizes;
        std::string bytes;
        void Write(std::string_view block) override {
            sizes.push_back(block.size());
            bytes.append(block);
        }
    } out;
    ListingTextToBinary(text, out);
    EXPECT_EQ(out.bytes, ListingToBinary(SplitLines(text)));
    ASSERT_GE(out.sizes.size(), 2u);
    // The last block takes what is left and may be smaller than 1 MiB, so it is not measured.
    // Writing i + 1 < size avoids size - 1, which would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < out.sizes.size(); ++i) {
        EXPECT_GE(out.sizes[i], std::size_t{1} << 20);
        EXPECT_LE(out.sizes[i], std::size_t{16} << 20);
    }
}

// The text is read in blocks of whole lines on several threads. However it
// is cut and shared, the bytes are those of its lines read one after the
// other, and a text that fails gives the failure of its first failing line.
TEST(ListingTextToBinary, AnyBlocksAndThreadsGiveTheLinesOutcome) {
    const std::string inst = kInstLine;
    const std::string car = kCarLine;
    // Repeats a line n times with brk after each copy, so that a row covers many small blocks.
    auto many = [](const std::string& line, int n, const char* brk) {
        std::string text;
        for (int i = 0; i < n; ++i) text += line + brk;
        return text;
    };
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"records in many blocks", "inst\r\n" + many(inst, 40, "\r\n") + "end\r\ncars\r\n" +
                                       many(car, 30, "\r\n") + "end\r\n"},
        {"every kind of break", "# x\n\rinst\r" + many(inst, 9, "\n") + many(inst, 9, "\r") +
                                    many(inst, 9, "\n\r") + "end\r\n\r\ncars\n" + car + "\r\n" +
                                    car + "\rend"},
        {"markers given again", "end\ninst\n" + many(inst, 5, "\n") + "inst\n" + many(inst, 5, "\n") +
                                    "end\nend\n# between\ncars\n" + many(car, 5, "\n") + "end\ncars\n" +
                                    many(car, 5, "\n") + "end\nend\ntail\n"},
        {"a nul ends the text", "inst\n" + many(inst, 20, "\n") + "end\ncars\n" + many(car, 20, "\n") +
                                    "end\n" + std::string(1, '\0') + "end\n" + car + "\nend\n"},
        {"a nul within a line", "inst\n" + many(inst, 20, "\n") + "end\ncars\n" + car + "\nend" +
                                    std::string(1, '\0') + "x\ncars\nend\n"},
        {"the first failing line is reported", "inst\n" + many(inst, 30, "\n") + InstWith(3, "1.5x") +
                                                   "\n" + many(inst, 30, "\n") + InstWith(10, "lod") +
                                                   "\n" + many(inst, 30, "\n") + "end\ncars\nend\n"},
        {"a failing car after the instances", "inst\n" + many(inst, 40, "\n") + "end\ncars\n" +
                                                  many(car, 10, "\n") + "1, 2\n" +
                                                  many(car, 10, "\n") + InstWith(0, "x") + "\nend\n"},
        {"lines after the last end are not read", "inst\nend\ncars\n" + many(car, 20, "\n") + "end\n" +
                                                      many("not a car", 50, "\n")},
        {"sections out of order", "cars\n" + many(car, 10, "\n") + "end\ninst\n" +
                                      many(inst, 10, "\n") + "end\n"},
        {"no sections", many(inst, 50, "\n")},
        {"no text", ""},
    };
    // Blocks of 1 to 7 bytes put borders inside markers, numbers and CR LF pairs, while 4 MiB
    // takes a whole row as one block. With three thread counts and two kinds of input that makes
    // up to 42 conversions a row.
    const std::size_t block_sizes[] = {1, 2, 3, 7, 64, 1000, std::size_t{4} << 20};
    const unsigned threads[] = {1, 2, 3};
#ifdef _WIN32
    // Under Wine every wait between threads goes through its server, a
    // fraction of a millisecond each: blocks of a few bytes, thousands a
    // text, take 80 s there on several threads. They run on one thread in the
    // Windows build, from 7 bytes on on each count; the Linux builds run
    // every pair through the same code.
    constexpr std::size_t kSmallestBlockOnThreads = 7;
#else
    constexpr std::size_t kSmallestBlockOnThreads = 1;
#endif
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The expected outcome comes from converting the lines themselves, where neither block
        // size nor thread count plays a part.
        std::string expected_bytes;
        std::string expected_failure;
        std::int64_t expected_line = 0;
        try {
            expected_bytes = ListingToBinary(SplitLines(row.text));
        } catch (const Error& e) {
            expected_failure = e.what();
            expected_line = e.line();
        }
        for (const std::size_t bytes : block_sizes) {
            for (const unsigned n : threads) {
                if (n > 1 && bytes < kSmallestBlockOnThreads) continue;
                SCOPED_TRACE(::testing::Message() << "blocks of " << bytes << ", " << n << " threads");
                for (const bool from_source : {false, true}) {
                    SCOPED_TRACE(from_source ? "read from a source" : "in memory");
                    const Converted got = from_source ? FromSource(row.text, TextBlocks{bytes, n})
                                                      : FromMemory(row.text, TextBlocks{bytes, n});
                    EXPECT_EQ(got.failure, expected_failure);
                    EXPECT_EQ(got.line, expected_line);
                    // After a failure the bytes are not compared: expected_bytes is empty then,
                    // while the sink keeps any block written before the failure.
                    if (expected_failure.empty()) {
                        EXPECT_EQ(Hex(got.bytes), Hex(expected_bytes));
                    }
                }
            }
        }
    }
}

// Read from a source, the text is cut into blocks at fixed places, and a
// line belongs to the block it starts in. Wherever a border falls, the
// bytes and the failure are those of the text's lines.
TEST(ListingTextToBinary, LinesAcrossABlockBorder) {
    const std::string inst = kInstLine;
    const std::string car = kCarLine;
    const std::string head = "inst\r\n" + inst + "\r\n";
    const std::string tail = "end\r\ncars\r\n" + car + "\r\nend\r\n";
    const std::string whole = head + tail;
    const struct {
        const char* name;
        std::string text;
        std::size_t border;  // the first border's place (the block size)
        const char* failure;
        std::int64_t line;
    } rows[] = {
        {"inside a number", whole, head.find("1.50000") + 3, "", 0},
        {"inside a CR LF", whole, head.size() - 1, "", 0},
        {"right after a line's end", whole, head.size(), "", 0},
        {"right before a line's end", whole, head.size() - 2, "", 0},
        {"inside a marker", whole, 2, "", 0},
        {"right before a lone CR", "inst\r" + inst + "\rend\rcars\r" + car + "\rend\r", 4, "", 0},
        {"a last line without an end, cut", head + "end\r\ncars\r\n" + car + "\r\nend",
         whole.size() - 3, "", 0},
        {"a last line without an end, whole", head + "end\r\ncars\r\n" + car + "\r\nend",
         whole.size() - 5, "", 0},
        {"a line longer than a block", "inst\r\n" + inst + ", " + std::string(5000, 'x') + "\r\n" + tail,
         100, "", 0},
        {"a NUL right after the border", head + "end\r\ncars\r\nend\r\n" + std::string(1, '\0') + "inst\r\n",
         whole.size() - car.size() - 2, "", 0},
        {"a failing line after the border", head + InstWith(3, "1.5x") + "\r\n" + tail, head.size() + 2,
         "'1,5x' is not a valid floating point value", 3},
        {"a failing line across the border", head + head + InstWith(10, "lod") + "\r\n" + tail,
         2 * head.size() + 5, "'lod' is not a valid integer value", 5},
        {"a failing car two borders on", head + "end\r\ncars\r\n" + car + "\r\n" + CarWith(4, "4x") +
                                              "\r\nend\r\n",
         head.size(), "'4x' is not a valid integer value", 6},
    };
    // The row with the long line sets 5083 characters against blocks of 100, so dozens of blocks
    // in a row contain no line start and have no line of their own to convert.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // With two threads neighbouring blocks can be in work at once, with one they cannot;
        // bytes, message and line must come out the same.
        for (const unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads");
            const Converted got = FromSource(row.text, TextBlocks{row.border, threads});
            EXPECT_EQ(got.failure, row.failure);
            EXPECT_EQ(got.line, row.line);
            // An empty failure text marks a row that has to convert; the other rows have no bytes
            // to compare.
            if (*row.failure == '\0') {
                EXPECT_EQ(Hex(got.bytes), Hex(ListingToBinary(SplitLines(row.text))));
            }
        }
    }
}

// A text that another program cuts or changes between the reading of its
// lines and the reading of its records.
class ChangingText final : public ByteSource {
public:
    ChangingText(std::string before, std::string after, int first_reads)
        : before_(std::move(before)), after_(std::move(after)), first_reads_(first_reads) {}
    // Stays at the first text's length even after the switch, so a shorter second text shows up as
    // a Read that cannot deliver the bytes this size promised.
    std::uint64_t size() const override { return before_.size(); }
    std::size_t Read(std::uint64_t offset, char* data, std::size_t count) const override {
        // The counter picks the text: the first first_reads_ calls see before_, later ones see
        // after_. It counts calls and not bytes, so a test has to know how many reads the search
        // for lines makes.
        const std::string& text = reads_++ < first_reads_ ? before_ : after_;
        return MemorySource(AsBytes(text)).Read(offset, data, count);
    }

private:
    std::string before_;
    std::string after_;
    int first_reads_;
    // mutable because Read is const in ByteSource. It is a plain int without a lock, so this
    // source is for conversions on one thread.
    mutable int reads_ = 0;
};

TEST(ListingTextToBinary, ATextChangedBetweenItsReadingsIsAStreamReadError) {
    const std::string inst = kInstLine;
    const std::string lines = "inst\n" + inst + "\n" + inst + "\n";
    const std::string before = lines + inst + "\nend\ncars\nend\n";
    std::string joined = before;
    // Byte 5 + 81 = 86 is the break after the first instance. A blank there keeps the length and
    // leaves one line fewer. The joined line still begins with eleven good fields and could be
    // converted, so neither its size nor its numbers give the change away, and a record would be
    // missing.
    joined[5 + inst.size()] = ' ';  // the first block's last two lines
    const struct {
        const char* name;
        std::string after;
        const char* failure;
    } rows[] = {
        {"unchanged", before, ""},
        {"cut short", before.substr(0, before.size() - 5), "Stream read error"},
        {"two lines joined", joined, "Stream read error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Two blocks on one thread: the first two reads find the lines, the
        // next ones the records.
        const ChangingText source(before, row.after, 2);
        Collect out;
        std::string failure;
        try {
            // lines is 169 bytes long and the whole text 264, so this block size cuts it into two
            // blocks with the border right behind a line's end.
            ListingTextToBinary(source, out, {}, TextBlocks{lines.size(), 1});
        } catch (const Error& e) {
            failure = e.what();
        }
        EXPECT_EQ(failure, row.failure);
    }
}

// ---------------------------------------------------------------- sections

TEST(FindSections, TheLastMatchWins) {
    // The first cars, at index 6, divides the ends. Of those before it, 4 and 5, the later closes
    // inst; of those after it, 8 and 11, the later closes cars. The second cars at 9 moves
    // CarsLine but not this divide, or InstEnd would be 8.
    const TSectionMarks m = FindSections(
        Lines{"inst", "x", "inst", "y", "end", "end", "cars", "z", "end", "cars", "w", "end"});
    EXPECT_EQ(m.InstLine, 2);
    EXPECT_EQ(m.InstEnd, 5);
    EXPECT_EQ(m.CarsLine, 9);
    EXPECT_EQ(m.CarsEnd, 11);
}

TEST(FindSections, MarkersAreWholeAndCaseSensitive) {
    // A blank, a tab or another case makes a line differ from the marker, so none of these six is
    // found.
    const TSectionMarks m = FindSections(Lines{"inst ", " inst", "INST", "End", "cars\t", "end "});
    EXPECT_FALSE(m.InstLine);
    EXPECT_FALSE(m.InstEnd);
    EXPECT_FALSE(m.CarsLine);
    EXPECT_FALSE(m.CarsEnd);
}

TEST(FindSections, EndCountsForInstBeforeTheFirstCarsAndForCarsAfterIt) {
    // The end at index 0 counts although inst comes later: the search records places and does not
    // judge their order. ListingToBinary is what refuses such an order.
    const TSectionMarks m = FindSections(Lines{"end", "cars", "end", "inst"});
    EXPECT_EQ(m.InstEnd, 0);
    EXPECT_EQ(m.CarsLine, 1);
    EXPECT_EQ(m.CarsEnd, 2);
    EXPECT_EQ(m.InstLine, 3);
    // An empty list is valid input and leaves the four marks unset.
    const TSectionMarks none = FindSections(Lines{});
    EXPECT_FALSE(none.InstLine || none.InstEnd || none.CarsLine || none.CarsEnd);
}

struct SectionsCase {
    const char* name;
    Lines lines;
};

// googletest finds this function by argument-dependent lookup and prints the row's name with a
// failure in place of the raw bytes of the struct.
void PrintTo(const SectionsCase& c, std::ostream* os) { *os << c.name; }

class NoSectionsTable : public ::testing::TestWithParam<SectionsCase> {};

TEST_P(NoSectionsTable, ErrorOnCompiling) { ExpectNoSections(GetParam().lines); }

// The lines between a marker and its end number end - marker - 1. InstAfterItsEnd has end at 0 and
// inst at 1, which gives -2; LaterCarsAfterTheLastEnd has end at 3 and cars at 4, again -2. A
// count of 0 is an empty section and converts. Rows whose marker is missing altogether give the
// same failure.
INSTANTIATE_TEST_SUITE_P(
    Markers, NoSectionsTable,
    ::testing::Values(
        SectionsCase{"EmptyFile", Lines{}}, SectionsCase{"NoMarkerLine", Lines{"hello", kInstLine}},
        SectionsCase{"InstButNoCars", Lines{"inst", kInstLine, "end"}},
        SectionsCase{"CarsButNoEndAfter", Lines{"inst", "end", "cars", kCarLine}},
        SectionsCase{"NoEndBeforeFirstCars", Lines{"inst", "cars", kCarLine, "end"}},
        SectionsCase{"NoInst", Lines{"end", "cars", "end"}},
        SectionsCase{"InstWithTrailingBlank", Lines{"inst ", "end", "cars", "end"}},
        SectionsCase{"InstWithLeadingBlank", Lines{" inst", "end", "cars", "end"}},
        SectionsCase{"InstInCapitals", Lines{"INST", "end", "cars", "end"}},
        SectionsCase{"CarsInCapitals", Lines{"inst", "end", "CARS", "end"}},
        SectionsCase{"EndWithCr", Lines{"inst", "end\r", "cars", "end"}},
        // Decided: markers out of order (a negative count) are no sections.
        SectionsCase{"InstAfterItsEnd", Lines{"end", "inst", "cars", "end"}},
        SectionsCase{"LaterInstAfterTheEnd", Lines{"inst", "end", "inst", "cars", "end"}},
        SectionsCase{"InstAfterCars", Lines{"inst", "end", "cars", "end", "inst"}},
        SectionsCase{"LaterCarsAfterTheLastEnd", Lines{"inst", "end", "cars", "end", "cars"}},
        SectionsCase{"CarsAfterEverything",
                     Lines{"inst", kInstLine, "end", "cars", kCarLine, "end", "cars", "x"}}),
    velmora::testing::RowName());

// "garbage" has one field and would give "List index out of bounds (3)" if it were read, so the
// message shows that the order of the sections is checked first.
TEST(ListingToBinary, NoSectionsIsNotAConversionFailure) {
    // Out of order sections are refused before any line is read, even a bad one.
    ExpectNoSections(Lines{"end", "inst", "garbage", "cars", "end"});
}

// "not a record" would fail if it were read. The count of 1 and the 76 + 40 bytes show that the
// range starts behind the inst at index 2.
TEST(ListingToBinary, WithTwoInstLinesOnlyTheLinesAfterTheLaterOneCount) {
    const std::string bytes =
        ListingToBinary(Lines{"inst", "not a record", "inst", kInstLine, "end", "cars", "end"});
    EXPECT_EQ(WordAt(bytes, 4), 1u);
    EXPECT_EQ(bytes.size(), 76u + 40u);
}

// The last end before cars is at index 5, so the range runs from 1 to 4. Index 1 converts; index 2
// is the word "end", a record of one field, and the first real of an instance is field 3, hence
// the (3).
TEST(ListingToBinary, ASectionBetweenInstAndCarsTakesTheInstEndIntoTheRange) {
    ExpectFailure(Lines{"inst", kInstLine, "end", "path", "1, 2", "end", "cars", "end"},
                  "List index out of bounds (3)");
}

// The last end is at index 7, so the range runs from 3 to 6 and the "end" at index 4 is read as a
// car. Its field 0 exists and field 1 does not, hence the (1); that "end" is no number does not
// come up, as a missing field is reported first.
TEST(ListingToBinary, ASectionAfterCarsTakesTheCarsEndIntoTheRange) {
    ExpectFailure(Lines{"inst", "end", "cars", kCarLine, "end", "path", "1, 2", "end"},
                  "List index out of bounds (1)");
}

// Without instances the car area follows the header directly: its offset is 76 and the file ends
// at 76 + 48 = 124.
TEST(ListingToBinary, EmptySectionsOnOneSide) {
    const std::string bytes = ListingToBinary(Lines{"inst", "end", "cars", kCarLine, "end"});
    EXPECT_EQ(WordAt(bytes, 4), 0u);
    EXPECT_EQ(WordAt(bytes, 20), 1u);
    EXPECT_EQ(WordAt(bytes, 60), 76u);
    EXPECT_EQ(bytes.size(), 76u + 48u);
}

// ---------------------------------------------------------------- lines

struct LineCase {
    const char* name;
    Lines lines;
    const char* message;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// Overflow has two forms in these rows. 1e39 can be parsed but is too large for a single, which
// gives "Floating point overflow"; 1e5000 is too large for the extended type as well and fails as
// a parse. A real is narrowed before the next one is parsed, so 1e39 in field 3 is reported before
// an x in field 4.
class LineFailureTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineFailureTable, FailsWithTheMessage) {
    ExpectFailure(GetParam().lines, GetParam().message);
}

// The rows fix the order of the checks in a line. The fields of the reals are fetched first, so
// the car line "x, 2, 3" reports index 3 and not 'x'. Then the reals are parsed, and last the
// integers, fetched and parsed one by one: ten instance fields report index 10, but a bad field 0
// comes before that. An instance's reals begin at field 3 and a car's at field 0, which explains
// the numbers for blank lines.
INSTANTIATE_TEST_SUITE_P(
    RecordLines, LineFailureTable,
    ::testing::Values(
        LineCase{"BlankLineInInst", OneInst(""), "List index out of bounds (3)"},
        LineCase{"BlanksOnlyInInst", OneInst("  \t "), "List index out of bounds (3)"},
        LineCase{"BlankLineInCars", OneCar(""), "List index out of bounds (0)"},
        LineCase{"TwoFieldsInInst", OneInst("1, 2"), "List index out of bounds (3)"},
        LineCase{"TwoFieldsInCars", OneCar("1, 2"), "List index out of bounds (2)"},
        // A missing field before a bad number in an earlier field.
        LineCase{"EightFieldsBadField3", OneInst("1, dummy, 0, x, 2, 3, 0, 0"),
                 "List index out of bounds (8)"},
        LineCase{"ThreeCarFieldsBadField0", OneCar("x, 2, 3"), "List index out of bounds (3)"},
        // Reals before integers; integers 0, 2, 10 in this order.
        LineCase{"TenFieldsGood", OneInst("1, dummy, 0, 1, 2, 3, 0, 0, 0, 1"),
                 "List index out of bounds (10)"},
        LineCase{"TenFieldsBadModel", OneInst("x, dummy, 0, 1, 2, 3, 0, 0, 0, 1"),
                 "'x' is not a valid integer value"},
        LineCase{"BadModelAndBadReal", OneInst("x, dummy, y, 1, 2, 3, 0, 0, z, 1, -1"),
                 "'z' is not a valid floating point value"},
        LineCase{"BadInterior", OneInst(InstWith(2, "i") + ", q"),
                 "'i' is not a valid integer value"},
        LineCase{"BadLod", OneInst(InstWith(10, "1.0")), "'1.0' is not a valid integer value"},
        LineCase{"CarIntegersInOrder", OneCar("1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11"),
                 "List index out of bounds (11)"},
        LineCase{"CarBadColourBeforeMissingMisc2", OneCar("1, 2, 3, 4, 5, c, 7, 8, 9, 10, 11"),
                 "'c' is not a valid integer value"},
        LineCase{"CarAngleBeforeIntegers", OneCar(CarWith(3, "a.5") + ", extra"),
                 "'a,5' is not a valid floating point value"},
        // The real message quotes the text after "." became ",".
        LineCase{"RealMessageAfterReplacement", OneInst(InstWith(5, "1.5x")),
                 "'1,5x' is not a valid floating point value"},
        LineCase{"RealMessageTwoDots", OneCar(CarWith(1, "1.2.3")),
                 "'1,2,3' is not a valid floating point value"},
        // The bytes next to the digits are no digits, on any path.
        LineCase{"ColonInAPlainLine", OneInst("3000, dummy, 0, 1:5, 2, 3, 0, 0, 0, 1, -1"),
                 "'1:5' is not a valid floating point value"},
        LineCase{"SlashInAPlainLine", OneInst("3000, dummy, 0, 1, 2/5, 3, 0, 0, 0, 1, -1"),
                 "'2/5' is not a valid floating point value"},
        LineCase{"ColonAfterTheFraction", OneCar(CarWith(2, "30.5:")),
                 "'30,5:' is not a valid floating point value"},
        LineCase{"ColonInAnAngle", OneCar(CarWith(3, "-:0.00")),
                 "'-:0,00' is not a valid floating point value"},
        LineCase{"ColonInAnInteger", OneInst(InstWith(10, "1:")), "'1:' is not a valid integer value"},
        LineCase{"SlashInAnInteger", OneCar(CarWith(4, "/400")),
                 "'/400' is not a valid integer value"},
        LineCase{"LetterNeighboursInAHexInteger", OneCar(CarWith(5, "$1@")),
                 "'$1@' is not a valid integer value"},
        LineCase{"GAfterHexDigits", OneCar(CarWith(6, "$FG")), "'$FG' is not a valid integer value"},
        LineCase{"InfIsNoReal", OneInst(InstWith(9, "+Inf")),
                 "'+Inf' is not a valid floating point value"},
        LineCase{"NanIsNoReal", OneCar(CarWith(0, "Nan")),
                 "'Nan' is not a valid floating point value"},
        // A "," as decimal point splits the number and shifts the fields.
        LineCase{"CommaDecimalIsTwoFields", OneInst("1, dummy, 0, 1,5, 2, 3, 0, 0, 0, 1.0, -1"),
                 "'1.0' is not a valid integer value"},
        // A model name with a blank shifts the fields: Interior is its second word.
        LineCase{"ModelNameWithBlank", OneInst("1234, my model, 0, 1.5, 2, 3, 0, 0, 0, 1, -1"),
                 "'model' is not a valid integer value"},
        // Integers out of range.
        LineCase{"Integer2147483648", OneInst(InstWith(0, "2147483648")),
                 "'2147483648' is not a valid integer value"},
        LineCase{"Integer4294967295", OneCar(CarWith(7, "4294967295")),
                 "'4294967295' is not a valid integer value"},
        // Instance lines before car lines; earlier lines before later ones.
        LineCase{"InstBeforeCars",
                 Lines{"inst", InstWith(10, "bad-inst"), "end", "cars", CarWith(0, "bad"), "end"},
                 "'bad-inst' is not a valid integer value"},
        LineCase{"EarlierLineFirst",
                 Lines{"inst", kInstLine, InstWith(0, "first"), InstWith(0, "second"), "end",
                       "cars", "end"},
                 "'first' is not a valid integer value"},
        // Overflow of the single.
        LineCase{"RealOverflow", OneInst(InstWith(3, "1e39")), "Floating point overflow"},
        LineCase{"NegativeRealOverflow", OneCar(CarWith(2, "-1e39")), "Floating point overflow"},
        LineCase{"AngleOverflow", OneCar(CarWith(3, "4e40")), "Floating point overflow"},
        LineCase{"ExtendedOverflowIsAParseFailure", OneInst(InstWith(4, "1e5000")),
                 "'1e5000' is not a valid floating point value"},
        LineCase{"OverflowBeforeLaterBadReal", OneInst("1, dummy, 0, 1e39, x, 3, 0, 0, 0, 1, -1"),
                 "Floating point overflow"}),
    velmora::testing::RowName());

TEST(ListingToBinary, FailuresAreConversionFailuresAndGiveNoBytes) {
    std::string bytes = "untouched";
    try {
        // The assignment happens after the call has returned, so a throw leaves the old value in
        // bytes. FAIL covers the case that the line converts.
        bytes = ListingToBinary(OneInst("1, 2"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Failure);
    }
    EXPECT_EQ(bytes, "untouched");
}

// A line's failure names the line, counted from 1 among all lines of the
// text, blank ones and those outside the sections included; a failure of
// the whole text names none.
TEST(ListingToBinary, FailuresNameTheirLine) {
    const struct {
        const char* name;
        std::string text;
        std::int64_t line;
        const char* message;
    } rows[] = {
        // clang-format off
        {"first instance",         "inst\r\n" + InstWith(3, "2x") + "\r\nend\r\ncars\r\nend\r\n", 2, "'2x' is not a valid floating point value"},
        {"after lines before inst", "# map\r\n\r\ninst\r\n" + std::string(kInstLine) + "\r\n" + InstWith(0, "q") + "\r\nend\r\ncars\r\nend\r\n", 5, "'q' is not a valid integer value"},
        {"lone CR and LF breaks",  "inst\r" + std::string(kInstLine) + "\n" + InstWith(3, "1e39") + "\rend\ncars\nend\n", 3, "Floating point overflow"},
        {"a car line",             "inst\nend\ncars\n" + std::string(kCarLine) + "\n1, 2\nend\n", 5, "List index out of bounds (2)"},
        {"no sections",            "inst\r\n" + std::string(kInstLine) + "\r\n", 0, "Error on compiling"},
        // clang-format on
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool from_lines : {true, false}) {
            try {
                if (from_lines)
                    (void)ListingToBinary(SplitLines(row.text));
                else
                    (void)FromText(row.text);
                // Reached when nothing was thrown. ADD_FAILURE records that and lets the loop go
                // on to the other route and rows, where FAIL would leave the test.
                ADD_FAILURE() << "converted";
            } catch (const Error& e) {
                EXPECT_EQ(e.what(), std::string(row.message));
                EXPECT_EQ(e.line(), row.line);
            }
        }
    }
}

// A line with more fields than the record reads converts from the fields it
// reads, and the conversion tells of it, by both ways of converting; the fields
// are counted by the listing's rules.
TEST(ListingToBinary, LinesWithMoreFieldsAreNoticed) {
    // A note holds the line, the fields found and the fields read. In "1,5" the comma makes two
    // fields, so 1 lands in field 3, 5 in field 4, and the rest moves up by one. Field 10 is then
    // the 1, a good integer, and the line converts with shifted values; the note is what tells of
    // it. A comma at the end adds an empty twelfth field.
    const struct {
        const char* name;
        std::string text;
        std::vector<ExtraFields> notes;
    } rows[] = {
        {"exact counts", "inst\n" + std::string(kInstLine) + "\nend\ncars\n" + kCarLine + "\nend\n", {}},
        {"a decimal comma", "inst\n1, dummy, 0, 1,5, 2, 3, 0, 0, 0, 1, -1\nend\ncars\nend\n", {{2, 12, 11}}},
        {"a comma at the end", "inst\n" + std::string(kInstLine) + ",\nend\ncars\nend\n", {{2, 12, 11}}},
        {"a car with two more", "inst\nend\ncars\n" + std::string(kCarLine) + ", 1, 2\nend\n", {{4, 14, 12}}},
        {"on the step-by-step path", "inst\n1, \"a\"\"b\", 0, 1, 2, 3, 0, 0, 0, 1, -1, x\nend\ncars\nend\n", {{2, 12, 11}}},
        {"several lines", "inst\n" + std::string(kInstLine) + ", 7\n" + kInstLine + "\n" + kInstLine + " 8 9\nend\ncars\n" + kCarLine + " x\nend\n",
         {{2, 12, 11}, {4, 13, 11}, {7, 13, 12}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string& text = row.text;
        const std::vector<ExtraFields>& expected = row.notes;
        for (const bool from_lines : {true, false}) {
            std::vector<ExtraFields> heard;
            // Collects the notes in the order of the calls; the comparison below expects that to
            // be the order of the lines.
            const ExtraFieldsNote note = [&](const ExtraFields& e) { heard.push_back(e); };
            std::string bytes;
            if (from_lines) {
                bytes = ListingToBinary(SplitLines(text), note);
            } else {
                Collect out;
                ListingTextToBinary(text, out, note);
                bytes = out.bytes;
            }
            // ASSERT, because the loop uses heard's length to index expected.
            ASSERT_EQ(heard.size(), expected.size());
            for (std::size_t i = 0; i < heard.size(); ++i) {
                EXPECT_EQ(heard[i].line, expected[i].line);
                EXPECT_EQ(heard[i].fields, expected[i].fields);
                EXPECT_EQ(heard[i].read, expected[i].read);
            }
            // The reference call passes no note, so this also shows that listening does not change
            // the bytes.
            EXPECT_EQ(bytes, ListingToBinary(SplitLines(text)));
        }
    }
}

// ---------------------------------------------------------------- values

// The single that an instance line's PosX field `text` gives.
std::uint32_t PosXBits(const std::string& text) {
    // PosX is the first word of an instance record, and the one record starts right after the
    // 76-byte header.
    return WordAt(ListingToBinary(OneInst(InstWith(3, text))), 76);
}

std::uint32_t AngleBits(const std::string& text) {
    // The angle is the fourth word of a car record, behind three reals of 4 bytes each.
    return WordAt(ListingToBinary(OneCar(CarWith(3, text))), 76 + 12);
}

// Above 2^24 = 16777216 singles are 2 apart. 16777217 lies halfway between two of them and goes to
// the even one, back to 2^24; 16777219 is halfway as well and goes up to 16777220, 4B800002. 1e-40
// is about 71362 steps of the smallest subnormal, and 71362 is 116C2 in hex. A zero, written or
// from underflow, keeps its sign.
TEST(ListingToBinary, RealsRoundOnceToTheNearestSingle) {
    EXPECT_EQ(PosXBits("1.5"), 0x3FC00000u);
    EXPECT_EQ(PosXBits("-0.25"), 0xBE800000u);
    EXPECT_EQ(PosXBits("15"), 0x41700000u);        // no "." at all
    EXPECT_EQ(PosXBits("16777217"), 0x4B800000u);  // a tie: to even
    EXPECT_EQ(PosXBits("16777219"), 0x4B800002u);
    EXPECT_EQ(PosXBits("0.70711"), 0x3F350529u);
    EXPECT_EQ(PosXBits("1e-50"), 0x00000000u);  // underflow: zero, no message
    EXPECT_EQ(PosXBits("-1e-50"), 0x80000000u);
    EXPECT_EQ(PosXBits("1e-40"), 0x000116C2u);  // a subnormal single
    EXPECT_EQ(PosXBits("-0.00000"), 0x80000000u);
    EXPECT_EQ(PosXBits("0.00000"), 0x00000000u);
    EXPECT_EQ(PosXBits(" 3.4E+0038"), 0x7F7FC99Eu);
    EXPECT_EQ(PosXBits("1.0E-38"), 0x006CE3EEu);
}

// The overflow bound is 2^128 - 2^103 in magnitude: these texts read as
// exactly that bound and as the real just below it.
TEST(ListingToBinary, OverflowFromTwoTo128MinusTwoTo103) {
    // The bound is halfway between the largest single, 2^128 - 2^104, and 2^128. A tie goes to the
    // even side, which is up and out of range, so the bound itself overflows and anything below it
    // rounds down to 7F7FFFFF. The ASSERTs make sure that both texts parse to the intended values;
    // 2^64 is one step of a 64-bit mantissa at this size.
    const std::string at = "34028235677973366163E19";
    const std::string below = "34028235677973366162E19";
    ASSERT_EQ(ParseReal(at, ','), 0x1.ffffffp127L);
    ASSERT_EQ(ParseReal(below, ','), 0x1.ffffffp127L - 0x1p64L);
    EXPECT_EQ(PosXBits(below), 0x7F7FFFFFu);
    EXPECT_EQ(PosXBits("-" + below), 0xFF7FFFFFu);
    ExpectFailure(OneInst(InstWith(3, at)), "Floating point overflow");
    ExpectFailure(OneInst(InstWith(3, "-" + at)), "Floating point overflow");
    EXPECT_EQ(PosXBits("340282346638528859811704183484516925440"), 0x7F7FFFFFu);  // FLT_MAX
}

TEST(ListingToBinary, AngleIsDividedByMinus100InExtendedPrecision) {
    // -50 / -100 = 0.5, which is 3F000000. The division also turns the sign of a zero, so 0.00 is
    // stored as minus zero. 3e40 is too large for a single but its quotient -3e38 is not, so the
    // range has to be checked after the division; 4e40 gives -4e38 and overflows.
    EXPECT_EQ(AngleBits("-50.00"), 0x3F000000u);
    EXPECT_EQ(AngleBits("-157.08"), 0x3FC90FF9u);
    EXPECT_EQ(AngleBits("-90.00"), 0x3F666666u);
    EXPECT_EQ(AngleBits("-0.00"), 0x00000000u);  // minus zero / -100 = 0
    EXPECT_EQ(AngleBits("0.00"), 0x80000000u);
    EXPECT_EQ(AngleBits("3e40"), 0xFF61B1E6u);  // -3e38 fits a single
    // Quotients just beside a tie between two singles: multiplying by -0.01
    // instead of dividing by -100 rounds them the other way.
    EXPECT_EQ(AngleBits("3.234804607927799225"), 0xBD047F63u);
    EXPECT_EQ(AngleBits("813.6232852935791016"), 0xC1022E03u);
    EXPECT_EQ(AngleBits("0.3871086426079273224E1"), 0xBD1E8F49u);
    // Rebuilds the same value by parsing, dividing in extended precision and narrowing once, next
    // to the literal bits above.
    EXPECT_EQ(AngleBits("3e40"),
              std::bit_cast<std::uint32_t>(static_cast<float>(ParseReal("3e40", ',') / -100.0L)));
}

// Fields 0, 2 and 10 are stored at 28, 32 and 36 within the record. "$" starts a hexadecimal
// integer, which may use the full 32 bits: $FFFFFFFE is stored as FE FF FF FF, that is -2, while a
// decimal text above 2147483647 is refused.
TEST(ListingToBinary, IntegersAreStoredAsSigned32Bit) {
    const std::string bytes = ListingToBinary(OneInst(InstWith(0, "2147483647")));
    EXPECT_EQ(Hex(bytes.substr(76 + 28, 4)), "FF FF FF 7F");
    EXPECT_EQ(Hex(ListingToBinary(OneInst(InstWith(2, "-2147483648"))).substr(76 + 32, 4)),
              "00 00 00 80");
    EXPECT_EQ(Hex(ListingToBinary(OneInst(InstWith(10, "-1"))).substr(76 + 36, 4)), "FF FF FF FF");
    EXPECT_EQ(Hex(ListingToBinary(OneInst(InstWith(0, "$FFFFFFFE"))).substr(76 + 28, 4)),
              "FE FF FF FF");
    const std::string car = ListingToBinary(OneCar("1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1"));
    // The eight integers, fields 4 to 11, close the only car record, so from byte 16 of it substr
    // takes the last 32 bytes of the file.
    EXPECT_EQ(Hex(car.substr(76 + 16)), Word(5) + " " + Word(6) + " " + Word(7) + " " + Word(8) +
                                            " " + Word(9) + " " + Word(10) + " " + Word(11) + " " +
                                            Word(0xFFFFFFFFu));
}

// "extra", "1.2.3" and "junk" are no numbers, so converting them would fail; equal bytes show that
// reading stops after field 10 of an instance and field 11 of a car.
TEST(ListingToBinary, FieldsBeyondTheLastReadAreIgnored) {
    const std::string plain = ListingToBinary(OneInst(kInstLine));
    EXPECT_EQ(ListingToBinary(OneInst(std::string(kInstLine) + ", extra, \"x y\", 1.2.3")), plain);
    const std::string car = ListingToBinary(OneCar(kCarLine));
    EXPECT_EQ(ListingToBinary(OneCar(std::string(kCarLine) + ", 99, junk")), car);
}

// Nothing between two commas still counts as a field, and so does a quoted name with a blank in
// it, so the fields behind keep their places. Without the quotes the same name would be two fields
// and shift them.
TEST(ListingToBinary, Field1IsNeverRead) {
    const std::string plain = ListingToBinary(OneInst(kInstLine));
    EXPECT_EQ(ListingToBinary(OneInst(InstWith(1, "lamppost"))),
              ListingToBinary(OneInst(InstWith(1, "dummy"))));
    EXPECT_EQ(ListingToBinary(OneInst(
                  "1234, , 0, 1.50000, 2.00000, 3.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1")),
              plain);
    EXPECT_EQ(ListingToBinary(OneInst("1234,\"my model\",0,1.5,2,3,0,0,0,1,-1")), plain);
}

// A run of blanks or tabs separates fields just as a comma does. The shorter "1.5" gives the same
// single as "1.50000", so the records can be compared as bytes.
TEST(ListingToBinary, FieldsSeparatedByBlanksOrTabsOnly) {
    const std::string plain = ListingToBinary(OneInst(kInstLine));
    EXPECT_EQ(ListingToBinary(OneInst("1234 dummy 0 1.5 2 3 0 0 0 1 -1")), plain);
    EXPECT_EQ(ListingToBinary(OneInst("1234\tdummy\t0\t1.5\t2\t3\t0\t0\t0\t1\t-1")), plain);
}

// ---------------------------------------------------------------- locale

// The conversion reads "," after its "." -> "," replacement whatever the
// process locale says: "1.50000" converts under a "," locale and a "." one.
class LocaleIndependence : public ::testing::TestWithParam<const char*> {
protected:
    // setlocale changes the whole process. Resetting it here, and not at the end of the test body,
    // also covers a test that is skipped or stops early, so later tests start from "C".
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(LocaleIndependence, ReadsTheListingsReals) {
    // setlocale gives null and changes nothing when the locale is unknown, so the test is skipped;
    // running on would repeat it under the locale set before.
    if (std::setlocale(LC_ALL, GetParam()) == nullptr)
        GTEST_SKIP() << "locale " << GetParam() << " is not installed here";
    SCOPED_TRACE(std::string("decimal point of the locale: ") + std::localeconv()->decimal_point);
    EXPECT_EQ(PosXBits("1.50000"), 0x3FC00000u);
    EXPECT_EQ(ParseReal("1.5", '.'), 1.5L);
    EXPECT_EQ(ParseReal("1,5", ','), 1.5L);
    EXPECT_EQ(AngleBits("-157.08"), 0x3FC90FF9u);
    ExpectFailure(OneInst(InstWith(3, "1.5.0")), "'1,5,0' is not a valid floating point value");
    EXPECT_EQ(ListingToBinary(Lines{"inst", kInstLine, "end", "cars", kCarLine, "end"}).size(),
              164u);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleIndependence,
                         ::testing::Values("C", "C.UTF-8", "POSIX", "de_DE.UTF-8", "de_DE",
                                           "fr_FR.UTF-8", "en_US.UTF-8"),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so
                             // "de_DE.UTF-8" becomes "de_DE_UTF_8". The cast keeps a negative char
                             // away from isalnum, which is defined for unsigned char values and
                             // EOF.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace velmora
