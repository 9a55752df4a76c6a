// The game room's readers on arbitrary text: the game's number reading
// against the C library, and the .dat and IDE readers against small models
// written here from their rules (a second reading, kept apart from the
// shipped code, so a fault shared by the code and its helpers still shows).
//
// The input is one text. Its first line is also read as one number field.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "fuzz_checks.h"
#include "game/dat_list.h"
#include "game/ide_file.h"
#include "game/limits.h"
#include "ipl/scan_number.h"

namespace velmora::fuzz {
namespace {

// Bytes 1 to 32 count as blank, so control characters are trimmed and split on like a space. NUL
// is not blank, nor is a byte from 0x80 up, whatever the sign of char.
bool Blank(char c) { return static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32; }
// Narrower than Blank: the six characters that the C library's number readers skip before a
// number.
bool Space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Folds ASCII letters only, apart from any locale; bytes above 127 compare as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// --- "%d" and "%f" against the C library --------------------------------

void CheckInteger(std::string_view field) {
    // The caller cuts the field at its first NUL, so the C string made below ends where the field
    // does and both lengths can be compared.
    const Scanned<std::int32_t> scanned = ScanInteger(field);
    // strtoll reads exactly the "%d" grammar; its clamping past 64 bits is
    // the only place where it says less than the 32-bit wrap.
    const std::string copy(field);
    // strtoll sets errno on a range error but never clears it, so an old ERANGE would be taken for
    // this number's.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    const auto used = static_cast<std::size_t>(end - copy.c_str());
    // With no digits strtoll sets end back to the start, even after blanks or a sign: " +" uses 0
    // bytes, not 2.
    if (used == 0) {
        Check(!scanned.read && scanned.value == 0, "no integer where the C library reads none", field);
        return;
    }
    Check(scanned.read && scanned.used == used, "the integer's length as the C library's", field);
    // The clamped value has lost the low bits, so only the flag is compared here.
    if (errno == ERANGE) {
        Check(scanned.out_of_range, "an integer past 64 bits is out of range", field);
        return;
    }
    // The cast through unsigned keeps the low 32 bits: 4294967297 must read as 1 and 2147483648 as
    // -2147483648, both flagged out of range.
    Check(scanned.value == static_cast<std::int32_t>(static_cast<std::uint32_t>(value)),
          "the integer wraps at 32 bits", field);
    Check(scanned.out_of_range == (value < INT32_MIN || value > INT32_MAX),
          "out of range exactly past 32 bits", field);
}

// The "%f" grammar without hexadecimal, infinities and NaNs: how many bytes
// it takes from the field, 0 for none.
std::size_t RealLength(std::string_view f) {
    std::size_t i = 0;
    while (i < f.size() && Space(f[i])) ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < f.size() && Digit(f[i])) ++i, ++digits;
    // A dot is taken only with a digit on at least one side: "5." and ".5" take two bytes each,
    // "." takes none.
    if (i < f.size() && f[i] == '.') {
        std::size_t j = i + 1, fraction = 0;
        while (j < f.size() && Digit(f[j])) ++j, ++fraction;
        if (digits + fraction > 0) i = j;
        digits += fraction;
    }
    // Blanks and a sign may have moved i already, but without a digit nothing counts as read.
    if (digits == 0) return 0;
    if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
        // Looks ahead with j, so an exponent without digits is left in the field: "1.5e+" takes 3
        // bytes, "1.5e+2" takes 6.
        std::size_t j = i + 1;
        if (j < f.size() && (f[j] == '+' || f[j] == '-')) ++j;
        const std::size_t start = j;
        while (j < f.size() && Digit(f[j])) ++j;
        if (j > start) i = j;
    }
    return i;
}

