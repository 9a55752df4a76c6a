#pragma once

// The instances of a text IPL (its inst sections, read as the game reads
// them, with the conversion's number rules) or of a binary IPL (its
// records), each with where it stands, for the export to the mods' formats.
//
//   "inst\n4012, pier, 0, 1, 2, 3, 0, 0, 0, 1, -1\nend\n" -> one instance, line 2
//   a binary IPL of 3 records                              -> three, records 1 to 3

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "game/loaded_folder.h"
#include "ipl/binary_format.h"

namespace velmora::interop {

struct IplInstance {
    TInstRecord record;     // as the file holds it: reals as their bits
    std::int64_t number = 0;  // the line (text) or record (binary), counted from 1
};

struct IplFile {
    std::string place;  // as messages name it ("lae2.ipl", "gta3.img/lae2_stream3.ipl")
    std::string name;   // its file name, which links a stream IPL to its text IPL
    bool binary = false;
    std::vector<IplInstance> instances;
};

// Bytes that begin with "bnry" are a binary IPL, any others a text IPL.
// Throws Error: a header or record cut short ("Unexpected end of file in
// instance record 3 of 5"), a line that is no instance line (with its
// line: "'2x' is not a valid floating point value").
IplFile ReadIplInstances(std::string place, std::string name, std::span<const std::uint8_t> bytes);

// The IPL files of a loaded game folder, text IPLs and the archives' stream
// IPLs in the game's load order, read from the loaded model (the numbers as
// the game reads them), not parsed again. What keeps a file from being
// exported whole goes to `failures`: an inst line whose numbers do not read
// (the check's findings at that line; the line stays in the file as an
// instance of model -1, so that LOD indices keep their places) and a stream
// IPL cut short ("Unexpected end of file in instance record 3 of 5").
std::vector<IplFile> FolderIplFiles(const game::LoadedFolder& folder, std::vector<check::Finding>& failures);

// The model of the instance that `lod` of `from` points at, or -1: a text
// IPL's LODs index its own instances, a stream IPL's (X_stream<N>.ipl)
// those of the text IPL X.ipl among `files` (names compared ignoring case).
std::int32_t LodModel(const IplFile& from, const IplInstance& instance, std::span<const IplFile> files);

}  // namespace velmora::interop
