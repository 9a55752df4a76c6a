#pragma once

// The instances of a loaded game folder (game/loaded_folder.h) as the edits
// name and read them: an inst line of a text IPL or a record of a stream IPL.
//
//   {Text, 0, 2}    -> inst line 2 of loaded.texts[0] (its third instance)
//   {Stream, 1, 0}  -> record 1 of loaded.streams[1]

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/loaded_folder.h"

namespace velmora::edit {

// What the edits read and write of an instance: model, interior, position,
// rotation (x, y, z, w as stored) and LOD.
using Instance = InstanceNumbers;

enum class InstanceIn { Text, Stream };

// Which instance: inst line `index` of text IPL `file` (an index into
// LoadedFolder::texts), or record `index` of stream IPL `file` (into
// LoadedFolder::streams), both counted from 0.
struct InstanceRef {
    InstanceIn in = InstanceIn::Text;
    std::size_t file = 0;
    std::size_t index = 0;

    friend auto operator<=>(const InstanceRef&, const InstanceRef&) = default;
};

// An instance that can be selected and changed: a stream record, or an inst
// line whose numbers were read.
bool IsEditable(const game::LoadedFolder& folder, const InstanceRef& ref);

Instance ValuesOf(const game::LoadedFolder& folder, const InstanceRef& ref);

// Where its LOD points, when it resolves: the inst line of the text IPL.
std::optional<InstanceRef> LodOf(const game::LoadedFolder& folder, const InstanceRef& ref);

// The stream IPLs whose LODs index text IPL `text`, by index into streams.
std::vector<std::vector<std::size_t>> StreamsByText(const game::LoadedFolder& folder);

// Where an inst line lies in its file's bytes: its first byte, after its
// last byte before the line end, and after its line end.
struct LineBytes {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};
LineBytes BytesOf(const game::TextIplFile& text, const game::InstLine& line);

// Why a stream IPL cannot be written back (its header counts more records
// than its bytes hold); nothing when it can.
std::optional<std::string> RewriteProblem(const game::StreamIpl& stream);

}  // namespace velmora::edit
