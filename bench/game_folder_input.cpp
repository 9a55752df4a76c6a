/*
 * Writes a complete game folder to disk: the two .dat lists, the IDE files and text IPLs they
 * name, and two archives, the larger with stream IPLs spread through it. Nothing is random; names,
 * model IDs and positions are computed from file and line indices by a few small functions. The
 * text IPLs, the stream IPLs and the GameText functions all use these, which is what makes links,
 * models and places agree across the files. A change to one formula must therefore hold for all
 * its users.
 */
#include "game_folder_input.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "ipl/binary_format.h"
#include "launch.h"

namespace velmora::bench {

namespace {

namespace fs = std::filesystem;

constexpr int kIdeFiles = kGameIdeFiles;
constexpr int kObjsPerIde = kGameObjsPerIde;            // the first half LOD models
constexpr int kFirstModelId = 1000;
constexpr int kTextIpls = kGameTextIpls;
constexpr int kTextInstances = kGameTextInstances;      // the first 100 LOD models
constexpr int kLodLinesPerText = kGameLodLinesPerText;
constexpr int kStreamIpls = kGameStreamIpls;            // text t gets t_stream0; the first 50 also t_stream1
constexpr int kStreamInstances = kGameStreamInstances;  // the first 100 with a LOD into their text IPL
constexpr int kArchiveEntries = kGameArchiveEntries;
// 15,700 filler entries of 33 sectors come to 1,061,068,800 bytes; the stream IPLs and the
// directory bring the archive close to 1 GiB.
constexpr std::uint32_t kOtherEntrySectors = 33;  // with the rest: 1 GiB in all
constexpr std::uint64_t kSector = 2048;

// Creates missing parent folders first. The flush pushes buffered bytes out, so a failed open or
// write ends the process instead of leaving a short file unnoticed.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

std::string Number(int n) { return std::to_string(n); }

std::string IdeName(int f) { return f == 0 ? "default" : "area" + Number(f); }
// On disk in mixed case; gta.dat names them in upper case.
std::string IdePath(int f) { return f == 0 ? "data/default.ide" : "data/maps/Area" + Number(f) + "/Area" + Number(f) + ".ide"; }
std::string TextName(int t) { return "sect" + Number(t); }
// Areas run from 1 to 69 and then repeat, so sect0 and sect69 are both in Area1; area 0, the
// default IDE, gets no text IPL.
std::string TextPath(int t) { return "data/maps/Area" + Number(1 + t % (kIdeFiles - 1)) + "/Sect" + Number(t) + ".ipl"; }

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '/') c = '\\';
    }
    return text;
}

// Each IDE file has a block of 200 IDs: file 3, index 5 is 1000 + 600 + 5 = 1605. An index of 200
// or more would run into the next file's block.
int ModelId(int file, int index) { return kFirstModelId + kObjsPerIde * file + index; }
std::string ModelName(int file, int index) {
    return (index < kObjsPerIde / 2 ? "lod" : "") + IdeName(file) + "_m" + Number(index);
}

std::string Ide(int f) {
    std::string out = "# " + IdeName(f) + "\r\nobjs\r\n";
    for (int i = 0; i < kObjsPerIde; ++i)
        out += Number(ModelId(f, i)) + ", " + ModelName(f, i) + ", " + IdeName(f) + ", " +
               (i < kObjsPerIde / 2 ? "1500" : "299") + ", 0\r\n";
    out += "end\r\ntobj\r\nend\r\n2dfx\r\nend\r\n";
    return out;
}

// Where text IPL t's instance k stands; the stream instances that use it as
// their LOD stand there too.
float X(int t, int k) { return static_cast<float>(-2900 + (t % 50) * 110 + k); }
// Text IPLs form a grid of 50 columns: t = 51, k = 3 is column 1, row 1, at x = -2900 + 110 + 3 =
// -2787 and y = -2900 + 1100 + 21 = -1779. Rows are 1100 apart and an IPL spans 833 in y, so rows
// do not overlap.
float Y(int t, int k) { return static_cast<float>(-2900 + (t / 50) * 1100 + k * 7); }

