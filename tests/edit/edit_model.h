#pragma once

// The edits against a model of what they must do, on small random game
// folders: the model keeps every instance as an object with an identity and
// its LOD as the identity of the object it links to, and applies removes,
// moves and adds to that. After each edit the folder, loaded again from the
// new bytes, must hold exactly the model's objects in the model's order
// with every LOD link on the object it names, every line the edit did not
// touch byte for byte as before, and nothing the check finds (the folder
// starts without a finding). Shared by the model test and the fuzz target.
//
//   Choices choices(bytes, size);
//   const std::string wrong = RunEditModel(choices);   // "" when every edit agreed

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "check/finding_line.h"
#include "edit/edits.h"
#include "edit/turn.h"
#include "edit_fixture.h"
#include "game/folder_check.h"
#include "support/archive_model.h"

namespace velmora::edit::testing {

using velmora::testing::Choices;

inline constexpr std::int32_t kObjectModel = 4000;
inline constexpr std::int32_t kOtherModel = 4001;
inline constexpr std::int32_t kLodModel = 4900;

struct ModelObject {
    int id = 0;
    std::int32_t model = 0;
    std::array<float, 3> position{};
    std::int32_t interior = 0;
    int lod = -1;       // the id of the object it links to; -1 none
    std::string line;   // a text object's line as the file holds it, its line end included
};

struct EditModel {
    std::vector<std::vector<ModelObject>> texts;    // by text IPL
    std::vector<std::vector<ModelObject>> streams;  // by stream IPL
    std::vector<std::size_t> stream_text;           // the text IPL each stream IPL's LODs index
    int next_id = 0;
    float next_x = 0.25f;

    std::string TextPath(std::size_t t) const { return "data/maps/m" + std::to_string(t) + ".ipl"; }
    std::string StreamName(std::size_t s) const {
        return "m" + std::to_string(stream_text[s]) + "_stream" + std::to_string(s) + ".ipl";
    }
};

// Each object stands apart from every other but those that share its LOD's place.
inline std::array<float, 3> NewPlace(EditModel& model) {
    const float x = model.next_x;
    model.next_x += 3;
    return {x, static_cast<float>(model.next_id % 5), 0};
}

inline std::string RealText(float value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// A text IPL in a random style: line ends, separators, comments, blanks.
inline std::string WriteText(Choices& choices, std::vector<ModelObject>& objects) {
    const char* ends[] = {"\r\n", "\n"};
    const char* separators[] = {", ", " ", ",", " ,  "};
    std::map<int, std::size_t> index;
    for (std::size_t i = 0; i < objects.size(); ++i) index[objects[i].id] = i;
    std::string text = std::string("# generated") + ends[choices.Below(2)] + "inst" + ends[choices.Below(2)];
    for (ModelObject& o : objects) {
        if (choices.Below(4) == 0) text += std::string("  # a comment") + ends[choices.Below(2)];
        const std::string sep = separators[choices.Below(4)];
        const int lod = o.lod < 0 ? -1 : static_cast<int>(index[o.lod]);
        const std::string fields[] = {std::to_string(o.model), o.model == kLodModel ? "lodthing" : "thing",
                                      std::to_string(o.interior), RealText(o.position[0]), RealText(o.position[1]),
                                      RealText(o.position[2]), "0", "0", "0", "1", std::to_string(lod)};
        o.line = choices.Below(3) == 0 ? "\t" : "";
        for (std::size_t f = 0; f < 11; ++f) o.line += (f ? sep : "") + fields[f];
        o.line += ends[choices.Below(2)];
        text += o.line;
    }
    text += std::string("end") + ends[choices.Below(2)] + "cull" + ends[choices.Below(2)] + "1, 2, 3" +
            ends[choices.Below(2)] + "end";
    if (choices.Below(2)) text += ends[choices.Below(2)];
    return text;
}

inline Record StreamRecordOf(const ModelObject& o, const std::vector<ModelObject>& text) {
    int lod = -1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i].id == o.lod) lod = static_cast<int>(i);
    return {o.model, o.position[0], o.position[1], o.position[2], lod};
}

