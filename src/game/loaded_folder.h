#pragma once

// A game folder loaded once: every file io read (game/folder.h) parsed a
// single time into what the check, the model names, the map and the edits
// all read. Plain data and free functions; no files, no Qt.
//
// What it holds:
//   - what the lists say of themselves, and the model table;
//   - each text IPL: its bytes whole, every line with its own line end, its
//     inst lines in order (their index is what a LOD counts), each with its
//     fields as byte ranges of the file and the numbers the game reads;
//   - each stream IPL ("bnry" entry of an archive): its archive and entry,
//     its bytes, its header and instance records decoded by the record
//     table (ipl/binary_format.h), and the text IPL its name pairs with;
//   - every LOD link resolved once: a text instance's into its own file's
//     inst lines, a stream instance's into its paired text IPL's;
//   - the drifts: links shifted alike by one edit of a text IPL, and the
//     repair that points each back at the object standing where its
//     instance stands.
//
// Views and byte ranges point into the bytes of the GameFolder it was
// loaded from: valid as long as those are.
//
//   data/maps/LA/LAn.ipl = "# pier\r\ninst\r\n4012, pier, 0, 10, -3, 7, 0, 0, 0, 1, -1\r\n"
//                          "4013 lod_pier 0 10 -3 7 0 0 0 1 -1\r\nend\r\n"
//     -> text IPL "data/maps/LA/LAn.ipl", name "LAn.ipl", 5 lines, line 3 = {text {14, 40}, end {54, 2}}
//        inst lines [0] line 3 model 4012 at (10, -3, 7) LOD -1 (None)
//                   [1] line 4 model 4013 at (10, -3, 7) LOD -1 (None)
//        inst line 0's field 1 ("pier") = {20, 4}: replacing those bytes renames the model
//   models/gta3.img holding "LAN_stream0.ipl" with record 1 at (10, -3, 7), LOD 1
//     -> stream IPL "models/gta3.img/LAN_stream0.ipl", paired text IPL 0 (LAn.ipl, ignoring case),
//        record 0's LOD: Resolved, target 1 (inst line 1 of LAn.ipl, line 4)
//   the same record with LOD 7             -> OutOfRange (LAn.ipl has 2 inst lines)
//   "LAX_stream0.ipl" and no lax.ipl        -> every LOD but -1: NoTextIpl
//
//   LAn.ipl with 300 inst lines whose line 57 was removed after its stream
//   IPLs were made: each stream link to an object past it now points 1
//   place past the object at its own position
//     -> drift {stream IPL, text IPL LAn.ipl, shift {places 1, behind line 57}},
//        repairs {record 12: LOD 58 -> 57, record 13: LOD 90 -> 89, ...}

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/text_ipl.h"
#include "ipl/instance_numbers.h"
#include "game/dat_list.h"
#include "game/folder.h"
#include "game/limits.h"
#include "game/lod_position.h"
#include "game/model_table.h"
#include "ipl/binary_format.h"

