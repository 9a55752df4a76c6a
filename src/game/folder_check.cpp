#include "game/folder_check.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_map>

#include "check/archive_entries.h"
#include "check/binary_ipl.h"
#include "check/lod_rule.h"
#include "check/stream_name.h"
#include "check/text_ipl.h"
#include "game/lod_position.h"
#include "game/messages.h"
#include "ipl/binary_format.h"
#include "ipl/game_text.h"

namespace velmora::game {

namespace {

using check::Finding;
using check::FindingAt;

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view FileName(std::string_view place) {
    const std::size_t slash = place.find_last_of("/\\");
    return slash == std::string_view::npos ? place : place.substr(slash + 1);
}

bool IsIplName(std::string_view name) {
    constexpr std::string_view kExtension = ".ipl";
    return name.size() >= kExtension.size() &&
           EqualIgnoringAsciiCase(name.substr(name.size() - kExtension.size()), kExtension);
}

bool StartsWithLod(std::string_view name) {
    return name.size() >= 3 && EqualIgnoringAsciiCase(name.substr(0, 3), "lod");
}

void SortByNumber(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.number < b.number; });
}

// "(4011, pier)": an end of a LOD link as the model's ID and name.
std::string End(std::string_view id, std::string_view name) {
    std::string end = "(" + std::string(id);
    if (!name.empty()) end.append(", ").append(name);
    return end + ")";
}

// A text file that holds a NUL byte is no text file: the check, like a C
// string, reads only what comes before it.
std::optional<std::string> NotTextProblem(std::span<const std::uint8_t> bytes) {
    const std::string_view text = AsText(bytes);
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return {};
    return "this is no text file (a NUL byte follows its first " +
           Thousands(static_cast<std::int64_t>(nul)) + " bytes): only the text before it is read";
}

// Turns a file that could not be read into its finding: at the list's line
// that names it, or at the file itself for the archives always read.
Finding Unreadable(const FolderFile& file) {
    if (file.listed.line > 0)
        return {file.listed.list_place, FindingAt::Line, file.listed.line,
                file.listed.path + ": " + file.failure};
    return {file.place, FindingAt::File, 0, file.failure};
}

class FolderCheck {
public:
    FolderCheck(const GameFolder& folder, const GameCheckOptions& options)
        : folder_(folder), options_(options), units_(folder.files.size()),
          texts_(folder.files.size()), lod_entities_(folder.files.size(), 0) {}

    std::vector<Finding> Run() {
        ListGameFiles(folder_.lists, list_findings_);
        // Files the check does not read are only to be there.
        for (const FolderFile& file : folder_.files)
            if (file.listed.kind == ListedKind::Other) Readable(file);
        ReadModels();
        ReadTextIpls();
        CheckTextIpls();
        CheckArchives();
        CheckLodEntities();
        return Collect();
    }

private:
    void ReadModels() {
        for (std::size_t i = 0; i < folder_.files.size(); ++i) {
            const FolderFile& file = folder_.files[i];
            if (file.listed.kind != ListedKind::Ide || !Readable(file)) continue;
            if (auto problem = NotTextProblem(file.bytes))
                units_[i].push_back({file.place, FindingAt::File, 0, *problem});
            models_.ReadIde({file.place, AsText(file.bytes)}, options_.limits, units_[i]);
        }
    }

    void ReadTextIpls() {
        // The game's own slot comes first.
        slots_ = 1;
        std::int64_t with_instances = 0;
        for (std::size_t i = 0; i < folder_.files.size(); ++i) {
            const FolderFile& file = folder_.files[i];
            if (file.listed.kind != ListedKind::TextIpl || !Readable(file)) continue;
            std::vector<Finding>& unit = units_[i];
            TakeSlot(file.place, unit);
            if (HasBinaryMagic(file.bytes)) {
                unit.push_back({file.place, FindingAt::File, 0,
                                "this is a binary IPL, but the list names it on an IPL line: the "
                                "game reads it as a text IPL and finds nothing in it"});
                continue;
            }
            if (auto problem = NotTextProblem(file.bytes))
                unit.push_back({file.place, FindingAt::File, 0, *problem});
            const std::string_view name = FileName(file.place);
            texts_[i] = check::ReadTextIpl(file.place, name, AsText(file.bytes), unit);
            const auto [first, added] = text_by_name_.emplace(check::NameKey(name), i);
            if (!added)
                unit.push_back({file.place, FindingAt::File, 0,
                                "warning: a text IPL of this name comes earlier (" +
                                    folder_.files[first->second].place +
                                    "): the game links stream IPLs to that one"});
            if (texts_[i]->instances.empty()) continue;
            ++with_instances;
            const std::int64_t limit = options_.limits.Get(LimitId::TextIplsWithInst);
            if (with_instances == limit + 1)
                unit.push_back({file.place, FindingAt::File, 0,
                                "this is text IPL number " + Thousands(with_instances) +
                                    " with instances: the game keeps " + Thousands(limit) +
                                    " and writes past its table (--limit inst-ipls)"});
        }
    }

