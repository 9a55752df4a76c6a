/*
 * Carries a plan of changes through to the new bytes of the files it touches, with findings that
 * say what was done. FinishEdit sets the order: SayChanges notes removals and moves, the Relinker
 * settles the LOD of the kept instances, the files are rewritten, and Refusal checks the result in
 * memory when the limits could be affected. The Relinker has to run before the rewriting, as it
 * can add changes to files the request did not name. Throughout, refs and indexes are those of the
 * folder before the edit, unless a step turns them into new ones. A refused edit returns its
 * findings but no files.
 */
#include "edit/folder_edit.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

#include "check/finding_line.h"
#include "check/lod_rule.h"
#include "edit/stream_rewrite.h"
#include "edit/text_rewrite.h"
#include "game/folder_check.h"
#include "game/messages.h"
#include "ipl/error.h"

namespace velmora::edit {

namespace {

using check::Finding;
using check::FindingAt;

struct Counts {
    std::size_t removed = 0, moved = 0, added = 0, repointed = 0, lost = 0;
};

// What is said of one file, and how much changed in it.
struct FileReport {
    // Kept apart from `said_last`, because `said` is sorted by line or record number and findings
    // on the whole file, numbered 0, would come out first.
    std::vector<Finding> said;
    std::vector<Finding> said_last;  // of the file as a whole (instances added)
    Counts counts;
};

// Zero takes the plural: "0 LODs lost", "1 LOD lost".
std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string SummaryText(const Counts& c) {
    std::vector<std::string> parts;
    if (c.removed) parts.push_back(std::to_string(c.removed) + " removed");
    if (c.moved) parts.push_back(std::to_string(c.moved) + " moved");
    if (c.added) parts.push_back(std::to_string(c.added) + " added");
    // After a removal the link count is given even when it is zero, as in "2 removed, 0 LOD links
    // re-pointed"; other counts are left out at zero.
    if (c.repointed || c.removed) parts.push_back(Plural(c.repointed, "LOD link re-pointed", "LOD links re-pointed"));
    if (c.lost) parts.push_back(Plural(c.lost, "LOD lost", "LODs lost"));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// Empty when the model table has no definition for the model; callers test for that and leave the
// name out or put another in its place.
std::string ModelName(const game::LoadedFolder& folder, std::int32_t model) {
    const auto definition = folder.models.Find(model);
    return definition ? std::string(definition->name) : std::string();
}

// "(4000, lan_a)", as the check names the ends of a LOD link.
std::string InstanceEnd(const game::LoadedFolder& folder, const InstanceRef& ref) {
    // For a text IPL the id and name are the words written in the line, so this also works for a
    // line whose numbers did not read. A stream record holds no name, so it comes from the model
    // table.
    std::string id, name;
    if (ref.in == InstanceIn::Text) {
        const game::TextIplFile& text = folder.texts[ref.file];
        const game::InstLine& line = text.insts[ref.index];
        id = line.fields[0].In(text.bytes);
        if (line.field_count > 1) name = line.fields[1].In(text.bytes);
    } else {
        const std::int32_t model = folder.streams[ref.file].records[ref.index].numbers().model_id;
        id = std::to_string(model);
        name = ModelName(folder, model);
    }
    return "(" + id + (name.empty() ? "" : ", " + name) + ")";
}

}  // namespace

// A text IPL instance is placed by its line number in the file, not its inst index. Records are
// counted from 1, so index 0 is record 1.
Finding LinkFinding(const game::LoadedFolder& folder, const InstanceRef& ref, std::string message) {
    if (ref.in == InstanceIn::Text) {
        const game::TextIplFile& text = folder.texts[ref.file];
        return {text.place, FindingAt::Line, text.insts[ref.index].line, std::move(message)};
    }
    return {folder.streams[ref.file].place, FindingAt::Record, static_cast<std::int64_t>(ref.index) + 1,
            std::move(message)};
}

namespace {

// Maps every LOD into one text IPL through the edit: each link that pointed
// at a kept instance points at it again, one whose LOD goes becomes -1.
class Relinker {
public:
    // Keeps references to the plan and the reports and changes both in place, so they must outlive
    // it and the report lists must have one element per file.
    Relinker(const game::LoadedFolder& folder, PlannedEdit& edit, std::vector<FileReport>& text_reports,
             std::vector<FileReport>& stream_reports)
        : folder_(folder), edit_(edit), text_reports_(text_reports), stream_reports_(stream_reports),
          streams_by_text_(StreamsByText(folder)) {}

