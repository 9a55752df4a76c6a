// A binary file listed by BinaryToListing, saved (JoinLines), read back
// (SplitLines) and converted by ListingToBinary: what comes back unchanged
// and what comes back as the single nearest to the listed text.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <ostream>
#include <string>
#include <vector>

#include "ipl/binary_format.h"
#include "convert/binary_to_listing.h"
#include "ipl/error.h"
#include "convert/listing_to_binary.h"
#include "ipl/text_rules.h"
#include "support/ipl_file.h"
#include "support/row_name.h"

namespace velmora {
namespace {

using testing::Bits;

using testing::IplFile;
using testing::WellFormed;

// Open, Save, then the Converter on the saved text.
std::string RoundTrip(const std::vector<std::uint8_t>& bytes) {
    // EXPECT does not stop the function, so a rejected file is reported and whatever lines were
    // produced are still converted. Only listing goes on to the Converter; header_lines is
    // dropped, so the header that comes back is rebuilt from the listing alone.
    Lines header_lines;
    Lines listing;
    EXPECT_EQ(BinaryToListing(std::span<const std::uint8_t>(bytes), header_lines, listing),
              BinaryVerdict::Accepted);
    return ListingToBinary(SplitLines(JoinLines(listing)));
}

// Integer fields and bit patterns as decoded by Read, so that tests compare bits and not rounded
// floats.
struct Image {
    TIplHeader header;
    std::vector<TInstRecord> insts;
    std::vector<TCarRecord> cars;
};

// Decodes a converted file and checks its length against its own counts. ASSERT needs a void
// function, so a wrong length is reported by EXPECT and the image returns without records. Callers
// that index insts or cars must therefore check their sizes first.
Image Read(const std::string& bytes) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data());
    Image image;
    EXPECT_GE(bytes.size(), kHeaderSize);
    if (bytes.size() < kHeaderSize) return image;
    image.header = ReadHeader(at + kMagic.size());
    // A negative count is taken as 0, because its cast to size_t would give a huge number and
    // spoil the length sum below.
    const std::size_t insts =
        image.header.noii > 0 ? static_cast<std::size_t>(image.header.noii) : 0;
    const std::size_t cars =
        image.header.nopc > 0 ? static_cast<std::size_t>(image.header.nopc) : 0;
    EXPECT_EQ(bytes.size(), kHeaderSize + kInstRecordSize * insts + kCarRecordSize * cars);
    if (bytes.size() != kHeaderSize + kInstRecordSize * insts + kCarRecordSize * cars) return image;
    // The instance records follow the header directly and the car records follow them, so one
    // offset runs through both loops.
    std::size_t offset = kHeaderSize;
    for (std::size_t i = 0; i < insts; ++i, offset += kInstRecordSize)
        image.insts.push_back(ReadInstRecord(at + offset));
    for (std::size_t i = 0; i < cars; ++i, offset += kCarRecordSize)
        image.cars.push_back(ReadCarRecord(at + offset));
    return image;
}

// Takes reals as floats and stores their bit patterns, in the field order of the record.
TInstRecord Inst(float x, float y, float z, float rx, float ry, float rz, float rw,
                 std::uint32_t model, std::uint32_t interior, std::uint32_t lod) {
    return {Bits(x),  Bits(y),  Bits(z), Bits(rx), Bits(ry),
            Bits(rz), Bits(rw), model,     interior,   lod};
}

// The angle comes as raw bits, unlike the position, so that a test can give an exact pattern such
// as a negative zero.
TCarRecord Car(float x, float y, float z, std::uint32_t angle_bits, std::uint32_t model,
               std::uint32_t primary, std::uint32_t secondary, std::uint32_t force_spawn,
               std::uint32_t alarm, std::uint32_t door_lock, std::uint32_t misc1,
               std::uint32_t misc2) {
    return {Bits(x), Bits(y),   Bits(z), angle_bits, model, primary,
            secondary, force_spawn, alarm,     door_lock,  misc1, misc2};
}

TEST(RoundTrip, EmptyFileComesBackByteForByte) {
    const std::vector<std::uint8_t> bytes = WellFormed({}, {}).Bytes();
    const std::string back = RoundTrip(bytes);
    EXPECT_EQ(back, std::string(bytes.begin(), bytes.end()));
}