    // Every instance's model, and the text IPL's own LOD links.
    void CheckTextIpls() {
        for (std::size_t i = 0; i < folder_.files.size(); ++i) {
            if (!texts_[i]) continue;
            const check::TextIpl& text = *texts_[i];
            const std::string& place = folder_.files[i].place;
            std::vector<Finding>& unit = units_[i];
            lod_entities_[i] += static_cast<std::int64_t>(text.instances.size());
            for (const check::TextInstance& instance : text.instances) {
                if (!instance.read) continue;
                const auto at = [&](std::string message) {
                    unit.push_back({place, FindingAt::Line, instance.line, std::move(message)});
                };
                if (auto problem = ModelProblem(instance.model_id))
                    at(*problem + ": the game has no model to place");
                if (instance.lod < 0 ||
                    instance.lod >= static_cast<std::int32_t>(text.instances.size()))
                    continue;
                const auto from = [&] {
                    return "LOD " + std::to_string(instance.lod) + " of " +
                           End(instance.id, instance.model) + " -> ";
                };
                LodPlaceProblems(from, instance.position, text, instance.lod, true, at);
            }
        }
    }

    // A LOD whose object stands far away, or whose model is no LOD model.
    // `from` names the near end ("LOD 17 of (4011, pier) -> "); it is made
    // only for a link that has something to say.
    template <typename From>
    void LodPlaceProblems(const From& from, const Position& position, const check::TextIpl& text,
                          std::int32_t lod, bool check_distance, const auto& say) {
        const check::TextInstance& target = text.instances[static_cast<std::size_t>(lod)];
        if (!target.read) return;
        const long double distance = Distance(position, target.position);
        const bool far = check_distance && distance > options_.lod_distance;
        const auto model = models_.Find(target.model_id);
        const bool not_lod = model && !StartsWithLod(model->name);
        if (!far && !not_lod) return;
        const std::string to = from() + text.name + " line " + std::to_string(target.line) + " " +
                               End(target.id, target.model);
        if (far)
            say("warning: " + to + " stands " + Units(distance) +
                " units away: the game draws that object as this one's LOD");
        if (not_lod)
            say("warning: " + to + " is model " + std::string(model->name) +
                ", whose name does not start with \"lod\" as a LOD model's does");
    }

    std::optional<std::string> ModelProblem(std::int32_t id) const {
        const std::int64_t limit = options_.limits.Get(LimitId::ModelIds);
        if (id < 0 || id >= limit) return ModelOutsideMessage(id, limit);
        if (!models_.Find(id))
            return "model " + std::to_string(id) + " is defined in no IDE file";
        return {};
    }

    void CheckArchives() {
        for (std::size_t i = 0; i < folder_.files.size(); ++i) {
            const FolderFile& file = folder_.files[i];
            if (file.listed.kind != ListedKind::Archive || !Readable(file)) continue;
            // The archive's own findings, then each stream IPL's in record order.
            CheckDirectory(file, units_[i]);
            for (const img::Entry& entry : file.entries)
                if (IsIplName(entry.name) && entry.problem != img::EntryProblem::Duplicate)
                    TakeSlot(img::EntryPlace(file.place, entry.name), units_[i]);
            std::vector<Finding> stream;
            for (const ArchiveIpl& ipl : file.ipls) {
                stream.clear();
                CheckStreamIpl(file, ipl, stream);
                SortByNumber(stream);
                for (Finding& finding : stream) units_[i].push_back(std::move(finding));
            }
        }
    }

