// Any bytes as an IMG archive: the directory reader against a plain model of
// the format, read from exactly the archive's bytes (AddressSanitizer stops
// any read outside them), then the layout we would write for its entries.
//
// Properties: refusal exactly when the magic, the directory's room or an
// entry inside the directory say so, with that message; otherwise one entry
// per directory slot with the fields the bytes hold; every entry without a
// problem lies within the archive; problems exactly as the name rules, the
// first-of-a-name rule (ignoring ASCII case) and the archive's end predict;
// the planned archive has no gaps and reads back to the same entries.

#include <cstdint>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "img/directory.h"
#include "img/layout.h"
#include "ipl/error.h"

namespace {

using namespace velmora;
using velmora::fuzz::Check;

std::uint64_t Le(const std::uint8_t* at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | at[i];
    return v;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool PlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 32 || c == 127) return false;
    return true;
}

// What the bytes say: the expected message, or "" and the expected entries.
std::string Expect(std::span<const std::uint8_t> bytes, std::vector<img::Entry>& entries) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "VER2", 4) != 0) return img::kNotImgArchiveMessage;
    if (bytes.size() < 8) return img::kDirectoryPastEndMessage;
    const std::uint64_t count = Le(bytes.data() + 4, 4);
    const std::uint64_t directory_end = 8 + 32 * count;
    if (directory_end > bytes.size()) return img::kDirectoryPastEndMessage;
    std::set<std::string> seen;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* at = bytes.data() + 8 + 32 * i;
        img::Entry e;
        e.offset_sectors = static_cast<std::uint32_t>(Le(at, 4));
        const std::uint64_t second = Le(at + 6, 2);
        e.size_sectors = static_cast<std::uint32_t>(second != 0 ? second : Le(at + 4, 2));
        for (int c = 0; c < 24 && at[8 + c] != 0; ++c) e.name.push_back(static_cast<char>(at[8 + c]));
        const std::uint64_t start = std::uint64_t{e.offset_sectors} * 2048;
        const std::uint64_t end = start + std::uint64_t{e.size_sectors} * 2048;
        if (e.size_sectors != 0 && start < directory_end) return img::kEntryOverlapsDirectoryMessage;
        const bool first = seen.insert(Lower(e.name)).second;
        e.problem = !PlainName(e.name) ? img::EntryProblem::UnsafeName
                    : !first           ? img::EntryProblem::Duplicate
                    : end > bytes.size() ? img::EntryProblem::PastEnd
                                         : img::EntryProblem::None;
        entries.push_back(e);
    }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the archive's bytes, so a read past them is caught.
    const std::vector<std::uint8_t> archive(data, data + size);
    const std::span<const std::uint8_t> bytes(archive.data(), archive.size());

    std::vector<img::Entry> expected;
    const std::string expected_failure = Expect(bytes, expected);
    std::vector<img::Entry> entries;
    try {
        entries = img::ReadDirectory(bytes, size);
    } catch (const Error& e) {
        Check(expected_failure == e.what(), "refused with the message the bytes predict",
              std::string(e.what()) + " / expected: " + (expected_failure.empty() ? "accepted" : expected_failure));
        return 0;
    }
    Check(expected_failure.empty(), "accepted only where the bytes allow it", expected_failure);
    Check(entries == expected, "entries as the directory holds them");
    Check(img::DirectorySize(bytes, size) == 8 + 32 * entries.size(), "directory size from the header alone");
    for (const img::Entry& e : entries) {
        if (e.problem == img::EntryProblem::None)
            Check(e.offset() + e.size() <= size, "an entry without a problem lies within the archive", e.name);
        if (e.problem != img::EntryProblem::UnsafeName)
            Check(img::FindEntry(entries, e.name).has_value(), "every name is found");
    }

    // What we would write for the same entries: no gaps, and it reads back.
    img::ArchivePlan plan;
    try {
        plan = img::PlanArchive(entries, {});
    } catch (const Error& e) {
        Check(std::string(e.what()) == img::kArchiveTooLargeMessage, "a plan fails only by its size", e.what());
        return 0;
    }
    std::uint64_t next = plan.directory.size() / img::kSectorSize;
    for (const img::PlannedEntry& p : plan.entries) {
        Check(p.offset_sectors == next, "data follows the directory order with no gaps");
        next += p.size_sectors;
    }
    Check(plan.size_bytes == next * img::kSectorSize, "the archive ends after its last entry");
    const std::span<const std::uint8_t> written(reinterpret_cast<const std::uint8_t*>(plan.directory.data()),
                                                plan.directory.size());
    const std::vector<img::Entry> back = img::ReadDirectory(written, plan.size_bytes);
    Check(back.size() == entries.size(), "the written directory holds every entry");
    for (std::size_t i = 0; i < back.size(); ++i) {
        Check(back[i].name == entries[i].name && back[i].size_sectors == entries[i].size_sectors,
              "the written directory keeps names and sizes", entries[i].name);
        Check(back[i].problem != img::EntryProblem::PastEnd, "the written entries lie within the archive");
    }
    return 0;
}
