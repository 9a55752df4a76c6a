/*
 * Turns the text of the lists into the ordered list of files the game loads. ReadDatList matches
 * the first word of each line against a keyword table and takes the rest as the path;
 * ListGameFiles puts the fixed archives first and then joins the results list by list. The order
 * of the output is load order, which later checks depend on.
 */
#include "game/dat_list.h"

#include "ipl/game_text.h"

namespace velmora::game {

namespace {

struct KeywordRule {
    std::string_view keyword;
    ListedKind kind;
    bool zone_first;  // COLFILE: a zone number stands before the path
};

constexpr KeywordRule kKeywords[] = {
    {"IDE", ListedKind::Ide, false},        {"IPL", ListedKind::TextIpl, false},
    {"IMG", ListedKind::Archive, false},    {"COLFILE", ListedKind::Other, true},
    {"TEXDICTION", ListedKind::Other, false}, {"MODELFILE", ListedKind::Other, false},
    {"HIERFILE", ListedKind::Other, false},
    // SPLASH names a texture inside a dictionary, not a file: never looked for.
};

// NUL is not a blank here: the range starts at 1 and takes in control characters as well as the
// space.
constexpr bool IsBlank(char c) noexcept {
    return static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32;
}

std::string_view SkipBlanks(std::string_view text) noexcept {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

// Empty when the text is empty or starts with a blank, so callers skip blanks first where they may
// occur.
std::string_view FirstWord(std::string_view text) noexcept {
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    return text.substr(0, end);
}

}  // namespace

std::vector<DatLine> ReadDatList(std::string_view place, std::string_view text,
                                 std::vector<check::Finding>& findings) {
    std::vector<DatLine> lines;
    GameLineReader reader(text);
    GameLine line;
    while (reader.Next(line)) {
        const std::string_view keyword = FirstWord(line.text);
        const KeywordRule* rule = nullptr;
        for (const KeywordRule& candidate : kKeywords)
            if (EqualIgnoringAsciiCase(keyword, candidate.keyword)) rule = &candidate;
        if (!rule) continue;
        // The path is the rest of the line: a folder's name may hold a blank.
        std::string_view path = SkipBlanks(line.text.substr(keyword.size()));
        // For "COLFILE 0 A.COL" this cuts "0" and the blank after it. A line with just the number
        // leaves an empty path and gets the finding below.
        if (rule->zone_first) path = SkipBlanks(path.substr(FirstWord(path).size()));
        if (path.empty()) {
            findings.push_back({std::string(place), check::FindingAt::Line, line.number,
                                std::string(keyword) +
                                    " line without a file: the game has nothing to load"});
            continue;
        }
        // Keyword and path are views, so the list's text must outlive the returned lines.
        lines.push_back({line.number, keyword, rule->kind, path});
    }
    return lines;
}

std::vector<ListedFile> ListGameFiles(std::span<const DatText> lists,
                                      std::vector<check::Finding>& findings) {
    std::vector<ListedFile> files;
    for (std::string_view archive : kAlwaysReadArchives)
        files.push_back({ListedKind::Archive, std::string(archive), {}, 0});
    for (const DatText& list : lists) {
        // A list that could not be read gives one finding for the whole list, and the remaining
        // lists are still read.
        if (!list.failure.empty()) {
            findings.push_back({list.place, check::FindingAt::File, 0, list.failure});
            continue;
        }
        for (const DatLine& line : ReadDatList(list.place, list.text, findings))
            files.push_back({line.kind, std::string(line.path), list.place, line.line});
    }
    return files;
}

}  // namespace velmora::game
