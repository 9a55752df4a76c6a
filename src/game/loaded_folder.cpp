/*
 * Turns a folder given in memory into one cross-linked model: model definitions, text IPLs, stream
 * IPLs, the LOD links between them and the drifts those links show. LoadFolder reads text IPLs
 * before archives because a stream IPL's LODs are resolved against the text IPL paired with it,
 * and it looks for drifts last, once the links are resolved. ReloadFolder redoes that work for the
 * changed IPLs and what depends on them, and falls back to a full load when the set of IPLs itself
 * would change. Cross references are indexes into `texts`, `streams` and `archives`, so the order
 * of those vectors must stay fixed after loading.
 */
#include "game/loaded_folder.h"

#include <algorithm>

#include "check/stream_name.h"
#include "game/messages.h"
#include "ipl/game_text.h"

namespace velmora::game {

namespace {

// A view, not a copy: the bytes must outlive whatever keeps the result, such as
// TextIplFile::bytes.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view FileName(std::string_view place) {
    const std::size_t slash = place.find_last_of("/\\");
    return slash == std::string_view::npos ? place : place.substr(slash + 1);
}

// Every line with its own end, as the game's reader counts them: a line
// ends at CR LF, LF or a lone CR.
std::vector<TextLine> SplitTextLines(std::string_view bytes) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t stop = start;
        while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r') ++stop;
        std::size_t end = stop;
        // CR LF takes two bytes, a lone LF or CR one, and a last line without an end gets an empty
        // one. "a\r\nb" gives text {0,1} with end {1,2}, then text {3,1} with end {4,0}. A text
        // that finishes with a line end adds no empty line after it.
        if (end < bytes.size()) end += bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
        lines.push_back({{start, stop - start}, {stop, end - stop}});
        start = end;
    }
    return lines;
}

}  // namespace

namespace {

// Sorts a written LOD index into a state. -1 means no LOD and is tested first, so that a record
// without a LOD is not reported for lacking a text IPL. With three inst lines, 2 resolves, while 3
// and -2 are out of range. `written` keeps the number in each case, which lets ReloadFolder
// resolve it again.
ResolvedLod Resolve(std::int32_t lod, const TextIplFile* text) {
    ResolvedLod resolved;
    resolved.written = lod;
    if (lod == -1) return resolved;
    if (!text) {
        resolved.state = LodState::NoTextIpl;
    } else if (lod < 0 || static_cast<std::size_t>(lod) >= text->insts.size()) {
        resolved.state = LodState::OutOfRange;
    } else {
        resolved.state = LodState::Resolved;
        resolved.target = static_cast<std::uint32_t>(lod);
    }
    return resolved;
}

// Findings go to the slot of the file's own index, so `ide_findings` must already have one slot
// per folder file. A file reported as not being text is still read for its models.
void ReadIdeFiles(const GameFolder& folder, const Limits& limits, LoadedFolder& loaded) {
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        const FolderFile& file = folder.files[i];
        if (file.listed.kind != ListedKind::Ide || !file.failure.empty()) continue;
        std::vector<check::Finding>& found = loaded.ide_findings[i];
        if (auto problem = NotTextProblem(AsText(file.bytes)))
            found.push_back({file.place, check::FindingAt::File, 0, *problem});
        loaded.models.ReadIde({file.place, AsText(file.bytes)}, limits, found);
    }
}