void CheckReal(std::string_view field) {
    const Scanned<float> scanned = ScanReal(field);
    const std::size_t length = RealLength(field);
    if (length == 0) {
        Check(!scanned.read && scanned.value == 0, "no real where the grammar has none", field);
        return;
    }
    Check(scanned.read && scanned.used == length, "the real's length as the grammar's", field);
    // The C library's reading of the same digits, rounded once to a single;
    // ours rounds through the x87 reading, which may differ by one unit.
    const std::string digits(field.substr(0, length));
    // Only the measured bytes are handed over. From the whole of "0x1p3" strtof would read
    // hexadecimal 8; cut to length 1 it reads 0, as the grammar does.
    const float library = std::strtof(digits.c_str(), nullptr);
    if (std::isinf(library) || std::isinf(scanned.value)) {
        const bool near_largest =
            std::fabs(library) >= std::nextafter(std::numeric_limits<float>::max(), 0.0f) ||
            std::fabs(scanned.value) >= std::nextafter(std::numeric_limits<float>::max(), 0.0f);
        Check(near_largest, "infinite only at the end of the singles", field);
        // The flag is held to our own value, not the library's, since the two roundings may fall
        // on different sides of the overflow limit.
        Check(scanned.out_of_range == std::isinf(scanned.value), "infinite is out of range", field);
        return;
    }
    // Underflow is not out of range: "1e-50" becomes zero and must not be flagged.
    Check(!scanned.out_of_range, "a finite single is in range", field);
    // Compared apart from the value because -0 equals 0: "-0" must keep its sign.
    Check(std::signbit(library) == std::signbit(scanned.value), "the sign as the C library's", field);
    // nextafter steps from the library's value to its neighbour towards ours, so only the same
    // single or an adjacent one passes.
    const bool same = scanned.value == library || std::nextafter(library, scanned.value) == scanned.value;
    Check(same, "the real within one unit of the C library's", field);
}

// --- the text's lines, as the game's reader gives them ---------------------

struct ModelLine {
    // Counted from 1 over all lines, skipped ones included, because findings and definitions are
    // matched by it.
    std::int64_t number;
    std::string text;
};

std::vector<ModelLine> ModelLines(std::string_view text) {
    // Text from the first NUL on is ignored; without one, find gives npos and the whole text
    // stays.
    text = text.substr(0, text.find('\0'));
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<ModelLine> lines;
    std::int64_t number = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // A line ends at CR LF, a lone CR or a lone LF, each counted once, while LF CR makes two
        // ends. An empty line still consumes its ending, so the loop moves on each round.
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        std::string_view raw = text.substr(i, end - i);
        i = end;
        if (i < text.size() && text[i] == '\r') ++i;
        if (end < text.size() && text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
        else if (end < text.size() && text[end] == '\n') ++i;
        // Counted before the skip below: "a", an empty line, "#x" and "b" give a as 1 and b as 4.
        ++number;
        while (!raw.empty() && Blank(raw.front())) raw.remove_prefix(1);
        while (!raw.empty() && Blank(raw.back())) raw.remove_suffix(1);
        // A '#' starts a comment only as the first character left after trimming; later in the
        // line it is ordinary text.
        if (raw.empty() || raw.front() == '#') continue;
        lines.push_back({number, std::string(raw)});
    }
    return lines;
}

// A run of commas and blanks is one separator, so no field is ever empty: "1, ,a" gives "1" and
// "a".
std::vector<std::string> ModelFields(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ',' || Blank(c)) {
            if (!field.empty()) fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}

// --- .dat lists ------------------------------------------------------------

void CheckDat(std::string_view text) {
    std::vector<check::Finding> findings;
    const std::vector<game::DatLine> lines = game::ReadDatList("gta.dat", text, findings);
    // next and said only move forward through the reader's lines and findings, so order is checked
    // as well as content, and both must reach the end.
    std::size_t next = 0;
    std::size_t said = 0;
    for (const ModelLine& line : ModelLines(text)) {
        // Only a blank ends the keyword, not a comma: "IDE,x" is one unknown word and is skipped.
        std::size_t k = 0;
        while (k < line.text.size() && !Blank(line.text[k])) ++k;
        const std::string keyword = line.text.substr(0, k);
        std::optional<game::ListedKind> kind;
        for (const char* word : {"COLFILE", "TEXDICTION", "MODELFILE", "HIERFILE"})
            if (SameWord(keyword, word)) kind = game::ListedKind::Other;
        if (SameWord(keyword, "IDE")) kind = game::ListedKind::Ide;
        if (SameWord(keyword, "IPL")) kind = game::ListedKind::TextIpl;
        if (SameWord(keyword, "IMG")) kind = game::ListedKind::Archive;
        if (!kind) continue;
        std::string_view path = std::string_view(line.text).substr(k);
        const auto skip_blanks = [&] {
            while (!path.empty() && Blank(path.front())) path.remove_prefix(1);
        };
        skip_blanks();
        // COLFILE has one more word before its path: "COLFILE 0 a.col" gives "a.col", and "COLFILE
        // 0" has no path. Blanks inside a path stay.
        if (SameWord(keyword, "COLFILE")) {
            while (!path.empty() && !Blank(path.front())) path.remove_prefix(1);
            skip_blanks();
        }
        if (path.empty()) {
            Check(said < findings.size() && findings[said].number == line.number,
                  "a list line without a path is said at its line", line.text);
            ++said;
            continue;
        }
        Check(next < lines.size(), "every file line is read", line.text);
        const game::DatLine& read = lines[next++];
        Check(read.line == line.number && read.kind == *kind && read.path == path &&
                  read.keyword == keyword,
              "a file line as the rules read it", line.text);
    }
    Check(next == lines.size(), "no file line beyond the rules'", text);
    Check(said == findings.size(), "no finding beyond the lines without a path", text);
}

