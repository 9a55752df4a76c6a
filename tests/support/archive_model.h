#pragma once

// A tiny model of `img put` on archives we did not write: entries with gaps
// between them, out of directory order, sharing sectors, empty, past the
// end, names in any case with junk after the NUL. It says what the archive
// must hold afterwards, computed its own way: every entry not put keeps its
// old bytes, every entry put holds its new bytes padded with zeros to whole
// sectors, and when an input must fail the archive keeps every byte. Where
// the archive lies in directory order with no holes and the puts fit (see
// ModelInPlace), they are written where it lies; otherwise the directory is
// rewritten in data order with no gaps. Used by the archive model's table
// test and its fuzz target.
//
//   Choices choices(data, size);
//   const ModelCase c = RandomCase(choices);
//   const ModelFiles files = WriteModelFiles(c, folder);
//   const int status = ... img put files.archive files.inputs ...
//   EXPECT_EQ(CheckModelOutcome(c, status, ReadFile(files.archive)), "");

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/same_bytes.h"
#include "support/temp_folder.h"

namespace velmora::testing {

inline constexpr std::uint64_t kModelSector = 2048;

inline std::uint64_t ModelSectorsFor(std::uint64_t bytes) { return (bytes + kModelSector - 1) / kModelSector; }

struct ModelEntry {
    std::string name_field;     // as written, up to 24 bytes; junk may follow a NUL
    std::uint32_t offset = 0;   // in sectors
    std::uint16_t size = 0;     // in sectors
    std::uint16_t second_size = 0;
};

struct ModelPut {
    std::string name;   // the input's file name, which is the entry's name
    std::string bytes;
    bool missing = false;  // the input file does not exist
};

struct ModelCase {
    std::vector<ModelEntry> entries;
    std::uint32_t data_sectors = 0;  // after the directory, each filled with its own bytes
    std::uint32_t cut = 0;           // bytes missing at the file's end (< one sector)
    std::vector<ModelPut> puts;
};

// Reads decisions from a fuzzer's bytes; zeros once they run out.
class Choices {
public:
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned Below(unsigned n) { return n == 0 ? 0 : (Byte() | Byte() << 8) % n; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline std::string ModelName(std::string_view field) { return std::string(field.substr(0, field.find('\0'))).substr(0, 24); }

inline char ModelLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool ModelSameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ModelLower(a[i]) != ModelLower(b[i])) return false;
    return true;
}

inline std::uint64_t ModelDirectorySectors(std::size_t entries) { return ModelSectorsFor(8 + 32 * entries); }

// The archive's file: the directory, then `data_sectors` sectors that each
// hold bytes no other sector holds (so a copy from the wrong place shows).
inline std::string ModelArchiveBytes(const ModelCase& c) {
    std::string out = "VER2";
    auto put = [&out](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    put(c.entries.size(), 4);
    for (const ModelEntry& e : c.entries) {
        put(e.offset, 4);
        put(e.size, 2);
        put(e.second_size, 2);
        std::string field = e.name_field.substr(0, 24);
        field.resize(24, '\0');
        out += field;
    }
    out.resize(ModelDirectorySectors(c.entries.size()) * kModelSector, '\0');
    for (std::uint32_t s = 0; s < c.data_sectors; ++s)
        for (std::uint64_t i = 0; i < kModelSector; ++i)
            out.push_back(static_cast<char>('A' + (s % 26) + ((i % 7 == 0) ? 32 : 0)));
    // erase, not resize: g++ 12 takes a shrinking resize here for a fill
    // of nearly 2^64 bytes (a false -Wstringop-overflow).
    out.erase(out.size() - std::min<std::size_t>(c.cut, out.size()));
    return out;
}

inline std::uint64_t ModelEntrySectors(const ModelEntry& e) { return e.second_size != 0 ? e.second_size : e.size; }

inline void ModelPutLe(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The archive after puts written where it lies, or nothing when they cannot
// be: the old data must stand in directory order with no holes, each put
// must fit the sectors of the entry it replaces (or replace the last entry,
// which may grow), and each new name must find room in the directory
// before the first entry's data; it goes after the last used sector.
inline std::optional<std::string> ModelInPlace(const ModelCase& c, std::string old,
                                               const std::vector<std::optional<std::size_t>>& replaces,
                                               const std::vector<std::size_t>& added) {
    const std::size_t n = c.entries.size();
    if (n == 0 || std::uint64_t{c.entries[0].offset} * kModelSector < 8 + 32 * n) return std::nullopt;
    for (std::size_t e = 1; e < n; ++e)
        if (c.entries[e].offset != c.entries[e - 1].offset + ModelEntrySectors(c.entries[e - 1])) return std::nullopt;
    std::uint64_t end = c.entries[n - 1].offset + ModelEntrySectors(c.entries[n - 1]);
    if (end * kModelSector > old.size()) return std::nullopt;
    if (!added.empty() && 8 + 32 * (n + added.size()) > std::uint64_t{c.entries[0].offset} * kModelSector)
        return std::nullopt;
    bool grows = !added.empty();
    for (std::size_t e = 0; e < n; ++e) {
        if (!replaces[e]) continue;
        std::string data = c.puts[*replaces[e]].bytes;
        const std::uint64_t sectors = ModelSectorsFor(data.size());
        const std::uint64_t at = std::uint64_t{c.entries[e].offset} * kModelSector;
        if (sectors <= ModelEntrySectors(c.entries[e])) {
            data.resize(ModelEntrySectors(c.entries[e]) * kModelSector, '\0');
        } else if (e == n - 1) {
            data.resize(sectors * kModelSector, '\0');
            ModelPutLe(old, 8 + 32 * e + 4, sectors, 2);
            ModelPutLe(old, 8 + 32 * e + 6, 0, 2);
            end = c.entries[e].offset + sectors;
            grows = true;
        } else {
            return std::nullopt;
        }
        if (old.size() < at + data.size()) old.resize(at + data.size(), '\0');
        old.replace(at, data.size(), data);
    }
    ModelPutLe(old, 4, n + added.size(), 4);
    for (std::size_t i = 0; i < added.size(); ++i) {
        std::string data = c.puts[added[i]].bytes;
        const std::uint64_t sectors = ModelSectorsFor(data.size());
        data.resize(sectors * kModelSector, '\0');
        std::string slot(32, '\0');
        ModelPutLe(slot, 0, end, 4);
        ModelPutLe(slot, 4, sectors, 2);
        slot.replace(8, c.puts[added[i]].name.size(), c.puts[added[i]].name);
        old.replace(8 + 32 * (n + i), 32, slot);
        old.resize(end * kModelSector, '\0');
        old += data;
        end += sectors;
    }
    if (grows) old.resize(end * kModelSector, '\0');
    return old;
}

// The archive after the puts, or nothing when the put must fail.
inline std::optional<std::string> ModelExpected(const ModelCase& c) {
    const std::string old = ModelArchiveBytes(c);
    // Inputs that cannot go in.
    for (std::size_t i = 0; i < c.puts.size(); ++i) {
        const ModelPut& p = c.puts[i];
        if (p.missing || p.name.empty() || p.name.size() > 23 || p.name == "." || p.name == "..") return std::nullopt;
        for (const char ch : p.name)
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E || ch == '/' ||
                ch == '\\' || ch == ':')
                return std::nullopt;
        if (ModelSectorsFor(p.bytes.size()) > 65535) return std::nullopt;
        for (std::size_t earlier = 0; earlier < i; ++earlier)
            if (ModelSameName(c.puts[earlier].name, p.name)) return std::nullopt;
    }
    // Each put takes the place of the first entry of its name.
    std::vector<std::optional<std::size_t>> replaces(c.entries.size());
    std::vector<std::size_t> added;
    for (std::size_t p = 0; p < c.puts.size(); ++p) {
        bool found = false;
        for (std::size_t e = 0; e < c.entries.size() && !found; ++e)
            if (ModelSameName(ModelName(c.entries[e].name_field), c.puts[p].name)) {
                replaces[e] = p;
                found = true;
            }
        if (!found) added.push_back(p);
    }
    if (auto in_place = ModelInPlace(c, old, replaces, added)) return in_place;
    struct Out {
        std::string name;
        std::string data;  // whole sectors
    };
    std::vector<Out> entries;
    for (std::size_t e = 0; e < c.entries.size(); ++e) {
        const ModelEntry& entry = c.entries[e];
        if (replaces[e]) {
            std::string data = c.puts[*replaces[e]].bytes;
            data.resize(ModelSectorsFor(data.size()) * kModelSector, '\0');
            entries.push_back({ModelName(entry.name_field), data});
            continue;
        }
        const std::uint64_t sectors = entry.second_size != 0 ? entry.second_size : entry.size;
        const std::uint64_t from = std::uint64_t{entry.offset} * kModelSector;
        // An entry that stays is copied; it must be there whole.
        if (from + sectors * kModelSector > old.size()) return std::nullopt;
        entries.push_back({ModelName(entry.name_field), old.substr(from, sectors * kModelSector)});
    }
    for (const std::size_t p : added) {
        std::string data = c.puts[p].bytes;
        data.resize(ModelSectorsFor(data.size()) * kModelSector, '\0');
        entries.push_back({c.puts[p].name, data});
    }

    std::string out = "VER2";
    auto put = [&out](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    put(entries.size(), 4);
    std::uint64_t sector = ModelDirectorySectors(entries.size());
    for (const Out& e : entries) {
        put(sector, 4);
        put(e.data.size() / kModelSector, 2);
        put(0, 2);
        std::string field = e.name;
        field.resize(24, '\0');
        out += field;
        sector += e.data.size() / kModelSector;
    }
    out.resize(ModelDirectorySectors(entries.size()) * kModelSector, '\0');
    for (const Out& e : entries) out += e.data;
    return out;
}

// "" when the outcome is what the model says; else what went wrong.
inline std::string CheckModelOutcome(const ModelCase& c, int status, const std::string& after) {
    const std::optional<std::string> expected = ModelExpected(c);
    if (!expected) {
        if (status != 1) return "the put must fail, and its status was " + std::to_string(status);
        const std::string kept = FirstDifference(after, ModelArchiveBytes(c));
        return kept.empty() ? "" : "a failed put changed the archive: " + kept;
    }
    if (status != 0) return "the put must succeed, and its status was " + std::to_string(status);
    return FirstDifference(after, *expected);
}

struct ModelFiles {
    std::string archive;
    std::vector<std::string> inputs;
};

// The archive and each input (in a folder of its own, so two inputs may
// share a name) in `folder`.
inline ModelFiles WriteModelFiles(const ModelCase& c, const std::filesystem::path& folder) {
    ModelFiles files{(folder / "gta3.img").string(), {}};
    WriteFile(files.archive, ModelArchiveBytes(c));
    for (std::size_t i = 0; i < c.puts.size(); ++i) {
        const std::filesystem::path in = folder / ("in" + std::to_string(i));
        std::filesystem::create_directory(in);
        files.inputs.push_back((in / c.puts[i].name).string());
        if (!c.puts[i].missing) WriteFile(files.inputs.back(), c.puts[i].bytes);
    }
    return files;
}

// A random case: names from a few, in any case, some with junk after the
// NUL; entries anywhere among the data sectors or past them; inputs that
// replace, add, or cannot go in.
inline ModelCase RandomCase(Choices& choices) {
    static const char* const kNames[] = {"a.ipl", "b.ipl", "lae2_stream0.ipl", "x.dff", "c"};
    auto name = [&choices]() {
        std::string n = kNames[choices.Below(5)];
        for (char& ch : n)
            if (choices.Byte() & 1 && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        return n;
    };
    ModelCase c;
    const unsigned count = choices.Below(9);
    c.data_sectors = choices.Below(13);
    const std::uint32_t first = static_cast<std::uint32_t>(ModelDirectorySectors(count));
    // A third are laid out back to back, as put writes them in place.
    const bool back_to_back = choices.Below(3) == 0;
    std::uint32_t next = first;
    for (unsigned i = 0; i < count; ++i) {
        ModelEntry e;
        e.name_field = name();
        if (choices.Below(4) == 0) e.name_field += std::string("\0junk", 5);
        if (choices.Below(16) == 0) e.name_field = std::string(24, 'n');  // no NUL at all
        e.offset = first + choices.Below(c.data_sectors + 2);             // past the end now and then
        e.size = static_cast<std::uint16_t>(choices.Below(4));
        if (choices.Below(4) == 0) e.second_size = static_cast<std::uint16_t>(choices.Below(4));
        if (back_to_back) e.offset = next;
        next = e.offset + static_cast<std::uint32_t>(ModelEntrySectors(e));
        c.entries.push_back(e);
    }
    if (back_to_back && next - first > c.data_sectors && choices.Below(4) != 0) c.data_sectors = next - first;
    if (c.data_sectors > 0 && choices.Below(8) == 0) c.cut = 1 + choices.Below(2047);
    const unsigned puts = choices.Below(5);
    for (unsigned i = 0; i < puts; ++i) {
        ModelPut p;
        p.name = name();
        switch (choices.Below(24)) {
            case 0: p.name = std::string(24, 'l'); break;  // one too long
            case 1: p.name = "caf\xC3\xA9.ipl"; break;     // not ASCII
            case 2: p.name = "tab\t.ipl"; break;           // a control character
            case 3: p.missing = true; break;
            default: break;
        }
        static const std::size_t kSizes[] = {0, 1, 2047, 2048, 2049, 4096};
        const std::size_t size = choices.Below(2) ? kSizes[choices.Below(6)] : choices.Below(6000);
        for (std::size_t b = 0; b < size; ++b) p.bytes.push_back(static_cast<char>('0' + (i * 7 + b) % 10));
        c.puts.push_back(p);
    }
    return c;
}

}  // namespace velmora::testing