TextIplFile ReadText(const FolderFile& file, std::size_t index) {
    TextIplFile text;
    text.file = index;
    text.place = file.place;
    text.name = std::string(FileName(file.place));
    text.bytes = AsText(file.bytes);
    text.lines = SplitTextLines(text.bytes);
    if (auto problem = NotTextProblem(text.bytes))
        text.findings.push_back({file.place, check::FindingAt::File, 0, *problem});
    std::vector<check::InstanceFields> fields;
    text.read = check::ReadTextIpl(text.place, text.name, text.bytes, text.findings, fields);
    // A line that could not be read keeps its place here, because LOD indexes count it too.
    // Resolve goes by the size of `insts`, so the size has to be final before the links are
    // resolved below.
    text.insts.resize(text.read.instances.size());
    for (std::size_t i = 0; i < text.insts.size(); ++i) {
        const check::TextInstance& instance = text.read.instances[i];
        InstLine& line = text.insts[i];
        line.line = instance.line;
        line.field_count = fields[i].count;
        // `fields[i].count` may exceed what an InstLine holds; `field_count` keeps the full number
        // while the loop stops at kInstLineFields.
        for (std::size_t f = 0; f < kInstLineFields && f < fields[i].count; ++f) {
            const std::string_view field = fields[i].fields[f];
            // Kept as an offset into the file's text, not as a view; this holds because the fields
            // are views into the same `text.bytes` that was passed to ReadTextIpl.
            line.fields[f] = {static_cast<std::size_t>(field.data() - text.bytes.data()), field.size()};
        }
        line.read = instance.read;
        if (!instance.read) continue;
        line.numbers = instance.numbers;
    }
    for (InstLine& line : text.insts)
        if (line.read) line.lod = Resolve(line.numbers.lod, &text);
    return text;
}

// Needs `loaded.texts` complete, since the pairing is looked up there by name. The caller has
// checked the magic and sets `archive` itself. Without a paired text IPL, any LOD other than -1
// becomes NoTextIpl.
void ReadStream(const LoadedFolder& loaded, const FolderFile& archive, std::size_t ipl_index,
                StreamIpl& stream) {
    const ArchiveIpl& ipl = archive.ipls[ipl_index];
    stream.ipl = ipl_index;
    stream.entry = ipl.entry;
    stream.place = ipl.place;
    stream.name = ipl.entry < archive.entries.size() ? archive.entries[ipl.entry].name
                                                     : std::string(FileName(ipl.place));
    stream.bytes = ipl.bytes;
    stream.paired_name = check::LinkedTextIplName(stream.name);
    if (stream.paired_name) stream.text = FindTextIpl(loaded, *stream.paired_name);
    // Too short for a header: the stream IPL stays in the list with a default header and no
    // records.
    if (ipl.bytes.size() < kHeaderSize) return;
    stream.header = ReadHeader(ipl.bytes.data() + kMagic.size());
    const auto held = static_cast<std::int64_t>((ipl.bytes.size() - kHeaderSize) / kInstRecordSize);
    // The header's count is not taken at its word: a negative one becomes 0, and one above what
    // the bytes hold is cut to the whole records present. A count of 10 with room for four and a
    // half records gives 4, so the loop never reads past the entry.
    const std::int64_t count = std::min<std::int64_t>(std::max(stream.header.noii, 0), held);
    const TextIplFile* text = stream.text ? &loaded.texts[*stream.text] : nullptr;
    stream.records.reserve(static_cast<std::size_t>(count));
    for (std::size_t n = 0; n < static_cast<std::size_t>(count); ++n) {
        const std::uint8_t* bytes = ipl.bytes.data() + kHeaderSize + n * kInstRecordSize;
        // The LOD is taken as signed, so that a field with all 32 bits set is -1, no LOD. The
        // record keeps a pointer into the archive entry's bytes, which must therefore stay in
        // place.
        stream.records.push_back({Resolve(static_cast<std::int32_t>(ReadInstRecord(bytes).Lod), text), bytes});
    }
}

constexpr const char* kNoInstanceNearMessage = "no instance stands at its position within ";

