/*
 * Runs the checks on a loaded game folder and returns the findings in a fixed order. FolderCheck
 * first indexes what the loader made by position in the folder's file list, then makes passes over
 * that list: models, text IPLs, their instances, archives with their stream IPLs, and last the
 * totals. Each pass writes to the file's own unit, and Collect joins the units. Slot numbers and
 * LOD entity counts build up across the passes, so their order affects the result.
 * ReadFolderModels stands apart and only builds the model table.
 */
#include "game/folder_check.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_map>

#include "check/binary_ipl.h"
#include "check/stream_lods.h"
#include "check/lod_rule.h"
#include "check/stream_name.h"
#include "check/text_ipl.h"
#include "game/loaded_folder.h"
#include "game/lod_position.h"
#include "game/messages.h"
#include "ipl/binary_format.h"
#include "ipl/game_text.h"

namespace velmora::game {

namespace {

using check::Finding;
using check::FindingAt;

// The length is tested first, so a name such as "lo" is simply no match; "LODpier" and "lod" both
// match.
bool StartsWithLod(std::string_view name) {
    return name.size() >= 3 && EqualIgnoringAsciiCase(name.substr(0, 3), "lod");
}

// Findings about the file as a whole have number 0 and so come first; the stable sort keeps
// findings on the same line or record in the order they were made.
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

// Turns a file that could not be read into its finding: at the list's line
// that names it, or at the file itself for the archives always read.
Finding Unreadable(const FolderFile& file) {
    if (file.listed.line > 0)
        return {file.listed.list_place, FindingAt::Line, file.listed.line,
                file.listed.path + ": " + file.failure};
    return {file.place, FindingAt::File, 0, file.failure};
}

// Good for one Run: Collect moves the findings out of the members. It keeps references to the
// loaded folder and the options, so both must outlive it.
class FolderCheck {
public:
    // The by-file vectors take their size from folder_, which works because folder_ is declared,
    // and so initialised, before them.
    FolderCheck(const LoadedFolder& loaded, const GameCheckOptions& options)
        : loaded_(loaded), folder_(*loaded.folder), options_(options), models_(loaded.models),
          units_(folder_.files.size()), texts_(folder_.files.size()),
          streams_(folder_.files.size()), lod_entities_(folder_.files.size(), 0) {
        // Files that gave no text IPL keep a null pointer here, which later passes use as their
        // test.
        for (const TextIplFile& text : loaded.texts) texts_[text.file] = &text;
        for (const StreamIpl& stream : loaded.streams) {
            // One slot per .ipl entry of the archive, null for an entry that gave no stream IPL.
            // An archive without any stream IPL keeps an empty vector.
            std::vector<const StreamIpl*>& of_archive = streams_[loaded.archives[stream.archive].file];
            of_archive.resize(folder_.files[loaded.archives[stream.archive].file].ipls.size());
            of_archive[stream.ipl] = &stream;
        }
        // The two maps have different keys: a stream's drift is found by its index among the
        // loaded streams, a text IPL's by its file index, because CheckTextIpls walks files.
        for (const LodDrift& drift : loaded.drifts) {
            if (drift.ipl.stream)
                drifts_.emplace(drift.ipl.ipl, &drift);
            else
                text_drifts_.emplace(loaded.texts[drift.ipl.ipl].file, &drift);
        }
    }