// The listing keeps five decimals. From 128 up, neighbouring singles are at least 2^-16 (about
// 0.0000153) apart, so a rounding error of at most 0.000005 stays under half a step and the same
// single is read back. Smaller values such as -20.25 survive here because five decimals hold them
// exactly.
TEST(RoundTrip, CountsIntegersAndLargeRealsComeBackUnchanged) {
    const std::vector<TInstRecord> insts = {
        Inst(1234.5f, -20.25f, 13.0f, 128.0f, -128.0f, 4096.125f, 1e10f, 3000, 0, 0xFFFFFFFFu),
        Inst(131072.5f, -2999.99f, 65535.996f, 1e20f, -3.0e30f, 1.2345678e35f,
             std::bit_cast<float>(0x7B7FFFFFu), 2147483647u, 17, 0),
        Inst(-1e18f, 999999.94f, 128.00002f, 500.0f, 200.5f, 300.25f, 16777216.0f, 0, 1,
             2147483647u)};
    // All ones comes back in the colours and in Misc1 and Misc2, as it does in Lod above. The
    // other integers stay at or below 2147483647, the largest value the Converter reads;
    // RoundTripFailure covers what lies beyond.
    const std::vector<TCarRecord> cars = {
        Car(100.0f, -200.5f, 10.0f, Bits(-4.0f), 400, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0,
            0xFFFFFFFFu, 0xFFFFFFFFu),
        Car(-5000.75f, 128.5f, 1e12f, Bits(2.5f), 611, 1, 2, 3, 4, 5, 6, 7),
        Car(2048.0f, 4096.0f, -8192.0f, Bits(-0.5f), 2147483647u, 2147483646u, 0, 1, 1, 1,
            2147483647u, 0)};
    IplFile file = WellFormed(insts, cars);
    // Header words that the listing does not carry come back as 0.
    file.header.nou1 = 7;
    file.header.offu3 = -5;
    file.header.unusize6 = 12345;

    const Image back = Read(RoundTrip(file.Bytes()));
    EXPECT_EQ(back.header, MakeHeader(3, 3));
    // The literals pin the layout apart from the constants used by Read: instances start at byte
    // 76 and, after three records of 40 bytes, cars start at 196.
    EXPECT_EQ(back.header.offii, 76);
    EXPECT_EQ(back.header.offpc, 76 + 40 * 3);
    EXPECT_EQ(back.insts, insts);
    EXPECT_EQ(back.cars, cars);
}

// The loss is small but visible in the bits: 0.70711 lies 54 singles above the original rotation.
// The angle text is the value times -100, so "-157.08" is read as 1.5708, which lies 30 singles
// above the original.
TEST(RoundTrip, SmallRealsComeBackAsTheNearestSingleToTheirText) {
    // Rotation 0.70710677 (F3 04 35 3F) is listed as "0.70711".
    const std::uint32_t rotation = 0x3F3504F3u;
    // Angle 1.5707964 (DB 0F C9 3F) is listed as "-157.08".
    const std::uint32_t angle = 0x3FC90FDBu;
    TInstRecord inst = Inst(0.5f, 0.1f, -0.333333f, 0, 0, 0, 0, 3000, 0, 0xFFFFFFFFu);
    inst.RotZ = rotation;
    inst.RotW = rotation;
    const TCarRecord car = Car(1.0f, 2.0f, 3.0f, angle, 400, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0,
                               0xFFFFFFFFu, 0xFFFFFFFFu);
    const Image back = Read(RoundTrip(WellFormed({inst}, {car}).Bytes()));
    // These stop the test before the indexing below, since Read returns empty vectors when the
    // length is wrong.
    ASSERT_EQ(back.insts.size(), 1u);
    ASSERT_EQ(back.cars.size(), 1u);
    EXPECT_EQ(back.insts[0].RotZ, 0x3F350529u);  // 29 05 35 3F
    EXPECT_EQ(back.insts[0].RotW, 0x3F350529u);
    EXPECT_EQ(back.cars[0].Angle, 0x3FC90FF9u);  // F9 0F C9 3F
    EXPECT_EQ(back.insts[0].PosX, Bits(0.5f));
    EXPECT_EQ(back.insts[0].PosY, Bits(0.1f));       // "0.10000"
    EXPECT_EQ(back.insts[0].PosZ, Bits(-0.33333f));  // "-0.33333"
    EXPECT_EQ(back.insts[0].ModelId, 3000u);
    EXPECT_EQ(back.insts[0].Lod, 0xFFFFFFFFu);
    EXPECT_EQ(back.cars[0].ModelId, 400u);
    EXPECT_EQ(back.cars[0].Misc2, 0xFFFFFFFFu);
}