    // Handles a text IPL together with the stream IPLs that index it, because new_index_ holds the
    // map of one text IPL at a time and the next call replaces it.
    void Text(std::size_t t) {
        const game::TextIplFile& text = folder_.texts[t];
        std::vector<InstanceChange>& own = edit_.texts[t];
        bool any_removed = false;
        for (const InstanceChange& change : own) any_removed = any_removed || change.removed;
        new_index_.clear();
        // With three lines and the middle one removed the map is 0, -1, 1: a link to line index 2
        // becomes 1, and a link to 1 has lost its LOD. The map stays empty when nothing is
        // removed, which tells Relink to keep the numbers.
        if (any_removed) {
            new_index_.resize(text.insts.size(), check::kNoLod);
            std::int32_t next = 0;
            for (std::size_t i = 0; i < text.insts.size(); ++i)
                if (!own[i].removed) new_index_[i] = next++;
        }
        // The LODs of these lines index this same file, so without a planned change here none of
        // them can shift. Lines that did not read are passed over, as their LOD is unknown.
        if (!own.empty() || any_removed) {
            if (own.empty()) own.resize(text.insts.size());
            for (std::size_t i = 0; i < text.insts.size(); ++i)
                if (text.insts[i].read && !own[i].removed)
                    Relink({InstanceIn::Text, t, i}, own[i], text.insts[i].numbers.lod, &text);
        }
        // Done even if the text IPL has no changes of its own, since the edit may have set LODs in
        // the streams.
        for (const std::size_t s : streams_by_text_[t]) Stream(s, &text, any_removed);
    }

    // Whether a link that had no LOD got one, which the limits count.
    bool gained_a_lod() const noexcept { return gained_a_lod_; }
    // The instances whose LOD was removed, as the folder before the edit indexes them.
    const std::vector<InstanceRef>& lost() const noexcept { return lost_; }

    // A stream IPL whose name links it to no text IPL: only LODs set by the edit change.
    void Unlinked(std::size_t s) {
        // Drops the map of the text IPL handled last. The null text also makes Relink treat no LOD
        // as in range, so none is mapped.
        new_index_.clear();
        Stream(s, nullptr, false);
    }

private:
    void Stream(std::size_t s, const game::TextIplFile* text, bool any_removed) {
        std::vector<InstanceChange>& changes = edit_.streams[s];
        const game::StreamIpl& stream = folder_.streams[s];
        // A stream without planned changes is left alone unless its text IPL lost lines. In that
        // case it gets a list of changes here, which is how removing a text line can lead to a
        // rewritten archive entry.
        if (changes.empty() && !any_removed) return;
        if (changes.empty()) changes.resize(stream.records.size());
        for (std::size_t r = 0; r < stream.records.size(); ++r)
            if (!changes[r].removed)
                Relink({InstanceIn::Stream, s, r}, changes[r], stream.records[r].lod.written, text);
    }

