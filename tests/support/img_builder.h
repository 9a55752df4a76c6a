#pragma once

// Builds IMG version 2 archives byte by byte for tests, fuzz seeds and
// benchmarks: well-formed ones as our writer lays them out, and the odd ones
// a reader meets (a second size field, junk after the name's NUL, entries
// placed anywhere, a wrong count or magic, a cut file). It knows the layout
// itself rather than asking the code under test; only the byte order comes
// from ipl/bytes.h.
//
//   ImgBuilder img;
//   img.Add("a.ipl", "bnry...");               // data right after the directory
//   img.Add("b.ipl", std::string(5000, 'x'));  // 3 sectors, the last padded
//   img.Last().second_size = 4;                // the game now reads 4 sectors
//   std::string bytes = img.Bytes();

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipl/bytes.h"

namespace velmora::testing {

class ImgBuilder {
public:
    static constexpr std::uint64_t kSector = 2048;

    struct Entry {
        std::string name_field;                // up to 24 bytes as written; zero-filled after
        std::optional<std::uint32_t> offset;   // in sectors; unset: right after the one before
        std::optional<std::uint16_t> size;     // in sectors; unset: what the data fills
        std::uint16_t second_size = 0;
        std::string data;                      // written at the offset, padded to whole sectors
    };

    Entry& Add(std::string name, std::string data = std::string(kSector, '\0')) {
        entries_.push_back({std::move(name), std::nullopt, std::nullopt, 0, std::move(data)});
        return entries_.back();
    }
    Entry& Last() { return entries_.back(); }

    std::string magic = "VER2";
    std::optional<std::uint32_t> count;  // unset: the number of entries
    std::optional<std::size_t> cut_at;   // the file ends here

    static std::uint64_t SectorsFor(std::uint64_t bytes) { return (bytes + kSector - 1) / kSector; }

    // Where each entry's data starts, in sectors, as Bytes() lays them out.
    std::vector<std::uint32_t> Offsets() const {
        std::vector<std::uint32_t> offsets;
        std::uint64_t next = SectorsFor(8 + 32 * entries_.size());
        for (const Entry& e : entries_) {
            const std::uint32_t at = e.offset ? *e.offset : static_cast<std::uint32_t>(next);
            offsets.push_back(at);
            next = at + SectorsFor(e.data.size());
        }
        return offsets;
    }

    std::string Bytes() const {
        std::string out = magic;
        AppendLe32(out, count ? *count : static_cast<std::uint32_t>(entries_.size()));
        const std::vector<std::uint32_t> offsets = Offsets();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            AppendLe32(out, offsets[i]);
            AppendLe16(out, e.size ? *e.size : static_cast<std::uint16_t>(SectorsFor(e.data.size())));
            AppendLe16(out, e.second_size);
            std::string field = e.name_field.substr(0, 24);
            field.resize(24, '\0');
            out += field;
        }
        out.resize(SectorsFor(out.size()) * kSector, '\0');
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::string& data = entries_[i].data;
            if (data.empty()) continue;
            const std::size_t at = offsets[i] * kSector;
            const std::size_t end = at + SectorsFor(data.size()) * kSector;
            if (out.size() < end) out.resize(end, '\0');
            std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (cut_at) out.resize(std::min(out.size(), *cut_at));
        return out;
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace velmora::testing