// The angle changes sign on its way into the text and again on the way back, so both zeros are
// tried. The check is on bits because 0.0 and -0.0 are equal as floats and a lost sign would pass.
TEST(RoundTrip, ZeroAnglesComeBackWithTheirOwnSign) {
    const TCarRecord zero = Car(0, 0, 0, 0x00000000u, 1, 1, 1, 1, 1, 1, 1, 1);
    const TCarRecord minus_zero = Car(0, 0, 0, 0x80000000u, 1, 1, 1, 1, 1, 1, 1, 1);
    const Image back = Read(RoundTrip(WellFormed({}, {zero, minus_zero}).Bytes()));
    ASSERT_EQ(back.cars.size(), 2u);
    EXPECT_EQ(back.cars[0].Angle, 0x00000000u);
    EXPECT_EQ(back.cars[1].Angle, 0x80000000u);
}

TEST(RoundTrip, ExponentFormComesBackAsTheNearestSingleToItsDigits) {
    // The largest finite single, and minus 2^120, the smallest magnitude written in exponent form.
    // That form keeps two digits, so neither value comes back as it was.
    const TInstRecord inst = Inst(std::bit_cast<float>(0x7F7FFFFFu),
                                  -std::bit_cast<float>(0x7B800000u), 0, 0, 0, 0, 0, 1, 1, 1);
    const Image back = Read(RoundTrip(WellFormed({inst}, {}).Bytes()));
    ASSERT_EQ(back.insts.size(), 1u);
    EXPECT_EQ(back.insts[0].PosX, Bits(3.4e38f));   // " 3.4E+0038"
    EXPECT_EQ(back.insts[0].PosY, Bits(-1.3e36f));  // "-1.3E+0036"
}

// Every single of magnitude 128 and more, up to the exponent form, comes
// back unchanged: a deterministic sample of bit patterns across that range.
TEST(RoundTrip, SinglesFrom128UpToTwoTo120ComeBackUnchanged) {
    std::vector<TInstRecord> insts;
    // A fixed start makes every run draw the same patterns, so a failure can be repeated.
    std::uint32_t state = 12345;
    const std::uint32_t low = 0x43000000u;   // 128
    const std::uint32_t high = 0x7B800000u;  // 2^120, the exponent form from here
    for (int i = 0; i < 2000; ++i) {
        TInstRecord r = Inst(0, 0, 0, 0, 0, 0, 0, 1, 0, 1);
        for (std::uint32_t* field :
             {&r.PosX, &r.PosY, &r.PosZ, &r.RotX, &r.RotY, &r.RotZ, &r.RotW}) {
            state = state * 1664525u + 1013904223u;
            *field = low + state % (high - low);
            if (state & 0x80000000u) *field |= 0x80000000u;
        }
        insts.push_back(r);
    }
    const Image back = Read(RoundTrip(WellFormed(insts, {}).Bytes()));
    EXPECT_EQ(back.insts, insts);
}

struct FailingCase {
    const char* name;
    IplFile file;
    const char* message;
};

// Without this, GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class RoundTripFailure : public ::testing::TestWithParam<FailingCase> {};

// The listing step must still accept the file, as RoundTrip checks; the error has to come from
// converting the text back. The message quotes the listed text, which shows how the field was
// written.
TEST_P(RoundTripFailure, DoesNotComeBack) {
    const std::vector<std::uint8_t> bytes = GetParam().file.Bytes();
    try {
        (void)RoundTrip(bytes);
        ADD_FAILURE() << "converted back";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
        EXPECT_EQ(e.kind(), ErrorKind::Failure);
    }
}