    void Relink(const InstanceRef& ref, InstanceChange& change, std::int32_t old, const game::TextIplFile* text) {
        // The LOD set by the edit, or else the written one; both index the text IPL as it was
        // before the edit. With line index 3 removed, an old LOD of 7 becomes 6, and a LOD of 9
        // set by the edit becomes 8.
        const std::int32_t wanted = change.lod.value_or(old);
        std::int32_t now = wanted;
        bool lost = false;
        // A negative LOD, or one past the last inst line, points at nothing that could have moved
        // and keeps its number. The sign is tested before the cast to an unsigned type.
        const bool in_range = text && wanted >= 0 && static_cast<std::size_t>(wanted) < text->insts.size();
        if (in_range && !new_index_.empty()) {
            now = new_index_[static_cast<std::size_t>(wanted)];
            lost = now == check::kNoLod;
        }
        // From here on a set `lod` means a number to write that differs from the one in the file,
        // in the new indexing. A LOD set to what the file already has is dropped.
        change.lod.reset();
        if (now == old) return;
        change.lod = now;
        // Reached only when the number changes, so an old value of kNoLod means the link has just
        // got a LOD.
        gained_a_lod_ = gained_a_lod_ || old == check::kNoLod;
        FileReport& report = ref.in == InstanceIn::Text ? text_reports_[ref.file] : stream_reports_[ref.file];
        if (lost) {
            // Stored with its old index; FinishEdit turns it into the new one once all removals
            // are known. A lost LOD is not counted as re-pointed.
            lost_.push_back(ref);
            ++report.counts.lost;
            report.said.push_back(LinkFinding(folder_, ref, InstanceEnd(folder_, ref) + " lost its LOD: the LOD was removed"));
            return;
        }
        ++report.counts.repointed;
        if (!edit_.say_repointed) return;
        std::string message = "LOD " + std::to_string(old) + " re-pointed to " + std::to_string(now);
        if (in_range) {
            // The target is looked up by `wanted`, not `now`, because folder_ still holds the
            // lines from before the edit. The message therefore pairs the new LOD with the
            // target's old line number.
            const game::InstLine& target = text->insts[static_cast<std::size_t>(wanted)];
            message += ": " + text->name + " line " + std::to_string(target.line) + " " +
                       InstanceEnd(folder_, {InstanceIn::Text, static_cast<std::size_t>(&*text - folder_.texts.data()),
                                             static_cast<std::size_t>(wanted)});
        }
        report.said.push_back(LinkFinding(folder_, ref, std::move(message)));
    }

