#pragma once

// The part of a game folder the edits change, read once from the folder io
// handed over (game/folder.h): every text IPL with its inst lines (where each
// line and each of its fields lies in the file's bytes, and the numbers the
// game reads), every stream IPL with its records, and which text IPL each
// stream IPL's LODs index (X_stream<N>.ipl -> the first text IPL X.ipl in
// load order, names compared ignoring case).
//
//   data/maps/LA/LAn.ipl  "inst\r\n4000, lan_a, 0, 1, 2, 3, 0, 0, 0, 1, 1\r\n  4001 lodlan_a 0 1 2 3 0 0 0 1 -1\nend\r\n"
//     -> texts[0].inst[0]: line 2, fields "4000" | "lan_a" | ... | "1", LOD 1
//        texts[0].inst[1]: line 3 (LF ended), LOD -1
//   models/gta3.img/lan_stream0.ipl (records with LODs into LAn.ipl)
//     -> streams[0].text == 0

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "edit/instance.h"
#include "game/folder.h"
#include "game/model_table.h"
#include "ipl/binary_format.h"

namespace velmora::edit {

// Where something lies in a file's bytes.
struct Span {
    std::size_t begin = 0;
    std::size_t size = 0;
    std::size_t end() const noexcept { return begin + size; }
};

inline constexpr std::size_t kInstFieldCount = 11;
// The fields an edit rewrites, by their place in an inst line.
inline constexpr std::size_t kInteriorField = 2;
inline constexpr std::size_t kPositionField = 3;  // x, y, z from here
inline constexpr std::size_t kRotationField = 6;  // x, y, z, w from here
inline constexpr std::size_t kLodField = 10;

struct InstLine {
    std::int64_t number = 0;  // counted from 1 among all lines of the file
    std::size_t start = 0;    // the line's first byte
    std::size_t end = 0;      // after its last byte before the line end
    std::size_t next = 0;     // the next line's first byte (after the line end)
    std::array<Span, kInstFieldCount> fields{};
    std::size_t field_count = 0;  // as many as the line has (more than 11 are not kept)
    // Every number field read; otherwise `values` mean nothing and the line
    // is never selected, moved or re-pointed.
    bool read = false;
    Instance values;

    std::string_view Field(std::string_view text, std::size_t f) const noexcept {
        return text.substr(fields[f].begin, fields[f].size);
    }
};

struct TextIplFile {
    std::size_t folder_file = 0;  // in GameFolder::files
    std::string place;            // the path found ("data/maps/LA/LAn.ipl")
    std::string name;             // its file name, as messages show it
    std::string_view text;        // the whole file, bytes after a NUL included
    std::vector<InstLine> inst;   // the LOD index space, in file order
    std::vector<std::size_t> streams;  // the stream IPLs whose LODs index this file
};

struct StreamIplFile {
    std::size_t folder_file = 0;  // the archive, in GameFolder::files
    std::size_t ipl = 0;          // in that file's ipls
    std::string archive;          // the archive's path ("models/gta3.img")
    std::string entry;            // the entry's name as the directory spells it
    std::string place;            // "models/gta3.img/lan_stream0.ipl"
    std::vector<TInstRecord> records;
    std::vector<TCarRecord> cars;
    std::optional<std::size_t> text;  // in EditableFolder::texts
    // Why the file cannot be rewritten (a header whose counts its bytes do
    // not hold); empty when it can.
    std::string problem;
};

struct EditableFolder {
    const game::GameFolder* source = nullptr;  // what it was read from, which must outlive it
    std::vector<TextIplFile> texts;
    std::vector<StreamIplFile> streams;
    game::ModelTable models;
};

// Reads the text IPLs and stream IPLs of `folder` (the lists' IPL lines and
// the archives' "bnry" entries), in load order. A file that could not be
// read, or a binary file on an IPL line, is left out: nothing can edit it.
EditableFolder ReadEditableFolder(const game::GameFolder& folder, const game::Limits& limits);

Instance InstanceOf(const TInstRecord& record) noexcept;

// The instance as the folder holds it.
Instance ValuesOf(const EditableFolder& folder, const InstanceRef& ref);

}  // namespace velmora::edit
