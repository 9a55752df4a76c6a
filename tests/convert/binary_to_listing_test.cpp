/*
 * Checks the conversion of binary IPL files into header and listing lines, and the same conversion
 * written as text into a ByteSink. Convert runs the line form, records what came of it in an
 * Outcome and passes that to CheckAsText as the expected result for the text form, so a test that
 * calls Convert covers both forms in several block and thread shapes. Tests of the listing options
 * use ListedWith, which compares the two forms in the same way. ChangingSource serves the one case
 * where the bytes differ between two reads of the same file.
 */
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "convert/binary_to_listing.h"
#include "convert/byte_sink.h"
#include "convert/byte_source.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "support/ipl_file.h"

namespace velmora {
namespace {

using testing::Bits;
using testing::IplFile;
using testing::SampleCar;
using testing::SampleInst;
using testing::WellFormed;

using LineVector = std::vector<std::string>;

// What one run of the line form left behind. A run that threw is kept as Accepted with a non-empty
// error, so Rejected stands only for a file turned away without an exception.
struct Outcome {
    BinaryVerdict verdict = BinaryVerdict::Rejected;
    std::string error;  // empty when nothing was thrown
    LineVector header;
    LineVector listing;
};

// Joins the blocks as they arrive. Where one block ends and the next begins is lost, so outputs
// made with different block sizes can be compared with the same expected text.
struct Collect final : ByteSink {
    std::string text;
    void Write(std::string_view block) override { text.append(block); }
};

// The same file as text, with and without the header lines, in blocks of
// every few records on one thread and on several: the same verdict and
// failure, and either the lines joined or, for a file that fails or is
// rejected, no byte at all. For a caller that throws away what it got on a
// failure, a failing file may have given the blocks before its fault, and
// nothing that is not the listing up to there.
void CheckAsText(const std::vector<std::uint8_t>& bytes, const Outcome& lines) {
    // Each shape is the records in a block, the number of threads, and whether the caller discards
    // partial output. One record per block puts a block border between any two records, and more
    // threads than one would show blocks written out of order.
    const ListingBlocks shapes[] = {{}, {1, 1}, {1, 3}, {2, 2}, {3, 4}, {1, 1, true}, {1, 3, true}, {2, 2, true}};
    for (const bool with_header : {false, true})
        for (const ListingBlocks& shape : shapes) {
            SCOPED_TRACE(::testing::Message() << (with_header ? "as text with the header" : "as text")
                                              << ", blocks of " << shape.block_records << " records, "
                                              << shape.threads << " threads"
                                              << (shape.partial_output_discarded ? ", read once" : ""));
            Collect out;
            // Starts as Accepted because a throw skips the assignment below; Convert records a
            // throw the same way, so the two verdicts agree for a failing file.
            BinaryVerdict verdict = BinaryVerdict::Accepted;
            std::string error;
            try {
                verdict = BinaryToListingText(bytes, with_header, out, {}, shape);
            } catch (const Error& e) {
                error = e.what();
            }
            EXPECT_EQ(verdict, lines.verdict);
            EXPECT_EQ(error, lines.error);
            std::string expected;
            // The conditional makes a temporary list, which the range-for keeps alive until the
            // loop ends. Each line gets its own CR LF, the last one included.
            for (const auto& line : with_header ? lines.header : LineVector{})
                expected += line + "\r\n";
            for (const auto& line : lines.listing) expected += line + "\r\n";
            // For a rejected file the lines are still the earlier ones that Convert put there, so
            // they say nothing about the text, and the output must be empty in every shape.
            if (verdict == BinaryVerdict::Rejected || !error.empty()) {
                // The output must be a prefix of the lines listed before the fault. Output longer
                // than those lines fails too, since substr then returns only what there is. If the
                // fault is in the file's header, the expected lines are Convert's earlier ones,
                // which real listing text does not match, so only an empty output passes.
                if (shape.partial_output_discarded && verdict == BinaryVerdict::Accepted)
                    EXPECT_EQ(expected.substr(0, out.text.size()), out.text);
                else
                    EXPECT_EQ(out.text, "");
                continue;
            }
            EXPECT_EQ(out.text, expected);
        }
}

// Runs the conversion on lists that already hold an earlier file's lines.
Outcome Convert(const std::vector<std::uint8_t>& bytes) {
    // The old lines tell the outcomes apart: a conversion that gets past the header replaces them,
    // while a rejected file or one cut within its header leaves them standing.
    Lines header{"earlier header"};
    Lines listing{"earlier", "listing"};
    Outcome out;
    try {
        out.verdict = BinaryToListing(bytes, header, listing);
    } catch (const Error& e) {
        // The assignment was skipped by the throw and the verdict is still Rejected; without this
        // line a failing file would look like one with the wrong magic.
        out.verdict = BinaryVerdict::Accepted;
        out.error = e.what();
    }
    out.header = header.to_vector();
    out.listing = listing.to_vector();
    CheckAsText(bytes, out);
    return out;
}

// The offsets follow from the sizes: the header takes 76 bytes and an instance 40, so two
// instances put the cars at 76 + 2 * 40 = 156. The header list has 19 lines, the magic and 18
// words.
TEST(BinaryToListing, TwoInstancesAndOneCar) {
    TInstRecord second = SampleInst();
    second.ModelId = 17;
    const Outcome out = Convert(WellFormed({SampleInst(), second}, {SampleCar()}).Bytes());
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.header,
              (LineVector{"bnry", "noii: 2", "nou1: 0", "nou2: 0", "nou3: 0", "nopc: 1", "nou4: 0",
                          "offii: 76", "unusize1: 0", "offu1: 0", "unusize2: 0", "offu2: 0",
                          "unusize3: 0", "offu3: 0", "unusize4: 0", "offpc: 156", "unusize5: 0",
                          "offu4: 0", "unusize6: 0"}));
    EXPECT_EQ(out.listing,
              (LineVector{"inst", testing::kSampleInstLine,
                          "17, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, "
                          "0.70711, 0.70711, -1",
                          "end", "cars", testing::kSampleCarLine, "end"}));
}

// Both sections are opened and closed even when they hold no record.
TEST(BinaryToListing, EmptyFileListsFourSectionLines) {
    IplFile file;  // every header word 0
    const Outcome out = Convert(file.Bytes());
    ASSERT_EQ(out.header.size(), 19u);
    EXPECT_EQ(out.header[1], "noii: 0");
    EXPECT_EQ(out.header[18], "unusize6: 0");
    EXPECT_EQ(out.listing, (LineVector{"inst", "end", "cars", "end"}));
}

// The six are an instance's Lod and a car's ModelId, PrimaryColor, SecondaryColor, Misc1 and
// Misc2. Elsewhere the same bits are listed unsigned, as 4294967295. FFFFFFFE shows that the six
// fields are not simply signed: only the all-ones word is special.
TEST(BinaryToListing, MinusOneOnlyInItsSixFields) {
    constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
    TInstRecord inst = SampleInst();
    inst.ModelId = kAllOnes;
    inst.Interior = kAllOnes;
    inst.Lod = kAllOnes;
    TCarRecord car = SampleCar();
    car.ModelId = car.PrimaryColor = car.SecondaryColor = kAllOnes;
    car.ForceSpawn = car.Alarm = car.DoorLock = kAllOnes;
    car.Misc1 = car.Misc2 = kAllOnes;
    TCarRecord almost = SampleCar();  // FFFFFFFE is never "-1" or "-2"
    almost.ModelId = almost.PrimaryColor = almost.SecondaryColor = 0xFFFFFFFEu;
    almost.ForceSpawn = almost.Alarm = almost.DoorLock = 0xFFFFFFFEu;
    almost.Misc1 = almost.Misc2 = 0xFFFFFFFEu;

    const Outcome out = Convert(WellFormed({inst}, {car, almost}).Bytes());
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.listing[1],
              "4294967295, dummy, 4294967295, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, "
              "0.70711, 0.70711, -1");
    EXPECT_EQ(out.listing[4],
              "100.00000, -200.50000, 10.00000, -90.00, -1, -1, -1, 4294967295, 4294967295, "
              "4294967295, -1, -1");
    EXPECT_EQ(out.listing[5],
              "100.00000, -200.50000, 10.00000, -90.00, 4294967294, 4294967294, 4294967294, "
              "4294967294, 4294967294, 4294967294, 4294967294, 4294967294");
}