// --- IDE files -------------------------------------------------------------

struct ModelDefinition {
    std::int32_t id;
    std::string name;
    std::int64_t line;
};

std::vector<ModelDefinition> ModelIde(std::string_view text, std::int64_t limit) {
    static const char* const kSections[] = {"objs", "tobj", "anim", "weap", "hier", "cars",
                                            "peds", "path", "2dfx", "txdp", "tanm"};
    static const char* const kDefining[] = {"objs", "tobj", "anim", "weap", "hier", "cars", "peds"};
    std::vector<ModelDefinition> definitions;
    std::optional<std::string> open;
    for (const ModelLine& line : ModelLines(text)) {
        const std::vector<std::string> fields = ModelFields(line.text);
        // Stays empty unless the line has exactly one field, so "objs 1" opens no section, while
        // "objs," does.
        const std::string alone = fields.size() == 1 ? fields[0] : std::string();
        if (!open) {
            // Stores the table's lower-case spelling, which lets the defining test below compare
            // exactly. Sections that define nothing must open too, or their lines would be tried
            // as section names.
            for (const char* section : kSections)
                if (SameWord(alone, section)) open = section;
            continue;
        }
        // Only "end" closes a section; another section's name inside it is an ordinary line,
        // dropped for having one field.
        if (SameWord(alone, "end")) {
            open.reset();
            continue;
        }
        bool defining = false;
        for (const char* section : kDefining) defining = defining || *open == section;
        if (!defining || fields.size() < 2) continue;
        // "%d": a sign and digits, kept to 32 bits as the game's accumulator.
        const std::string& id_text = fields[0];
        // Fields are never empty, so the first character exists.
        std::size_t i = id_text[0] == '+' || id_text[0] == '-' ? 1 : 0;
        if (i == id_text.size() || !Digit(id_text[i])) continue;
        std::uint32_t magnitude = 0;
        for (; i < id_text.size() && Digit(id_text[i]); ++i)
            magnitude = magnitude * 10u + static_cast<std::uint32_t>(id_text[i] - '0');
        // Negates modulo 2^32, so "-1" is dropped as negative below, but "-4294967295" wraps to 1
        // and can define a model.
        if (id_text[0] == '-') magnitude = ~magnitude + 1u;
        const auto wrapped = static_cast<std::int32_t>(magnitude);
        if (wrapped < 0 || wrapped >= limit) continue;
        // A repeated id is kept each time, in file order.
        definitions.push_back({wrapped, fields[1], line.number});
    }
    return definitions;
}

void CheckIde(std::string_view text) {
    const game::Limits limits;
    std::vector<game::IdeModel> models;
    std::vector<check::Finding> findings;
    game::ReadIdeFile("a.ide", text, limits, models, findings);
    // The model takes its limit from the same object the reader was given, so both drop the same
    // ids.
    const std::vector<ModelDefinition> expected =
        ModelIde(text, limits.Get(game::LimitId::ModelIds));
    // Must come before the loop, which indexes both lists by the same i; a failed Check aborts.
    Check(models.size() == expected.size(), "as many definitions as the rules give", text);
    for (std::size_t i = 0; i < models.size(); ++i)
        Check(models[i].id == expected[i].id && models[i].name == expected[i].name &&
                  models[i].line == expected[i].line,
              "each definition as the rules give", text);
    // Unlike the .dat check, this holds findings to their form only, not to which lines cause
    // them.
    for (const check::Finding& finding : findings) {
        Check(finding.place == "a.ide" && finding.at == check::FindingAt::Line && finding.number >= 1,
              "IDE findings name a line", finding.message);
        Check(!finding.message.empty() && finding.message.find('\n') == std::string::npos,
              "a finding is one line", finding.message);
    }
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view first_line = text.substr(0, text.find_first_of("\r\n"));
    // The number checks copy the field into a C string, which would end at a NUL while the scanner
    // was given the full length.
    CheckInteger(first_line.substr(0, first_line.find('\0')));
    CheckReal(first_line.substr(0, first_line.find('\0')));
    CheckDat(text);
    CheckIde(text);
    return 0;
}