    const game::LoadedFolder& folder_;
    PlannedEdit& edit_;
    std::vector<FileReport>& text_reports_;
    std::vector<FileReport>& stream_reports_;
    std::vector<std::vector<std::size_t>> streams_by_text_;
    std::vector<std::int32_t> new_index_;  // by old index; empty when nothing is removed
    std::vector<InstanceRef> lost_;
    bool gained_a_lod_ = false;
};

// Removed and moved instances, said where they were.
void SayChanges(const game::LoadedFolder& folder, const std::vector<InstanceChange>& changes, InstanceIn in,
                std::size_t file, FileReport& report) {
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const InstanceChange& change = changes[i];
        const InstanceRef ref{in, file, i};
        // Removal is tested first, so an instance that is both removed and moved is reported and
        // counted as removed.
        if (change.removed) {
            ++report.counts.removed;
            report.said.push_back(LinkFinding(folder, ref, "removed " + InstanceName(folder, ref) + " at " +
                                                      PositionText(ValuesOf(folder, ref).position)));
        } else if (change.position || change.rotation) {
            ++report.counts.moved;
            const Instance before = ValuesOf(folder, ref);
            // An instance that only turns has no new position, so the same place is given twice,
            // followed by ", turned".
            std::string message = "moved " + InstanceName(folder, ref) + " from " + PositionText(before.position) +
                                  " to " + PositionText(change.position.value_or(before.position));
            if (change.rotation) message += ", turned";
            report.said.push_back(LinkFinding(folder, ref, std::move(message)));
        }
    }
}

void SayAdded(const game::LoadedFolder& folder, const std::string& place, const std::vector<Instance>& added,
              FileReport& report) {
    // An added instance has no line or record in the folder as read, so its finding is about the
    // whole file.
    for (const Instance& instance : added) {
        ++report.counts.added;
        const std::string name = ModelName(folder, instance.model_id);
        report.said_last.push_back({place, FindingAt::File, 0,
                                    "added " + std::to_string(instance.model_id) + (name.empty() ? "" : " (" + name + ")") +
                                        " at " + PositionText(instance.position)});
    }
}

// Looks into the entries, because the Relinker can size a list and then find nothing to change in
// it; a list that is not empty proves nothing.
bool AnyChange(const std::vector<InstanceChange>& changes) {
    return std::any_of(changes.begin(), changes.end(), [](const InstanceChange& c) { return c.Changed(); });
}

// The limit a finding is about ("--limit ipl-lod-entities"), or nothing.
std::optional<std::string> LimitOf(const Finding& finding) {
    // The opening bracket stays in the result, "(--limit ipl-lod-entities", which does no harm as
    // the text serves just as a key for comparing. If the closing bracket were absent, substr
    // would stop at the end of the message.
    const std::size_t at = finding.message.find("(--limit ");
    if (at == std::string::npos) return {};
    return finding.message.substr(at, finding.message.find(')', at) - at);
}

// Where an added instance whose model lies outside the IDs stands in the
// changed folder (its line or record), with the start of what the check
// says of it there.
struct OutsideModel {
    std::string place;
    std::int64_t number = 0;
    std::string message;
};

std::vector<OutsideModel> AddedOutsideTheIds(const game::LoadedFolder& changed, const PlannedEdit& edit,
                                             const game::Limits& limits) {
    const std::int64_t ids = limits.Get(game::LimitId::ModelIds);
    // `ids` is one past the last valid model: with 20000 of them, 19999 is inside and 20000 is
    // outside.
    const auto outside = [&](const Instance& instance) { return instance.model_id < 0 || instance.model_id >= ids; };
    std::vector<OutsideModel> found;
    // Added lines follow the last inst line, added records the last record.
    for (std::size_t t = 0; t < edit.added_to_texts.size() && t < changed.texts.size(); ++t) {
        const std::vector<Instance>& added = edit.added_to_texts[t];
        const std::vector<game::InstLine>& insts = changed.texts[t].insts;
        // If the new file reads back with fewer lines than were added, the places cannot be told,
        // and the subtraction below would wrap.
        if (added.size() > insts.size()) continue;
        // With 10 inst lines after the edit and 2 of them added, added[0] is at index 8 and
        // added[1] at index 9.
        for (std::size_t k = 0; k < added.size(); ++k)
            if (outside(added[k]))
                found.push_back({changed.texts[t].place, insts[insts.size() - added.size() + k].line,
                                 game::ModelOutsideMessage(added[k].model_id, ids)});
    }
    for (std::size_t s = 0; s < edit.added_to_streams.size() && s < changed.streams.size(); ++s) {
        const std::vector<Instance>& added = edit.added_to_streams[s];
        const std::size_t records = changed.streams[s].records.size();
        if (added.size() > records) continue;
        // Records are numbered from 1: with 12 records of which 2 were added, the first added one
        // is 12 - 2 + 0 + 1 = 11.
        for (std::size_t k = 0; k < added.size(); ++k)
            if (outside(added[k]))
                found.push_back({changed.streams[s].place, static_cast<std::int64_t>(records - added.size() + k + 1),
                                 game::ModelOutsideMessage(added[k].model_id, ids)});
    }
    return found;
}

// The first finding that refuses the edit, as the check says it: a limit
// the new folder breaks that the old did not, or an added instance whose
// model lies outside the IDs.
std::optional<Finding> Refusal(const game::LoadedFolder& folder, const PlannedEdit& edit,
                               const std::vector<NewFile>& files, const game::Limits& limits) {
    // Works on a copy of the folder so that the one being edited keeps its bytes. The copy is
    // given views of the new bytes, so `files` must stay alive and unchanged until the check is
    // done.
    game::GameFolder changed = *folder.folder;
    for (const NewFile& file : files) {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                                  file.bytes.size());
        // `ipl` is set for an entry inside an archive; a text IPL leaves it empty and replaces the
        // bytes of the whole file.
        if (file.ipl) changed.files[file.folder_file].ipls[*file.ipl].bytes = bytes;
        else changed.files[file.folder_file].bytes = bytes;
    }
    game::GameCheckOptions options;
    options.limits = limits;
    // Limits already broken before the edit, with the place of the finding. A folder that was over
    // a limit can thus still be edited, while the same limit newly broken at another place refuses
    // the edit.
    std::set<std::pair<std::string, std::string>> before;
    for (const Finding& finding : game::CheckGameFolder(*folder.folder, options))
        if (auto limit = LimitOf(finding)) before.emplace(finding.place, *limit);
    const game::LoadedFolder loaded = game::LoadFolder(changed, limits);
    // Needs the changed folder loaded again, since the added lines get their line numbers only
    // there.
    const std::vector<OutsideModel> outside = AddedOutsideTheIds(loaded, edit, limits);
    for (const Finding& finding : game::CheckGameFolder(loaded, options)) {
        if (auto limit = LimitOf(finding); limit && !before.contains({finding.place, *limit})) return finding;
        // Place, number and start of the message must all agree, so a model outside the IDs that
        // was in the folder before does not refuse the edit.
        for (const OutsideModel& model : outside)
            if (finding.place == model.place && finding.number == model.number &&
                finding.message.starts_with(model.message))
                return finding;
    }
    return {};
}

}  // namespace

