// img put's archive update written where the archive lies, stopped at
// every write (as a crash would, and by kill -9 in a child): after the next
// command the archive is byte for byte as before or as written, and its
// data still lies in directory order with no holes.
#ifndef _WIN32

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "img/in_place.h"
#include "io/archive_file.h"
#include "io/archive_update.h"
#include "io/input_file.h"
#include "io/recorded_change.h"
#include "support/child_process.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ImgBuilder;
using testing::ReadFile;
using testing::RunInChild;
using testing::TempFolder;
using testing::WriteFile;

// Three entries back to back; "c.ipl", the last, has bytes after it.
std::string OldArchive() {
    // The 3000 bytes take two 2048-byte sectors, so 1096 bytes stay free and the 4096-byte
    // replacement in the first case fits exactly.
    ImgBuilder img;
    img.Add("a.ipl", std::string(3000, 'a'));
    img.Add("b.ipl", std::string(100, 'b'));
    // This entry fills its one sector to the last byte, so the 3000 bytes that the third case
    // gives it need a second sector, where the tail now lies.
    img.Add("c.ipl", std::string(2048, 'c'));
    // The tail belongs to no entry. Since the tests compare the whole file, a rollback has to
    // bring these bytes back too.
    return img.Bytes() + std::string(100, 'z');
}

// Each case must be one the update can write in place, because NewArchive expects
// ArchiveWrite::InPlace for it.
struct Case {
    const char* name;
    std::vector<NewArchiveFile> files;
};

// clang-format off
const Case kCases[] = {
    {"within its sectors", {{"A.IPL", std::string(4096, 'n')}}},
    {"added after the last", {{"new.ipl", std::string(5000, 'n')}}},
    {"the last grows, one added, one within", {{"c.ipl", std::string(3000, 'm')}, {"d.ipl", "d"}, {"b.ipl", "B"}}},
};
// clang-format on

ArchiveWrite Update(const std::string& path, const std::vector<NewArchiveFile>& files, const ChangeSteps& steps = {}) {
    // Opens the archive and reads its directory afresh on each call. When `steps` throws, the
    // exception passes out through here and `archive` is destroyed on the way, before the test
    // goes on to recovery.
    const InputFile archive(path);
    return UpdateArchive(archive, ReadArchiveDirectory(archive), files, {}, steps);
}

// The archive as an uninterrupted update leaves it, and its moments.
std::string NewArchive(const Case& c, std::vector<ChangeStep>& moments) {
    // Runs in a folder of its own and appends to `moments`, so callers pass an empty vector. They
    // then use its indexes as stopping points, which relies on a second update of the same bytes
    // passing the same moments in the same order.
    TempFolder scratch("in-place-new");
    const std::string path = (scratch / "gta3.img").string();
    WriteFile(path, OldArchive());
    EXPECT_EQ(Update(path, c.files, [&](ChangeStep step, const std::string&) { moments.push_back(step); }),
              ArchiveWrite::InPlace);
    return ReadFile(path);
}

bool KeepsRule(const std::string& path) {
    const InputFile archive(path);
    return img::KeepsLayoutRule(ReadArchiveDirectory(archive), archive.size());
}

// "old", "new" or "neither", and whether anything is left beside it.
std::string Judge(const fs::path& folder, const std::string& old_bytes, const std::string& new_bytes) {
    // A leftover file is added to the verdict, as in "new, x left", so a plain comparison with
    // "old" or "new" checks the archive's bytes and the clean folder at once. Old bytes are
    // compared first and would win if both were equal.
    const std::string now = ReadFile(folder / "gta3.img");
    std::string said = now == old_bytes ? "old" : now == new_bytes ? "new" : "neither";
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().filename() != "gta3.img") said += ", " + item.path().filename().string() + " left";
    return said;
}

// Being local to this file, it can come only from the tests' own callbacks, so EXPECT_THROW cannot
// mistake a real failure of the update for the planned stop.
struct Crash {};

TEST(ArchiveInPlace, EveryEntryReadsAsWrittenAndTheLayoutHolds) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<ChangeStep> moments;
        TempFolder scratch("in-place");
        const std::string path = (scratch / "gta3.img").string();
        WriteFile(path, OldArchive());
        Update(path, c.files);
        const InputFile archive(path);
        const auto entries = ReadArchiveDirectory(archive);
        for (const NewArchiveFile& file : c.files) {
            const std::string bytes = ReadEntry(archive, entries[*img::FindEntry(entries, file.name)]);
            // The entry reads back in whole sectors, longer than what was put in, so only its
            // front is compared here.
            EXPECT_EQ(bytes.substr(0, file.bytes.size()), file.bytes);
            // Old bytes must not show through behind shorter new ones: after "B" replaces 100
            // 'b's, the other 99 must be gone. When the new bytes fill the sectors, as 4096 do,
            // nothing follows and the search gives npos as well.
            EXPECT_EQ(bytes.find_first_not_of('\0', file.bytes.size()), std::string::npos) << "zeros after";
        }
        EXPECT_TRUE(img::KeepsLayoutRule(entries, archive.size()));
        // The file is compared with itself, so the verdict can differ from "new" only through a
        // leftover beside it.
        EXPECT_EQ(Judge(scratch.path(), "", ReadFile(path)), "new") << "no record is left";
    }
}

