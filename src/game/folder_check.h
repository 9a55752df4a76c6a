#pragma once

// Will the game load this map? Every rule over a whole game folder given in
// memory (game/folder.h), each finding saying what the game does. A finding
// the game survives starts its message with "warning: ".
//
//   lae2.ipl: line 12: model 19001 is defined in no IDE file: the game has no model to place
//   gta3.img/lae2_stream3.ipl: record 4: model 19001 is defined in no IDE file: the game
//     crashes when it streams this in
//   data/maps/la/lan.ide: line 7: warning: model 4012 is defined again; the game uses this
//     definition, not the one at data/maps/la/lae.ide line 3
//   lae2_stream3.ipl: warning: 173 LODs point 1 place past an instance at their own
//     position in lae2.ipl, every one behind line 57: was a line removed there?
//
// The rules, each said at one place:
//   - a file a list names that cannot be read: at the list's line;
//   - IDE lines (game/ide_file.h) and an ID defined again: at the later line;
//   - text IPL lines (check/text_ipl.h), stream IPL headers and LODs
//     (check/binary_ipl.h), as the LOD check says them;
//   - an instance whose model no IDE file defines, or outside the IDs;
//   - a LOD that stands farther than `lod_distance` from its instance, or
//     whose model's name does not start with "lod"; LODs shifted alike by
//     one edit of the text IPL they index, once per stream IPL or text IPL
//     (game/lod_position.h) instead of a warning per link;
//   - the limits (game/limits.h): LOD-indexable entities at the text IPL,
//     text IPLs with instances at the first past the limit, IPL slots at the
//     file or entry that takes the first slot past it (the game's own, the
//     text IPLs in load order, then the archives' .ipl entries);
//   - archive entries past the archive's end or sharing sectors, and a
//     stream IPL hidden by an earlier entry of its name.
//
// Findings come by file in the game's load order (the lists, the IDE and
// text IPL files as the lists name them, then each archive with its own
// findings first and its stream IPLs after), each file's by line or record.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "game/folder.h"
#include "game/limits.h"
#include "game/loaded_folder.h"
#include "game/model_table.h"

namespace velmora::game {

// check::IsProblem (check/finding.h) tells a warning from a problem.

struct GameCheckOptions {
    Limits limits;
    // A LOD whose instance stands farther than this from its own is a warning.
    long double lod_distance = 100;
    // check --lods: every LOD that resolves is added as a link naming both ends.
    bool show_links = false;
};

std::vector<check::Finding> CheckGameFolder(const LoadedFolder& loaded,
                                            const GameCheckOptions& options);
// The same over a folder loaded here under `options.limits`.
std::vector<check::Finding> CheckGameFolder(const GameFolder& folder,
                                            const GameCheckOptions& options);

// Only the model table, for to-text --game: the IDE files among `folder.files`
// read in load order. Problems go to `findings` (the lists' and the files'
// that could not be read included), which to-text may show or ignore.
ModelTable ReadFolderModels(const GameFolder& folder, const Limits& limits,
                            std::vector<check::Finding>& findings);

}  // namespace velmora::game
