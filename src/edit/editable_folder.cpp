/*
 * Builds the tables the map edits work from, out of a game folder already in memory: inst lines
 * with the byte offsets of their fields, stream IPL records, and the link from a stream IPL to its
 * text IPL. ReadEditableFolder goes over the files twice, text IPLs first, because a stream can be
 * linked only once the names of all text IPLs are known. The tables keep a pointer to the folder
 * and views into its bytes, so the folder must stay alive and unchanged while they are used.
 * ValuesOf then gives an instance of either kind in the same form.
 */
#include "edit/editable_folder.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "check/stream_name.h"
#include "game/folder_check.h"
#include "ipl/game_text.h"
#include "ipl/scan_number.h"

namespace velmora::edit {

namespace {

// The view shares the folder's bytes without copying them, and the offsets kept in InstLine count
// from its start.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Cuts after the last slash of either kind, so "data/maps/LA/LAn.ipl" gives "LAn.ipl"; a place
// without a slash comes back whole.
std::string_view FileName(std::string_view place) {
    const std::size_t slash = place.find_last_of("/\\");
    return slash == std::string_view::npos ? place : place.substr(slash + 1);
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The numbers of an inst line, read as the game reads them ("%d %s %d %f
// ..."); false when a field has no number at its start.
bool ReadNumbers(std::string_view text, InstLine& line) {
    // The value is stored even when no number was read, so the returned flag is the one sign of
    // failure.
    const auto integer = [&](std::size_t f, std::int32_t& into) {
        const Scanned<std::int32_t> scanned = ScanInteger(line.Field(text, f));
        into = scanned.value;
        return scanned.read;
    };
    const auto real = [&](std::size_t f, float& into) {
        const Scanned<float> scanned = ScanReal(line.Field(text, f));
        into = scanned.value;
        return scanned.read;
    };
    Instance& v = line.values;
    // From the position on, the call stands before `&& read`, so a field is still read after an
    // earlier one failed; with the operands swapped, one failure would skip the rest.
    bool read = integer(0, v.model) && integer(kInteriorField, v.interior);
    for (std::size_t i = 0; i < 3; ++i) read = real(kPositionField + i, v.position[i]) && read;
    for (std::size_t i = 0; i < 4; ++i) read = real(kRotationField + i, v.rotation[i]) && read;
    return integer(kLodField, v.lod) && read;
}

// Lines of several inst sections go into one list in file order, and a LOD is an index into that
// list.
TextIplFile ReadText(std::size_t folder_file, const game::FolderFile& file) {
    TextIplFile ipl;
    ipl.folder_file = folder_file;
    ipl.place = file.place;
    ipl.name = std::string(FileName(file.place));
    ipl.text = AsText(file.bytes);
    const std::string_view text = ipl.text;
    // Lines end where the game's reader ends them; the reader gives each line
    // trimmed, as a view into the text, so its bounds are found around it.
    const std::size_t first_line = text.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
    // find gives npos when there is no NUL, and min turns that into the size of the text.
    const std::size_t text_end = std::min(text.find('\0'), text.size());
    for (const GameSection& section : ReadGameSections(text, kTextIplSectionKeywords)) {
        if (!EqualIgnoringAsciiCase(section.keyword, "inst")) continue;
        for (const GameLine& game_line : section.lines) {
            // The line gets its entry before its numbers are looked at: leaving out an unreadable
            // line would shift the index of the lines after it.
            InstLine& line = ipl.inst.emplace_back();
            line.number = game_line.number;
            const std::size_t at = static_cast<std::size_t>(game_line.text.data() - text.data());
            line.start = at;
            while (line.start > first_line && !IsLineEnd(text[line.start - 1])) --line.start;
            line.end = at + game_line.text.size();
            while (line.end < text_end && !IsLineEnd(text[line.end])) ++line.end;
            // Steps over one line end: "\r\n" moves `next` by 2, a lone "\r" or "\n" by 1, and at
            // the end of the text it stays at `end`.
            line.next = line.end;
            if (line.next < text_end && text[line.next] == '\r') ++line.next;
            if (line.next < text_end && text[line.next] == '\n' &&
                (line.next == line.end || text[line.end] == '\r'))
                ++line.next;
            std::array<std::string_view, kInstFieldCount> fields{};
            line.field_count = SplitGameFields(game_line.text, fields);
            for (std::size_t f = 0; f < std::min(line.field_count, kInstFieldCount); ++f)
                line.fields[f] = {static_cast<std::size_t>(fields[f].data() - text.data()), fields[f].size()};
            // The count is tested first, so ReadNumbers gets a line with all 11 fields present.
            line.read = line.field_count >= kInstFieldCount && ReadNumbers(text, line);
        }
    }
    return ipl;
}

// The records as the game reads them: instances from byte 76, cars after
// them, as many as the header says.
StreamIplFile ReadStream(const game::FolderFile& archive, const game::ArchiveIpl& entry) {
    StreamIplFile stream;
    stream.archive = archive.place;
    stream.entry = entry.entry < archive.entries.size() ? archive.entries[entry.entry].name
                                                        : std::string(FileName(entry.place));
    stream.place = entry.place;
    const std::span<const std::uint8_t> bytes = entry.bytes;
    const TIplHeader header = ReadHeader(bytes.data() + kMagic.size());
    // ReadEditableFolder passes on no entry shorter than a header, so this unsigned subtraction
    // cannot wrap.
    const std::uint64_t held = bytes.size() - kHeaderSize;
    // Negative counts are turned away first, since the cast would make -1 a huge number. The
    // products are taken in 64 bits, where 32-bit counts cannot overflow them. On failure the
    // stream is still returned, with its problem and no records.
    if (header.noii < 0 || header.nopc < 0 ||
        std::uint64_t(header.noii) * kInstRecordSize + std::uint64_t(header.nopc) * kCarRecordSize > held) {
        stream.problem = "its header counts more records than its bytes hold, so it cannot be rewritten";
        return stream;
    }
    const std::uint8_t* at = bytes.data() + kHeaderSize;
    stream.records.reserve(static_cast<std::size_t>(header.noii));
    for (std::int32_t r = 0; r < header.noii; ++r, at += kInstRecordSize)
        stream.records.push_back(ReadInstRecord(at));
    for (std::int32_t c = 0; c < header.nopc; ++c, at += kCarRecordSize)
        stream.cars.push_back(ReadCarRecord(at));
    return stream;
}

}  // namespace

// The float fields are stored as raw bits and reinterpreted, not converted: 0x3F800000 becomes
// 1.0.
Instance InstanceOf(const TInstRecord& record) noexcept {
    Instance instance;
    instance.model = static_cast<std::int32_t>(record.ModelId);
    instance.interior = static_cast<std::int32_t>(record.Interior);
    instance.position = {std::bit_cast<float>(record.PosX), std::bit_cast<float>(record.PosY),
                         std::bit_cast<float>(record.PosZ)};
    instance.rotation = {std::bit_cast<float>(record.RotX), std::bit_cast<float>(record.RotY),
                         std::bit_cast<float>(record.RotZ), std::bit_cast<float>(record.RotW)};
    instance.lod = static_cast<std::int32_t>(record.Lod);
    return instance;
}

// `ref` is not checked against the tables, so it must come from this same folder.
Instance ValuesOf(const EditableFolder& folder, const InstanceRef& ref) {
    if (ref.in == InstanceIn::Text) return folder.texts[ref.file].inst[ref.index].values;
    return InstanceOf(folder.streams[ref.file].records[ref.index]);
}

EditableFolder ReadEditableFolder(const game::GameFolder& folder, const game::Limits& limits) {
    EditableFolder editable;
    editable.source = &folder;
    std::vector<check::Finding> ignored;
    editable.models = game::ReadFolderModels(folder, limits, ignored);
    // Holds indexes rather than pointers, as `texts` may move its elements while it grows. emplace
    // leaves a name already there untouched.
    std::unordered_map<std::string, std::size_t> text_by_name;
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        const game::FolderFile& file = folder.files[i];
        if (file.listed.kind != game::ListedKind::TextIpl || !file.failure.empty() ||
            HasBinaryMagic(file.bytes))
            continue;
        editable.texts.push_back(ReadText(i, file));
        // The game links stream IPLs to the first text IPL of the name.
        text_by_name.emplace(check::NameKey(editable.texts.back().name), editable.texts.size() - 1);
    }
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        const game::FolderFile& file = folder.files[i];
        if (file.listed.kind != game::ListedKind::Archive || !file.failure.empty()) continue;
        for (std::size_t e = 0; e < file.ipls.size(); ++e) {
            const game::ArchiveIpl& entry = file.ipls[e];
            if (!entry.failure.empty() || entry.bytes.size() < kHeaderSize || !HasBinaryMagic(entry.bytes))
                continue;
            StreamIplFile stream = ReadStream(file, entry);
            stream.folder_file = i;
            stream.ipl = e;
            if (const auto wanted = check::LinkedTextIplName(stream.entry)) {
                const auto found = text_by_name.find(check::NameKey(*wanted));
                if (found != text_by_name.end()) {
                    stream.text = found->second;
                    // The stream is added to `streams` just below, so the present size is the
                    // index it will have. A stream without a matching text IPL is kept too, with
                    // `text` empty.
                    editable.texts[found->second].streams.push_back(editable.streams.size());
                }
            }
            editable.streams.push_back(std::move(stream));
        }
    }
    return editable;
}

}  // namespace velmora::edit
