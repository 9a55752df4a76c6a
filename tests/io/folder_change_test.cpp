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

#include "io/archive_file.h"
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

FolderChange TheChange() {
    FolderChange change;
    change.files.push_back({"data/maps/LA/LAn.ipl", "# LA north\r\ninst\r\nend\r\n"});
    change.files.push_back({"data/maps/SF/SFe.ipl", "inst\n5000, sfe_pier, 0, 4.5, 5, 6, 0, 0, 0, 1, -1\nend\n"});
    change.archives.push_back({"models/gta3.img", {{"LAN_STREAM0.IPL", std::string(5000, 'n')}, {"new.ipl", "added"}}});
    return change;
}

// The folder as an uninterrupted change leaves it.
Snapshot NewFolder() {
    TempFolder scratch("folder-new");
    OldFolder().WriteTo(scratch.path());
    ApplyFolderChange(scratch.path().string(), TheChange());
    return Files(scratch.path());
}

TEST(FolderChange, WritesEveryFileAndLeavesNothingBeside) {
    TempFolder scratch("folder");
    OldFolder().WriteTo(scratch.path());
    ApplyFolderChange(scratch.path().string(), TheChange());

    const Snapshot after = Files(scratch.path());
    Snapshot expected = OldFolder().files();
    for (const FolderChange::File& file : TheChange().files) expected[file.path] = file.bytes;
    expected["models/gta3.img"] = after.at("models/gta3.img");
    EXPECT_EQ(after, expected) << "the text files hold their new bytes; no record or new file is left";

    const InputFile archive((scratch / "models/gta3.img").string());
    const auto entries = ReadArchiveDirectory(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "lan_stream0.ipl") << "the directory's spelling stays";
    EXPECT_EQ(ReadEntry(archive, entries[0]).substr(0, 5000), std::string(5000, 'n'));
    EXPECT_EQ(ReadEntry(archive, entries[1]).substr(0, 100), std::string(100, 't'));
    EXPECT_EQ(ReadEntry(archive, entries[2]).substr(0, 5), "added");
    EXPECT_EQ(FinishInterruptedChange(scratch.path().string()), std::nullopt) << "nothing was left unfinished";
}

// Thrown by the seam: the change stops where it is, as a crash would stop
// it, without any of the clean-up a failure gets.
struct Crash {};

// The moments of TheChange(): the first record, three new files, the
// record that says all are written, three renames, the record's removal.
constexpr int kSteps = 9;
// Stopped before this moment, the change is rolled back; from it on, finished.
constexpr int kFirstFinishedStep = 4;

TEST(FolderChange, StoppedAtEveryMomentIsAllOldOrAllNewAfterTheNextCall) {
    const Snapshot old_files = OldFolder().files();
    const Snapshot new_files = NewFolder();
    for (int stop = 0; stop < kSteps; ++stop) {
        SCOPED_TRACE("stopped after moment " + std::to_string(stop));
        TempFolder scratch("folder-stop");
        OldFolder().WriteTo(scratch.path());
        int reached = 0;
        EXPECT_THROW(ApplyFolderChange(scratch.path().string(), TheChange(), {},
                                       [&](ChangeStep, const std::string&) {
                                           if (reached++ == stop) throw Crash();
                                       }),
                     Crash);
        const bool finished = stop >= kFirstFinishedStep;
        const auto said = FinishInterruptedChange(scratch.path().string());
        if (stop == kSteps - 1)
            EXPECT_EQ(said, std::nullopt) << "the record was gone already";
        else
            EXPECT_EQ(said, std::string(finished ? "finished" : "rolled back") + " an interrupted change of 3 files");
        EXPECT_EQ(Files(scratch.path()), finished ? new_files : old_files);
        EXPECT_EQ(FinishInterruptedChange(scratch.path().string()), std::nullopt);
    }
}

TEST(FolderChange, KilledAtEveryMomentIsAllOldOrAllNewAfterTheNextCall) {
    const Snapshot old_files = OldFolder().files();
    const Snapshot new_files = NewFolder();
    for (int stop = 0; stop < kSteps; ++stop) {
        SCOPED_TRACE("killed after moment " + std::to_string(stop));
        TempFolder scratch("folder-kill");
        OldFolder().WriteTo(scratch.path());
        const auto outcome = RunInChild([] {}, [&]() -> std::string {
            int reached = 0;
            ApplyFolderChange(scratch.path().string(), TheChange(), {}, [&](ChangeStep, const std::string&) {
                if (reached++ == stop) ::kill(::getpid(), SIGKILL);
            });
            return "not killed";
        });
        ASSERT_FALSE(outcome.exited) << outcome.said;
        EXPECT_EQ(outcome.code, SIGKILL);
        FinishInterruptedChange(scratch.path().string());
        EXPECT_EQ(Files(scratch.path()), stop >= kFirstFinishedStep ? new_files : old_files);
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
        EXPECT_EQ(Files(scratch.path()), before);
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
    EXPECT_EQ(Files(scratch.path()), expected) << "nothing changed, the record kept for a later try";
}

}  // namespace
}  // namespace velmora

#endif
