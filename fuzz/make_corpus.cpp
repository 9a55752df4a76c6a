// Writes the fuzz targets' seed corpus: small valid files and the edge cases
// of the formats, each built here byte by byte.
//
//   velmora_make_corpus fuzz/corpus
//
// makes fuzz/corpus/{binary_to_listing,listing_to_binary,text_rules,img_directory,game_files,archive_model,edits,script_objects}/.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ipl/binary_format.h"
#include "support/img_builder.h"
#include "support/ipl_file.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;

using testing::Bits;

// One corpus file: the name becomes its file name, so it must be unique within its set, or the
// later seed overwrites the earlier. The bytes may hold NULs.
struct Seed {
    std::string name;
    std::string bytes;
};

// Takes the header as given, so its counts and offsets may contradict the records that follow.
// Seeds with a wrong header are built through this one, the consistent ones through Written.
std::string File(const TIplHeader& header, const std::vector<TInstRecord>& insts,
                 const std::vector<TCarRecord>& cars, const std::string& trailer = "") {
    return testing::IplFile{header, insts, cars, trailer}.ByteString();
}

std::string Written(const std::vector<TInstRecord>& insts, const std::vector<TCarRecord>& cars) {
    return testing::WellFormed(insts, cars).ByteString();
}

// The plain records that the seeds below copy and then change field by field, so a seed differs
// from a good file only in what it is about.
const TInstRecord kInst = testing::SampleInst();
const TCarRecord kCar = testing::SampleCar();

std::vector<Seed> BinarySeeds() {
    std::vector<Seed> s;
    s.push_back({"empty", ""});
    s.push_back({"three-bytes", "bnr"});
    s.push_back({"magic-only", "bnry"});
    // 4 bytes of magic and 72 zeros make 76, the full header size, so this seed and the next
    // differ from a header in their magic and not by being too short.
    s.push_back({"capital-magic", "BNRY" + std::string(72, '\0')});
    s.push_back({"bnrz", "bnrz" + std::string(72, '\0')});
    s.push_back({"no-records", Written({}, {})});
    s.push_back({"two-inst-one-car", Written({kInst, kInst}, {kCar})});
    // Ends 50 bytes into the 76-byte header.
    s.push_back({"cut-header", Written({}, {}).substr(0, 50)});
    // 76 bytes of header, 40 of the one instance and 20 of the car: the cut falls inside the car
    // record, after a complete instance.
    s.push_back({"cut-record", Written({kInst}, {kCar}).substr(0, 76 + 40 + 20)});

    // The counts agree with the records, but one offset lies past the end of this small file and
    // the other is negative. The trailer adds bytes that belong to no record.
    TIplHeader wrong_offsets = MakeHeader(1, 1);
    wrong_offsets.offii = 1000;
    wrong_offsets.offpc = -7;
    wrong_offsets.nou1 = -1;
    s.push_back({"wrong-offsets", File(wrong_offsets, {kInst}, {kCar}, "trailer bytes")});
    s.push_back({"noii-minus-one", File(MakeHeader(-1, 1), {}, {kCar})});
    // The largest signed 32-bit counts, with only 24 bytes behind the header, less than one
    // 40-byte instance. 2147483647 * 40 is 85899345880, which no longer fits in 32 bits, so size
    // arithmetic has to be wider.
    s.push_back({"huge-count", File(MakeHeader(2147483647, 2147483647), {}, {}).append(24, '\x7f')});

    TCarRecord signalling = kCar;
    // All exponent bits set, the top fraction bit clear and the fraction not zero: a signalling
    // NaN. It is stored as an integer pattern, because passing it through a float could turn it
    // into a quiet one. Two ordinary cars come before it, so the trouble starts only at the third.
    signalling.Angle = 0x7F800001u;
    s.push_back({"signalling-nan-third-car", Written({kInst}, {kCar, kCar, signalling})});

    TInstRecord specials = kInst;
    specials.PosX = 0x7FC00000u;               // quiet NaN
    specials.PosY = 0xFF800000u;               // -Inf
    specials.PosZ = Bits(0x1p120f);            // exponent form
    specials.RotX = 0x7B7FFFFFu;               // largest fixed-form value
    specials.RotY = 0x80000000u;               // -0
    specials.RotZ = Bits(0.015625f);           // a half at the sixth decimal
    // At five decimals this rounds up to 10.00000, which carries through every nine and adds a
    // digit before the point.
    specials.RotW = Bits(9.999996185302734375f);
    specials.ModelId = 0xFFFFFFFFu;            // written 4294967295
    // Only the top bit is set: 2147483648 unsigned, -2147483648 as a signed number.
    specials.Interior = 0x80000000u;
    TCarRecord car_specials = kCar;
    car_specials.PosX = 0x7F7FFFFFu;           // largest single
    // The largest single with the sign bit set, so the text gets a minus on top of its longest
    // whole part.
    car_specials.PosY = 0xFF7FFFFFu;
    car_specials.Angle = Bits(1.4e34f);
    car_specials.ForceSpawn = 0xFFFFFFFFu;
    // As signed numbers this is -2 and the field above is -1, so the two tell a special case for
    // -1 from a general signed reading.
    car_specials.Misc1 = 0xFFFFFFFEu;
    s.push_back({"special-values", Written({specials}, {car_specials})});

    TInstRecord representable = kInst;
    // The largest value that a signed 32-bit integer holds, unlike the 4294967295 in the seed
    // above.
    representable.ModelId = 2147483647;
    representable.PosX = Bits(-3.0e38f);
    representable.PosY = Bits(1e-40f);  // subnormal
    TCarRecord angle = kCar;
    angle.Angle = Bits(0.03125f);
    TCarRecord zero_angle = kCar;
    // The pattern of -0, which differs from 0 in the sign bit alone.
    zero_angle.Angle = 0x80000000u;
    s.push_back({"round-trips", Written({representable}, {angle, zero_angle})});
    return s;
}

