/*
 * Collects model definitions from IDE files into a table indexed by ID. names_ and where_ grow
 * together and share that index, while where_ points into files_ for the place. ReadIde must be
 * called in load order, because each definition simply overwrites what stood under its ID.
 */
#include "game/model_table.h"

#include <algorithm>

#include "game/ide_file.h"

namespace velmora::game {

std::optional<ModelDefinition> ModelTable::Find(std::int64_t id) const noexcept {
    if (id < 0 || id >= static_cast<std::int64_t>(where_.size())) return {};
    const Where& where = where_[static_cast<std::size_t>(id)];
    if (where.line == 0) return {};
    return ModelDefinition{names_[static_cast<std::size_t>(id)], files_[where.file], where.line};
}

void ModelTable::Define(std::int32_t id, std::string_view name, std::size_t file,
                        std::int64_t line) {
    // The ID must not be negative, or the cast would make a huge index of it. A first ID of 4012
    // grows both vectors to 4013 elements.
    const auto at = static_cast<std::size_t>(id);
    if (at >= where_.size()) {
        names_.resize(at + 1);
        where_.resize(at + 1);
    }
    names_[at] = name;
    where_[at] = {file, line};
}

void ModelTable::ReadIde(const IdeText& file, const Limits& limits,
                         std::vector<check::Finding>& findings) {
    std::vector<IdeModel> models;
    // Kept apart from `findings` so that the sort below reorders this file's findings alone.
    std::vector<check::Finding> found;
    ReadIdeFile(file.place, file.text, limits, models, found);
    files_.push_back(file.place);
    for (const IdeModel& model : models) {
        if (const auto earlier = Find(model.id))
            found.push_back({file.place, check::FindingAt::Line, model.line,
                             "warning: model " + std::to_string(model.id) +
                                 " is defined again; the game uses this definition, not the one "
                                 "at " +
                                 std::string(earlier->file_place) + " line " +
                                 std::to_string(earlier->line)});
        // Define follows Find, since it overwrites the earlier place. The file is already in
        // files_, so an ID repeated within one file is found as well.
        Define(model.id, model.name, files_.size() - 1, model.line);
    }
    // In line order, as a modder reads the file.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.number < b.number; });
    for (check::Finding& finding : found) findings.push_back(std::move(finding));
}

ModelTable ReadModelTable(std::span<const IdeText> files, const Limits& limits,
                          std::vector<check::Finding>& findings) {
    ModelTable table;
    for (const IdeText& file : files) table.ReadIde(file, limits, findings);
    return table;
}

}  // namespace velmora::game