    // The text IPLs must be read before the archives, as both take slots from one counter in load
    // order. CheckLodEntities must follow CheckArchives, which adds the stream instances to the
    // counts it compares.
    std::vector<Finding> Run() {
        list_findings_ = loaded_.list_findings;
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
            // The loader has already read the models, so its findings for this file are just
            // copied in.
            const std::vector<Finding>& found = loaded_.ide_findings[i];
            units_[i].insert(units_[i].end(), found.begin(), found.end());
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
            // Done before the binary test, so a binary IPL named on an IPL line still uses up a
            // slot.
            TakeSlot(file.place, unit);
            if (HasBinaryMagic(file.bytes)) {
                unit.push_back({file.place, FindingAt::File, 0,
                                "this is a binary IPL, but the list names it on an IPL line: the "
                                "game reads it as a text IPL and finds nothing in it"});
                continue;
            }
            // Relies on the loader having made an entry for each readable text IPL without the
            // binary magic.
            const TextIplFile& text = *texts_[i];
            unit.insert(unit.end(), text.findings.begin(), text.findings.end());
            // The lookup gives an index into the loaded text IPLs, not a file index, hence the
            // step through `file`. A result other than this file means that another one holds the
            // name.
            const std::optional<std::size_t> first = FindTextIpl(loaded_, text.name);
            if (first && loaded_.texts[*first].file != i)
                unit.push_back({file.place, FindingAt::File, 0,
                                "warning: a text IPL of this name comes earlier (" +
                                    loaded_.texts[*first].place +
                                    "): the game links stream IPLs to that one"});
            if (text.insts.empty()) continue;
            ++with_instances;
            const std::int64_t limit = options_.limits.Get(LimitId::TextIplsWithInst);
            // Testing for equality reports the first file past the limit and not each later one:
            // with a limit of 10, only the eleventh.
            if (with_instances == limit + 1)
                unit.push_back({file.place, FindingAt::File, 0,
                                "this is text IPL number " + Thousands(with_instances) +
                                    " with instances: the game keeps " + Thousands(limit) +
                                    " and writes past its table (--limit inst-ipls)"});
        }
    }

    // Every instance's model, and the text IPL's own LOD links: their drift
    // once, as a stream IPL's is said, in place of a warning per link.
    void CheckTextIpls() {
        for (std::size_t i = 0; i < folder_.files.size(); ++i) {
            // Skips whatever gave no text IPL: other kinds of file, unreadable ones and binary
            // ones.
            if (!texts_[i]) continue;
            const check::TextIpl& text = texts_[i]->read;
            const std::string& place = folder_.files[i].place;
            std::vector<Finding>& unit = units_[i];
            // The file's own instances count towards the table first; CheckStreamIpl adds to the
            // same count later.
            lod_entities_[i] += static_cast<std::int64_t>(text.instances.size());
            // Marks, by instance index, the links that the drift message covers, so that they get
            // no distance warning of their own.
            std::vector<bool> shifted(text.instances.size(), false);
            if (const auto drift = text_drifts_.find(i); drift != text_drifts_.end()) {
                unit.push_back({place, FindingAt::File, 0, LodShiftMessage(drift->second->shift, text.name)});
                for (const LodRepair& repair : drift->second->repairs) shifted[repair.link.index] = true;
            }
            for (std::size_t n = 0; n < text.instances.size(); ++n) {
                const check::TextInstance& instance = text.instances[n];
                // The numbers of an instance that was not read must not be used.
                if (!instance.read) continue;
                const auto at = [&](std::string message) {
                    unit.push_back({place, FindingAt::Line, instance.line, std::move(message)});
                };
                const InstanceNumbers& numbers = instance.numbers;
                if (auto problem = ModelProblem(numbers.model_id))
                    at(*problem + ": the game has no model to place");
                // Only links with a target go on. With 10 instances, LODs 0 to 9 pass; -1 and 10
                // stop here, since LodPlaceProblems indexes without a check of its own.
                if (numbers.lod < 0 || numbers.lod >= static_cast<std::int32_t>(text.instances.size()))
                    continue;
                const auto from = [&] {
                    return "LOD " + std::to_string(numbers.lod) + " of " + End(instance.id, instance.model) +
                           " -> ";
                };
                // A shifted link loses just its distance test; its target's model name is still
                // looked at.
                LodPlaceProblems(from, numbers.position, text, numbers.lod, !shifted[n], at);
            }
        }
    }

