// A change of several files of a game folder, all or none: stopped at every
// moment (as a crash would, and by kill -9 in a child), failed while its
// files are written, and finished or rolled back by the next call, after
// which the folder holds, byte for byte, all its old files or all its new
// ones and nothing beside them.
#ifndef _WIN32

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "img/directory.h"
#include "img/in_place.h"
#include "io/archive_file.h"
#include "io/archive_update.h"
#include "io/folder_change.h"
#include "io/input_file.h"
#include "io/work_progress.h"
#include "ipl/error.h"
#include "support/child_process.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::GameFolder;
using testing::ImgBuilder;
using testing::ReadFile;
using testing::RunInChild;
using testing::TempFolder;
using testing::WriteFile;

using Snapshot = std::map<std::string, std::string>;

// Every file under `folder`, by its path from there, with its bytes.
Snapshot Files(const fs::path& folder) {
    Snapshot files;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file()) files[fs::relative(item.path(), folder).generic_string()] = ReadFile(item.path());
    return files;
}

// Two text IPLs (one with CR LF, one with LF) and an archive of two stream IPLs.
GameFolder OldFolder() {
    GameFolder game;
    game.Add("data/maps/LA/LAn.ipl", "# LA north\r\ninst\r\n4000, lan_building1, 0, 1, 2, 3, 0, 0, 0, 1, -1\r\nend\r\n");
    game.Add("data/maps/SF/SFe.ipl", "inst\n5000, sfe_pier, 0, 4, 5, 6, 0, 0, 0, 1, -1\nend\n");
    ImgBuilder img;
    img.Add("lan_stream0.ipl", std::string(3000, 's'));
    img.Add("lan_stream1.ipl", std::string(100, 't'));
    game.Add("models/gta3.img", img.Bytes());
    return game;
}

// The archive rebuilt whole: its first entry grows.
FolderChange TheChange() {
    FolderChange change;
    change.files.push_back({"data/maps/LA/LAn.ipl", "# LA north\r\ninst\r\nend\r\n"});
    change.files.push_back({"data/maps/SF/SFe.ipl", "inst\n5000, sfe_pier, 0, 4.5, 5, 6, 0, 0, 0, 1, -1\nend\n"});
    change.archives.push_back({"models/gta3.img", {{"LAN_STREAM0.IPL", std::string(5000, 'n')}, {"new.ipl", "added"}}});
    return change;
}

// The archive written where it lies: an entry within its sectors, one added.
FolderChange InPlaceChange() {
    FolderChange change = TheChange();
    change.archives[0].files = {{"lan_stream1.ipl", std::string(200, 'm')}, {"new.ipl", "added"}};
    return change;
}

struct Case {
    const char* name;
    FolderChange change;
};

std::vector<Case> Cases() { return {{"archive rebuilt", TheChange()}, {"archive written in place", InPlaceChange()}}; }

// The folder as an uninterrupted change leaves it.
Snapshot NewFolder(const FolderChange& change) {
    TempFolder scratch("folder-new");
    OldFolder().WriteTo(scratch.path());
    ApplyFolderChange(scratch.path().string(), change);
    return Files(scratch.path());
}

// The moments the change passes, in order.
std::vector<ChangeStep> Moments(const FolderChange& change) {
    TempFolder scratch("folder-moments");
    OldFolder().WriteTo(scratch.path());
    std::vector<ChangeStep> moments;
    ApplyFolderChange(scratch.path().string(), change, {},
                      [&](ChangeStep step, const std::string&) { moments.push_back(step); });
    return moments;
}

// What the next call must make of a change stopped after moment `stop`:
// before the record says all is written, the old folder; once every file
// is written (in place ones flushed), the new one; in between, either (an
// archive written in place but not yet flushed may be undone).
enum class Expect { Old, New, Either };
Expect AfterStop(const std::vector<ChangeStep>& moments, std::size_t stop) {
    bool committed = false;
    for (std::size_t i = 0; i <= stop; ++i) committed = committed || moments[i] == ChangeStep::RecordCommitted;
    if (!committed) return Expect::Old;
    for (std::size_t i = stop + 1; i < moments.size(); ++i)
        if (moments[i] == ChangeStep::RangeWritten || moments[i] == ChangeStep::FileFlushed) return Expect::Either;
    return Expect::New;
}

// "same", or the files that differ: snapshots are too large to print.
std::string Differences(const Snapshot& got, const Snapshot& wanted) {
    std::string differ;
    for (const auto& [path, bytes] : got)
        if (!wanted.contains(path) || wanted.at(path) != bytes) differ += path + " ";
    for (const auto& [path, bytes] : wanted)
        if (!got.contains(path)) differ += path + " (missing) ";
    return differ.empty() ? "same" : differ;
}

