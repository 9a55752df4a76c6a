/*
 * Rebuilds the text of an IPL by copying the original bytes front to back and swapping in only
 * what an edit changed. RewriteTextIpl walks the inst lines with one cursor into the old text,
 * passes changed lines to AppendChangedLine and skips removed ones. Added lines are formatted by
 * AddedText from the style StyleOf takes from the file, then go in as one block. The cursor moves
 * forward only, so the inst lines must stand in file order, with `changes` parallel to them.
 */
#include "edit/text_rewrite.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "edit/game_real.h"
#include "ipl/game_text.h"

namespace velmora::edit {

namespace {

// Where the fields an edit rewrites stand in an inst line.
constexpr std::size_t kPositionField = 3;  // x, y, z
constexpr std::size_t kRotationField = 6;  // x, y, z, w

// The bytes an added line is made of: what stands before the first field,
// between each two and after the last, and its line end.
struct LineStyle {
    std::string before;
    std::array<std::string, game::kInstLineFields - 1> between;
    std::string after;
    std::string line_end;
};

// A lone CR counts as a line end of one byte: "a\r\nb" gives "\r\n", "a\rb" gives "\r". Text
// without a line end gives "\r\n".
std::string_view FirstLineEnd(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (text[at] == '\r') return text.substr(at, at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
    return "\n";
}

LineStyle StyleOf(const game::TextIplFile& file) {
    LineStyle style;
    const std::string_view text = file.bytes;
    // The search stops at the first NUL, so a line end in the bytes after it cannot set the style;
    // without a NUL the whole text is searched.
    style.line_end = std::string(FirstLineEnd(text.substr(0, text.find('\0'))));
    // Only a line with the full number of fields can serve as the model: a shorter one lacks some
    // of the separators.
    const auto model = std::find_if(file.insts.begin(), file.insts.end(), [](const game::InstLine& line) {
        return line.field_count == game::kInstLineFields;
    });
    if (model == file.insts.end()) {
        style.between.fill(", ");
        return style;
    }
    const game::InstLine& line = *model;
    const LineBytes bytes = BytesOf(file, line);
    style.before = text.substr(bytes.start, line.fields[0].offset - bytes.start);
    for (std::size_t f = 0; f + 1 < game::kInstLineFields; ++f)
        style.between[f] = text.substr(line.fields[f].end(), line.fields[f + 1].offset - line.fields[f].end());
    style.after = text.substr(line.fields.back().end(), bytes.end - line.fields.back().end());
    // A model line that ends the file without a line end has next equal to end; the file's first
    // line end, set above, then stands.
    if (bytes.next > bytes.end) style.line_end = text.substr(bytes.end, bytes.next - bytes.end);
    return style;
}

std::string AddedText(const AddedLine& line, const LineStyle& style) {
    const Instance& v = line.values;
    const std::array<std::string, game::kInstLineFields> fields = {
        std::to_string(v.model_id),     line.model_name,
        std::to_string(v.interior),     GameRealText(v.position[0]),
        GameRealText(v.position[1]),    GameRealText(v.position[2]),
        GameRealText(v.rotation[0]),    GameRealText(v.rotation[1]),
        GameRealText(v.rotation[2]),    GameRealText(v.rotation[3]),
        std::to_string(v.lod)};
    std::string text = style.before;
    for (std::size_t f = 0; f < game::kInstLineFields; ++f) {
        text += fields[f];
        text += f + 1 < game::kInstLineFields ? style.between[f] : style.after;
    }
    return text + style.line_end;
}

// A changed line: its own bytes with the changed fields' texts replaced.
void AppendChangedLine(std::string& out, std::string_view text, const game::InstLine& line, const LineBytes& bytes,
                       const InstanceChange& change) {
    // Fields must be added in ascending order, position, rotation, then LOD, because the copy
    // below moves through the line once and cannot go back.
    std::vector<std::pair<std::size_t, std::string>> replaced;
    if (change.position)
        for (std::size_t i = 0; i < 3; ++i) replaced.emplace_back(kPositionField + i, GameRealText((*change.position)[i]));
    if (change.rotation)
        for (std::size_t i = 0; i < 4; ++i) replaced.emplace_back(kRotationField + i, GameRealText((*change.rotation)[i]));
    if (change.lod) replaced.emplace_back(game::kLodField, std::to_string(*change.lod));
    std::size_t copied = bytes.start;
    // Each round copies the untouched bytes up to the field, then the new text, and skips the old
    // one. With x and the LOD replaced in a line, the separators and the fields between them come
    // out as they were.
    for (const auto& [field, field_text] : replaced) {
        const game::ByteRange range = line.fields[field];
        out.append(text.substr(copied, range.offset - copied));
        out.append(field_text);
        copied = range.end();
    }
    // Copying up to `next` rather than `end` keeps the line's own line end.
    out.append(text.substr(copied, bytes.next - copied));
}

}  // namespace

std::string RewriteTextIpl(const game::TextIplFile& file, std::span<const InstanceChange> changes,
                           std::span<const AddedLine> added) {
    const std::string_view text = file.bytes;
    std::string out;
    // 96 bytes per added line is only a size hint; a longer line makes the string grow.
    out.reserve(text.size() + added.size() * 96);
    std::size_t copied = 0;  // the bytes before this are in `out` or left out
    for (std::size_t i = 0; i < file.insts.size(); ++i) {
        const InstanceChange& change = changes[i];
        if (!change.Changed()) continue;
        const LineBytes bytes = BytesOf(file, file.insts[i]);
        // Copies everything between the last changed line and this one in one piece: comments,
        // other sections and unchanged inst lines.
        out.append(text.substr(copied, bytes.start - copied));
        if (!change.removed) AppendChangedLine(out, text, file.insts[i], bytes, change);
        // Moving the cursor past the line for a removal too is what drops it, line end included.
        copied = bytes.next;
    }
    if (added.empty()) {
        out.append(text.substr(copied));
        return out;
    }
    const LineStyle style = StyleOf(file);
    std::string lines;
    for (const AddedLine& line : added) lines += AddedText(line, style);
    if (!file.insts.empty()) {
        const LineBytes last = BytesOf(file, file.insts.back());
        // False when the last inst line was itself changed or removed: the loop has then already
        // moved the cursor to its `next`, and copying again would repeat bytes.
        if (copied < last.next) {
            out.append(text.substr(copied, last.next - copied));
            copied = last.next;
        }
        // The file's last line may have had no line end.
        if (last.next == last.end && !changes.back().removed) out.append(style.line_end);
        out.append(lines);
        out.append(text.substr(copied));
        return out;
    }
    // No inst line: after the keyword of the first inst section, or in a new
    // section at the end of the text (before a NUL, which ends what the game reads).
    const std::size_t text_end = std::min(text.find('\0'), text.size());
    std::size_t at = text_end;
    bool has_section = false;
    for (const GameSection& section : ReadGameSections(text, kTextIplSectionKeywords)) {
        if (!EqualIgnoringAsciiCase(section.keyword, "inst")) continue;
        has_section = true;
        // The keyword must be a view into `text`, since its offset is found by subtracting
        // pointers. From there the scan runs to the end of the keyword's line, so anything after
        // the keyword stays on it.
        at = static_cast<std::size_t>(section.keyword.data() - text.data());
        while (at < text_end && text[at] != '\r' && text[at] != '\n') ++at;
        // CR LF is passed as one line end, and a lone CR or LF also works.
        if (at < text_end && text[at] == '\r') ++at;
        if (at < text_end && text[at] == '\n') ++at;
        break;
    }
    out.append(text.substr(0, at));
    // Text that stops in mid-line, such as a file holding just "inst", gets a line end first, or
    // the first added line would join onto it.
    if (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') out.append(style.line_end);
    if (!has_section) out.append("inst").append(style.line_end);
    out.append(lines);
    if (!has_section) out.append("end").append(style.line_end);
    out.append(text.substr(at));
    return out;
}

}  // namespace velmora::edit
