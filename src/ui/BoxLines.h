#pragma once

// The lines that the converting window's text box shows, and those the
// Converter reads from it. Plain C++: bytes in, lines out.
//
//   BoxLines("inst\r\nend\r\n")  -> "inst", "end"
//   BoxLines("a\n\rb")           -> "a", "", "b"
//   BoxLines("a\0b")             -> "a"
//   BoxLines(5000 x "x")         -> one line of 5000 bytes; ConverterLines cuts it to 4096

#include <optional>
#include <string>

#include "ipl/lines.h"

namespace velmora {

// The text ends at its first NUL byte; CR LF, a lone CR and a lone LF each
// end a line; an empty last piece is no line. The lines are made in the
// text's own buffer and are never cut: the box shows each line whole.
Lines BoxLines(std::string text);

// The lines as the Converter reads them, each cut to kMaxLineLength bytes
// (the rules of SplitLines); nothing when no line is longer, so the box's
// own lines serve as they are.
std::optional<Lines> CutForConverter(const Lines& box_lines);

}  // namespace velmora
