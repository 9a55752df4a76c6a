/*
 * Pins the byte layout of the binary IPL format: the magic, the header and the two record kinds.
 * The append functions write into a string whose bytes are compared with literals at fixed offsets
 * and also read back, so a writer and a reader sharing one mistake still fail. AppendHeader writes
 * the magic itself, while ReadHeader takes a pointer just past it.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ipl/binary_format.h"

namespace velmora {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(BinaryFormat, MagicMustBeExactlyBnry) {
    const struct {
        const char* name;
        // Held as a string, not a char pointer, so that a row can carry NUL bytes after the magic.
        std::string bytes;
        bool accepted;
    } rows[] = {
        {"bnry", "bnry", true},
        {"bnry and more", std::string("bnry\0\0\0\0", 8), true},
        {"capitals", "BNRY", false},
        {"last byte off", "bnrz", false},
        {"empty", "", false},
        {"one byte", "b", false},
        {"three bytes", "bnr", false},
        {"text IPL", "inst", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HasBinaryMagic(Bytes(row.bytes)), row.accepted);
    }
}

TEST(BinaryFormat, HeaderForCountsHasOffsetsAndZeros) {
    std::string empty;
    AppendHeader(empty, MakeHeader(0, 0));
    std::string expected("bnry", 4);
    // With both counts zero, the 76 bytes are four of magic and eighteen 4-byte words, all zero
    // except the two offsets.
    expected.append(72, '\0');
    expected[28] = 0x4C;  // offii
    expected[60] = 0x4C;  // offpc
    EXPECT_EQ(empty, expected);

    // An instance takes 40 bytes, so the cars start at 76 + 2 * 40 = 156. For 2147483647 instances
    // the sum modulo 2^32 is 36.
    const TIplHeader two_and_one = MakeHeader(2, 1);
    EXPECT_EQ(two_and_one.offii, 76);
    EXPECT_EQ(two_and_one.offpc, 156);
    EXPECT_EQ(two_and_one.nopc, 1);
    // The offset wraps in 32 bits as the field is stored.
    EXPECT_EQ(MakeHeader(2147483647, 0).offpc, static_cast<std::int32_t>(76u + 40u * 2147483647u));
}

TEST(BinaryFormat, RecordsRoundTripFieldByFieldLittleEndian) {
    TInstRecord inst{1, 2, 3, 4, 5, 6, 7, 0xFFFFFFFFu, 0x80000000u, 0x01020304u};
    TCarRecord car{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0xA1B2C3D4u};
    std::string bytes;
    AppendInstRecord(bytes, inst);
    AppendCarRecord(bytes, car);
    // Fatal on purpose: the reads below go through a bare pointer and would run past a shorter
    // buffer.
    ASSERT_EQ(bytes.size(), kInstRecordSize + kCarRecordSize);
    EXPECT_EQ(bytes.substr(36, 4), std::string("\x04\x03\x02\x01", 4));  // Lod, low byte first
    EXPECT_EQ(bytes.substr(84, 4), std::string("\xD4\xC3\xB2\xA1", 4));  // Misc2
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(ReadInstRecord(data), inst);
    EXPECT_EQ(ReadCarRecord(data + kInstRecordSize), car);
}

TEST(BinaryFormat, HeaderWordsAreSigned) {
    std::string bytes;
    TIplHeader header = MakeHeader(-1, 3);
    header.nou1 = -2;
    AppendHeader(bytes, header);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(ReadHeader(data + 4), header);
    EXPECT_EQ(bytes.substr(4, 4), std::string("\xFF\xFF\xFF\xFF", 4));
}

}  // namespace
}  // namespace velmora