// A complete instance line has eleven fields. It carries no line break, so that seeds can join it
// with CR LF, LF or a lone CR.
const std::string kInstLine = "1234, dummy, 0, 1.50000, 2.00000, 3.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1";
// A complete car line has twelve fields; the fourth is the angle, written with two decimals.
const std::string kCarLine = "10.00000, 20.00000, 30.00000, -50.00, 400, -1, -1, 0, 0, 0, -1, -1";

// Puts a break after the last line too. Seeds that need a last line without a break are written
// out by hand.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

std::vector<Seed> TextSeeds() {
    std::vector<Seed> s;
    s.push_back({"empty", ""});
    s.push_back({"no-records", Crlf({"inst", "end", "cars", "end"})});
    s.push_back({"one-each", Crlf({"inst", kInstLine, "end", "cars", kCarLine, "end"})});
    // All three kinds of break in one text. In "end\n\rcars" the LF and the CR are two breaks, not
    // a pair, so an empty line stands between the sections. The last "end" has no break after it.
    s.push_back({"lf-and-cr", "inst\n" + kInstLine + "\rend\n\rcars\r" + kCarLine + "\nend"});
    s.push_back({"no-cars", Crlf({"inst", kInstLine, "end"})});
    s.push_back({"cars-without-end", Crlf({"inst", "end", "cars", kCarLine})});
    // Markers match the whole line exactly: a trailing space, a leading space or capitals make an
    // ordinary line, which leaves only the two "end" lines.
    s.push_back({"not-markers", Crlf({"inst ", "end", " cars", "CARS", "end"})});
    s.push_back({"two-inst", Crlf({"inst", "garbage", "inst", kInstLine, "end", "cars", "end"})});
    s.push_back({"out-of-order", Crlf({"end", "inst", "cars", "end", "cars"})});
    s.push_back({"extra-section", Crlf({"inst", kInstLine, "end", "path", "1, 2", "end", "cars", "end"})});
    // Blank lines between the markers count as records and are not skipped.
    s.push_back({"blank-lines", Crlf({"inst", "", "end", "cars", "   ", "end"})});
    s.push_back({"short-lines", Crlf({"inst", "1, dummy", "end", "cars", "1, 2", "end"})});
    // Numbers at the edges of the rules: 1e-50 is below the smallest single, 1e39 and 4e40 are
    // above the largest, 2147483648 is one past the signed 32-bit range, and the bare ", ," gives
    // an empty field.
    s.push_back({"bad-numbers",
                 Crlf({"inst", "$FFFFFFFF, \"my model\", 0x1f, 1e-50, 1E, 1e-, ,5, 5., -0, 0, 2147483648",
                       "end", "cars", "1e39, 0, 0, 4e40, 4294967295, -1, -1, 0, 0, 0, -1, -1", "end"})});
    // Thirteen fields, one more than a car line needs.
    s.push_back({"angle-limit", Crlf({"inst", "end", "cars", "0, 0, 0, 3e40, 1, 2, 3, 4, 5, 6, 7, 8, 9", "end"})});
    // The length is given because the literal holds a NUL, where a plain conversion to a string
    // would stop. The text ends at that NUL, so "cars" is the last line and its "end" is lost.
    s.push_back({"nul-inside", std::string("inst\r\nend\r\ncars\0\r\nend\r\n", 23)});
    // 5000 digits pass the limit of 4096 bytes for a line, while the number of lines must still
    // follow the breaks.
    s.push_back({"long-line", "inst\r\n" + std::string(5000, '7') + "\r\nend\r\ncars\r\nend\r\n"});
    // Tabs separate fields just as spaces do, and a doubled quote inside quotes stands for one, so
    // the second field is: a "b" c. The "extra" at the end is a twelfth field.
    s.push_back({"tabs-and-quotes", "inst\r\n1\t\"a \"\"b\"\" c\"\t0\t1.5\t2\t3\t4\t5\t6\t7\t-1, extra\r\nend\r\ncars\r\nend\r\n"});
    // A binary file chosen in place of a text file.
    s.push_back({"binary-file", Written({kInst}, {kCar})});
    // The bytes next to each class the rules look at: "/" and ":" beside the
    // digits, "@", "[", "`" and "{" beside the letters, "*" beside the signs,
    // and quoted fields with and without doubled marks.
    s.push_back({"neighbour-bytes",
                 Crlf({"inst", "3000, dummy, 0, 1:5, 2, 3, 0, 0, 0, 1, -1",
                       "3000, dummy, 0, 1, 2/5, 3, 0, 0, 0, 1, -1",
                       "$BB@, dummy, 0, 1, 2, 3, 0, 0, 0, 1, -1",
                       "$bb`, dummy, 0, 1, 2, 3, 0, 0, 0, 1, -1",
                       "x[, dummy, 0, 1, 2, 3, 0, 0, 0, 1, ${",
                       "3000, dummy, 0, 1D5, 2, 3, 0, 0, 0, 1, *1", "end", "cars",
                       "10, 20, 30, -50:, 400, -1, -1, 0, 0, 0, -1, -1", "end"})});
    // Quotes keep a comma or spaces inside one field, as in "1,5" and " 2.5 ". The angle, with its
    // doubled quote, reads as -50 followed by a quote mark, which is not a number.
    s.push_back({"quoted-fields",
                 Crlf({"inst", "3000, \"my \"\"model\"\"\", \"0\", \"1,5\", \" 2.5 \", 3, 0, 0, 0, 1, \"-1\"",
                       "end", "cars", "\"10\", 20, 30, \"-50\"\"\", 400, -1, -1, 0, 0, 0, -1, -1", "end"})});
    // $190 is hexadecimal for 400, so both lines hold the same number there, in two spellings.
    s.push_back({"angle-beside-a-tie",
                 Crlf({"inst", "end", "cars",
                       "10, 20, 30, 3.234804607927799225, $190, -1, -1, 0, 0, 0, -1, -1",
                       "10, 20, 30, 0.3871086426079273224E1, 400, -1, -1, 0, 0, 0, -1, -1", "end"})});
    return s;
}