// Checks the folder after the next call: all old or all new as `expect`
// allows, and "finished" said exactly when it is new.
void ExpectOldOrNew(const Snapshot& got, const Snapshot& old_files, const Snapshot& new_files, Expect expect,
                    const std::optional<std::string>& said) {
    const bool is_new = Differences(got, new_files) == "same";
    if (expect == Expect::Old || (expect == Expect::Either && !is_new))
        EXPECT_EQ(Differences(got, old_files), "same") << "all old";
    else
        EXPECT_EQ(Differences(got, new_files), "same") << "all new";
    if (said) {
        EXPECT_EQ(said->starts_with("finished "), is_new) << *said;
    }
}

TEST(FolderChange, WritesEveryFileAndLeavesNothingBeside) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempFolder scratch("folder");
        OldFolder().WriteTo(scratch.path());
        ApplyFolderChange(scratch.path().string(), c.change);

        const Snapshot after = Files(scratch.path());
        Snapshot expected = OldFolder().files();
        for (const FolderChange::File& file : c.change.files) expected[file.path] = file.bytes;
        expected["models/gta3.img"] = after.at("models/gta3.img");
        EXPECT_EQ(Differences(after, expected), "same") << "the text files hold their new bytes; no record or new file is left";

        const InputFile archive((scratch / "models/gta3.img").string());
        const auto entries = ReadArchiveDirectory(archive);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].name, "lan_stream0.ipl") << "the directory's spelling stays";
        for (const NewArchiveFile& file : c.change.archives[0].files) {
            const auto found = img::FindEntry(entries, file.name);
            ASSERT_TRUE(found.has_value()) << file.name;
            const std::string bytes = ReadEntry(archive, entries[*found]);
            EXPECT_EQ(bytes.substr(0, file.bytes.size()), file.bytes);
            EXPECT_EQ(bytes.find_first_not_of('\0', file.bytes.size()), std::string::npos) << "zero padding";
        }
        EXPECT_TRUE(img::KeepsLayoutRule(entries, archive.size()));
        EXPECT_EQ(FinishInterruptedChange(scratch.path().string()), std::nullopt) << "nothing was left unfinished";
    }
}

TEST(FolderChange, AnArchiveIsWrittenInPlaceWhereItCan) {
    const Snapshot old_files = OldFolder().files();
    const std::string old_archive = old_files.at("models/gta3.img");
    const std::string in_place = NewFolder(InPlaceChange()).at("models/gta3.img");
    ASSERT_EQ(in_place.size(), old_archive.size() + 2048) << "one sector added at the end";
    EXPECT_EQ(in_place.substr(2 * 2048, 2048), old_archive.substr(2 * 2048, 2048)) << "lan_stream0.ipl not moved";
    EXPECT_NE(NewFolder(TheChange()).at("models/gta3.img").substr(2 * 2048, 2048), old_archive.substr(2 * 2048, 2048))
        << "rebuilt, lan_stream0.ipl moves";
}

// Thrown by the seam: the change stops where it is, as a crash would stop
// it, without any of the clean-up a failure gets.
struct Crash {};

TEST(FolderChange, StoppedAtEveryMomentIsAllOldOrAllNewAfterTheNextCall) {
    const Snapshot old_files = OldFolder().files();
    for (const Case& c : Cases()) {
        const Snapshot new_files = NewFolder(c.change);
        const std::vector<ChangeStep> moments = Moments(c.change);
        for (std::size_t stop = 0; stop < moments.size(); ++stop) {
            SCOPED_TRACE(std::string(c.name) + ", stopped after moment " + std::to_string(stop));
            TempFolder scratch("folder-stop");
            OldFolder().WriteTo(scratch.path());
            std::size_t reached = 0;
            EXPECT_THROW(ApplyFolderChange(scratch.path().string(), c.change, {},
                                           [&](ChangeStep, const std::string&) {
                                               if (reached++ == stop) throw Crash();
                                           }),
                         Crash);
            const auto said = FinishInterruptedChange(scratch.path().string());
            if (moments[stop] == ChangeStep::RecordRemoved)
                EXPECT_EQ(said, std::nullopt) << "the record was gone already";
            else
                EXPECT_TRUE(said == "finished an interrupted change of 3 files" ||
                            said == "rolled back an interrupted change of 3 files")
                    << said.value_or("nothing");
            ExpectOldOrNew(Files(scratch.path()), old_files, new_files, AfterStop(moments, stop), said);
            EXPECT_EQ(FinishInterruptedChange(scratch.path().string()), std::nullopt);
        }
    }
}

