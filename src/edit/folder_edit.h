#pragma once

// An edit of a folder's instances, planned instance by instance and then
// finished in one place: every LOD link that pointed at a kept instance is
// mapped to that instance's new index (in the text IPL itself and in every
// stream IPL linked to it); a link whose LOD is removed becomes -1 and is
// said; each changed file gets its new bytes; and an edit that would break
// one of the game's limits, or add an instance whose model lies outside the
// IDs, is refused with the check's own finding.
//
//   add model 20000 to LAn.ipl
//     -> refused: "data/maps/LA/LAn.ipl: line 9: model 20000 is outside the IDs 0 to 19,999: the
//        game has no model to place", no files
//
//   LAn.ipl inst lines 0..3, line 1 removed; line 3 has LOD 2; lan_stream0 record 1 has LOD 1
//     -> LAn.ipl line 3's LOD becomes 1 ("1 removed, 1 LOD link re-pointed")
//     -> lan_stream0 record 1: "(4001, x) lost its LOD: the LOD was removed", its LOD -1

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "check/finding.h"
#include "edit/instances.h"
#include "edit/instance_change.h"
#include "game/limits.h"

namespace velmora::edit {

struct PlannedEdit {
    // By text IPL and stream IPL of the EditableFolder; an empty list is a
    // file left alone, else one change per inst line or record. A LOD set
    // here is an index into the text IPL as it was before the edit.
    std::vector<std::vector<InstanceChange>> texts;
    std::vector<std::vector<InstanceChange>> streams;
    // Appended to a text IPL's inst lines or a stream IPL's records; their
    // LODs index the file as it is after the edit.
    std::vector<std::vector<Instance>> added_to_texts;
    std::vector<std::vector<Instance>> added_to_streams;
    // Say every re-pointed link on a line of its own (fix-lods), not only
    // in the count of its file.
    bool say_repointed = false;
};

PlannedEdit StartEdit(const game::LoadedFolder& folder);
InstanceChange& ChangeOf(PlannedEdit& edit, const game::LoadedFolder& folder, const InstanceRef& ref);

// The new bytes of one changed file: a text IPL, or an entry of an archive.
struct NewFile {
    std::size_t folder_file = 0;      // in GameFolder::files
    std::optional<std::size_t> ipl;   // an archive entry: in that file's ipls
    std::string path;                 // the file or archive, relative to the game folder
    std::string entry;                // the archive entry's name; empty for a file
    std::string bytes;
};

struct EditOutcome {
    // One line per instance removed, moved or added and per LOD lost (per
    // link re-pointed too with say_repointed), file by file in load order;
    // then one line per changed file ("3 removed, 41 LOD links re-pointed").
    std::vector<check::Finding> said;
    std::vector<NewFile> files;
    // The edit would break a limit, or add a model outside the IDs: the
    // check's finding, and no files.
    std::optional<check::Finding> refused;
    std::size_t removed = 0, moved = 0, added = 0, repointed = 0, lost = 0;
    // Which instances: those removed, as the folder before the edit indexes
    // them, and those that lost their LOD, as the folder after it does;
    // each in order.
    std::vector<InstanceRef> removed_refs, lost_refs;
};

// Where `ref` (not removed) stands after an edit that removed `removed`
// (in order, as EditOutcome::removed_refs): further up by those removed
// before it in its file.
InstanceRef AfterRemoving(const InstanceRef& ref, const std::vector<InstanceRef>& removed);

EditOutcome FinishEdit(const game::LoadedFolder& folder, PlannedEdit edit, const game::Limits& limits);

// What is said about an instance, at its line or record.
check::Finding LinkFinding(const game::LoadedFolder& folder, const InstanceRef& ref, std::string message);

// "4000 (lan_building1)", or "4000" for a model the folder does not name.
std::string InstanceName(const game::LoadedFolder& folder, const InstanceRef& ref);
// "1234.5, -876.25, 13.5": each coordinate in the fewest digits that give the single back.
std::string PositionText(const std::array<float, 3>& position);

}  // namespace velmora::edit