// The target reads each line three ways, as fields, as an integer and as a real, so one list
// serves all three, and a line that is wrong for one reader may be right for another.
std::vector<Seed> LineSeeds() {
    const std::vector<std::string> lines = {
        "12, dummy, 0", "1234, my model, 0", "12 dummy 0", "a,,b", "a, ,b", "a,", "a, ", ",a", ",,",
        "   ", "ab\"cd\"", "\"my model\", 0", "\"ab\"cd", "\"\"", "\"a\"\"b", "\tx\ty", "42", "  42",
        "+42", "0042", "-0", "2147483647", "-2147483648", "2147483648", "-2147483649", "4294967295",
        "$1F", "0x1f", "X1F", "+$1f", "-$10", "$FFFFFFFF", "-$FFFFFFFF", "$80000000",
        "$000000000FFFFFFFF", "$100000000", "42 ", "- 5", "1.0", "--5", "$", "0x", "1,5", " -0,25 ",
        ",5", "5,", ",", "-,", "1E3", "1e+3", "2,5E-1", "1E", "1e-", "3,4E+0038", "1E499", "1E500",
        "1E-4999", "1E4999", "1E5000", "1.5", "1 000,5", "Nan", "+Inf", "E5", "-",
        "1234567890123456789", "0.000000000000000000001", "99999999999999999999e-20",
        "1,50000", "-157.08", " 1.3E+0036", "1329227916556753359000000000000000000.00000",
        // The bytes next to each class the rules look at.
        "1:5", "1/5", "/,5", "1,5:", "1E:", "1E/1", "1D5", "1d5", "1F5", "*1", "1E*1", "$1@",
        "$1`", "$FG", "$1g", "$1:", "$/1", "w10", "Y10", "@a`A[", "{a[A", "a!b+c-d;e", "!x#, \"a\"",
        "3.234804607927799225", "813.6232852935791016"};
    std::vector<Seed> s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        char name[16];
        // Named by position, since many of the lines hold bytes that do not suit a file name, such
        // as "/" and quotes. A line put in the middle renames all the seeds after it; one added at
        // the end does not.
        std::snprintf(name, sizeof name, "line-%02zu", i);
        s.push_back({name, lines[i]});
    }
    return s;
}

