#include "game/model_table.h"

#include <algorithm>

#include "game/ide_file.h"

namespace velmora::game {

std::optional<ModelDefinition> ModelTable::Find(std::int64_t id) const noexcept {
    if (id < 0 || id >= static_cast<std::int64_t>(where_.size())) return {};
    const Where& where = where_[static_cast<std::size_t>(id)];
    if (where.line == 0) return {};
    return ModelDefinition{names_[static_cast<std::size_t>(id)], where.file, where.line};
}

void ModelTable::Define(std::int32_t id, std::string_view name, std::size_t file,
                        std::int64_t line) {
    const auto at = static_cast<std::size_t>(id);
    if (at >= where_.size()) {
        names_.resize(at + 1);
        where_.resize(at + 1);
    }
    names_[at] = name;
    where_[at] = {file, line};
}

ModelTable ReadModelTable(std::span<const IdeText> files, const Limits& limits,
                          std::vector<check::Finding>& findings) {
    ModelTable table;
    std::vector<IdeModel> models;
    std::vector<check::Finding> found;
    for (std::size_t file = 0; file < files.size(); ++file) {
        const IdeText& ide = files[file];
        models.clear();
        found.clear();
        ReadIdeFile(ide.place, ide.text, limits, models, found);
        for (const IdeModel& model : models) {
            if (const auto earlier = table.Find(model.id))
                found.push_back({ide.place, check::FindingAt::Line, model.line,
                                 "warning: model " + std::to_string(model.id) +
                                     " is defined again; the game uses this definition, not the "
                                     "one at " +
                                     files[earlier->file].place + " line " +
                                     std::to_string(earlier->line)});
            table.Define(model.id, model.name, file, model.line);
        }
        // In line order, as a modder reads the file.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.number < b.number;
        });
        for (check::Finding& finding : found) findings.push_back(std::move(finding));
    }
    return table;
}

}  // namespace velmora::game