// Unlike the record fields, header words are signed throughout: the bits 80000000 come out as
// -2147483648, not 2147483648.
TEST(BinaryToListing, HeaderWordsAreListedSigned) {
    IplFile file = WellFormed({}, {});
    file.header.nou1 = -1;
    file.header.offu4 = static_cast<std::int32_t>(0x80000000u);
    file.header.unusize6 = 2147483647;
    const Outcome out = Convert(file.Bytes());
    EXPECT_EQ(out.header[2], "nou1: -1");
    EXPECT_EQ(out.header[17], "offu4: -2147483648");
    EXPECT_EQ(out.header[18], "unusize6: 2147483647");
}

TEST(BinaryToListing, RecordsAreReadInSequenceWhateverTheOffsetsSay) {
    // noii -1 lists no instance; the car is read from offset 76.
    IplFile no_instances;
    no_instances.header = MakeHeader(-1, 1);
    no_instances.cars = {SampleCar()};
    Outcome out = Convert(no_instances.Bytes());
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.header[1], "noii: -1");
    EXPECT_EQ(out.listing, (LineVector{"inst", "end", "cars", testing::kSampleCarLine, "end"}));

    IplFile wrong_offsets = WellFormed({SampleInst()}, {SampleCar()});
    // Neither offset points at its records, which begin at 76 and 116. The listing still comes out
    // right, and the header lines repeat the wrong values unchanged.
    wrong_offsets.header.offii = 1000;
    wrong_offsets.header.offpc = 4;
    out = Convert(wrong_offsets.Bytes());
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.header[7], "offii: 1000");
    EXPECT_EQ(out.listing, (LineVector{"inst", testing::kSampleInstLine, "end", "cars",
                                       testing::kSampleCarLine, "end"}));

    IplFile trailing = WellFormed({SampleInst()}, {});
    trailing.trailer = std::string(48, '\x7F');  // a whole car's worth, not counted
    out = Convert(trailing.Bytes());
    EXPECT_EQ(out.listing, (LineVector{"inst", testing::kSampleInstLine, "end", "cars", "end"}));
}

