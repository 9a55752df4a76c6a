/*
 * Checks reading and replacing whole files, and the wording of the errors when that fails. The
 * full stop rule is tested on every platform; the rest needs POSIX permissions, links, fork and
 * system texts. Those file tests share a fixture with a scratch folder, where they compare bytes
 * and count entries to show that a write leaves nothing beside its target.
 */
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "ipl/error.h"
#include "io/failure_message.h"
#include "io/file_io.h"
#include "support/error_of.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include "support/file_faults.h"
#endif

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ErrorOf;
using testing::ReadFile;

TEST(WithFullStop, AddsOneOnlyAfterBytesAboveTheFullStop) {
    // The last byte decides, compared as unsigned with "." (46): "/" is 47 and gets a full stop,
    // "," is 44 and does not. 0xE9 must count as 233; as a signed char it would be negative and
    // get none.
    const struct {
        std::string message;
        std::string shown;
    } rows[] = {
        {"Stream write error", "Stream write error."},
        {"List index out of bounds (3)", "List index out of bounds (3)"},
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"Ends with a full stop.", "Ends with a full stop."},
        {"Ends with a digit 7", "Ends with a digit 7."},
        {"Ends with a quote'", "Ends with a quote'"},
        {"Ends with a comma,", "Ends with a comma,"},
        {"Ends with a blank ", "Ends with a blank "},
        {"Ends with a slash/", "Ends with a slash/."},  // "/" is 47
        {"Ends with a byte above 127\xE9", "Ends with a byte above 127\xE9."},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(WithFullStop(row.message), row.shown);
    }
}

// The POSIX system's texts and files; tests/windows has the Windows cases.
#ifndef _WIN32

TEST(SystemErrorText, IsTheSystemsTextWithoutTrailingDots) {
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemErrorText(EISDIR), "Is a directory");
}

class FileIo : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // Counts everything directly in the folder, so a forgotten temporary file shows whatever its
    // name.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    testing::TempFolder scratch_{"io"};
    // Members are initialised in the order they are declared, so `scratch_` has to stay above this
    // line.
    fs::path dir_ = scratch_.path();
};

TEST_F(FileIo, ReadsWholeFilesAndNamesThoseItCannotOpen) {
    // The length is given because the literal holds a zero byte. Together with CR LF and 0xFF it
    // shows that bytes pass through without being cut or translated.
    std::string bytes("bnry\0\r\n\xFF", 8);
    WriteWholeFile(Path("a.ipl"), bytes);
    EXPECT_EQ(ReadWholeFile(Path("a.ipl")), bytes);
    WriteWholeFile(Path("empty.ipl"), "");
    EXPECT_EQ(ReadWholeFile(Path("empty.ipl")), "");

    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(Path("missing.ipl")); }),
              "Cannot open file \"" + Path("missing.ipl") + "\". No such file or directory");
    // POSIX lets a folder be opened for reading and fails only at the read, yet the message must
    // still speak of opening.
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(dir_.string()); }),
              "Cannot open file \"" + dir_.string() + "\". Is a directory");
}

TEST_F(FileIo, ReplacesAFileWholeAndKeepsItsPermissions) {
    const std::string path = Path("out.txt");
    WriteWholeFile(path, "old bytes, longer than the new ones");
    // A mode that a newly created file would not normally get, so finding it afterwards shows that
    // it was carried over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    WriteWholeFile(path, "new");
    EXPECT_EQ(ReadFile(path), "new");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(EntryCount(), 1u);  // no temporary file left behind

    // A link stays a link; the file it points to gets the bytes.
    fs::create_symlink("out.txt", dir_ / "link.txt");
    WriteWholeFile(Path("link.txt"), "through the link");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(ReadFile(path), "through the link");
}

TEST_F(FileIo, FilesThatCannotBeCreatedAreNamed) {
    EXPECT_EQ(ErrorOf([&] { WriteWholeFile(Path("missing/out.ipl"), "x"); }),
              "Cannot create file \"" + Path("missing/out.ipl") + "\". No such file or directory");
    fs::create_directory(dir_ / "folder");
    EXPECT_EQ(ErrorOf([&] { WriteWholeFile(Path("folder"), "x"); }),
              "Cannot create file \"" + Path("folder") + "\". Is a directory");
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(FileIo, AFailedWriteLeavesTheOldFileAsItWas) {
    const std::string path = Path("out.ipl");
    WriteWholeFile(path, "old bytes");
    // A child whose files may not grow beyond 4 KiB writes 64 KiB.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The limit is set in a child so that it never applies to the process running the other tests.
    if (child == 0) {
        const testing::ScopedFileSizeLimit limit(4096);
        try {
            WriteWholeFile(path, std::string(65536, 'n'));
        } catch (const Error& e) {
            // The system's reason, not a bare "Stream write error".
            _exit(std::string(e.what()) == "Cannot write \"" + path + "\": File too large" ? 0 : 2);
        }
        // _exit runs no destructors or exit handlers, so the child does not touch the scratch
        // folder the parent still has to inspect.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal, as SIGXFSZ does by default when a file passes its limit, has no
    // exit status to read, so the test stops here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write succeeded, 2: another message";
    EXPECT_EQ(ReadFile(path), "old bytes");
    EXPECT_EQ(EntryCount(), 1u);
}

#endif

}  // namespace
}  // namespace velmora