TEST(FolderChange, KilledAtEveryMomentIsAllOldOrAllNewAfterTheNextCall) {
    const Snapshot old_files = OldFolder().files();
    for (const Case& c : Cases()) {
        const Snapshot new_files = NewFolder(c.change);
        const std::vector<ChangeStep> moments = Moments(c.change);
        for (std::size_t stop = 0; stop < moments.size(); ++stop) {
            SCOPED_TRACE(std::string(c.name) + ", killed after moment " + std::to_string(stop));
            TempFolder scratch("folder-kill");
            OldFolder().WriteTo(scratch.path());
            const auto outcome = RunInChild([] {}, [&]() -> std::string {
                std::size_t reached = 0;
                ApplyFolderChange(scratch.path().string(), c.change, {}, [&](ChangeStep, const std::string&) {
                    if (reached++ == stop) ::kill(::getpid(), SIGKILL);
                });
                return "not killed";
            });
            ASSERT_FALSE(outcome.exited) << outcome.said;
            EXPECT_EQ(outcome.code, SIGKILL);
            const auto said = FinishInterruptedChange(scratch.path().string());
            ExpectOldOrNew(Files(scratch.path()), old_files, new_files, AfterStop(moments, stop), said);
        }
    }
}

// An img command that opens the archive while a change of the folder was
// cut short in it finishes the folder's whole change, not the archive alone.
TEST(FolderChange, OpeningItsArchiveFinishesTheWholeChange) {
    const Snapshot old_files = OldFolder().files();
    const Snapshot new_files = NewFolder(InPlaceChange());
    for (const ChangeStep at : {ChangeStep::RecordWritten, ChangeStep::RangeWritten, ChangeStep::FileFlushed}) {
        SCOPED_TRACE(static_cast<int>(at));
        TempFolder scratch("folder-archive");
        OldFolder().WriteTo(scratch.path());
        EXPECT_THROW(ApplyFolderChange(scratch.path().string(), InPlaceChange(), {},
                                       [&](ChangeStep step, const std::string&) {
                                           if (step == at) throw Crash();
                                       }),
                     Crash);
        const auto said = FinishInterruptedArchiveChange((scratch / "models/gta3.img").string());
        ASSERT_TRUE(said.has_value());
        EXPECT_TRUE(said->ends_with(" an interrupted change of 3 files")) << *said;
        ExpectOldOrNew(Files(scratch.path()), old_files, new_files,
                       at == ChangeStep::RecordWritten ? Expect::Old : at == ChangeStep::FileFlushed ? Expect::New : Expect::Either,
                       said);
    }
}

// A change that fails, or is cancelled, while its files are written leaves
// the folder as it was, with nothing beside its files.
TEST(FolderChange, AFailureWhileWritingKeepsEveryOldByte) {
    struct Row {
        const char* name;
        FolderChange change;
        WorkProgress progress;
        std::string message;  // PATH: the scratch folder; "Cancelled" for a stop
    };
    FolderChange missing_folder = TheChange();
    missing_folder.files.push_back({"data/maps/XX/gone.ipl", "inst\nend\n"});
    FolderChange missing_archive = TheChange();
    missing_archive.archives.push_back({"models/cutscene.img", {{"a.ipl", "a"}}});
    FolderChange folder_in_the_way = TheChange();
    folder_in_the_way.files.push_back({"data/maps", "inst\nend\n"});
    // clang-format off
    const Row rows[] = {
        {"a folder that does not exist", missing_folder, {},
         "Cannot create file \"PATH/data/maps/XX/gone.ipl\". No such file or directory"},
        {"an archive that does not exist", missing_archive, {},
         "Cannot open file \"PATH/models/cutscene.img\". No such file or directory"},
        {"a folder where a file should be", folder_in_the_way, {},
         "Cannot create file \"PATH/data/maps\". Is a directory"},
        {"stopped while the archive is written", TheChange(), [](std::uint64_t, std::uint64_t) { return false; },
         "Cancelled"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder scratch("folder-fail");
        OldFolder().WriteTo(scratch.path());
        const Snapshot before = Files(scratch.path());
        std::string said;
        try {
            ApplyFolderChange(scratch.path().string(), row.change, row.progress);
            said = "done";
        } catch (const Error& e) {
            said = e.what();
        } catch (const Cancelled& e) {
            said = e.what();
        }
        std::string message = row.message;
        if (const auto at = message.find("PATH"); at != std::string::npos) message.replace(at, 4, scratch.path().string());
        EXPECT_EQ(said, message);
        EXPECT_EQ(Differences(Files(scratch.path()), before), "same");
    }
}

TEST(FolderChange, ADamagedRecordStaysAndIsNamed) {
    TempFolder scratch("folder-damaged");
    OldFolder().WriteTo(scratch.path());
    WriteFile(scratch / "velmora-commit", "velmora-commit 1\nrenaming\nreplace 12 ");
    const std::string record = (scratch / "velmora-commit").string();
    std::string said;
    try {
        ApplyFolderChange(scratch.path().string(), TheChange());
    } catch (const Error& e) {
        said = e.what();
    }
    EXPECT_EQ(said, "Cannot finish the interrupted change in \"" + record + "\": the record is damaged");
    Snapshot expected = OldFolder().files();
    expected["velmora-commit"] = "velmora-commit 1\nrenaming\nreplace 12 ";
    EXPECT_EQ(Differences(Files(scratch.path()), expected), "same") << "nothing changed, the record kept for a later try";
}

}  // namespace
}  // namespace velmora

#endif