// The magic is compared with case, and a file too short to hold its four bytes is rejected, not
// reported as an error. Four correct bytes with nothing after them are a different case: that file
// is accepted and then fails in the header, as ShortFilesStopWhereTheBytesEnd shows.
TEST(BinaryToListing, WrongMagicLeavesBothListsUntouched) {
    std::vector<std::uint8_t> good = WellFormed({SampleInst()}, {}).Bytes();
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } rows[] = {
        {"capitals", [&] { auto b = good; b[0] = 'B'; b[1] = 'N'; b[2] = 'R'; b[3] = 'Y'; return b; }()},
        {"bnrz", [&] { auto b = good; b[3] = 'z'; return b; }()},
        {"empty", {}},
        {"one byte", {'b'}},
        {"three bytes", {'b', 'n', 'r'}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome out = Convert(row.bytes);
        EXPECT_EQ(out.verdict, BinaryVerdict::Rejected);
        EXPECT_EQ(out.error, "");
        EXPECT_EQ(out.header, LineVector{"earlier header"});
        EXPECT_EQ(out.listing, (LineVector{"earlier", "listing"}));
    }
}

TEST(BinaryToListing, SignallingNaNStopsAtItsRecord) {
    // A single is a signalling NaN when its exponent bits are all ones, its top fraction bit is
    // clear and the rest of the fraction is not zero: 7F800001 to 7FBFFFFF, and the same with the
    // sign set. 7FC00000 is already a quiet NaN and 7F800000 is infinity; both are listed without
    // a failure.
    const struct {
        std::uint32_t bits;
        bool fails;
    } rows[] = {
        {0x7F800001u, true},  {0x7FBFFFFFu, true},  {0xFF800001u, true},
        {0xFFBFFFFFu, true},  {0x7FC00000u, false}, {0xFFFFFFFFu, false},
        {0x7F800000u, false}, {0xFF800000u, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bits);
        // In the angle of the third car.
        std::vector<TCarRecord> cars(4, SampleCar());
        cars[2].Angle = row.bits;
        Outcome out = Convert(WellFormed({SampleInst()}, cars).Bytes());
        if (row.fails) {
            EXPECT_EQ(out.error, "Invalid floating point operation");
            EXPECT_EQ(out.header.size(), 19u);
            // The cars before the faulty one stay in the list, but the faulty line and the closing
            // "end" are missing.
            EXPECT_EQ(out.listing, (LineVector{"inst", testing::kSampleInstLine, "end", "cars",
                                               testing::kSampleCarLine, testing::kSampleCarLine}));
        } else {
            EXPECT_EQ(out.error, "");
            // Four section lines, one instance and four cars make 9.
            EXPECT_EQ(out.listing.size(), 9u);
        }

        // In any real field of an instance.
        for (auto field : {&TInstRecord::PosX, &TInstRecord::PosY, &TInstRecord::PosZ,
                           &TInstRecord::RotX, &TInstRecord::RotY, &TInstRecord::RotZ,
                           &TInstRecord::RotW}) {
            // The fault sits in the second instance, so the first one's line shows that listing
            // went on up to the bad record. No "end" and no "cars" may follow.
            TInstRecord inst = SampleInst();
            inst.*field = row.bits;
            out = Convert(WellFormed({SampleInst(), inst}, {}).Bytes());
            EXPECT_EQ(out.error, row.fails ? "Invalid floating point operation" : "");
            if (row.fails) {
                EXPECT_EQ(out.listing, (LineVector{"inst", testing::kSampleInstLine}));
            }
        }
    }
}

