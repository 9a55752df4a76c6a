/*
 * Cuts a text into trimmed, numbered lines and gathers them into keyword sections.
 * ReadGameSections pulls lines from the reader one at a time and asks LoneWord, which rests on
 * SplitGameFields, whether a line opens or closes a section. The lines, keywords and fields handed
 * out are views into the caller's text, so that text must outlive them.
 */
#include "ipl/game_text.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr bool IsBlankByte(char byte) noexcept {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 1 && b <= 32;
}

std::string_view Trimmed(std::string_view line) noexcept {
    while (!line.empty() && IsBlankByte(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlankByte(line.back())) line.remove_suffix(1);
    return line;
}

// The line's first field when it stands alone on the line, else nothing.
std::string_view LoneWord(std::string_view line) noexcept {
    std::string_view field;
    // One slot is enough because the count goes on past it: "inst 5" counts 2 and gives the empty
    // view, while "inst," counts 1 and still gives "inst".
    if (SplitGameFields(line, {&field, 1}) != 1) return {};
    return field;
}

}  // namespace

GameLineReader::GameLineReader(std::string_view text) noexcept
    : rest_(text.substr(0, text.find('\0'))) {
    if (rest_.starts_with(kUtf8ByteOrderMark)) rest_.remove_prefix(kUtf8ByteOrderMark.size());
}

bool GameLineReader::Next(GameLine& line) noexcept {
    while (!rest_.empty()) {
        // A plain scan: find_first_of asks memchr once per byte.
        std::size_t end = 0;
        while (end < rest_.size() && rest_[end] != '\r' && rest_[end] != '\n') ++end;
        if (end == rest_.size()) end = std::string_view::npos;
        const std::string_view raw = rest_.substr(0, end);
        std::size_t next = end == std::string_view::npos ? rest_.size() : end + 1;
        if (end != std::string_view::npos && rest_[end] == '\r' && next < rest_.size() &&
            rest_[next] == '\n')
            ++next;
        rest_.remove_prefix(next);
        // Counted before the skip below, so blank and comment lines use up numbers: in "a\n\nb"
        // the line "b" is number 3.
        ++number_;
        const std::string_view text = Trimmed(raw);
        if (text.empty() || text.front() == '#') continue;
        line = {number_, text};
        return true;
    }
    return false;
}

std::vector<GameSection> ReadGameSections(std::string_view text,
                                          std::span<const std::string_view> keywords) {
    std::vector<GameSection> sections;
    // Points into `sections`, which grows only while this is null, so a reallocation can't leave
    // it dangling.
    GameSection* open = nullptr;
    GameLineReader reader(text);
    GameLine line;
    while (reader.Next(line)) {
        const std::string_view word = LoneWord(line.text);
        if (open) {
            // A section ends only here: another keyword inside it is kept as a line, and so is
            // "end 1", whose word is empty.
            if (EqualIgnoringAsciiCase(word, "end")) {
                open->closed_at = line.number;
                open = nullptr;
            } else {
                open->lines.push_back(line);
            }
            continue;
        }
        const bool known = std::any_of(keywords.begin(), keywords.end(), [&](std::string_view k) {
            return EqualIgnoringAsciiCase(word, k);
        });
        if (!known) continue;
        sections.push_back({word, line.number, 0, {}});
        open = &sections.back();
    }
    return sections;
}

std::size_t SplitGameFields(std::string_view line, std::span<std::string_view> fields) noexcept {
    std::size_t count = 0;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && IsGameFieldSeparator(line[i])) ++i;
        if (i == line.size()) return count;
        const std::size_t start = i;
        while (i < line.size() && !IsGameFieldSeparator(line[i])) ++i;
        if (count < fields.size()) fields[count] = line.substr(start, i - start);
        ++count;
    }
}

std::vector<std::string_view> GameFields(std::string_view line) {
    // The first pass has no slots and only counts; the second fills the vector sized by it.
    std::vector<std::string_view> fields(SplitGameFields(line, {}));
    SplitGameFields(line, fields);
    return fields;
}

}  // namespace velmora