    // Entries that run past the archive's end or share sectors, and stream
    // IPLs that the game ignores for an earlier entry of their name.
    void CheckDirectory(const FolderFile& archive, std::vector<Finding>& unit) {
        const std::vector<img::Entry>& entries = archive.entries;
        for (const img::Entry& entry : entries) {
            const std::string place = img::EntryPlace(archive.place, entry.name);
            if (entry.problem == img::EntryProblem::PastEnd)
                unit.push_back({place, FindingAt::File, 0,
                                "its sectors run past the end of the archive: the game reads "
                                "what is not there"});
            if (entry.problem == img::EntryProblem::Duplicate && IsIplName(entry.name))
                unit.push_back({place, FindingAt::File, 0,
                                "warning: an earlier entry has the same name: the game uses that "
                                "one and ignores this"});
        }
        // By where they start; each entry against the one that reaches furthest before it.
        std::vector<std::size_t> order;
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (entries[e].size_sectors > 0) order.push_back(e);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return entries[a].offset_sectors < entries[b].offset_sectors;
        });
        std::optional<std::size_t> furthest;
        for (const std::size_t e : order) {
            const img::Entry& entry = entries[e];
            if (furthest) {
                const img::Entry& other = entries[*furthest];
                if (entry.offset() < other.offset() + other.size())
                    unit.push_back({img::EntryPlace(archive.place, entry.name), FindingAt::File, 0,
                                    "its sectors overlap those of " +
                                        img::PrintableName(other.name) +
                                        ": the game reads the same bytes for both"});
            }
            if (!furthest || entry.offset() + entry.size() >
                                 entries[*furthest].offset() + entries[*furthest].size())
                furthest = e;
        }
    }

    void CheckStreamIpl(const FolderFile& archive, const ArchiveIpl& ipl,
                        std::vector<Finding>& unit) {
        if (!ipl.failure.empty()) {
            unit.push_back({ipl.place, FindingAt::File, 0, ipl.failure});
            return;
        }
        // A text .ipl inside an archive is no stream IPL.
        if (!HasBinaryMagic(ipl.bytes)) return;
        const std::string_view name =
            ipl.entry < archive.entries.size() ? std::string_view(archive.entries[ipl.entry].name)
                                               : FileName(ipl.place);
        check::StreamLink link;
        std::optional<std::size_t> text_index;
        link.wanted = check::LinkedTextIplName(name);
        if (link.wanted) {
            const auto found = text_by_name_.find(check::NameKey(*link.wanted));
            if (found != text_by_name_.end()) {
                text_index = found->second;
                link.text = &*texts_[found->second];
            }
        }
        check::CheckBinaryIpl(ipl.place, ipl.bytes, link, false, unit);
        if (ipl.bytes.size() < kHeaderSize) return;

        const TIplHeader header = ReadHeader(ipl.bytes.data() + kMagic.size());
        const std::int64_t held =
            static_cast<std::int64_t>((ipl.bytes.size() - kHeaderSize) / kInstRecordSize);
        const std::int64_t records = std::min<std::int64_t>(std::max(header.noii, 0), held);
        std::vector<LodLink> links;
        std::vector<std::int64_t> link_records;
        for (std::int64_t n = 1; n <= records; ++n) {
            const TInstRecord record =
                ReadInstRecord(ipl.bytes.data() + kHeaderSize + (n - 1) * kInstRecordSize);
            const auto model = static_cast<std::int32_t>(record.ModelId);
            if (auto problem = ModelProblem(model))
                unit.push_back({ipl.place, FindingAt::Record, n,
                                *problem + ": the game crashes when it streams this in"});
            const auto lod = static_cast<std::int32_t>(record.Lod);
            if (lod == check::kNoLod || !link.text) continue;
            ++lod_entities_[*text_index];
            if (lod < 0 || lod >= static_cast<std::int32_t>(link.text->instances.size())) continue;
            const Position position = {std::bit_cast<float>(record.PosX),
                                       std::bit_cast<float>(record.PosY),
                                       std::bit_cast<float>(record.PosZ)};
            if (options_.show_links) {
                const check::TextInstance& target =
                    link.text->instances[static_cast<std::size_t>(lod)];
                unit.push_back({ipl.place, FindingAt::Record, n,
                                LinkFrom(model, lod) + link.text->name + " line " +
                                    std::to_string(target.line) + " " +
                                    End(target.id, target.model),
                                true});
            }
            links.push_back({position, lod});
            link_records.push_back(n);
        }
        if (!link.text) return;
        const std::optional<LodShift> shift = FindLodShift(links, *link.text);
        std::vector<bool> shifted(links.size(), false);
        if (shift) {
            unit.push_back({ipl.place, FindingAt::File, 0, LodShiftMessage(*shift, link.text->name)});
            for (const std::size_t s : shift->links) shifted[s] = true;
        }
        for (std::size_t l = 0; l < links.size(); ++l) {
            const std::int64_t n = link_records[l];
            const TInstRecord record =
                ReadInstRecord(ipl.bytes.data() + kHeaderSize + (n - 1) * kInstRecordSize);
            const auto from = [&] {
                return LinkFrom(static_cast<std::int32_t>(record.ModelId), links[l].lod);
            };
            const auto say = [&](std::string message) {
                unit.push_back({ipl.place, FindingAt::Record, n, std::move(message)});
            };
            LodPlaceProblems(from, links[l].position, *link.text, links[l].lod, !shifted[l], say);
        }
    }

    // "LOD 17 of (4011, pier) -> ", the stream end named from the model table.
    std::string LinkFrom(std::int32_t model, std::int32_t lod) const {
        const auto definition = models_.Find(model);
        return "LOD " + std::to_string(lod) + " of " +
               End(std::to_string(model), definition ? definition->name : std::string_view()) +
               " -> ";
    }

    void CheckLodEntities() {
        const std::int64_t limit = options_.limits.Get(LimitId::IplLodEntities);
        for (std::size_t i = 0; i < folder_.files.size(); ++i) {
            if (!texts_[i] || lod_entities_[i] <= limit) continue;
            const auto own = static_cast<std::int64_t>(texts_[i]->instances.size());
            units_[i].push_back(
                {folder_.files[i].place, FindingAt::File, 0,
                 Thousands(lod_entities_[i]) + " LOD-indexable entities (" + Thousands(own) +
                     " inst lines, " + Thousands(lod_entities_[i] - own) +
                     " stream instances with a LOD): the game keeps " + Thousands(limit) +
                     " in a fixed table and writes past it (--limit ipl-lod-entities)"});
        }
    }

    // Slots are taken in load order: the game's own, the text IPLs, then
    // the archives' .ipl entries; the first past the limit is said once.
    void TakeSlot(const std::string& place, std::vector<Finding>& unit) {
        ++slots_;
        const std::int64_t limit = options_.limits.Get(LimitId::IplSlots);
        if (slots_ == limit + 1)
            unit.push_back({place, FindingAt::File, 0,
                            "this takes IPL slot " + Thousands(slots_) + ": the game has " +
                                Thousands(limit) +
                                " (its own, one per text IPL, one per .ipl archive entry) and "
                                "writes past them (--limit ipl-slots)"});
    }

    // A file that could not be read is said at the list's line; the rest goes on.
    bool Readable(const FolderFile& file) {
        if (file.failure.empty()) return true;
        list_findings_.push_back(Unreadable(file));
        return false;
    }

    std::vector<Finding> Collect() {
        // The lists' findings by list, then line.
        const auto list_index = [&](const Finding& f) {
            for (std::size_t l = 0; l < folder_.lists.size(); ++l)
                if (folder_.lists[l].place == f.place) return l;
            return folder_.lists.size();
        };
        std::stable_sort(list_findings_.begin(), list_findings_.end(),
                         [&](const Finding& a, const Finding& b) {
                             const std::size_t la = list_index(a), lb = list_index(b);
                             return la != lb ? la < lb : a.number < b.number;
                         });
        std::vector<Finding> findings = std::move(list_findings_);
        const auto take = [&](bool archives) {
            for (std::size_t i = 0; i < folder_.files.size(); ++i) {
                if ((folder_.files[i].listed.kind == ListedKind::Archive) != archives) continue;
                if (!archives) SortByNumber(units_[i]);
                for (Finding& finding : units_[i]) findings.push_back(std::move(finding));
            }
        };
        take(false);
        take(true);
        return findings;
    }

    const GameFolder& folder_;
    const GameCheckOptions& options_;
    std::vector<Finding> list_findings_;
    std::vector<std::vector<Finding>> units_;  // by file
    ModelTable models_;
    std::vector<std::optional<check::TextIpl>> texts_;  // by file
    std::unordered_map<std::string, std::size_t> text_by_name_;
    std::vector<std::int64_t> lod_entities_;  // by text IPL file
    std::int64_t slots_ = 0;
};

}  // namespace

std::vector<check::Finding> CheckGameFolder(const GameFolder& folder,
                                            const GameCheckOptions& options) {
    return FolderCheck(folder, options).Run();
}

ModelTable ReadFolderModels(const GameFolder& folder, const Limits& limits,
                            std::vector<check::Finding>& findings) {
    ListGameFiles(folder.lists, findings);
    ModelTable table;
    for (const FolderFile& file : folder.files) {
        if (file.listed.kind != ListedKind::Ide) continue;
        if (!file.failure.empty()) {
            findings.push_back(Unreadable(file));
            continue;
        }
        table.ReadIde({file.place, AsText(file.bytes)}, limits, findings);
    }
    return table;
}

}  // namespace velmora::game