// A folder of 1 to 3 text IPLs with LOD objects and objects linking to them,
// and 0 to 3 stream IPLs linking into them.
inline Folder RandomFolder(Choices& choices, EditModel& model) {
    Folder folder;
    folder.files["data/default.dat"] = "";
    std::string gta = "IDE DATA\\MAPS\\M.IDE\r\n";
    folder.files["data/maps/m.ide"] = Text({"objs", "4000, thing, m, 100, 0", "4001, thing, m, 100, 0",
                                             "4900, lodthing, m, 1000, 0", "end"});
    const std::size_t texts = 1 + choices.Below(3);
    for (std::size_t t = 0; t < texts; ++t) {
        std::vector<ModelObject>& objects = model.texts.emplace_back();
        const std::size_t lods = 1 + choices.Below(4), others = choices.Below(6);
        for (std::size_t i = 0; i < lods + others; ++i) {
            ModelObject o;
            o.id = model.next_id++;
            o.model = i < lods ? kLodModel : (choices.Below(2) ? kObjectModel : kOtherModel);
            o.interior = static_cast<std::int32_t>(choices.Below(2) * 256 + choices.Below(2) * 3);
            o.position = NewPlace(model);
            if (i >= lods && choices.Below(4) != 0) {
                const ModelObject& lod = objects[choices.Below(static_cast<unsigned>(lods))];
                o.lod = lod.id;
                o.position = lod.position;
            }
            objects.push_back(o);
        }
        // Text IPLs without LODs or links first and last, shuffled in by choice.
        if (choices.Below(3) == 0) std::swap(objects.front(), objects.back());
        gta += "IPL DATA\\MAPS\\M" + std::to_string(t) + ".IPL\r\n";
    }
    const std::size_t streams = choices.Below(4);
    for (std::size_t s = 0; s < streams; ++s) {
        const std::size_t t = choices.Below(static_cast<unsigned>(texts));
        model.stream_text.push_back(t);
        std::vector<ModelObject>& objects = model.streams.emplace_back();
        const std::size_t records = choices.Below(6);
        for (std::size_t r = 0; r < records; ++r) {
            ModelObject o;
            o.id = model.next_id++;
            o.model = choices.Below(2) ? kObjectModel : kOtherModel;
            o.position = NewPlace(model);
            std::vector<const ModelObject*> lods;
            for (const ModelObject& candidate : model.texts[t])
                if (candidate.model == kLodModel) lods.push_back(&candidate);
            if (!lods.empty() && choices.Below(3) != 0) {
                const ModelObject& lod = *lods[choices.Below(static_cast<unsigned>(lods.size()))];
                o.lod = lod.id;
                o.position = lod.position;
            }
            objects.push_back(o);
        }
    }
    for (std::size_t t = 0; t < texts; ++t) folder.files[model.TextPath(t)] = WriteText(choices, model.texts[t]);
    auto& entries = folder.archives["models/gta3.img"];
    for (std::size_t s = 0; s < streams; ++s) {
        std::vector<TInstRecord> records;
        for (const ModelObject& o : model.streams[s])
            records.push_back(RecordFrom(StreamRecordOf(o, model.texts[model.stream_text[s]])));
        entries.emplace_back(model.StreamName(s), StreamBytes(records));
    }
    folder.archives["models/gta_int.img"] = {};
    folder.files["data/gta.dat"] = gta;
    return folder;
}

// The model's selection: as the edits' Selection says it.
inline bool Within(const ModelObject& o, const Selection& selection) {
    if (selection.model != -1 && o.model != selection.model) return false;
    long double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const long double d = static_cast<long double>(o.position[i]) - selection.centre[i];
        sum += d * d;
    }
    return std::sqrt(sum) <= selection.radius;
}

// Every object of the model, text IPLs first.
template <typename Visit>
void ForEachObject(EditModel& model, const Visit& visit) {
    for (auto& objects : model.texts)
        for (ModelObject& o : objects) visit(o);
    for (auto& objects : model.streams)
        for (ModelObject& o : objects) visit(o);
}

// Adds to `chosen` the LODs that serve chosen objects only, round by round.
inline void AddLodsOnlyOf(EditModel& model, std::map<int, bool>& chosen) {
    for (bool grew = true; grew;) {
        grew = false;
        std::map<int, int> users, chosen_users;
        ForEachObject(model, [&](ModelObject& o) {
            if (o.lod < 0) return;
            ++users[o.lod];
            if (chosen.count(o.id)) ++chosen_users[o.lod];
        });
        for (const auto& [lod, count] : chosen_users)
            if (count == users[lod] && !chosen.count(lod)) {
                chosen[lod] = true;
                grew = true;
            }
    }
}

