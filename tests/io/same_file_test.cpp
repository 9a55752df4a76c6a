// Whether an output would land on an input: asked of the system, so every
// other way of naming the same file is seen too.

#include "io/same_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

TEST(SameFile, EveryNameOfOneFileAndNoOther) {
    const testing::TempFolder scratch("same-file");
    const fs::path dir = scratch.path();
    // The temporary stream closes at the end of the statement, so the file is complete when put
    // returns.
    const auto put = [](const fs::path& path) { std::ofstream(path) << "bytes"; };
    put(dir / "a.ipl");
    put(dir / "b.ipl");
    // Has to exist, because POSIX systems resolve "sub/.." through the real folder.
    fs::create_directory(dir / "sub");
    bool links = true;
    // Passing ec keeps a system that refuses links from throwing; if either kind fails, both link
    // rows are skipped.
    std::error_code ec;
    fs::create_symlink(dir / "a.ipl", dir / "link.ipl", ec);
    links = links && !ec;
    fs::create_hard_link(dir / "a.ipl", dir / "hard.ipl", ec);
    links = links && !ec;
    const std::string a = (dir / "a.ipl").string();
    const struct {
        const char* name;
        std::string other;
        bool same;
        bool needs_links;
    } rows[] = {
        {"the same name", a, true, false},
        {"through ..", (dir / "sub/../a.ipl").string(), true, false},
        {"through .", (dir / "./a.ipl").string(), true, false},
        {"a symbolic link", (dir / "link.ipl").string(), true, true},
        {"a hard link", (dir / "hard.ipl").string(), true, true},
        {"another file", (dir / "b.ipl").string(), false, false},
        {"a file that is not there", (dir / "missing.ipl").string(), false, false},
        {"its folder", dir.string(), false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needs_links && !links) continue;
        EXPECT_EQ(IsSameFile(a, row.other), row.same);
        // The answer must not depend on which name comes first.
        EXPECT_EQ(IsSameFile(row.other, a), row.same);
    }
    // A name with no file behind it is not even the same as itself.
    EXPECT_FALSE(IsSameFile((dir / "missing.ipl").string(), (dir / "missing.ipl").string()));
}

// None of these files is created: the names alone are compared, by the platform's rule on case.
TEST(SameFile, NamesInOneFolder) {
    EXPECT_TRUE(IsSameFileName("s_stream0.ipl", "s_stream0.ipl"));
    EXPECT_FALSE(IsSameFileName("s_stream0.ipl", "s_stream1.ipl"));
#ifdef _WIN32
    // Windows' file systems compare names ignoring case, beyond ASCII too.
    EXPECT_TRUE(IsSameFileName("s_stream0.ipl", "S_STREAM0.IPL"));
    // The literal is split because a hex escape takes in every hex digit after it, so the e would
    // become part of \x9F.
    EXPECT_TRUE(IsSameFileName("stra\xC3\x9F" "e.ipl", "STRA\xC3\x9F" "E.IPL"));
    // The accented letters differ in case too, C3 A9 against C3 89 in UTF-8, so folding ASCII
    // alone would not match.
    EXPECT_TRUE(IsSameFileName("\xC3\xA9t\xC3\xA9.ipl", "\xC3\x89T\xC3\x89.ipl"));
#else
    EXPECT_FALSE(IsSameFileName("s_stream0.ipl", "S_STREAM0.IPL"));
#endif
}

}  // namespace
}  // namespace velmora
