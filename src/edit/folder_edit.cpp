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
    std::vector<Finding> said;
    std::vector<Finding> said_last;  // of the file as a whole (instances added)
    Counts counts;
};

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string SummaryText(const Counts& c) {
    std::vector<std::string> parts;
    if (c.removed) parts.push_back(std::to_string(c.removed) + " removed");
    if (c.moved) parts.push_back(std::to_string(c.moved) + " moved");
    if (c.added) parts.push_back(std::to_string(c.added) + " added");
    if (c.repointed || c.removed) parts.push_back(Plural(c.repointed, "LOD link re-pointed", "LOD links re-pointed"));
    if (c.lost) parts.push_back(Plural(c.lost, "LOD lost", "LODs lost"));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

std::string ModelName(const EditableFolder& folder, std::int32_t model) {
    const auto definition = folder.models.Find(model);
    return definition ? std::string(definition->name) : std::string();
}

// "(4000, lan_a)", as the check names the ends of a LOD link.
std::string InstanceEnd(const EditableFolder& folder, const InstanceRef& ref) {
    std::string id, name;
    if (ref.in == InstanceIn::Text) {
        const TextIplFile& text = folder.texts[ref.file];
        const InstLine& line = text.inst[ref.index];
        id = line.Field(text.text, 0);
        if (line.field_count > 1) name = line.Field(text.text, 1);
    } else {
        const auto model = static_cast<std::int32_t>(folder.streams[ref.file].records[ref.index].ModelId);
        id = std::to_string(model);
        name = ModelName(folder, model);
    }
    return "(" + id + (name.empty() ? "" : ", " + name) + ")";
}

Finding At(const EditableFolder& folder, const InstanceRef& ref, std::string message) {
    if (ref.in == InstanceIn::Text) {
        const TextIplFile& text = folder.texts[ref.file];
        return {text.place, FindingAt::Line, text.inst[ref.index].number, std::move(message)};
    }
    return {folder.streams[ref.file].place, FindingAt::Record, static_cast<std::int64_t>(ref.index) + 1,
            std::move(message)};
}

// Maps every LOD into one text IPL through the edit: each link that pointed
// at a kept instance points at it again, one whose LOD goes becomes -1.
class Relinker {
public:
    Relinker(const EditableFolder& folder, PlannedEdit& edit, std::vector<FileReport>& text_reports,
             std::vector<FileReport>& stream_reports)
        : folder_(folder), edit_(edit), text_reports_(text_reports), stream_reports_(stream_reports) {}

    void Text(std::size_t t) {
        const TextIplFile& text = folder_.texts[t];
        std::vector<InstanceChange>& own = edit_.texts[t];
        bool any_removed = false;
        for (const InstanceChange& change : own) any_removed = any_removed || change.removed;
        new_index_.clear();
        if (any_removed) {
            new_index_.resize(text.inst.size(), check::kNoLod);
            std::int32_t next = 0;
            for (std::size_t i = 0; i < text.inst.size(); ++i)
                if (!own[i].removed) new_index_[i] = next++;
        }
        if (!own.empty() || any_removed) {
            if (own.empty()) own.resize(text.inst.size());
            for (std::size_t i = 0; i < text.inst.size(); ++i)
                if (text.inst[i].read && !own[i].removed)
                    Relink({InstanceIn::Text, t, i}, own[i], text.inst[i].values.lod, &text);
        }
        for (const std::size_t s : text.streams) Stream(s, &text, any_removed);
    }

    // A stream IPL whose name links it to no text IPL: only LODs set by the edit change.
    void Unlinked(std::size_t s) {
        new_index_.clear();
        Stream(s, nullptr, false);
    }

private:
    void Stream(std::size_t s, const TextIplFile* text, bool any_removed) {
        std::vector<InstanceChange>& changes = edit_.streams[s];
        const StreamIplFile& stream = folder_.streams[s];
        if (changes.empty() && !any_removed) return;
        if (changes.empty()) changes.resize(stream.records.size());
        for (std::size_t r = 0; r < stream.records.size(); ++r)
            if (!changes[r].removed)
                Relink({InstanceIn::Stream, s, r}, changes[r], static_cast<std::int32_t>(stream.records[r].Lod), text);
    }

    void Relink(const InstanceRef& ref, InstanceChange& change, std::int32_t old, const TextIplFile* text) {
        const std::int32_t wanted = change.lod.value_or(old);
        std::int32_t now = wanted;
        bool lost = false;
        const bool in_range = text && wanted >= 0 && static_cast<std::size_t>(wanted) < text->inst.size();
        if (in_range && !new_index_.empty()) {
            now = new_index_[static_cast<std::size_t>(wanted)];
            lost = now == check::kNoLod;
        }
        change.lod.reset();
        if (now == old) return;
        change.lod = now;
        FileReport& report = ref.in == InstanceIn::Text ? text_reports_[ref.file] : stream_reports_[ref.file];
        if (lost) {
            ++report.counts.lost;
            report.said.push_back(At(folder_, ref, InstanceEnd(folder_, ref) + " lost its LOD: the LOD was removed"));
            return;
        }
        ++report.counts.repointed;
        if (!edit_.say_repointed) return;
        std::string message = "LOD " + std::to_string(old) + " re-pointed to " + std::to_string(now);
        if (in_range) {
            const InstLine& target = text->inst[static_cast<std::size_t>(wanted)];
            message += ": " + text->name + " line " + std::to_string(target.number) + " " +
                       InstanceEnd(folder_, {InstanceIn::Text, static_cast<std::size_t>(&*text - folder_.texts.data()),
                                             static_cast<std::size_t>(wanted)});
        }
        report.said.push_back(At(folder_, ref, std::move(message)));
    }

    const EditableFolder& folder_;
    PlannedEdit& edit_;
    std::vector<FileReport>& text_reports_;
    std::vector<FileReport>& stream_reports_;
    std::vector<std::int32_t> new_index_;  // by old index; empty when nothing is removed
};

// Removed and moved instances, said where they were.
void SayChanges(const EditableFolder& folder, const std::vector<InstanceChange>& changes, InstanceIn in,
                std::size_t file, FileReport& report) {
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const InstanceChange& change = changes[i];
        const InstanceRef ref{in, file, i};
        if (change.removed) {
            ++report.counts.removed;
            report.said.push_back(At(folder, ref, "removed " + InstanceName(folder, ref) + " at " +
                                                      PositionText(ValuesOf(folder, ref).position)));
        } else if (change.position || change.rotation) {
            ++report.counts.moved;
            const Instance before = ValuesOf(folder, ref);
            std::string message = "moved " + InstanceName(folder, ref) + " from " + PositionText(before.position) +
                                  " to " + PositionText(change.position.value_or(before.position));
            if (change.rotation) message += ", turned";
            report.said.push_back(At(folder, ref, std::move(message)));
        }
    }
}