// The links of `ipl` that point past the last inst line of `text`, where a
// removed line pushes the links to the last objects, after `links`.
void AddLinksPastTheEnd(const LoadedFolder& loaded, const LinkPlace& ipl, std::vector<PlacedLink>& links) {
    // Negative indexes are out of range as well, but no removed line explains them, so they are
    // kept out of the search for a shift.
    const auto past_the_end = [](const ResolvedLod& lod) { return lod.state == LodState::OutOfRange && lod.written >= 0; };
    if (ipl.stream) {
        const StreamIpl& stream = loaded.streams[ipl.ipl];
        for (std::size_t r = 0; r < stream.records.size(); ++r) {
            const StreamRecord& record = stream.records[r];
            if (past_the_end(record.lod)) links.push_back({{record.numbers().position, record.lod.written}, {true, ipl.ipl, r}});
        }
    } else {
        const TextIplFile& text = loaded.texts[ipl.ipl];
        for (std::size_t i = 0; i < text.insts.size(); ++i) {
            const InstLine& line = text.insts[i];
            if (line.read && past_the_end(line.lod))
                links.push_back({{line.numbers.position, line.lod.written}, {false, ipl.ipl, i}});
        }
    }
}

// The drift of one IPL's links into `text`, when they show one.
std::optional<LodDrift> DriftOf(const LoadedFolder& loaded, const LinkPlace& ipl, std::size_t text_index) {
    std::vector<PlacedLink> placed = Links(loaded, ipl);
    AddLinksPastTheEnd(loaded, ipl, placed);
    if (placed.empty()) return {};
    std::vector<LodLink> links;
    links.reserve(placed.size());
    // `links` runs parallel to `placed`, so an index from `shift->links` names both the link and
    // the place it is written at.
    for (const PlacedLink& link : placed) links.push_back(link.link);
    const TextIplFile& text = loaded.texts[text_index];
    std::optional<LodShift> shift = FindLodShift(links, text.read);
    if (!shift) return {};
    LodDrift drift;
    drift.ipl = ipl;
    drift.text = text_index;
    std::vector<bool> shifted(links.size(), false);
    for (const std::size_t s : shift->links) {
        shifted[s] = true;
        // A positive shift means the links point too far: with `places` 1, LOD 58 is repaired to
        // 57; with `places` -2, LOD 58 becomes 60.
        drift.repairs.push_back({placed[s].place, links[s].lod,
                                 static_cast<std::int32_t>(links[s].lod - shift->places)});
    }
    // Links past the edit that neither stand at their LOD nor moved with it
    // (past the end only those the shift would bring back among the lines).
    const std::int64_t past = shift->first_moved + std::min<std::int64_t>(shift->places, 0);
    const auto lines = static_cast<std::int64_t>(text.insts.size());
    // `past` is the lowest index that can belong to the edit. With `first_moved` 60 it is 60 for a
    // shift of 3, but 58 for a shift of -2, as links written before two lines were added are that
    // much lower.
    for (std::size_t l = 0; l < links.size(); ++l) {
        if (shifted[l] || links[l].lod < past || StandsAtLod(links[l], text.read)) continue;
        // With 100 lines and a shift of 1, LOD 100 would come back to 99 and is listed, while LOD
        // 105 would come to 104, still past the end, and is skipped.
        if (links[l].lod >= lines && links[l].lod - shift->places >= lines) continue;
        drift.left_alone.push_back({placed[l].place, links[l].lod,
                                    kNoInstanceNearMessage + std::to_string(kShiftSearch) +
                                        " places of LOD " + std::to_string(links[l].lod)});
    }
    // `placed` holds the resolved links first and those past the end after them, so the lists are
    // put back in line or record order here.
    const auto by_link = [](const auto& a, const auto& b) { return a.link.index < b.link.index; };
    std::stable_sort(drift.repairs.begin(), drift.repairs.end(), by_link);
    std::stable_sort(drift.left_alone.begin(), drift.left_alone.end(), by_link);
    // Moved out last, because the loops above still read `shift`.
    drift.shift = std::move(*shift);
    return drift;
}

