// The progress ReadGameFolder reports, by files the lists name, and a stop
// asked for at any call: the reading ends there with Cancelled.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "io/game_folder.h"
#include "io/work_progress.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using Calls = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// Three IDE files and an archive of three stream IPLs.
testing::GameFolder ThreeFilesAndAnArchive() {
    testing::GameFolder game;
    game.Add("data/default.dat", "IDE DATA\\A.IDE\r\n");
    game.Add("data/gta.dat", "IDE DATA\\B.IDE\r\nIDE DATA\\C.IDE\r\n");
    for (const char* name : {"data/a.ide", "data/b.ide", "data/c.ide"}) game.Add(name, "objs\r\nend\r\n");
    testing::ImgBuilder img;
    for (const char* name : {"a_stream0.ipl", "a_stream1.ipl", "a_stream2.ipl"}) img.Add(name, "bnry");
    game.Add("models/gta3.img", img.Bytes());
    return game;
}

TEST(GameFolderProgress, MovesByFilesToTheEnd) {
    testing::TempFolder scratch("folder-progress");
    ThreeFilesAndAnArchive().WriteTo(scratch.path());
    Calls calls;
    ReadGameFolder(scratch.path().string(), {}, GameFolderPart::Whole, [&](std::uint64_t done, std::uint64_t total) {
        calls.emplace_back(done, total);
        return true;
    });
    // Before each file the lists name (and those the game reads unlisted),
    // again before each of the archive's entries, and once at the end: the
    // count of files done climbs by one from 0 to all of them.
    ASSERT_FALSE(calls.empty());
    const std::uint64_t total = calls.front().second;
    EXPECT_GE(total, 4u);
    EXPECT_EQ(calls.front().first, 0u);
    EXPECT_EQ(calls.back(), std::make_pair(total, total));
    for (std::size_t i = 1; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].second, total);
        EXPECT_TRUE(calls[i].first == calls[i - 1].first || calls[i].first == calls[i - 1].first + 1);
    }
    // Each of the three entries was asked about on its own.
    EXPECT_GE(calls.size(), total + 1 + 3);
}

TEST(GameFolderProgress, AFalseAnswerStopsTheReadingAtOnce) {
    testing::TempFolder scratch("folder-stop");
    ThreeFilesAndAnArchive().WriteTo(scratch.path());
    // Every call of the full reading, each once the one that answers false.
    for (std::size_t stop_at = 0; stop_at < 9; ++stop_at) {
        SCOPED_TRACE(stop_at);
        std::size_t calls = 0;
        EXPECT_THROW(ReadGameFolder(scratch.path().string(), {}, GameFolderPart::Whole,
                                    [&](std::uint64_t, std::uint64_t) { return calls++ != stop_at; }),
                     Cancelled);
        EXPECT_EQ(calls, stop_at + 1) << "asked again after it said stop";
    }
}

}  // namespace
}  // namespace velmora