TEST(ArchiveInPlace, StoppedAtEveryWriteIsOldOrNewAfterTheNextCommand) {
    for (const Case& c : kCases) {
        std::vector<ChangeStep> moments;
        const std::string new_bytes = NewArchive(c, moments);
        // Each stopping point gets a fresh folder and archive, so no round builds on what an
        // earlier recovery left.
        for (std::size_t stop = 0; stop < moments.size(); ++stop) {
            SCOPED_TRACE(std::string(c.name) + ", stopped after moment " + std::to_string(stop));
            TempFolder scratch("in-place-stop");
            const std::string path = (scratch / "gta3.img").string();
            WriteFile(path, OldArchive());
            std::size_t reached = 0;
            EXPECT_THROW(Update(path, c.files,
                                [&](ChangeStep, const std::string&) {
                                    // The count is compared before it goes up, so stop 0 throws at
                                    // the first moment. The callback reports a step already done,
                                    // hence "stopped after".
                                    if (reached++ == stop) throw Crash();
                                }),
                         Crash);
            const auto said = FinishInterruptedArchiveChange(path);
            const std::string judged = Judge(scratch.path(), OldArchive(), new_bytes);
            // Once the record is removed there is nothing to recover and nothing to say. At every
            // other moment a record must be found, and the message must agree with the bytes
            // actually on disk.
            if (moments[stop] == ChangeStep::RecordRemoved)
                EXPECT_EQ(said, std::nullopt);
            else
                EXPECT_EQ(said, std::string(judged == "new" ? "finished" : "rolled back") +
                                    " an interrupted change of 1 file");
            // Every range written and flushed: nothing may undo it.
            if (moments[stop] == ChangeStep::FileFlushed) {
                EXPECT_EQ(judged, "new");
            }
            EXPECT_TRUE(judged == "old" || judged == "new") << judged;
            EXPECT_TRUE(KeepsRule(path));
        }
    }
}

TEST(ArchiveInPlace, KilledAtEveryWriteIsOldOrNewAfterTheNextCommand) {
    for (const Case& c : kCases) {
        std::vector<ChangeStep> moments;
        const std::string new_bytes = NewArchive(c, moments);
        for (std::size_t stop = 0; stop < moments.size(); ++stop) {
            SCOPED_TRACE(std::string(c.name) + ", killed after moment " + std::to_string(stop));
            TempFolder scratch("in-place-kill");
            const std::string path = (scratch / "gta3.img").string();
            WriteFile(path, OldArchive());
            const auto outcome = RunInChild([] {}, [&]() -> std::string {
                std::size_t reached = 0;
                Update(path, c.files, [&](ChangeStep, const std::string&) {
                    // SIGKILL cannot be caught and runs no destructors, so unlike the throw above
                    // it leaves no chance for clean-up during unwinding.
                    if (reached++ == stop) ::kill(::getpid(), SIGKILL);
                });
                // Reached only if the update ended before moment `stop`; the child then exits
                // normally and the assertion below shows this text.
                return "not killed";
            });
            ASSERT_FALSE(outcome.exited) << outcome.said;
            // Recovery runs in the parent, a process that shares no memory with the killed one, so
            // it has only the files to go by.
            FinishInterruptedArchiveChange(path);
            const std::string judged = Judge(scratch.path(), OldArchive(), new_bytes);
            EXPECT_TRUE(judged == "old" || judged == "new") << judged;
            EXPECT_TRUE(KeepsRule(path));
        }
    }
}

// A written range that does not read as written (a write the disk lost) is
// taken for a cut change: the record's old bytes go back.
TEST(ArchiveInPlace, ARangeThatDoesNotReadAsWrittenIsRolledBack) {
    TempFolder scratch("in-place-other");
    const std::string path = (scratch / "gta3.img").string();
    WriteFile(path, OldArchive());
    // Stops when all ranges are flushed but the record is still there. Left alone, this state is
    // finished as new, as the stop test shows, so the byte changed below is what turns it into a
    // rollback.
    EXPECT_THROW(Update(path, kCases[0].files,
                        [&](ChangeStep step, const std::string&) {
                            if (step == ChangeStep::FileFlushed) throw Crash();
                        }),
                 Crash);
    std::string changed = ReadFile(path);
    // The first byte of the second sector. It has to lie in a range the update writes, or the test
    // would not show what it claims.
    changed[2048] = 'X';
    WriteFile(path, changed);
    EXPECT_EQ(FinishInterruptedArchiveChange(path), "rolled back an interrupted change of 1 file");
    EXPECT_EQ(ReadFile(path), OldArchive());
}

}  // namespace
}  // namespace velmora

#endif
