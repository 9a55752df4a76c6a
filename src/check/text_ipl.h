#pragma once

// A text IPL read as the game reads it, for the LOD check only (the
// Converter keeps its own rules). Sections open with a keyword line ("inst",
// "cull", "path", "cars", ...) and close with "end"; lines beginning with
// "#" and blank lines are skipped and are no instances; fields are separated
// by commas and/or blanks. Only the inst sections matter: every other line
// there is an instance, numbered from 0 in file order, whatever it holds.
//
//   "inst"                                                              opens the section
//   "# lod of the pier"                                                 skipped
//   "4012, lae2_pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -1"                    instance 0
//   "4013 lae2_pierb 0 11 -3 7 0 0 0 1 0"                                instance 1, LOD 0
//   "end"                                                               closes it

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"

namespace velmora::check {

// The first two fields of an instance line, to show what a LOD points at.
struct TextInstance {
    std::int64_t line = 0;  // in the file, counted from 1 among all its lines
    std::string id;
    std::string model;
};

struct TextIpl {
    std::string name;  // the file's name, as messages show it ("lae2.ipl")
    std::vector<TextInstance> instances;
};

// An instance's LOD and where the instance is: its line in a text file, or
// its record in a binary one, counted from 1.
struct InstanceLod {
    std::int64_t number = 0;
    std::int32_t lod = 0;
};

// Reads every inst section of `text` (up to its first NUL byte). An instance
// line that cannot be read as one, and a LOD that is neither -1 nor an index
// of the file's own instances, are added to `findings` under `place`.
TextIpl ReadTextIpl(std::string_view place, std::string_view name, std::string_view text,
                    std::vector<Finding>& findings);

// A stream IPL in text form ("lae2_stream3.txt", as img to-text writes it):
// its inst sections read as ReadTextIpl reads them, each line that cannot be
// read added to `findings`. Its LODs index another file's instances, so they
// are given back, by line, for CheckStreamLods.
std::vector<InstanceLod> ReadStreamText(std::string_view place, std::string_view text,
                                        std::vector<Finding>& findings);

}  // namespace velmora::check