// Every IPL's drift, in the drifts' order (text IPLs' own links first, then
// the stream IPLs'); `kept(ipl)` says where the one found before still holds,
// and `before` gives it.
template <typename Kept, typename Before>
std::vector<LodDrift> FindDrifts(const LoadedFolder& loaded, const Kept& kept, const Before& before) {
    std::vector<LodDrift> drifts;
    const auto add = [&](const LinkPlace& ipl, std::size_t text) {
        // `before` is asked at most once for each IPL, which allows it to move its answer out. An
        // empty answer for a kept IPL means that it had no drift before and still has none.
        std::optional<LodDrift> drift = kept(ipl) ? before(ipl) : DriftOf(loaded, ipl, text);
        if (drift) drifts.push_back(std::move(*drift));
    };
    for (std::size_t t = 0; t < loaded.texts.size(); ++t) add({false, t, 0}, t);
    for (std::size_t s = 0; s < loaded.streams.size(); ++s)
        if (loaded.streams[s].text) add({true, s, 0}, *loaded.streams[s].text);
    return drifts;
}

}  // namespace

// Gives an index into `texts`, which differs from the folder's file index because other kinds of
// file, unreadable files and binary ones have no entry there.
std::optional<std::size_t> LoadedFolder::TextOfFile(std::size_t file) const noexcept {
    for (std::size_t t = 0; t < texts.size(); ++t)
        if (texts[t].file == file) return t;
    return {};
}

// Names are compared by their NameKey; when several text IPLs share one, the first in load order
// is taken.
std::optional<std::size_t> FindTextIpl(const LoadedFolder& loaded, std::string_view name) {
    const std::string key = check::NameKey(name);
    for (std::size_t t = 0; t < loaded.texts.size(); ++t)
        if (check::NameKey(loaded.texts[t].name) == key) return t;
    return {};
}

std::vector<PlacedLink> Links(const LoadedFolder& loaded, const LinkPlace& ipl) {
    std::vector<PlacedLink> links;
    if (ipl.stream) {
        const StreamIpl& stream = loaded.streams[ipl.ipl];
        for (std::size_t r = 0; r < stream.records.size(); ++r) {
            const StreamRecord& record = stream.records[r];
            if (record.lod.state == LodState::Resolved)
                links.push_back({{record.numbers().position, record.lod.written}, {true, ipl.ipl, r}});
        }
    } else {
        const TextIplFile& text = loaded.texts[ipl.ipl];
        for (std::size_t i = 0; i < text.insts.size(); ++i) {
            const InstLine& line = text.insts[i];
            // A line that could not be read was never resolved, so this test also leaves it out.
            if (line.lod.state == LodState::Resolved)
                links.push_back({{line.numbers.position, line.numbers.lod}, {false, ipl.ipl, i}});
        }
    }
    return links;
}

// The result points to `folder` and into its bytes, so the folder must outlive it and its files
// must not be moved or altered without a ReloadFolder.
LoadedFolder LoadFolder(const GameFolder& folder, const Limits& limits) {
    LoadedFolder loaded;
    loaded.folder = &folder;
    loaded.list_findings = folder.list_findings;
    loaded.ide_findings.resize(folder.files.size());
    ReadIdeFiles(folder, limits, loaded);
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        const FolderFile& file = folder.files[i];
        if (file.listed.kind != ListedKind::TextIpl || !file.failure.empty()) continue;
        // A file listed as a text IPL but holding binary data gets no entry in `texts`, so no
        // stream IPL can be paired with it.
        if (HasBinaryMagic(file.bytes)) continue;
        loaded.texts.push_back(ReadText(file, i));
    }
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
        const FolderFile& file = folder.files[i];
        if (file.listed.kind != ListedKind::Archive || !file.failure.empty()) continue;
        // Added before its entries are read, as each stream IPL refers to the last archive in the
        // list.
        loaded.archives.push_back({i, file.place, file.listed.path});
        for (std::size_t p = 0; p < file.ipls.size(); ++p) {
            const ArchiveIpl& ipl = file.ipls[p];
            // Skipped entries make `streams` shorter than the archive's own list, which is why
            // each stream IPL records its position `p`.
            if (!ipl.failure.empty() || !HasBinaryMagic(ipl.bytes)) continue;
            StreamIpl stream;
            stream.archive = loaded.archives.size() - 1;
            ReadStream(loaded, file, p, stream);
            loaded.streams.push_back(std::move(stream));
        }
    }
    const auto none = [](const LinkPlace&) { return false; };
    loaded.drifts = FindDrifts(loaded, none, [](const LinkPlace&) { return std::optional<LodDrift>(); });
    return loaded;
}

