#pragma once

// A change of several files made all or none through one recovery record
// (io/change_record.h). Files replaced whole are written complete beside
// their old ones first; files changed where they lie (an archive written in
// place) keep their old bytes in the record; then the record says "all
// written", the in-place writes go to disk, the new files are renamed over
// the old ones (each folder flushed), and the record goes. The next command
// that finds the record finishes the change or undoes it.
//
//   RecordedChange change;
//   change.replaced.push_back({"data/maps/LA/LAn.ipl", [&](const std::string& to) { WriteWholeFile(to, text); }});
//   change.patched.push_back({"models/gta3.img", new_size, {{offset, bytes}}});
//   ApplyRecordedChange("/games/sa/velmora-commit", "/games/sa", change);
//   FinishRecordedChange("/games/sa/velmora-commit", "/games/sa")
//     -> "finished an interrupted change of 2 files" / "rolled back ..." / nothing

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct RecordedChange {
    // A file replaced whole; `write` makes the new one, complete and
    // flushed, at the path it is given (WriteWholeFile does).
    struct Replaced {
        std::string path;  // relative to the base folder, "/" between components
        std::function<void(const std::string& new_path)> write;
    };
    // A file changed where it lies: `writes` (offset, bytes) in file order,
    // not overlapping; then its size becomes `new_size`.
    struct Patched {
        std::string path;
        std::uint64_t new_size = 0;
        std::vector<std::pair<std::uint64_t, std::string>> writes;
    };
    std::vector<Replaced> replaced;
    std::vector<Patched> patched;
};

// The moments a change passes, where a test stops it as a crash would.
enum class ChangeStep {
    RecordWritten,    // the record of the files about to be written (when there are any)
    NewFileWritten,   // one new file complete beside its old one
    RecordCommitted,  // the record says all are written
    RangeWritten,     // one range of a file changed in place
    FileFlushed,      // a file changed in place is on disk
    Renamed,          // one new file took its old one's place, its folder flushed
    RecordRemoved,
};
using ChangeSteps = std::function<void(ChangeStep step, const std::string& path)>;

inline constexpr const char* kFinishedMessage = "finished an interrupted change of ";
inline constexpr const char* kRolledBackMessage = "rolled back an interrupted change of ";

// Makes the change, all or none, with its record at `record` (UTF-8).
// Throws Error with the message of the file that could not be written, or
// Cancelled from a `write`; the files then keep every old byte, and nothing
// is left beside them. Only when a rename fails after all is written does
// the record stay, for FinishRecordedChange to complete. `steps`, for tests,
// hears of every moment in order.
void ApplyRecordedChange(const std::string& record, const std::string& base, const RecordedChange& change,
                         const ChangeSteps& steps = {});

// Finishes the change the record at `record` holds when every file is as
// written or about to be renamed; undoes it when it was cut short before
// that. Says "finished an interrupted change of N files" or "rolled back an
// interrupted change of N files"; nothing when there is no record. Throws
// Error "Cannot finish the interrupted change in \"RECORD\": REASON" when it
// can do neither (the record stays).
std::optional<std::string> FinishRecordedChange(const std::string& record, const std::string& base);

}  // namespace velmora
