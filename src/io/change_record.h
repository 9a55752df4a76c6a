#pragma once

// The record of a change of several files, written before any old byte is
// touched, from which the next command finishes the change or undoes it.
// It names every file the change replaces whole (each written first beside
// it as "NAME.velmora-new") and, for every file changed where it lies (an
// archive written in place), the old bytes of each range about to be
// overwritten, its old size, and a checksum of its new state. Bytes in,
// bytes out; writing and acting on it is io/recorded_change.h's job.
//
//   ChangeRecord record{ChangeRecord::State::Renaming};
//   record.replaced.push_back({"data/maps/LA/LAn.ipl", 1234});
//   DecodeChangeRecord(EncodeChangeRecord(record)) == record
//   DecodeChangeRecord("junk")  -> nothing (a damaged record)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What a file replaced whole is called while it is written.
inline constexpr const char* kNewFileSuffix = ".velmora-new";

struct ChangeRecord {
    enum class State {
        Writing,   // new files are being written: undo by removing them
        Renaming,  // all written: finish by patching and renaming
    };

    struct Replaced {
        std::string path;         // relative to the record's folder, "/" between components
        std::uint64_t size = 0;   // of the new file; 0 while Writing

        friend bool operator==(const Replaced&, const Replaced&) = default;
    };

    struct Range {
        std::uint64_t offset = 0;
        std::uint64_t new_length = 0;  // bytes written from `offset`
        std::string old_bytes;         // what stood there within the old size

        friend bool operator==(const Range&, const Range&) = default;
    };

    struct Patched {
        std::string path;
        std::uint64_t old_size = 0;
        std::uint64_t new_size = 0;
        std::uint64_t new_checksum = 0;  // PatchChecksum of the written ranges
        std::vector<Range> ranges;        // in file order, not overlapping

        friend bool operator==(const Patched&, const Patched&) = default;
    };

    State state = State::Writing;
    std::vector<Replaced> replaced;
    std::vector<Patched> patched;

    std::size_t FileCount() const noexcept { return replaced.size() + patched.size(); }

    friend bool operator==(const ChangeRecord&, const ChangeRecord&) = default;
};

std::string EncodeChangeRecord(const ChangeRecord& record);

// Nothing when the bytes are not a whole record of this program (cut,
// damaged, another version), or when a path could lead out of the folder.
std::optional<ChangeRecord> DecodeChangeRecord(std::string_view bytes);

// A 64-bit checksum (FNV-1a) of `bytes`, continuing from `seed`.
std::uint64_t Checksum64(std::string_view bytes, std::uint64_t seed = 14695981039346656037ull) noexcept;

// The checksum of a patched file's new state: its new size, then the bytes
// of each range in order.
std::uint64_t PatchChecksum(std::uint64_t new_size, const std::vector<std::string_view>& range_bytes) noexcept;

}  // namespace velmora