// `folder` must list the same files in the same order as before, with `changed` naming each IPL
// whose bytes differ. Unchanged IPLs keep their views, so the bytes they point to must still be
// where they were.
LoadedFolder ReloadFolder(LoadedFolder previous, const GameFolder& folder, std::span<const ChangedIpl> changed,
                          const Limits& limits) {
    LoadedFolder loaded = std::move(previous);
    loaded.folder = &folder;
    std::vector<bool> text_changed(loaded.texts.size(), false), stream_changed(loaded.streams.size(), false);
    // Text IPLs first: a changed stream IPL resolves its links into them.
    for (const ChangedIpl& change : changed) {
        if (change.ipl) continue;
        const FolderFile& file = folder.files[change.file];
        // A changed file that is no loaded text IPL, such as an IDE file, is not found here and
        // leads to a full load, which also rebuilds the model table.
        const std::optional<std::size_t> t = loaded.TextOfFile(change.file);
        // A text IPL that turned binary, or back, changes the load order.
        if (!t || HasBinaryMagic(file.bytes)) return LoadFolder(folder, limits);
        // Replaced at the same index, so the stream IPLs' `text` indexes remain right.
        loaded.texts[*t] = ReadText(file, change.file);
        text_changed[*t] = true;
    }
    for (const ChangedIpl& change : changed) {
        if (!change.ipl) continue;
        const FolderFile& file = folder.files[change.file];
        const auto s = std::find_if(loaded.streams.begin(), loaded.streams.end(), [&](const StreamIpl& stream) {
            return loaded.archives[stream.archive].file == change.file && stream.ipl == *change.ipl;
        });
        // An entry that was no stream IPL before, or is none now, would shift the indexes in
        // `streams`, so everything is loaded again.
        if (s == loaded.streams.end() || !HasBinaryMagic(file.ipls[*change.ipl].bytes))
            return LoadFolder(folder, limits);
        StreamIpl stream;
        stream.archive = s->archive;
        ReadStream(loaded, file, *change.ipl, stream);
        *s = std::move(stream);
        stream_changed[static_cast<std::size_t>(s - loaded.streams.begin())] = true;
    }
    // A stream IPL paired with a changed text IPL resolves its links anew.
    for (std::size_t s = 0; s < loaded.streams.size(); ++s) {
        StreamIpl& stream = loaded.streams[s];
        if (!stream.text || !text_changed[*stream.text]) continue;
        // If the text IPL went from 100 inst lines to 99, a written 99 turns from Resolved to
        // OutOfRange here. The stream IPL then counts as changed although its own bytes did not,
        // so that its drift is searched for again.
        for (StreamRecord& record : stream.records) record.lod = Resolve(record.lod.written, &loaded.texts[*stream.text]);
        stream_changed[s] = true;
    }
    const auto kept = [&](const LinkPlace& ipl) { return !(ipl.stream ? stream_changed : text_changed)[ipl.ipl]; };
    std::vector<LodDrift> before = std::move(loaded.drifts);
    const auto found_before = [&](const LinkPlace& ipl) -> std::optional<LodDrift> {
        // Matched by kind and index of the IPL alone; a drift's `ipl` names a whole IPL, not a
        // single link.
        for (LodDrift& drift : before)
            if (drift.ipl.stream == ipl.stream && drift.ipl.ipl == ipl.ipl) return std::move(drift);
        return {};
    };
    loaded.drifts = FindDrifts(loaded, kept, found_before);
    return loaded;
}

const std::vector<std::string>& ModelNames(const LoadedFolder& loaded) noexcept {
    return loaded.models.Names();
}

}  // namespace velmora::game
