#pragma once

// Text files read as the game reads its own (text IPLs, IDE files, gta.dat):
// one reader, so the LOD check, the game-folder check and the conversion
// that reads a text IPL "as the game does" agree on every line.
//
// A line ends at CR LF, LF or a lone CR, as the listing's lines do; the
// text ends at its first NUL byte; a UTF-8 byte-order mark at the start is
// no part of the first line. Blanks (bytes 1 to 32) at both ends of a line are dropped; a line
// that is then empty, or that starts with "#", says nothing. Fields are
// separated by commas and/or blanks.
//
//   "\xEF\xBB\xBF" "inst\r\n"   -> line 1 "inst"
//   "  # the pier\n"           -> nothing (a comment)
//   "4012, pier ,0\t1"         -> fields "4012" | "pier" | "0" | "1"
//
// Sections open with a keyword line ("inst", "objs", "INST  ") and close
// with "end", keywords in any case; what stands outside a section and is
// no keyword is skipped, as the game skips it.
//
//   inst           section "inst" opened at line 1
//   1, a, 0 ...    its line 2
//   end            closed at line 3
//   cull           section "cull" opened at line 4, never closed

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The game matches keywords and names ignoring ASCII case.
#include "ipl/ascii_case.h"

namespace velmora {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One line that says something, trimmed.
struct GameLine {
    std::int64_t number = 0;  // counted from 1 among all lines of the text
    std::string_view text;
};

// Walks the lines that say something, in order.
class GameLineReader {
public:
    explicit GameLineReader(std::string_view text) noexcept;
    // The next line that is neither blank nor a comment; false at the end.
    bool Next(GameLine& line) noexcept;

private:
    std::string_view rest_;
    std::int64_t number_ = 0;
};

// The lines of one section, from its keyword line to its "end".
struct GameSection {
    std::string_view keyword;      // as the file writes it ("INST")
    std::int64_t opened_at = 0;    // the keyword's line
    std::int64_t closed_at = 0;    // the "end" line; 0 when the text ends first
    std::vector<GameLine> lines;   // between the two, comments and blanks left out
};

// Every section of the text whose keyword is one of `keywords` (ignoring
// case), in file order. Keyword lines are the first field alone on a line
// ("inst", "inst  "), compared ignoring case.
std::vector<GameSection> ReadGameSections(std::string_view text,
                                          std::span<const std::string_view> keywords);

// The sections a text IPL may hold. Each is skipped up to its "end" unless
// a reader wants it, so an instance line never hides in a "cull" section.
inline constexpr std::string_view kTextIplSectionKeywords[] = {
    "inst", "cull", "path", "grge", "enex", "pick", "cars",
    "jump", "tcyc", "auzo", "mult", "occl", "zone"};

// A byte that separates fields: a comma or a blank.
constexpr bool IsGameFieldSeparator(char byte) noexcept {
    const auto b = static_cast<unsigned char>(byte);
    return byte == ',' || (b >= 1 && b <= 32);
}

// Up to `fields.size()` fields of `line` into `fields`; returns how many the
// line has in all (more than were stored when it has more).
std::size_t SplitGameFields(std::string_view line, std::span<std::string_view> fields) noexcept;

// The fields of `line`, all of them.
std::vector<std::string_view> GameFields(std::string_view line);

}  // namespace velmora
