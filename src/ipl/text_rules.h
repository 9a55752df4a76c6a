#pragma once

// The rules with which text files are read back and written: lines, fields,
// replacing, integers, reals. Each is a plain function of its input.
//
//   SplitLines("inst\r\nend\r\n")  -> "inst", "end"
//   SplitLines("a\n\rb")           -> "a", "", "b"
//   SplitFields("12, dummy, 0")    -> "12", "dummy", "0"
//   SplitFields("a,")              -> "a", ""
//   ReplaceAll("1.2.3", ".", ",")  -> "1,2,3"
//   ReadInteger("$FFFFFFFF")       -> -1
//   ReadInteger("42 ")             -> nothing: not a number
//   ParseInteger("42 ")            -> Error "'42 ' is not a valid integer value"
//   ReadReal("-0,25 ", ',')        -> -0.25
//   ReadReal("1.5", ',')           -> nothing: not a number
//   ParseReal("1.5", ',')          -> Error "'1.5' is not a valid floating point value"
//   JoinLines({"a", "b"})          -> "a\r\nb\r\n"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ipl/lines.h"

namespace velmora {

// Longer lines are cut to this many bytes; the rest of the line is lost.
inline constexpr std::size_t kMaxLineLength = 4096;

// The text ends at its first NUL byte; CR LF, a lone CR and a lone LF each
// end a line; an empty last piece is no line.
Lines SplitLines(std::string_view text);

// The same lines, made in the text's own buffer without a copy: for a whole
// file's bytes that are not needed afterwards.
Lines SplitLinesInPlace(std::string text);

// The text up to, not including, its first NUL byte.
std::string_view UpToFirstNul(std::string_view text) noexcept;

// The fields of one line: comma and blanks (bytes 1..32) separate them,
// double quotes enclose a field. Reading or replacing a field that is not
// there fails with "List index out of bounds (N)". Reusable: `Split` keeps
// the buffers of the previous line, so splitting line after line allocates
// only while the lines grow.
//
//   12, dummy, 0         -> "12", "dummy", "0"
//   a,,b   and   a, ,b   -> "a", "", "b"
//   a,                   -> "a", ""   (but "a, " -> "a")
//   "my model", 0        -> "my model", "0"
//   (blanks only)        -> no fields; field 0 -> "List index out of bounds (0)"
class FieldList {
public:
    FieldList() = default;
    explicit FieldList(std::string_view line) { Split(line); }

    // Replaces the fields by those of `line`.
    void Split(std::string_view line);
    // Replaces the fields by `fields`, as they are (split by other rules).
    void Assign(std::span<const std::string_view> fields);

    int size() const noexcept { return static_cast<int>(bounds_.size()); }

    // The view stays valid until the next `Split` or `Replace`.
    std::string_view operator[](int index) const;  // throws Error when out of bounds
    // The same for a number the caller has checked (0 <= index < size()).
    std::string_view Field(int index) const noexcept;

    // Field `index` becomes `text`; the other fields and the count stay.
    // `text` may be a view of this list's own fields.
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

// Every occurrence of `find` (letter case ignored, ASCII) replaced by `put`,
// from left to right, without overlaps; the text put in is not searched
// again. An empty `text` or `find` gives `text` unchanged.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view put);

// The same into `out` (its old content is dropped, its buffer reused);
// `text` must not be a view of `out`.
void ReplaceAll(std::string_view text, std::string_view find, std::string_view put,
                std::string& out);

// "List index out of bounds (N)": a field number that the line does not have.
std::string ListIndexMessage(int index);

// Signed 32-bit integer in decimal or hexadecimal ("$", "x", "X", "0x", "0X"),
// leading spaces allowed, trailing ones not, read step by step. Nothing when
// the text is no integer or lies outside the range.
std::optional<std::int32_t> ReadInteger(std::string_view text) noexcept;

// ReadInteger, or Error "'TEXT' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);
std::string NotAnIntegerMessage(std::string_view text);

// A real in extended precision, with `decimal_separator` as the only
// separator accepted: every step rounded as written, the exponent read while
// below 500, scaling by three powers of ten. Reads and changes no
// floating-point setting and no locale. Nothing when the text is no real or
// goes beyond the largest finite real. This is the step-by-step reader that
// every faster reader is proven against.
std::optional<long double> ReadReal(std::string_view text, char decimal_separator) noexcept;

// A record line's reals are read with "," as the decimal separator, after
// every "." of a real field was turned into ",", whatever the locale says.
inline constexpr char kListingDecimalSeparator = ',';

// ReadReal, or Error "'TEXT' is not a valid floating point value".
long double ParseReal(std::string_view text, char decimal_separator);
std::string NotARealMessage(std::string_view text);

// Each line followed by CR LF, the last one too.
std::string JoinLines(const Lines& lines);

}  // namespace velmora