// A file of one plain record with one field changed.
IplFile With(std::uint32_t TInstRecord::*field, std::uint32_t value) {
    TInstRecord r = Inst(1, 2, 3, 0, 0, 0, 1, 3000, 0, 0xFFFFFFFFu);
    r.*field = value;
    return WellFormed({r}, {});
}
// The type of the member pointer picks the overload. All the other fields hold values that
// convert, so an error can only come from the changed one.
IplFile With(std::uint32_t TCarRecord::*field, std::uint32_t value) {
    TCarRecord r = Car(1, 2, 3, 0, 400, 1, 1, 0, 0, 0, 1, 1);
    r.*field = value;
    return WellFormed({}, {r});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Listed, RoundTripFailure,
    ::testing::Values(
        FailingCase{"InstModelAllOnes", With(&TInstRecord::ModelId, 0xFFFFFFFFu), "'4294967295' is not a valid integer value"},
        FailingCase{"InstInteriorAllOnes", With(&TInstRecord::Interior, 0xFFFFFFFFu), "'4294967295' is not a valid integer value"},
        FailingCase{"InstModel2147483648", With(&TInstRecord::ModelId, 0x80000000u), "'2147483648' is not a valid integer value"},
        FailingCase{"LodAllOnesButOne", With(&TInstRecord::Lod, 0xFFFFFFFEu), "'4294967294' is not a valid integer value"},
        FailingCase{"CarAlarmAllOnes", With(&TCarRecord::Alarm, 0xFFFFFFFFu), "'4294967295' is not a valid integer value"},
        FailingCase{"QuietNaN", With(&TInstRecord::PosX, 0x7FC00000u), "'Nan' is not a valid floating point value"},
        FailingCase{"PositiveInfinity", With(&TInstRecord::PosX, 0x7F800000u), "'+Inf' is not a valid floating point value"},
        FailingCase{"AngleInfinity", With(&TCarRecord::Angle, 0x7F800000u), "'-Inf' is not a valid floating point value"}),
    velmora::testing::RowName());
// clang-format on


// With exact reals, an untouched file comes back byte for byte: every real
// field of every record, a spread of single-precision patterns over the
// whole finite range (the exhaustive tests prove it for every pattern).
TEST(RoundTrip, ExactRealsBringEveryFiniteSingleBack) {
    std::vector<TInstRecord> insts;
    std::vector<TCarRecord> cars;
    std::uint32_t next = 0x12345u;
    // Draws again while the exponent bits are all ones, because infinities and NaNs are listed as
    // words that the Converter rejects. The state is captured by reference, so each call moves the
    // sequence on.
    const auto finite = [&next] {
        do next = next * 0x9E3779B1u + 0x7F4A7C15u;
        while (((next >> 23) & 0xFF) == 0xFF);
        return next;
    };
    for (std::uint32_t i = 0; i < 20000; ++i) {
        // Elements of a braced list are evaluated from left to right, so each field gets the same
        // pattern with any compiler. Function arguments would not promise that order.
        insts.push_back({finite(), finite(), finite(), finite(), finite(), finite(), finite(),
                         1000 + i, i % 18, i % 3 == 0 ? 0xFFFFFFFFu : i});
        cars.push_back({finite(), finite(), finite(), finite(), 400 + i % 200, 0xFFFFFFFFu, i % 127,
                        i % 2, 0, 1, 0xFFFFFFFFu, 0});
    }
    const std::vector<std::uint8_t> bytes = WellFormed(insts, cars).Bytes();
    Lines header_lines;
    Lines listing;
    ListingOptions exact;
    // RoundTrip passes no options, so the steps are repeated here. Only the listing side is told
    // about exact reals; ListingToBinary works from the text alone.
    exact.exact_reals = true;
    ASSERT_EQ(BinaryToListing(std::span<const std::uint8_t>(bytes), header_lines, listing, exact),
              BinaryVerdict::Accepted);
    const std::string back = ListingToBinary(SplitLines(JoinLines(listing)));
    EXPECT_EQ(back, std::string(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace velmora
