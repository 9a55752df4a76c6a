// The progress ReplaceArchive reports while it writes a new archive, and a
// stop asked for in the middle of it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "io/archive_file.h"
#include "io/archive_update.h"
#include "io/input_file.h"
#include "io/work_progress.h"
#include "ipl/error.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ImgBuilder;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Three entries of 5 MiB: copying them takes several progress steps.
std::string ThreeLargeEntries() {
    ImgBuilder img;
    img.Add("a.dff", std::string(5 << 20, 'a'));
    img.Add("b.dff", std::string(5 << 20, 'b'));
    img.Add("c.dff", std::string(5 << 20, 'c'));
    return img.Bytes();
}

// The iterator gives names in no set order, so the result suits a comparison with a single name; a
// longer list would need sorting first.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    return names;
}

TEST(ArchiveProgress, ReportsBytesDoneUpToTheWholeNewArchive) {
    TempFolder scratch("progress");
    const fs::path path = scratch / "gta3.img";
    WriteFile(path, ThreeLargeEntries());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    {
        InputFile archive(path.string());
        ReplaceArchive(archive, ReadArchiveDirectory(archive), {{"new.ipl", std::string(100, 'n')}},
                       [&](std::uint64_t done, std::uint64_t total) {
                           calls.emplace_back(done, total);
                           // Returning true lets the work go on; false asks for a stop, as the
                           // next test does.
                           return true;
                       });
    }
    // Taken after the replacement, so this is the size of the new archive, which every call must
    // already have given as its total.
    const std::uint64_t size = fs::file_size(path);
    // Also guards the checks below: without calls the loop would prove nothing and back() would be
    // undefined.
    ASSERT_GE(calls.size(), 4u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].second, size);
        if (i == 0) continue;
        // Strictly greater, so a repeated report of the same count fails too. The first call has
        // no predecessor, and its own count is not checked.
        EXPECT_GT(calls[i].first, calls[i - 1].first);
        EXPECT_LE(calls[i].first - calls[i - 1].first, kProgressStep);
    }
    EXPECT_EQ(calls.back().first, size);
}

TEST(ArchiveProgress, AStopLeavesTheOldArchiveAndNoNewFile) {
    TempFolder scratch("progress");
    const fs::path path = scratch / "gta3.img";
    const std::string before = ThreeLargeEntries();
    WriteFile(path, before);
    // The first call, one in the middle, and the last, when every byte is written.
    for (const int stop_at : {1, 2, 4}) {
        SCOPED_TRACE(stop_at);
        int calls = 0;
        try {
            InputFile archive(path.string());
            // The count goes up before the comparison: with stop_at 2 the first call gives 1 < 2
            // and goes on, the second gives 2 < 2 and stops.
            ReplaceArchive(archive, ReadArchiveDirectory(archive), {{"a.dff", "replaced"}},
                           [&](std::uint64_t, std::uint64_t) { return ++calls < stop_at; });
            ADD_FAILURE() << "not stopped";
        } catch (const Cancelled&) {
        }
        // Equality also shows that the callback is not called again once it has returned false.
        EXPECT_EQ(calls, stop_at);
        // EXPECT_TRUE on the comparison keeps a failure from printing two archives of 15 MiB.
        EXPECT_TRUE(ReadFile(path) == before);
        EXPECT_EQ(FolderNames(scratch.path()), std::vector<std::string>{"gta3.img"});
    }
}

}  // namespace
}  // namespace velmora