// IMG archives of one directory sector and at most one data sector, so each
// stays within the fuzz runs' 4096 bytes: entries past the end stand in for data.
std::vector<Seed> ArchiveSeeds() {
    using velmora::testing::ImgBuilder;
    // Adds an entry without data, then overwrites its place and size, so the directory points at
    // sectors that the archive need not hold. Last() is the entry just added, so the order
    // matters.
    auto far = [](ImgBuilder& img, const std::string& name, std::uint32_t offset, std::uint16_t size) {
        img.Add(name, "");
        img.Last().offset = offset;
        img.Last().size = size;
    };
    std::vector<Seed> s;
    // Also the base for the cut, huge-count and version-1 seeds below, which copy it and change
    // one value each.
    ImgBuilder two;
    two.Add("lae2_stream3.ipl", "bnry");
    far(two, "model.dff", 2, 3);
    s.push_back({"two-entries", two.Bytes()});

    ImgBuilder second;
    // 19 bytes: the 16 of the name, the NUL that ends it, and two junk bytes behind it. The length
    // is given so that the literal is not cut at the NUL.
    second.Add(std::string("junk_stream0.ipl\0\xFF\x01", 19), "bnry");
    // The two size fields disagree, 1 against 7, so it shows which of them a reader goes by.
    second.Last().second_size = 1;
    second.Last().size = 7;
    s.push_back({"second-size-and-junk-name", second.Bytes()});

    ImgBuilder names;
    // Names that differ only in case, that climb out of a folder, that look like a drive, or that
    // hold a tab. The last one is 24 characters long and fills the name field, leaving no room for
    // a NUL.
    for (const char* name : {"a.ipl", "A.IPL", "../x.ipl", "..", ".", "c:x", "a\tb", "twenty_four_characters.a"})
        far(names, name, 1, 0);
    names.Add("", "");
    s.push_back({"names", names.Bytes()});

    ImgBuilder overlap;
    overlap.Add("a.ipl", "");
    // Sector 0 holds the archive's own header and directory, so this entry's data would be the
    // directory itself.
    overlap.Last().offset = 0;
    overlap.Last().size = 1;
    s.push_back({"overlaps-directory", overlap.Bytes()});

    ImgBuilder cut = two;
    // 8 bytes of header, one whole 32-byte entry and 5 bytes of the second: 45 bytes in all.
    cut.cut_at = 8 + 32 + 5;
    s.push_back({"cut-directory", cut.Bytes()});
    ImgBuilder huge = two;
    // 4294967295 entries of 32 bytes come to about 137 GB. The product does not fit in 32 bits,
    // and the archive has only two entries.
    huge.count = 0xFFFFFFFFu;
    s.push_back({"huge-count", huge.Bytes()});
    ImgBuilder version1 = two;
    version1.magic = "VER1";
    s.push_back({"version-1", version1.Bytes()});
    s.push_back({"empty-directory", ImgBuilder().Bytes()});
    return s;
}