// The limits are sums of the record sizes: header 76, instances to 116 and 156, cars of 48 bytes
// to 204 and 252. The rows cut at a limit or one byte short of one; for example 203 lacks the last
// byte of car 1, and 156 has both instances but nothing of a car, so "cars" is already listed.
TEST(BinaryToListing, ShortFilesStopWhereTheBytesEnd) {
    const std::vector<std::uint8_t> full =
        WellFormed({SampleInst(), SampleInst()}, {SampleCar(), SampleCar()}).Bytes();
    // The size must not exceed the 252 bytes of the full file, or the end iterator would lie past
    // the vector.
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(full.begin(), full.begin() + size); };
    const std::string inst = testing::kSampleInstLine;
    const std::string car = testing::kSampleCarLine;
    const struct {
        std::size_t size;
        const char* error;
        LineVector listing;  // empty: the lists were not touched
    } rows[] = {
        {4, "Unexpected end of file in the header", {}},
        {75, "Unexpected end of file in the header", {}},
        {76, "Unexpected end of file in instance record 1 of 2", {"inst"}},
        {115, "Unexpected end of file in instance record 1 of 2", {"inst"}},
        {116, "Unexpected end of file in instance record 2 of 2", {"inst", inst}},
        {156, "Unexpected end of file in car record 1 of 2", {"inst", inst, inst, "end", "cars"}},
        {203, "Unexpected end of file in car record 1 of 2", {"inst", inst, inst, "end", "cars"}},
        {251, "Unexpected end of file in car record 2 of 2", {"inst", inst, inst, "end", "cars", car}},
        {252, "", {"inst", inst, inst, "end", "cars", car, car, "end"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        const Outcome out = Convert(cut(row.size));
        EXPECT_EQ(out.error, row.error);
        if (row.listing.empty()) {
            EXPECT_EQ(out.header, LineVector{"earlier header"});
            EXPECT_EQ(out.listing, (LineVector{"earlier", "listing"}));
        } else {
            EXPECT_EQ(out.header.size(), 19u);
            EXPECT_EQ(out.listing, row.listing);
        }
    }
}

// The counts come from the file and may be anything up to the largest signed word. Here 2147483647
// instances of 40 bytes would need about 86 GB, more than a 32-bit size can express, so the
// failure has to come from the bytes present: 24 after the header, too few for one instance.
TEST(BinaryToListing, CountsFarBeyondTheFileEndAtTheFile) {
    IplFile file;
    file.header = MakeHeader(2147483647, 2147483647);
    file.trailer = std::string(24, '\0');  // a 100-byte file
    const Outcome out = Convert(file.Bytes());
    EXPECT_EQ(out.error, "Unexpected end of file in instance record 1 of 2147483647");
    EXPECT_EQ(out.listing, LineVector{"inst"});

    // The 24 trailing bytes are still in place behind the one car. They are half a car record, so
    // car 2 is the one reported.
    file.header = MakeHeader(0, 2147483647);
    file.cars = {SampleCar()};
    EXPECT_EQ(Convert(file.Bytes()).error, "Unexpected end of file in car record 2 of 2147483647");
}

// Bytes that another program changes between the look for faults and the
// listing: the first `first_reads` reads of records meet `before`, the rest
// `after`.
class ChangingSource final : public ByteSource {
public:
    ChangingSource(std::vector<std::uint8_t> before, std::vector<std::uint8_t> after, int first_reads)
        : before_(std::move(before)), after_(std::move(after)), first_reads_(first_reads) {}
    // Keeps giving the first size even when the later bytes are fewer, so a cut shows only as a
    // read that falls short.
    std::uint64_t size() const override { return before_.size(); }
    std::size_t Read(std::uint64_t offset, char* data, std::size_t count) const override {
        // Header reads neither count nor switch: the && stops before the increment, so the header
        // always comes from the first bytes however often it is read.
        const bool record = offset >= kHeaderSize;
        // The old value of the counter is compared. With first_reads 2, the record reads numbered
        // 0 and 1 get the first bytes and number 2 onwards gets the later ones.
        const std::vector<std::uint8_t>& bytes = record && reads_++ >= first_reads_ ? after_ : before_;
        return MemorySource(bytes).Read(offset, data, count);
    }

private:
    std::vector<std::uint8_t> before_;
    std::vector<std::uint8_t> after_;
    int first_reads_;
    // Mutable because Read is const. The counter has no lock, so this source suits a conversion on
    // one thread only.
    mutable int reads_ = 0;
};

TEST(BinaryToListing, RecordsChangedAfterTheLookForFaultsAreAStreamReadError) {
    const IplFile file = WellFormed({SampleInst(), SampleInst()}, {SampleCar()});
    const std::vector<std::uint8_t> bytes = file.Bytes();
    std::vector<TCarRecord> nan_car(1, SampleCar());
    nan_car[0].Angle = 0x7F800001u;
    const std::vector<std::uint8_t> with_nan = WellFormed({SampleInst(), SampleInst()}, nan_car).Bytes();
    const struct {
        const char* name;
        std::vector<std::uint8_t> after;
        const char* error;
    } rows[] = {
        {"unchanged", bytes, ""},
        {"a car became a signalling NaN", with_nan, "Stream read error"},
        {"cut in the second instance", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100),
         "Stream read error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // One block on one thread: the instances and the cars are read once
        // each to look for faults, then again to list them.
        const ChangingSource source(bytes, row.after, 2);
        Collect out;
        std::string error;
        try {
            // A block of 1000 records holds either section whole, which gives one read for each
            // section and pass. Smaller blocks would need more reads, and the switch after two
            // would then fall within the search for faults.
            EXPECT_EQ(BinaryToListingText(source, false, out, {}, {1000, 1}), BinaryVerdict::Accepted);
        } catch (const Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, row.error);
        if (error.empty()) {
            EXPECT_EQ(out.text, std::string("inst\r\n") + testing::kSampleInstLine + "\r\n" +
                                    testing::kSampleInstLine + "\r\nend\r\ncars\r\n" +
                                    testing::kSampleCarLine + "\r\nend\r\n");
        }
    }
}

// ---------------------------------------------------------------- options

// Both ways of listing, with the options: the lines, and the text that
// Save writes of them.
LineVector ListedWith(const std::vector<std::uint8_t>& bytes, const ListingOptions& options) {
    // The line form gives the expected text, and the text form must match it both with the default
    // blocks and with one record per block on three threads.
    Lines header;
    Lines listing;
    EXPECT_EQ(BinaryToListing(bytes, header, listing, options), BinaryVerdict::Accepted);
    std::string joined;
    for (const auto& line : listing.to_vector()) joined += line + "\r\n";
    for (const ListingBlocks& shape : {ListingBlocks{}, ListingBlocks{1, 3}}) {
        Collect out;
        EXPECT_EQ(BinaryToListingText(bytes, false, out, options, shape), BinaryVerdict::Accepted);
        EXPECT_EQ(out.text, joined);
    }
    return listing.to_vector();
}

TEST(BinaryToListing, ModelNamesFromTheTable) {
    // The position in the table is the model ID. The empty and the 5000-character names are
    // entries that exist but cannot be used, and ID 4 is the first past the end; all of these fall
    // back to "dummy".
    const std::vector<std::string> names = {"zero", "", "bench", std::string(5000, 'n')};
    const struct {
        const char* name;
        std::uint32_t id;
        const char* field1;
    } rows[] = {
        {"a name", 2, "bench"},
        {"the first ID", 0, "zero"},
        {"an empty name", 1, "dummy"},
        {"past the table's end", 4, "dummy"},
        {"far past it", 0xFFFFFFFFu, "dummy"},
        {"a name longer than a line", 3, "dummy"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TInstRecord inst = SampleInst();
        inst.ModelId = row.id;
        ListingOptions options;
        options.model_names = names;
        const LineVector listing = ListedWith(WellFormed({inst}, {SampleCar()}).Bytes(), options);
        ASSERT_EQ(listing.size(), 6u);
        std::string expected = testing::kSampleInstLine;
        // The first ", 0," in the sample line is the interior after the model name, so the
        // replacement covers exactly the ID and the name: "3000, dummy" becomes "2, bench" and the
        // rest stays.
        expected.replace(0, expected.find(", 0,"), std::to_string(row.id) + ", " + row.field1);
        EXPECT_EQ(listing[1], expected);
        // Car lines have no model name.
        EXPECT_EQ(listing[4], testing::kSampleCarLine);
    }
}

TEST(BinaryToListing, ExactRealsReadBackAndKeepTheListingsTextWhereItDoes) {
    TInstRecord inst = SampleInst();  // 0.70710677 needs more than 5 decimals
    TCarRecord car = SampleCar();
    // The value is about 1.4E-45, which five decimals would show as zero. One digit is enough to
    // read it back, hence 1E-0045.
    car.PosZ = 0x00000001u;  // the least subnormal: exponent form
    // Listed times -100, as -12.3456; the two decimals of the plain listing would lose the last
    // digits.
    car.Angle = Bits(0.123456f);
    ListingOptions exact;
    exact.exact_reals = true;
    const auto bytes = WellFormed({inst}, {car}).Bytes();
    EXPECT_EQ(ListedWith(bytes, exact),
              (LineVector{"inst",
                          "3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70710677, 0.70710677, -1",
                          "end", "cars",
                          "100.00000, -200.50000, 1E-0045, -12.3456, 400, -1, -1, 0, 0, 0, -1, -1", "end"}));
    // Without the option, the listing as ever.
    EXPECT_EQ(ListedWith(bytes, {}), Convert(bytes).listing);
    // The same 0.70710677 is back to 0.70711 here, so exact reals change nothing for a caller who
    // does not ask for them.
    EXPECT_EQ(Convert(bytes).listing[1], testing::kSampleInstLine);
}

}  // namespace
}  // namespace velmora