    // A LOD whose object stands far away, or whose model is no LOD model.
    // `from` names the near end ("LOD 17 of (4011, pier) -> "); it is made
    // only for a link that has something to say.
    template <typename From>
    void LodPlaceProblems(const From& from, const Position& position, const check::TextIpl& text,
                          std::int32_t lod, bool check_distance, const auto& say) {
        // `lod` must be a valid index into the instances; the callers see to that.
        const check::TextInstance& target = text.instances[static_cast<std::size_t>(lod)];
        if (!target.read) return;
        const long double distance = Distance(position, target.numbers.position);
        // A target at exactly the allowed distance is not far.
        const bool far = check_distance && distance > options_.lod_distance;
        const auto model = models_.Find(target.numbers.model_id);
        // A target whose model is not in the table gives no warning about its name, as there is no
        // name to judge.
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

    // Gives the start of a message, or nothing for a good model; each caller adds what the game
    // does about it. The range is tested first, so an ID outside it gets the limit message and is
    // not looked up. With a limit of 100, IDs 0 to 99 are in range.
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
            // A duplicate entry takes no slot, since the game ignores it. An entry with another
            // problem still takes one.
            for (const img::Entry& entry : file.entries)
                if (check::IsIplName(entry.name) && entry.problem != img::EntryProblem::Duplicate)
                    TakeSlot(img::EntryPlace(file.place, entry.name), units_[i]);
            std::vector<Finding> stream;
            for (std::size_t p = 0; p < file.ipls.size(); ++p) {
                stream.clear();
                const std::vector<const StreamIpl*>& loaded = streams_[i];
                // The bounds test covers an archive without any stream IPL, whose vector is empty;
                // the null then means that there are no records to check.
                CheckStreamIpl(file.ipls[p], p < loaded.size() ? loaded[p] : nullptr, stream);
                // Sorted one stream IPL at a time: record numbers start again in each, so sorting
                // the whole unit would mix records of different IPLs.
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
            if (entry.problem == img::EntryProblem::Duplicate && check::IsIplName(entry.name))
                unit.push_back({place, FindingAt::File, 0,
                                "warning: an earlier entry has the same name: the game uses that "
                                "one and ignores this"});
        }
        // By where they start; each entry against the one that reaches furthest before it.
        std::vector<std::size_t> order;
        // An entry without sectors occupies nothing and cannot overlap, so it is left out.
        for (std::size_t e = 0; e < entries.size(); ++e)
            if (entries[e].size_sectors > 0) order.push_back(e);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return entries[a].offset_sectors < entries[b].offset_sectors;
        });
        // Comparing with the direct predecessor would miss overlaps. With A on sectors 0 to 9, B
        // on 2 to 3 and C on 6 to 7, C is clear of B but lies inside A, so A has to stay the one
        // compared against.
        std::optional<std::size_t> furthest;
        for (const std::size_t e : order) {
            const img::Entry& entry = entries[e];
            if (furthest) {
                const img::Entry& other = entries[*furthest];
                // Strictly less: an entry that starts right where the other ends shares nothing
                // with it.
                if (entry.offset() < other.offset() + other.size())
                    unit.push_back({img::EntryPlace(archive.place, entry.name), FindingAt::File, 0,
                                    "its sectors overlap those of " +
                                        img::PrintableName(other.name) +
                                        ": the game reads the same bytes for both"});
            }
            // On a tie the earlier entry stays, so later findings name that one.
            if (!furthest || entry.offset() + entry.size() >
                                 entries[*furthest].offset() + entries[*furthest].size())
                furthest = e;
        }
    }

    // `stream` is what the model made of `ipl`: nothing for one that could
    // not be read or is no binary IPL.
    void CheckStreamIpl(const ArchiveIpl& ipl, const StreamIpl* stream, std::vector<Finding>& unit) {
        if (!ipl.failure.empty()) {
            unit.push_back({ipl.place, FindingAt::File, 0, ipl.failure});
            return;
        }
        // A text .ipl inside an archive is no stream IPL.
        if (!stream) return;
        // Without a loaded text IPL to pair with, the link carries just the wanted name and its
        // text pointer stays unset.
        check::StreamLink link;
        link.wanted = stream->paired_name;
        const TextIplFile* text = stream->text ? &loaded_.texts[*stream->text] : nullptr;
        if (text) link.text = &text->read;
        // The records are looked at only once the header has passed.
        if (!check::CheckBinaryIplHeader(ipl.place, ipl.bytes, unit)) return;
        std::vector<check::InstanceLod> lods;
        // Gathers the LODs as written in the file, with records numbered from 1 as findings show
        // them.
        lods.reserve(stream->records.size());
        for (std::size_t r = 0; r < stream->records.size(); ++r)
            lods.push_back({static_cast<std::int64_t>(r + 1), stream->records[r].lod.written});
        check::CheckStreamLods(ipl.place, FindingAt::Record, lods, link, false, unit);

        std::vector<std::size_t> link_records;  // the records of the links, Links() order
        for (std::size_t r = 0; r < stream->records.size(); ++r) {
            const StreamRecord& record = stream->records[r];
            const std::int64_t n = static_cast<std::int64_t>(r + 1);
            const std::int32_t model = record.numbers().model_id;
            if (auto problem = ModelProblem(model))
                unit.push_back({ipl.place, FindingAt::Record, n,
                                *problem + ": the game crashes when it streams this in"});
            // Nothing further to do for a record without a LOD, or when no text IPL is paired:
            // there is no target to measure and no table to count in.
            if (record.lod.state == LodState::None || !text) continue;
            // Counted before the link is known to resolve, so a record with a LOD that leads
            // nowhere still adds to its text IPL's total.
            ++lod_entities_[text->file];
            if (record.lod.state != LodState::Resolved) continue;
            if (options_.show_links) {
                const check::TextInstance& target = text->read.instances[record.lod.target];
                unit.push_back({ipl.place, FindingAt::Record, n,
                                LinkFrom(model, record.lod.written) + text->name + " line " +
                                    std::to_string(target.line) + " " +
                                    End(target.id, target.model),
                                true});
            }
            // Only resolved links get here, so positions in this vector number the resolved links
            // in record order, not the records. If records 1 and 3 have resolved links, it holds 0
            // and 2.
            link_records.push_back(r);
        }
        if (!text) return;
        std::vector<bool> shifted(link_records.size(), false);
        // The index comes from pointer subtraction, so `stream` must point into loaded_.streams,
        // as the pointers stored by the constructor do.
        const auto drift = drifts_.find(static_cast<std::size_t>(stream - loaded_.streams.data()));
        if (drift != drifts_.end()) {
            unit.push_back({ipl.place, FindingAt::File, 0, LodShiftMessage(drift->second->shift, text->name)});
            // Links past the text IPL's end come after the resolved ones: said apart.
            for (const std::size_t s : drift->second->shift.links)
                if (s < shifted.size()) shifted[s] = true;
        }
        for (std::size_t l = 0; l < link_records.size(); ++l) {
            const StreamRecord& record = stream->records[link_records[l]];
            // Goes from the link's position back to its record, so that the finding names the
            // record and not the link.
            const auto n = static_cast<std::int64_t>(link_records[l] + 1);
            const auto from = [&] { return LinkFrom(record.numbers().model_id, record.lod.written); };
            const auto say = [&](std::string message) {
                unit.push_back({ipl.place, FindingAt::Record, n, std::move(message)});
            };
            LodPlaceProblems(from, record.numbers().position, text->read, record.lod.written, !shifted[l], say);
        }
    }

    // "LOD 17 of (4011, pier) -> ", the stream end named from the model table.
    std::string LinkFrom(std::int32_t model, std::int32_t lod) const {
        // A model missing from the table gives an empty name, and End then prints the ID alone.
        const auto definition = models_.Find(model);
        return "LOD " + std::to_string(lod) + " of " +
               End(std::to_string(model), definition ? definition->name : std::string_view()) +
               " -> ";
    }

    // Judges each text IPL by its own instances plus the stream instances linked to it. With a
    // limit of 100, 60 of its own and 41 from streams make 101 and are reported, at the text IPL
    // even though the streams tipped it over.
    void CheckLodEntities() {
        const std::int64_t limit = options_.limits.Get(LimitId::IplLodEntities);
        for (std::size_t i = 0; i < folder_.files.size(); ++i) {
            if (!texts_[i] || lod_entities_[i] <= limit) continue;
            const auto own = static_cast<std::int64_t>(texts_[i]->insts.size());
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
        // With a limit of 10, the game's own slot and nine IPLs fill the table; the tenth IPL
        // makes slots_ 11 and gets the finding. Later ones no longer equal limit + 1 and stay
        // silent.
        if (slots_ == limit + 1)
            unit.push_back({place, FindingAt::File, 0,
                            "this takes IPL slot " + Thousands(slots_) + ": the game has " +
                                Thousands(limit) +
                                " (its own, one per text IPL, one per .ipl archive entry) and "
                                "writes past them (--limit ipl-slots)"});
    }

    // A file that could not be read is said at the list's line; the rest goes on.
    bool Readable(const FolderFile& file) {
        // Records a finding as a side effect, so each file must be asked about once. The passes
        // ensure this by testing the file's kind before calling it, and no two of them take the
        // same kind.
        if (file.failure.empty()) return true;
        list_findings_.push_back(Unreadable(file));
        return false;
    }

    std::vector<Finding> Collect() {
        // The lists' findings by list, then line.
        const auto list_index = [&](const Finding& f) {
            for (std::size_t l = 0; l < folder_.lists.size(); ++l)
                if (folder_.lists[l].place == f.place) return l;
            // A place that is none of the lists, such as an always-read archive that is missing,
            // sorts after all of them.
            return folder_.lists.size();
        };
        std::stable_sort(list_findings_.begin(), list_findings_.end(),
                         [&](const Finding& a, const Finding& b) {
                             const std::size_t la = list_index(a), lb = list_index(b);
                             return la != lb ? la < lb : a.number < b.number;
                         });
        std::vector<Finding> findings = std::move(list_findings_);
        // Called twice to put the other files' findings ahead of those of the archives, each group
        // in load order.
        const auto take = [&](bool archives) {
            for (std::size_t i = 0; i < folder_.files.size(); ++i) {
                if ((folder_.files[i].listed.kind == ListedKind::Archive) != archives) continue;
                // Text IPL findings come from several passes and need sorting by line. An
                // archive's unit is already in its final order, and sorting it by number would
                // break up its stream IPLs.
                if (!archives) SortByNumber(units_[i]);
                for (Finding& finding : units_[i]) findings.push_back(std::move(finding));
            }
        };
        take(false);
        take(true);
        return findings;
    }

    const LoadedFolder& loaded_;
    const GameFolder& folder_;
    const GameCheckOptions& options_;
    const ModelTable& models_;
    std::vector<Finding> list_findings_;
    std::vector<std::vector<Finding>> units_;  // by file
    std::vector<const TextIplFile*> texts_;     // by file
    std::vector<std::vector<const StreamIpl*>> streams_;  // by file, by its ipls
    std::unordered_map<std::size_t, const LodDrift*> drifts_;       // by stream IPL
    std::unordered_map<std::size_t, const LodDrift*> text_drifts_;  // by file: a text IPL's own links
    std::vector<std::int64_t> lod_entities_;  // by text IPL file
    std::int64_t slots_ = 0;
};

}  // namespace

