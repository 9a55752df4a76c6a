#pragma once

// Every model the game knows after reading its IDE files: ID -> name and
// where it is defined. Where one ID is defined twice, the later definition
// (in load order) replaces the earlier one, as in the game.
//
//   lae.ide line 3 "4012, pier, ..."; lan.ide line 7 "4012, pier2, ..."
//     -> Find(4012) = {"pier2", lan.ide, line 7}
//     -> finding "lan.ide: line 7: warning: model 4012 is defined again; the game
//        uses this definition, not the one at lae.ide line 3"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "game/limits.h"

namespace velmora::game {

// One IDE file as io read it. Filled by io (game-front): `place` as findings
// name it ("data/maps/la/lan.ide"); `text` the whole file.
struct IdeText {
    std::string place;
    std::string_view text;
};

struct ModelDefinition {
    std::string_view name;        // as the IDE file writes it; valid as long as the table
    std::string_view file_place;  // the IDE file's place
    std::int64_t line = 0;
};

class ModelTable {
public:
    // The definition in force for `id`, or nothing.
    std::optional<ModelDefinition> Find(std::int64_t id) const noexcept;

    // Names by ID ("" where none is defined), as ListingOptions::model_names
    // takes them; as long as the largest ID defined plus one.
    const std::vector<std::string>& Names() const noexcept { return names_; }

    // Reads one more IDE file (in load order): its definitions replace
    // earlier ones. Its problems and each ID defined again go to
    // `findings`, in line order.
    void ReadIde(const IdeText& file, const Limits& limits, std::vector<check::Finding>& findings);

private:
    void Define(std::int32_t id, std::string_view name, std::size_t file, std::int64_t line);

    struct Where {
        std::size_t file = 0;
        std::int64_t line = 0;  // 0: not defined
    };
    std::vector<std::string> names_;
    std::vector<Where> where_;
    std::vector<std::string> files_;  // the places of the files read, in order
};

// Reads the IDE files in load order into one table; the files' problems and
// each ID defined again go to `findings`, file by file in order.
ModelTable ReadModelTable(std::span<const IdeText> files, const Limits& limits,
                          std::vector<check::Finding>& findings);

}  // namespace velmora::game