// Six digits are enough here, as the positions are whole numbers of at most four digits.
std::string Real(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

std::string TextIpl(int t) {
    const int file = 1 + t % (kIdeFiles - 1);
    std::string out = "# " + TextName(t) + "\r\ninst\r\n";
    for (int k = 0; k < kTextInstances; ++k) {
        const int model = k < kLodLinesPerText ? ModelId(file, k % (kObjsPerIde / 2))
                                               : ModelId(file, kObjsPerIde / 2 + k % (kObjsPerIde / 2));
        out += Number(model) + ", " +
               ModelName(file, k < kLodLinesPerText ? k % (kObjsPerIde / 2) : kObjsPerIde / 2 + k % (kObjsPerIde / 2)) +
               ", 0, " + Real(X(t, k)) + ", " + Real(Y(t, k)) + ", 12.5, 0, 0, 0.7071068, 0.7071068, -1\r\n";
    }
    out += "end\r\ncull\r\n0, 0, 0, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0\r\nend\r\npath\r\nend\r\n"
           "cars\r\n1, 2, 3, 0, 400, -1, -1, 0, 0, 0, -1, -1\r\nend\r\n";
    return out;
}

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

std::string StreamIpl(int t, int n) {
    const int file = 1 + t % (kIdeFiles - 1);
    std::string out;
    velmora::AppendHeader(out, velmora::MakeHeader(kStreamInstances, 0));
    for (int i = 0; i < kStreamInstances; ++i) {
        velmora::TInstRecord record;
        // The LOD lines come first in the text IPL's inst section, in order of k, so a linked
        // record's own index i is also the index of its LOD line.
        const bool linked = i < kLodLinesPerText;
        // A linked instance stands where its LOD does; the others anywhere.
        const int k = linked ? i : i % kLodLinesPerText;
        // The half keeps unlinked instances off the whole-number x of the text instances, and n
        // sets a text IPL's two streams apart: t = 0, n = 0, i = 150 gives k = 50 and x = -2849.5.
        record.PosX = Bits(linked ? X(t, k) : X(t, k) + 0.5f + static_cast<float>(n));
        record.PosY = Bits(linked ? Y(t, k) : Y(t, k) + static_cast<float>(i));
        record.PosZ = Bits(12.5f);
        record.RotW = Bits(1.0f);
        record.ModelId = static_cast<std::uint32_t>(ModelId(file, kObjsPerIde / 2 + i % (kObjsPerIde / 2)));
        record.Lod = linked ? static_cast<std::uint32_t>(k) : 0xFFFFFFFFu;
        velmora::AppendInstRecord(out, record);
    }
    return out;
}

// The directory, then each entry's sectors, written as they are made so the
// archive never sits in memory whole. The stream IPLs spread through it.
void WriteArchive(const fs::path& path) {
    struct Planned {
        std::string name;
        std::string data;  // a stream IPL's bytes; other entries are filler
    };
    std::vector<Planned> entries(kArchiveEntries);
    // 16000 / 300 is 53, so places 26, 79, 132 and so on get a stream IPL. That pattern fits 302
    // times, hence the check against kStreamIpls.
    const int every = kArchiveEntries / kStreamIpls;
    int stream = 0;
    for (int i = 0; i < kArchiveEntries; ++i) {
        if (i % every == every / 2 && stream < kStreamIpls) {
            // Streams 0 to 249 are the first of each text IPL and 250 to 299 the second of the
            // first 50: stream 260 is sect10_stream1.ipl.
            const int t = stream < kTextIpls ? stream : stream - kTextIpls;
            const int n = stream < kTextIpls ? 0 : 1;
            entries[static_cast<std::size_t>(i)] = {TextName(t) + "_stream" + Number(n) + ".ipl", StreamIpl(t, n)};
            ++stream;
        } else {
            entries[static_cast<std::size_t>(i)] = {"model" + Number(i) + (i % 2 ? ".dff" : ".txd"), {}};
        }
    }
    std::vector<PlannedEntry> planned;
    for (const Planned& entry : entries) {
        const std::uint64_t sectors =
            entry.data.empty() ? kOtherEntrySectors : (entry.data.size() + kSector - 1) / kSector;
        planned.push_back({entry.name, static_cast<std::uint32_t>(sectors)});
    }
    // The directory goes out ahead of the data, so all sizes are settled first; the loop below
    // must keep the same order and sector counts.
    const std::string directory = ImgDirectory(planned);
    std::ofstream out(path, std::ios::binary);
    out.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    const std::string filler(kOtherEntrySectors * kSector, 'm');
    for (const Planned& entry : entries) {
        if (entry.data.empty()) {
            out.write(filler.data(), static_cast<std::streamsize>(filler.size()));
            continue;
        }
        std::string data = entry.data;
        // Pads with zeros by the same rounding as the planned sector count, so later entries stay
        // where the counts put them.
        data.resize((data.size() + kSector - 1) / kSector * kSector, '\0');
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void WriteSmallArchive(const fs::path& path) {
    std::vector<PlannedEntry> entries;
    for (int i = 0; i < 4; ++i) entries.push_back({"interior" + Number(i) + ".dff", 1});
    std::string out = ImgDirectory(entries);
    out.resize(out.size() + entries.size() * kSector, 'i');
    Write(path, out);
}

}  // namespace

void WriteGameFolder(const fs::path& folder) {
    std::string default_dat = "# the game's own first list\r\nIDE " + Upper(IdePath(0)) + "\r\n";
    std::string gta_dat = "# the map\r\n\r\nIMG MODELS\\GTA_INT.IMG\r\nCOLFILE 0 MODELS\\COLL\\WEAPONS.COL\r\n";
    // Starts at 1 because default.dat already names file 0.
    for (int f = 1; f < kIdeFiles; ++f) gta_dat += "IDE " + Upper(IdePath(f)) + "\r\n";
    for (int t = 0; t < kTextIpls; ++t) gta_dat += "IPL " + Upper(TextPath(t)) + "\r\n";
    gta_dat += "EXIT\r\n";
    Write(folder / "data/default.dat", default_dat);
    Write(folder / "data/gta.dat", gta_dat);
    Write(folder / "models/coll/weapons.col", "COL3");
    for (int f = 0; f < kIdeFiles; ++f) Write(folder / IdePath(f), Ide(f));
    for (int t = 0; t < kTextIpls; ++t) Write(folder / TextPath(t), TextIpl(t));
    WriteSmallArchive(folder / "models/gta_int.img");
    // WriteArchive creates no folders itself; models/ exists by now because Write made it for the
    // files above.
    WriteArchive(folder / "models/gta3.img");
}


// What a limit adjuster gives a map this size: more text IPLs with
// instances and more IPL slots than the game's own.
const std::vector<std::string> kGameFolderLimits = {"--limit", "inst-ipls=300", "--limit", "ipl-slots=600"};

std::string GameTextPath(int t) { return TextPath(t); }

// Repeats TextIpl's choice of model and must change with it, or callers would look for an instance
// that is not on that line.
int GameTextModel(int t, int k) {
    const int file = 1 + t % (kIdeFiles - 1);
    return k < kLodLinesPerText ? ModelId(file, k % (kObjsPerIde / 2)) : ModelId(file, kObjsPerIde / 2 + k % (kObjsPerIde / 2));
}

float GameTextX(int t, int k) { return X(t, k); }
float GameTextY(int t, int k) { return Y(t, k); }

}  // namespace velmora::bench