// Lists, IDE files and number fields as the game reads them; the first line
// of each is also read as one number.
std::vector<Seed> GameSeeds() {
    std::vector<Seed> s;
    s.push_back({"numbers", "11025.2\n-1105.25.2\n+5\n 7\n1e3\n0x10\n.5\n-\n"});
    s.push_back({"real-exponent", "-3E-2, 1e, 1e+, 1e39, 4294967295\n"});
    s.push_back({"default-dat", "# default\r\nIDE DATA\\DEFAULT.IDE\r\nIMG MODELS\\CUTSCENE.IMG\r\n"
                                "COLFILE 0 MODELS\\COLL\\WEAPONS.COL\r\nSPLASH LOADSC0\r\nEXIT\r\n"});
    // Opens with the UTF-8 byte order mark, directly before the first keyword. Keywords come in
    // both cases, and the bare "IDE" and "COLFILE 0" lack their path.
    s.push_back({"gta-dat", "\xEF\xBB\xBFide data\\maps\\la\\lan.ide\nIPL DATA\\MAPS\\LA\\LAE2.IPL\n"
                            "IDE\nCOLFILE 0\ntexdiction models\\misc.txd\n"});
    // Objects with five fields and with six, and timed objects in both lengths as well. One id has
    // a fraction, 1003 is used twice, and the last section, "peds", has no "end".
    s.push_back({"ide-forms",
                 "objs\r\n1000, pier, lae2, 300, 0\r\n1001, old, lae2, 1, 300, 0\r\n"
                 "1002, near, lae2, 2, 0\r\n11025.2, bad, lae2, 300, 0\r\n20000, far, t, 1, 0\r\nend\r\n"
                 "tobj\r\n1003, lamp, lae2, 300, 0, 20, 6\r\n1003, lamp, lae2, 1, 300, 0, 20, 6\r\nend\r\n"
                 "anim\r\n1004, door, lae2, door_anim, 300, 0\r\nend\r\n"
                 "txdp\r\n1000, pier\r\nend\r\n"
                 "peds\r\n7, male01, male01, CIVMALE, 1FFF\r\n"});
    // Lines with fewer fields than their section needs, one of nothing but commas, and an "END" in
    // capitals.
    s.push_back({"ide-short-lines", "cars\n400\n401, x\nEND\nhier\n,,,\n-5 m\n"});
    return s;
}