// Makes one list per file and leaves them all empty; an empty list means that nothing is planned
// for that file's instances.
PlannedEdit StartEdit(const game::LoadedFolder& folder) {
    PlannedEdit edit;
    edit.texts.resize(folder.texts.size());
    edit.streams.resize(folder.streams.size());
    edit.added_to_texts.resize(folder.texts.size());
    edit.added_to_streams.resize(folder.streams.size());
    return edit;
}

// The first use for a file sizes its list to one entry per instance, so a change has the same
// index as its instance. The list is not resized again here, so references from earlier calls stay
// valid. `ref` is not checked and must belong to this folder.
InstanceChange& ChangeOf(PlannedEdit& edit, const game::LoadedFolder& folder, const InstanceRef& ref) {
    if (ref.in == InstanceIn::Text) {
        std::vector<InstanceChange>& changes = edit.texts[ref.file];
        if (changes.empty()) changes.resize(folder.texts[ref.file].insts.size());
        return changes[ref.index];
    }
    std::vector<InstanceChange>& changes = edit.streams[ref.file];
    if (changes.empty()) changes.resize(folder.streams[ref.file].records.size());
    return changes[ref.index];
}

// Rearranges the text of InstanceEnd: "(4000, lan_a)" becomes "4000 (lan_a)", and "(4000)" without
// a name becomes "4000".
std::string InstanceName(const game::LoadedFolder& folder, const InstanceRef& ref) {
    const std::string end = InstanceEnd(folder, ref);  // "(4000, name)"
    const std::size_t comma = end.find(", ");
    if (comma == std::string::npos) return end.substr(1, end.size() - 2);
    return end.substr(1, comma - 1) + " (" + end.substr(comma + 2);
}

// to_chars without a precision gives the shortest digits that read back as the same float,
// whatever the locale: 1234.5 stays "1234.5". If it failed, the number would be left empty.
std::string PositionText(const std::array<float, 3>& position) {
    std::string text;
    for (std::size_t i = 0; i < 3; ++i) {
        char digits[32];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, position[i]);
        if (i > 0) text += ", ";
        text.append(digits, error == std::errc() ? end : digits);
    }
    return text;
}

// Lowers the index by the number of removed instances ahead of it in the same file: with 2 and 5
// removed, index 7 becomes 5. `removed` must be sorted, as both searches are binary, and `ref`
// should be an instance that was kept.
InstanceRef AfterRemoving(const InstanceRef& ref, const std::vector<InstanceRef>& removed) {
    const auto first = std::lower_bound(removed.begin(), removed.end(), InstanceRef{ref.in, ref.file, 0});
    const auto before = std::lower_bound(first, removed.end(), ref);
    return {ref.in, ref.file, ref.index - static_cast<std::size_t>(before - first)};
}