std::vector<check::Finding> CheckGameFolder(const LoadedFolder& loaded,
                                            const GameCheckOptions& options) {
    return FolderCheck(loaded, options).Run();
}

std::vector<check::Finding> CheckGameFolder(const GameFolder& folder,
                                            const GameCheckOptions& options) {
    // The temporary from LoadFolder lives until the end of this return statement, long enough for
    // the references FolderCheck holds to it.
    return CheckGameFolder(LoadFolder(folder, options.limits), options);
}

// Builds the model table without the other checks. IDE files are read in list order; one that
// could not be read becomes a finding, and the rest still go into the table.
ModelTable ReadFolderModels(const GameFolder& folder, const Limits& limits,
                            std::vector<check::Finding>& findings) {
    findings.insert(findings.end(), folder.list_findings.begin(), folder.list_findings.end());
    ModelTable table;
    for (const FolderFile& file : folder.files) {
        if (file.listed.kind != ListedKind::Ide) continue;
        if (!file.failure.empty()) {
            findings.push_back(Unreadable(file));
            continue;
        }
        // The bytes are handed over as a character view with an explicit length, so no terminating
        // NUL is needed.
        table.ReadIde({file.place, {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()}},
                      limits, findings);
    }
    return table;
}

}  // namespace velmora::game