void SayAdded(const EditableFolder& folder, const std::string& place, const std::vector<Instance>& added,
              FileReport& report) {
    for (const Instance& instance : added) {
        ++report.counts.added;
        const std::string name = ModelName(folder, instance.model);
        report.said_last.push_back({place, FindingAt::File, 0,
                                    "added " + std::to_string(instance.model) + (name.empty() ? "" : " (" + name + ")") +
                                        " at " + PositionText(instance.position)});
    }
}

bool AnyChange(const std::vector<InstanceChange>& changes) {
    return std::any_of(changes.begin(), changes.end(), [](const InstanceChange& c) { return c.Changed(); });
}

// The limit a finding is about ("--limit ipl-lod-entities"), or nothing.
std::optional<std::string> LimitOf(const Finding& finding) {
    const std::size_t at = finding.message.find("(--limit ");
    if (at == std::string::npos) return {};
    return finding.message.substr(at, finding.message.find(')', at) - at);
}

// The first limit the new folder breaks that the old did not, as the check says it.
std::optional<Finding> BrokenLimit(const EditableFolder& folder, const std::vector<NewFile>& files,
                                   const game::Limits& limits) {
    game::GameFolder changed = *folder.source;
    for (const NewFile& file : files) {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                                  file.bytes.size());
        if (file.ipl) changed.files[file.folder_file].ipls[*file.ipl].bytes = bytes;
        else changed.files[file.folder_file].bytes = bytes;
    }
    game::GameCheckOptions options;
    options.limits = limits;
    std::set<std::pair<std::string, std::string>> before;
    for (const Finding& finding : game::CheckGameFolder(*folder.source, options))
        if (auto limit = LimitOf(finding)) before.emplace(finding.place, *limit);
    for (const Finding& finding : game::CheckGameFolder(changed, options))
        if (auto limit = LimitOf(finding); limit && !before.contains({finding.place, *limit})) return finding;
    return {};
}

}  // namespace