namespace velmora::game {

// Bytes of one file: [offset, offset + size).
struct ByteRange {
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t end() const noexcept { return offset + size; }
    std::string_view In(std::string_view bytes) const noexcept { return bytes.substr(offset, size); }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// One line of a text file as written: its text and its own line end
// ("\r\n", "\n", "\r"; empty for a last line without one). The lines cover
// the file whole, so writing each line's text and end gives the file back.
struct TextLine {
    ByteRange text;
    ByteRange end;
};

// What became of a LOD link when it was resolved.
enum class LodState : std::uint8_t {
    None,        // -1: no LOD
    Resolved,    // `target` is an inst line of the text IPL the link indexes
    OutOfRange,  // below -1, or past that text IPL's inst lines
    NoTextIpl,   // a stream IPL whose name pairs with no text IPL of the folder
};

struct ResolvedLod {
    std::int32_t written = -1;  // as the file holds it
    LodState state = LodState::None;
    std::uint32_t target = 0;   // Resolved: index into the indexed text IPL's `insts`
};

// The fields of an inst line, in the game's order (ID, model name,
// interior, x, y, z, rotation x, y, z, w, LOD).
inline constexpr std::size_t kInstLineFields = 11;
inline constexpr std::size_t kLodField = 10;

// One line of an inst section: a place in the LOD index space, whatever it
// holds.
struct InstLine {
    std::int64_t line = 0;  // in the file, from 1 (its TextLine is lines[line - 1])
    // The fields as the game splits them (commas and/or blanks), as byte
    // ranges of the file; those past `field_count` are empty.
    std::array<ByteRange, kInstLineFields> fields{};
    std::size_t field_count = 0;  // how many the line has in all (may exceed 11)
    // Every number field read (the check may still warn of it); when false
    // the numbers mean nothing and `lod` is None.
    bool read = false;
    InstanceNumbers numbers;
    ResolvedLod lod;  // into this file's own `insts`
};

struct TextIplFile {
    std::size_t file = 0;          // index into GameFolder::files
    std::string place;             // "data/maps/LA/LAn.ipl" (or a stand-in's own place)
    std::string name;              // the file's name, "LAn.ipl"
    std::string_view bytes;        // the whole file, for writing back byte for byte
    std::vector<TextLine> lines;   // every line, covering `bytes`
    std::vector<InstLine> insts;   // in file order: the LOD index space
    // The check's reading of the same lines (names and numbers as findings
    // show them); `read.instances[i]` is `insts[i]`.
    check::TextIpl read;
    // What reading it found (check/text_ipl.h), in line order.
    std::vector<check::Finding> findings;
};

struct ArchiveFile {
    std::size_t file = 0;  // index into GameFolder::files: its place, path, directory
    std::string place;     // "models/gta3.img" (or a stand-in's own place)
    std::string path;      // as the list writes it ("MODELS\GTA3.IMG")
};

// One of a stream IPL's instance records: its resolved LOD, and where its
// bits lie in the stream IPL's bytes, read when asked. Kept small (24
// bytes): a game's folder holds some 300,000.
struct StreamRecord {
    ResolvedLod lod;            // into the paired text IPL's `insts`
    const std::uint8_t* bytes;  // its 40 bytes in StreamIpl::bytes
    // The bits as the file holds them.
    TInstRecord raw() const noexcept { return ReadInstRecord(bytes); }
    InstanceNumbers numbers() const noexcept { return NumbersOf(raw()); }
};

// An archive entry named "*.ipl" that starts with "bnry".
struct StreamIpl {
    std::size_t archive = 0;     // index into LoadedFolder::archives
    std::size_t ipl = 0;         // index into that FolderFile's `ipls`
    std::size_t entry = 0;       // index into that FolderFile's `entries`
    std::string place;           // "models/gta3.img/LAn_stream0.ipl" (or a stand-in's own place)
    std::string name;            // the entry's name, "LAn_stream0.ipl"
    std::span<const std::uint8_t> bytes;
    TIplHeader header;           // zeros when the bytes are shorter than a header
    // The instance records where this program writes them (from byte 76),
    // as many as the header says and the bytes hold.
    std::vector<StreamRecord> records;
    std::optional<std::string> paired_name;  // "LAn.ipl" by its name; nothing when it pairs with none
    std::optional<std::size_t> text;         // the text IPL of that name: index into `texts`
};

// Where a LOD link is written.
struct LinkPlace {
    bool stream = false;    // in a stream IPL's record, else in a text IPL's inst line
    std::size_t ipl = 0;    // index into `streams` or `texts`
    std::size_t index = 0;  // the record, or the inst line
    friend bool operator==(const LinkPlace&, const LinkPlace&) = default;
};

struct LodRepair {
    LinkPlace link;
    std::int32_t lod = 0;      // as written now
    std::int32_t new_lod = 0;  // the inst line of the object standing where its instance stands
};

// A link past the edit that no repair can point right, and why.
struct LodLeftAlone {
    LinkPlace link;
    std::int32_t lod = 0;
    std::string reason;  // "no instance stands at its position within 16 places of LOD 58"
};

// Links of one IPL shifted alike by one edit of the text IPL they index.
// `repairs` holds every shifted link (those a removed line pushed past the
// last inst line too), `left_alone` every link past the edit that stands
// at no object the shift explains (the link to a removed object); both in
// the IPL's order.
struct LodDrift {
    LinkPlace ipl;          // the IPL whose links drifted (its `index` unused)
    std::size_t text = 0;   // the text IPL they index: index into `texts`
    LodShift shift;         // its `links` index the IPL's links in `Links` order, then those past
                            // the text IPL's last inst line in theirs
    std::vector<LodRepair> repairs;
    std::vector<LodLeftAlone> left_alone;
};

struct LoadedFolder {
    const GameFolder* folder = nullptr;   // what it was loaded from
    std::vector<check::Finding> list_findings;  // what the lists themselves say
    ModelTable models;                    // the IDE files in load order, under the given limits
    // What reading each IDE file found, by index into GameFolder::files
    // (empty for other files): a NUL byte, its lines, an ID defined again.
    std::vector<std::vector<check::Finding>> ide_findings;
    std::vector<TextIplFile> texts;       // in load order; a binary file on an IPL line is none
    std::vector<ArchiveFile> archives;    // in load order, those read
    std::vector<StreamIpl> streams;       // archive by archive, in each archive's entry order
    std::vector<LodDrift> drifts;         // text IPLs' own links first, then the stream IPLs'
    // The text IPL that file `file` (GameFolder::files) became; nothing when none.
    std::optional<std::size_t> TextOfFile(std::size_t file) const noexcept;
};

// Loads `folder` (whose bytes it points into). `limits` decide the model
// IDs the table takes (model names take every ID: kLargestLimit).
LoadedFolder LoadFolder(const GameFolder& folder, const Limits& limits);

// A text IPL (GameFolder::files) or an archive's IPL entry (that file's
// `ipls`) whose bytes are new.
struct ChangedIpl {
    std::size_t file = 0;
    std::optional<std::size_t> ipl;
};

// What LoadFolder(folder, limits) gives, from `previous`, loaded from a
// folder that differs from `folder` only in the bytes of the `changed`
// IPLs (the bytes of every other file the same, where they were): reads
// those again, resolves anew the links of the stream IPLs paired with a
// changed text IPL, finds again only the drifts that involve them, and
// keeps the rest (the model table too). An IPL that turned binary, or no
// longer is, loads the whole folder again.
LoadedFolder ReloadFolder(LoadedFolder previous, const GameFolder& folder, std::span<const ChangedIpl> changed,
                          const Limits& limits);

// The text IPL a name pairs with, ignoring case, the first in load order
// as the game links it: "lan_stream3.ipl" -> the index of "LAn.ipl".
std::optional<std::size_t> FindTextIpl(const LoadedFolder& loaded, std::string_view name);

// A LOD link as the drift detection takes it: the position of the instance
// that has it and the LOD written. Only Resolved links, in order (the inst
// lines' or the records'), each with where it is written.
struct PlacedLink {
    LodLink link;
    LinkPlace place;
};
std::vector<PlacedLink> Links(const LoadedFolder& loaded, const LinkPlace& ipl);

// Names by model ID ("" where none), as the listing takes them.
const std::vector<std::string>& ModelNames(const LoadedFolder& loaded) noexcept;

}  // namespace velmora::game