// Takes the plan by value because the Relinker and the rewriting below fill it in further.
EditOutcome FinishEdit(const game::LoadedFolder& folder, PlannedEdit edit, const game::Limits& limits) {
    std::vector<FileReport> text_reports(folder.texts.size()), stream_reports(folder.streams.size());
    for (std::size_t t = 0; t < folder.texts.size(); ++t)
        SayChanges(folder, edit.texts[t], InstanceIn::Text, t, text_reports[t]);
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        SayChanges(folder, edit.streams[s], InstanceIn::Stream, s, stream_reports[s]);

    Relinker relinker(folder, edit, text_reports, stream_reports);
    // Stream IPLs linked to a text IPL are handled inside Text, so the second loop takes just
    // those without one, and no stream is relinked twice.
    for (std::size_t t = 0; t < folder.texts.size(); ++t) relinker.Text(t);
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        if (!folder.streams[s].text) relinker.Unlinked(s);

    EditOutcome outcome;
    std::vector<Finding> summaries;
    const auto report = [&](FileReport& file, const std::string& place) {
        // Puts removals, moves and link changes in the order of the file. The sort is stable, so
        // for an instance that is both moved and re-pointed the move is still said first. The
        // summary is held back until all files have been reported.
        std::stable_sort(file.said.begin(), file.said.end(),
                         [](const Finding& a, const Finding& b) { return a.number < b.number; });
        for (Finding& f : file.said) outcome.said.push_back(std::move(f));
        for (Finding& f : file.said_last) outcome.said.push_back(std::move(f));
        summaries.push_back({place, FindingAt::File, 0, SummaryText(file.counts)});
        outcome.removed += file.counts.removed;
        outcome.moved += file.counts.moved;
        outcome.added += file.counts.added;
        outcome.repointed += file.counts.repointed;
        outcome.lost += file.counts.lost;
    };
    for (std::size_t t = 0; t < folder.texts.size(); ++t) {
        const game::TextIplFile& text = folder.texts[t];
        if (!AnyChange(edit.texts[t]) && edit.added_to_texts[t].empty()) continue;
        // A file that only gains instances still has an empty list here; it is filled with blank
        // entries so that the rewriting gets one per inst line.
        if (edit.texts[t].empty()) edit.texts[t].resize(text.insts.size());
        std::vector<AddedLine> added;
        for (const Instance& instance : edit.added_to_texts[t]) {
            const std::string name = ModelName(folder, instance.model_id);
            // An inst line has a name field after the model ID, so a model without a definition
            // gets "dummy" there.
            added.push_back({instance, name.empty() ? "dummy" : name});
        }
        SayAdded(folder, text.place, edit.added_to_texts[t], text_reports[t]);
        outcome.files.push_back({text.file, {}, text.place, "", RewriteTextIpl(text, edit.texts[t], added)});
        report(text_reports[t], text.place);
    }
    for (std::size_t s = 0; s < folder.streams.size(); ++s) {
        const game::StreamIpl& stream = folder.streams[s];
        if (!AnyChange(edit.streams[s]) && edit.added_to_streams[s].empty()) continue;
        // Ends the whole edit with Error, so no outcome is returned for the files already
        // rewritten. FixLodDrift keeps such streams out of its plan beforehand.
        if (const auto problem = RewriteProblem(stream)) throw Error(stream.place + ": " + *problem);
        if (edit.streams[s].empty()) edit.streams[s].resize(stream.records.size());
        SayAdded(folder, stream.place, edit.added_to_streams[s], stream_reports[s]);
        const game::ArchiveFile& archive = folder.archives[stream.archive];
        outcome.files.push_back({archive.file, stream.ipl, archive.place, stream.name,
                                 RewriteStreamIpl(stream, edit.streams[s], edit.added_to_streams[s])});
        report(stream_reports[s], stream.place);
    }
    for (Finding& summary : summaries) outcome.said.push_back(std::move(summary));
    // Gathered from the finished plan, so LODs that were removed along with their instances are
    // included.
    for (std::size_t t = 0; t < edit.texts.size(); ++t)
        for (std::size_t i = 0; i < edit.texts[t].size(); ++i)
            if (edit.texts[t][i].removed) outcome.removed_refs.push_back({InstanceIn::Text, t, i});
    for (std::size_t s = 0; s < edit.streams.size(); ++s)
        for (std::size_t r = 0; r < edit.streams[s].size(); ++r)
            if (edit.streams[s][r].removed) outcome.removed_refs.push_back({InstanceIn::Stream, s, r});
    // AfterRemoving searches this list, so it has to be complete and sorted before the lost refs
    // are converted.
    std::sort(outcome.removed_refs.begin(), outcome.removed_refs.end());
    // removed_refs keep the old indexes, as those instances no longer exist, while lost_refs are
    // given with the indexes they have after the edit.
    for (const InstanceRef& ref : relinker.lost()) outcome.lost_refs.push_back(AfterRemoving(ref, outcome.removed_refs));
    std::sort(outcome.lost_refs.begin(), outcome.lost_refs.end());
    // Only an instance added, or a link that had no LOD getting one, can
    // raise what the limits count; the check runs only then.
    if (!outcome.files.empty() && (outcome.added > 0 || relinker.gained_a_lod())) {
        outcome.refused = Refusal(folder, edit, outcome.files, limits);
        // The counts, findings and refs stay filled in, so a caller has to look at `refused` to
        // tell that the edit was not made.
        if (outcome.refused) outcome.files.clear();
    }
    return outcome;
}

}  // namespace velmora::edit
