#pragma once

// A text IPL written back after an edit. Every byte of every line the edit
// did not touch stays: comments, other sections, CR LF or LF, spacing, field
// texts, model names. A removed line goes with its line end. In a changed
// line only the changed fields' texts are replaced; the rest of the line,
// its separators and its line end stay. Added lines go in after the last
// inst line, in the style of the file's first inst line (what stands before,
// between and after its fields, and its line end), or ", " and the file's
// first line end where it has none.
//
//   "inst\r\n1, a, 0, 1, 2, 3, 0, 0, 0, 1, 1\r\n# c\n2  b 0 1 2 3 0 0 0 1 -1\nend\r\n"
//     line 0 LOD -> 0          -> "inst\r\n1, a, 0, 1, 2, 3, 0, 0, 0, 1, 0\r\n# c\n2  b 0 1 2 3 0 0 0 1 -1\nend\r\n"
//     line 1 removed           -> "inst\r\n1, a, 0, 1, 2, 3, 0, 0, 0, 1, 1\r\n# c\nend\r\n"
//     line 1 moved to x 4.5    -> "...2  b 0 4.50000 2 3 0 0 0 1 -1\n..."
//     added 7, c at (1, 1, 1)  -> "...2  b 0 1 2 3 0 0 0 1 -1\n7, c, 0, 1.00000, 1.00000, 1.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1\r\nend\r\n"
//   a file without an inst section gets one at its end ("inst", the lines, "end").

#include <span>
#include <string>
#include <string_view>

#include "edit/instance_change.h"
#include "edit/instances.h"

namespace velmora::edit {

struct AddedLine {
    Instance values;
    std::string model_name;  // field 1; "dummy" where the folder names no model
};

// `changes` has one entry per inst line of `file`.
std::string RewriteTextIpl(const game::TextIplFile& file, std::span<const InstanceChange> changes,
                           std::span<const AddedLine> added);

}  // namespace velmora::edit