// Whether the folder afterwards holds the model's objects; "" when it does.
inline std::string Compare(const EditModel& model, const game::LoadedFolder& loaded) {
    if (loaded.texts.size() != model.texts.size() || loaded.streams.size() != model.streams.size())
        return "the folder has other files";
    const auto same = [&](const ModelObject& o, const InstanceNumbers& n, std::int32_t lod, std::string where) {
        if (n.model_id != o.model || n.position != o.position || n.interior != o.interior || n.lod != lod)
            return where + ": holds model " + std::to_string(n.model_id) + " at " + PositionText(n.position) +
                   " LOD " + std::to_string(n.lod) + ", the model says " + std::to_string(o.model) + " at " +
                   PositionText(o.position) + " LOD " + std::to_string(lod);
        return std::string();
    };
    const auto lod_index = [](const std::vector<ModelObject>& text, int id) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i].id == id) return static_cast<std::int32_t>(i);
        return static_cast<std::int32_t>(-1);
    };
    for (std::size_t t = 0; t < model.texts.size(); ++t) {
        const auto& objects = model.texts[t];
        if (loaded.texts[t].insts.size() != objects.size()) return model.TextPath(t) + ": another number of lines";
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const game::InstLine& line = loaded.texts[t].insts[i];
            if (!line.read) return model.TextPath(t) + ": an unreadable line";
            const std::string wrong = same(objects[i], line.numbers, lod_index(objects, objects[i].lod),
                                           model.TextPath(t) + " line " + std::to_string(line.line));
            if (!wrong.empty()) return wrong;
            if (!objects[i].line.empty()) {
                const LineBytes bytes = BytesOf(loaded.texts[t], line);
                if (loaded.texts[t].bytes.substr(bytes.start, bytes.next - bytes.start) != objects[i].line)
                    return model.TextPath(t) + " line " + std::to_string(line.line) + ": its bytes changed";
            }
        }
    }
    for (std::size_t s = 0; s < model.streams.size(); ++s) {
        const auto& objects = model.streams[s];
        if (loaded.streams[s].records.size() != objects.size()) return model.StreamName(s) + ": another number of records";
        for (std::size_t r = 0; r < objects.size(); ++r) {
            const std::string wrong =
                same(objects[r], loaded.streams[s].records[r].numbers(),
                     lod_index(model.texts[model.stream_text[s]], objects[r].lod),
                     model.StreamName(s) + " record " + std::to_string(r + 1));
            if (!wrong.empty()) return wrong;
        }
    }
    return "";
}

// The lines that are no inst lines, which no edit touches.
inline std::vector<std::string> OtherLines(const game::TextIplFile& text) {
    std::vector<bool> inst(text.lines.size(), false);
    for (const game::InstLine& line : text.insts) inst[static_cast<std::size_t>(line.line - 1)] = true;
    std::vector<std::string> lines;
    for (std::size_t l = 0; l < text.lines.size(); ++l)
        if (!inst[l]) lines.emplace_back(text.lines[l].text.In(text.bytes));
    return lines;
}