PlannedEdit StartEdit(const EditableFolder& folder) {
    PlannedEdit edit;
    edit.texts.resize(folder.texts.size());
    edit.streams.resize(folder.streams.size());
    edit.added_to_texts.resize(folder.texts.size());
    edit.added_to_streams.resize(folder.streams.size());
    return edit;
}

InstanceChange& ChangeOf(PlannedEdit& edit, const EditableFolder& folder, const InstanceRef& ref) {
    if (ref.in == InstanceIn::Text) {
        std::vector<InstanceChange>& changes = edit.texts[ref.file];
        if (changes.empty()) changes.resize(folder.texts[ref.file].inst.size());
        return changes[ref.index];
    }
    std::vector<InstanceChange>& changes = edit.streams[ref.file];
    if (changes.empty()) changes.resize(folder.streams[ref.file].records.size());
    return changes[ref.index];
}

std::string InstanceName(const EditableFolder& folder, const InstanceRef& ref) {
    const std::string end = InstanceEnd(folder, ref);  // "(4000, name)"
    const std::size_t comma = end.find(", ");
    if (comma == std::string::npos) return end.substr(1, end.size() - 2);
    return end.substr(1, comma - 1) + " (" + end.substr(comma + 2);
}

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

EditOutcome FinishEdit(const EditableFolder& folder, PlannedEdit edit, const game::Limits& limits) {
    std::vector<FileReport> text_reports(folder.texts.size()), stream_reports(folder.streams.size());
    for (std::size_t t = 0; t < folder.texts.size(); ++t)
        SayChanges(folder, edit.texts[t], InstanceIn::Text, t, text_reports[t]);
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        SayChanges(folder, edit.streams[s], InstanceIn::Stream, s, stream_reports[s]);

    Relinker relinker(folder, edit, text_reports, stream_reports);
    for (std::size_t t = 0; t < folder.texts.size(); ++t) relinker.Text(t);
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        if (!folder.streams[s].text) relinker.Unlinked(s);

    EditOutcome outcome;
    std::vector<Finding> summaries;
    const auto report = [&](FileReport& file, const std::string& place) {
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
        const TextIplFile& text = folder.texts[t];
        if (!AnyChange(edit.texts[t]) && edit.added_to_texts[t].empty()) continue;
        if (edit.texts[t].empty()) edit.texts[t].resize(text.inst.size());
        std::vector<AddedLine> added;
        for (const Instance& instance : edit.added_to_texts[t]) {
            const std::string name = ModelName(folder, instance.model);
            added.push_back({instance, name.empty() ? "dummy" : name});
        }
        SayAdded(folder, text.place, edit.added_to_texts[t], text_reports[t]);
        outcome.files.push_back({text.folder_file, {}, text.place, "", RewriteTextIpl(text, edit.texts[t], added)});
        report(text_reports[t], text.place);
    }
    for (std::size_t s = 0; s < folder.streams.size(); ++s) {
        const StreamIplFile& stream = folder.streams[s];
        if (!AnyChange(edit.streams[s]) && edit.added_to_streams[s].empty()) continue;
        if (!stream.problem.empty()) throw Error(stream.place + ": " + stream.problem);
        if (edit.streams[s].empty()) edit.streams[s].resize(stream.records.size());
        SayAdded(folder, stream.place, edit.added_to_streams[s], stream_reports[s]);
        outcome.files.push_back({stream.folder_file, stream.ipl, stream.archive, stream.entry,
                                 RewriteStreamIpl(stream, edit.streams[s], edit.added_to_streams[s])});
        report(stream_reports[s], stream.place);
    }
    for (Finding& summary : summaries) outcome.said.push_back(std::move(summary));
    if (!outcome.files.empty()) {
        outcome.refused = BrokenLimit(folder, outcome.files, limits);
        if (outcome.refused) outcome.files.clear();
    }
    return outcome;
}

}  // namespace velmora::edit
