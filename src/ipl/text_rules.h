#pragma once

// The rules with which text files are read back and written: lines, fields,
// replacing, integers, reals. Each is a plain function of its input.
//
//   SplitLines("inst\r\nend\r\n")  -> "inst", "end"
//   SplitLines("a\n\rb")           -> "a", "", "b"
//   SplitFields("12, dummy, 0")    -> "12", "dummy", "0"
//   SplitFields("a,")              -> "a", ""
//   ReplaceAll("1.2.3", ".", ",")  -> "1,2,3"
//   ParseInteger("$FFFFFFFF")      -> -1
//   ParseInteger("42 ")            -> Error "'42 ' is not a valid integer value"
//   ParseReal("-0,25 ", ',')       -> -0.25
//   ParseReal("1.5", ',')          -> Error "'1.5' is not a valid floating point value"
//   JoinLines({"a", "b"})          -> "a\r\nb\r\n"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lines.h"

namespace velmora {

// Longer lines are cut to this many bytes; the rest of the line is lost.
inline constexpr std::size_t kMaxLineLength = 4096;

// The text ends at its first NUL byte; CR LF, a lone CR and a lone LF each
// end a line; an empty last piece is no line.
Lines SplitLines(std::string_view text);

// The fields of one line: comma and blanks (bytes 1..32) separate them,
// double quotes enclose a field. Reading or replacing a field that is not
// there fails with "List index out of bounds (N)". Reusable: `Split` keeps
// the buffers of the previous line.
class FieldList {
public:
    FieldList() = default;
    explicit FieldList(std::string_view line) { Split(line); }

    void Split(std::string_view line);

    int size() const noexcept { return static_cast<int>(bounds_.size()); }
    std::string_view operator[](int index) const;  // throws Error when out of bounds
    void Replace(int index, std::string_view text);  // throws Error when out of bounds

private:
    struct Bounds {
        std::size_t begin, end;
    };
    void CheckIndex(int index) const;

    std::string text_;
    std::vector<Bounds> bounds_;
};

FieldList SplitFields(std::string_view line);

// Every occurrence of `find` (letter case ignored, ASCII) replaced by `put`.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view put);

// Signed 32-bit integer in decimal or hexadecimal ("$", "x", "X", "0x", "0X").
std::int32_t ParseInteger(std::string_view text);

// A real in extended precision, with `decimal_separator` as the only
// separator accepted.
long double ParseReal(std::string_view text, char decimal_separator);

// Each line followed by CR LF, the last one too.
std::string JoinLines(const Lines& lines);

}  // namespace velmora