// Runs a few random edits one after the other; "" when each agreed with the model.
inline std::string RunEditModel(Choices& choices, std::string* log = nullptr) {
    EditModel model;
    Folder folder = RandomFolder(choices, model);
    {
        const Read read(folder);
        for (const check::Finding& f : game::CheckGameFolder(read.game, {}))
            return "the random folder is not clean: " + check::FindingLine(f);
    }
    const std::size_t edits = 1 + choices.Below(3);
    for (std::size_t e = 0; e < edits; ++e) {
        const Read read(folder);
        EditOptions options;
        options.with_lods = choices.Below(2) != 0;
        std::vector<ModelObject*> all;
        ForEachObject(model, [&](ModelObject& o) { all.push_back(&o); });
        const unsigned kind = choices.Below(3);
        EditOutcome outcome;
        std::map<int, bool> chosen;
        if (kind < 2) {
            Selection selection;
            const ModelObject* picked = all.empty() ? nullptr : all[choices.Below(static_cast<unsigned>(all.size()))];
            const std::int32_t models[] = {-1, kObjectModel, kOtherModel, kLodModel};
            selection.model = models[choices.Below(4)];
            if (picked) selection.centre = {picked->position[0], picked->position[1] + 0.1L, picked->position[2]};
            const long double radii[] = {0.5L, 1.3L, 4.1L, 9.7L};
            selection.radius = radii[choices.Below(4)];
            for (ModelObject* o : all)
                if (Within(*o, selection)) chosen[o->id] = true;
            if (options.with_lods) AddLodsOnlyOf(model, chosen);
            const std::vector<InstanceRef> selected = Select(read.loaded, selection);
            if (kind == 0) {
                outcome = Remove(read.loaded, selected, options);
            } else {
                const std::array<long double, 3> offsets[] = {{0.5L, -0.25L, 1.125L}, {-2.75L, 0, 0}, {0, 0, -7.5L}};
                const std::array<long double, 3> by = offsets[choices.Below(3)];
                outcome = Move(read.loaded, selected, by, options);
                ForEachObject(model, [&](ModelObject& o) {
                    if (!chosen.count(o.id)) return;
                    o.position = Shifted(o.position, by);
                    o.line.clear();
                });
            }
        } else {
            const bool to_stream = !model.streams.empty() && choices.Below(2);
            const std::size_t file = choices.Below(static_cast<unsigned>(to_stream ? model.streams.size() : model.texts.size()));
            auto& objects = to_stream ? model.streams[file] : model.texts[file];
            auto& text = model.texts[to_stream ? model.stream_text[file] : file];
            std::vector<Instance> added;
            for (std::size_t n = 1 + choices.Below(2); n > 0; --n) {
                ModelObject o;
                o.id = model.next_id++;
                o.model = kObjectModel;
                o.position = NewPlace(model);
                if (!text.empty() && choices.Below(2)) {
                    const std::size_t lod = choices.Below(static_cast<unsigned>(text.size()));
                    if (text[lod].model == kLodModel) {
                        o.lod = text[lod].id;
                        o.position = text[lod].position;
                    }
                }
                Instance instance;
                instance.model_id = o.model;
                instance.position = o.position;
                instance.rotation = {0, 0, 0, 1};
                for (std::size_t i = 0; i < text.size(); ++i)
                    if (text[i].id == o.lod) instance.lod = static_cast<std::int32_t>(i);
                added.push_back(instance);
                objects.push_back(o);
            }
            outcome = Add(read.loaded, {to_stream ? InstanceIn::Stream : InstanceIn::Text, file, 0}, added, options);
        }
        if (outcome.refused) return "refused: " + check::FindingLine(*outcome.refused);
        if (kind == 0) {
            // Links to removed objects are lost; their lines change.
            ForEachObject(model, [&](ModelObject& o) {
                if (o.lod >= 0 && chosen.count(o.lod) && !chosen.count(o.id)) {
                    o.lod = -1;
                    o.line.clear();
                }
            });
            for (auto* files : {&model.texts, &model.streams})
                for (auto& objects : *files)
                    std::erase_if(objects, [&](const ModelObject& o) { return chosen.count(o.id) > 0; });
        }
        // A line whose LOD index moves is rewritten in its LOD field.
        for (std::size_t t = 0; t < model.texts.size(); ++t) {
            const game::TextIplFile& before = read.loaded.texts[t];
            for (ModelObject& o : model.texts[t]) {
                if (o.line.empty() || o.lod < 0) continue;
                std::int32_t now = -1;
                for (std::size_t i = 0; i < model.texts[t].size(); ++i)
                    if (model.texts[t][i].id == o.lod) now = static_cast<std::int32_t>(i);
                for (const game::InstLine& line : before.insts) {
                    const LineBytes bytes = BytesOf(before, line);
                    if (before.bytes.substr(bytes.start, bytes.next - bytes.start) == o.line && line.numbers.lod != now)
                        o.line.clear();
                }
            }
        }
        const Folder after = folder.With(outcome.files);
        if (log) {
            *log += "edit kind " + std::to_string(kind) + (options.with_lods ? " with lods\n" : "\n");
            for (const check::Finding& f : outcome.said) *log += check::FindingLine(f) + "\n";
        }
        const Read reread(after);
        if (std::string wrong = Compare(model, reread.loaded); !wrong.empty()) return wrong;
        for (std::size_t t = 0; t < model.texts.size(); ++t)
            if (OtherLines(reread.loaded.texts[t]) != OtherLines(read.loaded.texts[t]))
                return model.TextPath(t) + ": a line that is no instance changed";
        // A move may part an object from its LOD, which the check rightly
        // warns of (and whose new place may look like a drift); while every
        // link stands at its LOD, the check finds nothing, as at the start.
        std::map<int, std::array<float, 3>> places;
        ForEachObject(model, [&](ModelObject& o) { places[o.id] = o.position; });
        bool at_their_lods = true;
        ForEachObject(model, [&](ModelObject& o) { at_their_lods = at_their_lods && (o.lod < 0 || places[o.lod] == o.position); });
        if (at_their_lods)
            for (const check::Finding& f : game::CheckGameFolder(reread.game, {}))
                return "the check finds: " + check::FindingLine(f);
        // What the file holds now, for the next edit's comparison.
        for (std::size_t t = 0; t < model.texts.size(); ++t)
            for (std::size_t i = 0; i < model.texts[t].size(); ++i) {
                const LineBytes bytes = BytesOf(reread.loaded.texts[t], reread.loaded.texts[t].insts[i]);
                model.texts[t][i].line = reread.loaded.texts[t].bytes.substr(bytes.start, bytes.next - bytes.start);
            }
        folder = after;
    }
    return "";
}

}  // namespace velmora::edit::testing