// Choices for fuzz_archive_model: each byte steers the archive and the puts.
std::vector<Seed> ModelSeeds() {
    std::vector<Seed> s;
    // The explicit length, 35, is needed because the bytes include NULs; it must be changed
    // together with the literal.
    s.push_back({"three-entries-two-puts", std::string("\x03\x00\x06\x00\x01\x00\x00\x01\x02\x00\x01\x00"
                                                        "\x02\x00\x00\x03\x00\x01\x00\x04\x00\x01\x00\x02\x00\x01"
                                                        "\x00\x03\x00\x05\x00\x01\x01\x03\x00",
                                                        35)});
    s.push_back({"many", std::string(256, '\x05')});
    // The literal is split after \x00 because "a" is a hexadecimal digit and would otherwise be
    // read as part of the escape. 4 + 62 bytes give the 66.
    s.push_back({"mixed", std::string("\x08\x00\x0c\x00" "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 66)});
    return s;
}

// Choices for fuzz_edits: each byte steers the folder and the edits on it.
std::vector<Seed> EditSeeds() {
    std::vector<Seed> s;
    // 14 + 12 bytes make the 26 given as the length; the zeros among them rule out a plain
    // literal.
    s.push_back({"three-texts-streams", std::string("\x02\x00\x03\x00\x05\x00\x01\x00\x01\x00\x02\x00\x03\x00"
                                                     "\x03\x00\x04\x00\x02\x00\x01\x00\x00\x00\x02\x00",
                                                     26)});
    s.push_back({"many", std::string(256, '\x07')});
    s.push_back({"mixed", std::string("\x01\x00\x03\x00" "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 66)});
    return s;
}

// Map scripts as mappers write them: a .map, Pawn with comments, tags and
// named arguments, the removals, and lines that look like objects but fail.
std::vector<Seed> ScriptSeeds() {
    std::vector<Seed> s;
    // The second object has its attributes out of order, in both kinds of quotes, with spaces
    // around "=", over two lines and with a closing tag. The vehicle is an element of another
    // kind.
    s.push_back({"map", "<?xml version=\"1.0\"?>\n<map edf:definitions=\"editor_main\">\n"
                        "  <!-- a pier -->\n"
                        "  <object id=\"pier (lae2.ipl:3)\" model=\"4012\" interior=\"0\" dimension=\"0\""
                        " posX=\"1.5\" posY=\"-2\" posZ=\"3\" rotX=\"90\" rotY=\"0\" rotZ=\"-0\" />\n"
                        "  <object rotZ='45' posZ = \"3\"\n   posY='2' model=\"7\" posX=\"1e2\"></object>\n"
                        "  <removeWorldObject model=\"4012\" lodModel=\"4010\" radius=\"0.25\" interior=\"-1\""
                        " posX=\"1\" posY=\"2\" posZ=\"3\" />\n"
                        "  <vehicle model=\"411\" />\n</map>\n"});
    // The first object writes 1,5 with a comma, and the text then stops inside a second one, in
    // the middle of an unquoted attribute.
    s.push_back({"map-broken", "<map>\n<object model=\"7\" posX=\"1,5\" posY=\"2\" posZ=\"3\" />\n<object model=7"});
    // Two of the CreateObject calls stand inside comments, one of which runs over a line break, so
    // lines must be counted there too. The rest cover a Float: tag, arguments given by name, and
    // arrays in braces, whose commas do not separate arguments.
    s.push_back({"pawn", "public OnGameModeInit()\r\n{\r\n"
                         "\tCreateObject(1337, Float:1.5, -2.0, 3.0, 0.0, 0.0, 90.0); // CreateObject(1)\r\n"
                         "\t/* CreateObject(\r\n 1) */ tmp = CreateDynamicObject(1337, 1, 2, 3, 0, 0, 0, -1, 5);\r\n"
                         "\tCreateDynamicObject(1, 1, 2, 3, 0, 0, 0, .interiorid = 7, .priority = 1);\r\n"
                         "\tCreateDynamicObjectEx(1337, 1, 2, 3, 0, 0, 0, 300.0, 300.0, {-1}, { 9, 10 });\r\n"
                         "\treturn 1;\r\n}\r\n"});
    // The two kinds of removal, with different argument orders, and "--" comments after a call and
    // in front of one.
    s.push_back({"removals", "RemoveBuildingForPlayer(playerid, -1, 1, 2, 3, 300.0);\n"
                             "removeWorldModel(1337, 10, 1, 2, 3, 0) -- Lua\n-- removeWorldModel(1)\n"});
    // Three ways to fail: too few arguments, a call that is not closed before the next begins, and
    // a name where the model number belongs.
    s.push_back({"pawn-broken", "CreateObject(1337, 1.0, 2.0);\nCreateObject(1, 2, 3,\nCreateObject(MY_MODEL, 1, 2, 3, 0, 0, 0);\n"});
    return s;
}

// Binary mode keeps LF, CR LF and NUL as they are; text mode on Windows would turn LF into CR LF
// and spoil the seeds about breaks. A file of the same name is replaced, but files left by seeds
// since renamed or removed stay in the folder.
void WriteAll(const fs::path& dir, const std::vector<Seed>& seeds) {
    fs::create_directories(dir);
    for (const auto& seed : seeds) std::ofstream(dir / seed.name, std::ios::binary) << seed.bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_make_corpus DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Each folder is named after its target without "fuzz_", so a renamed target needs its folder
    // renamed here as well.
    WriteAll(root / "binary_to_listing", BinarySeeds());
    WriteAll(root / "listing_to_binary", TextSeeds());
    WriteAll(root / "text_rules", LineSeeds());
    WriteAll(root / "img_directory", ArchiveSeeds());
    WriteAll(root / "game_files", GameSeeds());
    WriteAll(root / "archive_model", ModelSeeds());
    WriteAll(root / "script_objects", ScriptSeeds());
    WriteAll(root / "edits", EditSeeds());
    return 0;
}
