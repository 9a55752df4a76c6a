#pragma once

// A text IPL read as the game reads it, for the checks only (the Converter
// keeps its own rules). Sections open with a keyword line ("inst", "cull",
// "path", "cars", ...) and close with "end"; lines beginning with "#" and
// blank lines are skipped and are no instances; fields are separated by
// commas and/or blanks. Only the inst sections matter: every other line
// there is an instance, numbered from 0 in file order, whatever it holds.
// Numbers are read as the game's C library reads them (ipl/scan_number.h):
// text after a number is ignored by the game, and a warning here.
//
//   "inst"                                                              opens the section
//   "# lod of the pier"                                                 skipped
//   "4012, lae2_pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -1"                    instance 0
//   "4013 lae2_pierb 0 11 -3 7 0 0 0 1 0"                                instance 1, LOD 0
//   "4014, pierc, 0, -1105.25.2, -3, 7, 0, 0, 0, 1, -1"                  instance 2, x -1105.25,
//        "warning: position x: the game reads '-1105.25.2' as -1105.25"
//   "end"                                                               closes it

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "ipl/instance_numbers.h"

namespace velmora::check {

// An instance line: its first two fields as written, to show what a LOD
// points at, and the numbers the game reads from it.
struct TextInstance {
    std::int64_t line = 0;  // in the file, counted from 1 among all its lines
    std::string id;
    std::string model;
    // Every number field read (the line may still have had warnings); when
    // false, the numbers below mean nothing.
    bool read = false;
    InstanceNumbers numbers{};
};

struct TextIpl {
    std::string name;  // the file's name, as messages show it ("lae2.ipl")
    std::vector<TextInstance> instances;
    // The line of the first inst keyword; 0 when there is none.
    std::int64_t inst_opened_at = 0;
};

// An instance's LOD and where the instance is: its line in a text file, or
// its record in a binary one, counted from 1.
struct InstanceLod {
    std::int64_t number = 0;
    std::int32_t lod = 0;
};

// Reads every inst section of `text` (up to its first NUL byte). An instance
// line that cannot be read as one, a number with text after it (a warning),
// and a LOD that is neither -1 nor an index of the file's own instances, are
// added to `findings` under `place`, in line order.
TextIpl ReadTextIpl(std::string_view place, std::string_view name, std::string_view text,
                    std::vector<Finding>& findings);

// An instance line's fields as the game splits them, views into the text:
// the first 11, and how many the line has in all.
struct InstanceFields {
    std::array<std::string_view, 11> fields{};
    std::size_t count = 0;
};

// The same reading, and each instance line's fields into `fields` (one per
// instance, in order), for a reader that writes lines back.
TextIpl ReadTextIpl(std::string_view place, std::string_view name, std::string_view text,
                    std::vector<Finding>& findings, std::vector<InstanceFields>& fields);

// A stream IPL in text form ("lae2_stream3.txt", as img to-text writes it):
// its inst sections read as ReadTextIpl reads them, what it says of each
// line added to `findings`. Its LODs index another file's instances, so
// they are given back, by line, for CheckStreamLods.
std::vector<InstanceLod> ReadStreamText(std::string_view place, std::string_view text,
                                        std::vector<Finding>& findings);

// Where a number field stands, for what is said about it.
struct FieldPlace {
    std::string_view place;
    std::int64_t line = 0;
    std::vector<Finding>& findings;
};

// A number field read as the game reads it. Nothing, and an error finding,
// when it starts with no number; a warning finding that says what the game
// reads when text follows the number or the number is out of range.
//   ("ID", "4012")     -> 4012
//   ("ID", "11025.2")  -> 11025, "warning: ID: the game reads '11025.2' as 11025"
//   ("ID", "pier")     -> nothing, "ID: 'pier' is not a valid integer value"
//   ("position x", "-1105.25.2") -> -1105.25,
//                         "warning: position x: the game reads '-1105.25.2' as -1105.25"
std::optional<std::int32_t> ReadGameInteger(const FieldPlace& at, std::string_view label,
                                            std::string_view text);
std::optional<float> ReadGameReal(const FieldPlace& at, std::string_view label,
                                  std::string_view text);

}  // namespace velmora::check
