// File I/O through the wide-character API: names that are not ASCII, the
// system's own error texts, and outputs that another program holds open.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/failure_message.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "io/replacing_file.h"
#include "io/utf8_path.h"
#include "io/windows/file_calls.h"
#include "io/windows/wide_text.h"
#include "ipl/error.h"
#include "support/error_of.h"
#include "support/row_name.h"
#include "support/temp_folder.h"
#include "windows_files.h"

namespace velmora {
namespace {

using testing::ErrorOf;
using testing::FileBytesOf;
using testing::FileExists;
using testing::HeldOpen;
using testing::NamesIn;
using testing::PutFile;
using testing::kNotAsciiNameEnd;
using testing::TempFolder;

// What the system itself says, read here without the code under test.
std::wstring RawSystemText(DWORD code) {
    wchar_t buffer[1024] = {};
    // Some system texts hold placeholders such as %1. Without the ignore-inserts flag the call
    // would look for arguments to fill them, and none are passed.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, buffer, 1024, nullptr);
    // The length leaves out the terminating null and is 0 when the call fails, so a code without a
    // text gives an empty string.
    return std::wstring(buffer, length);
}

TEST(WindowsErrorText, IsTheSystemsTextWithoutItsTrailingFullStopAndLineBreak) {
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                             ERROR_SHARING_VIOLATION, ERROR_DISK_FULL}) {
        SCOPED_TRACE(code);
        // The loop below strips from the end, so a text like "Access is denied.\r\n" loses the
        // line break first, then the full stop.
        std::wstring raw = RawSystemText(code);
        ASSERT_FALSE(raw.empty());
        while (!raw.empty() && (raw.back() <= L' ' || raw.back() == L'.')) raw.pop_back();
        const std::string text = SystemErrorText(static_cast<int>(code));
        EXPECT_EQ(text, Utf8FromWide(raw));
        EXPECT_NE(text.back(), '.');
        // So the error box's rule gives the message exactly one full stop.
        EXPECT_EQ(WithFullStop("Cannot open file \"x\". " + text), "Cannot open file \"x\". " + text + ".");
    }
}

TEST(WindowsErrorText, IsEmptyWhereTheSystemHasNone) {
    // A code of the range kept for applications: the system has no text.
    const int unknown = static_cast<int>(0x20001234u);
    EXPECT_EQ(SystemErrorText(unknown), "");
    // The message already ends in a full stop and a space, and WithFullStop must look past that
    // space and not add a second stop.
    EXPECT_EQ(WithFullStop("Cannot open file \"x\". " + SystemErrorText(unknown)),
              "Cannot open file \"x\". ");
}

// One row of the name tests, used both for real files and for path conversion alone. The wide name
// is spelled out separately, so a conversion that is wrong in the same way in both directions
// still fails.
struct NamedFile {
    const char* name;
    const char* relative_path;  // UTF-8
    // Only the last component, because that is what a folder search reports: the row with a
    // Chinese folder expects just a.ipl.
    const wchar_t* wide_name;   // what the system must list
};

// GoogleTest finds this by its signature and prints the row's name in messages; otherwise it would
// dump the struct's bytes.
void PrintTo(const NamedFile& row, std::ostream* out) { *out << row.name; }

// clang-format off
const NamedFile kNamedFiles[] = {
    {"German",         "Stra\xC3\x9F" "e_stream0.ipl",             L"Stra\u00DFe_stream0.ipl"},
    {"ChineseFolder",  "\xE5\x9C\xB0\xE5\x9B\xBE\\a.ipl",          L"a.ipl"},
    {"Greek",          "\xCE\xB1\xCE\xB2\xCE\xB3.txt",             L"\u03B1\u03B2\u03B3.txt"},
    {"OutsideTheBmp",  "\xF0\x9F\x9A\x97.ipl",                     L"\U0001F697.ipl"},
};
// clang-format on

class NonAsciiNames : public ::testing::TestWithParam<NamedFile> {};

TEST_P(NonAsciiNames, AreWrittenReadAndListedAsGiven) {
    const TempFolder folder("windows", kNotAsciiNameEnd);
    // Made for every row, though only ChineseFolder writes into it.
    CreateDirectoryW(WideFromUtf8(folder.Utf8("\xE5\x9C\xB0\xE5\x9B\xBE")).c_str(), nullptr);
    const std::string path = folder.Utf8(GetParam().relative_path);
    // The length is given because the bytes hold a null: 4 letters, \0, \r, \n and \xFF make 8.
    // Without it the string would end after "bnry". The \r\n would also show any text-mode
    // translation.
    const std::string bytes("bnry\0\r\n\xFF", 8);

    WriteWholeFile(path, bytes);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(WideFromUtf8(path).c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    // The search returns the name as the file system stores it. A path misread in the same way by
    // writer and reader would pass the read checks below but fail here.
    EXPECT_EQ(std::wstring(found.cFileName), GetParam().wide_name);

    EXPECT_EQ(ReadWholeFile(path), bytes);
    const InputFile input(path);
    EXPECT_EQ(input.size(), bytes.size());
    // Offset 4 is just past "bnry", so the 3 bytes read are the null and the line break.
    EXPECT_EQ(input.ReadAt(4, 3), std::string("\0\r\n", 3));
}

INSTANTIATE_TEST_SUITE_P(Names, NonAsciiNames, ::testing::ValuesIn(kNamedFiles),
                         velmora::testing::RowName());

TEST(Utf8Paths, KeepNamesThatAreNotAscii) {
    for (const NamedFile& row : kNamedFiles) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = PathFromUtf8(row.relative_path);
        EXPECT_EQ(path.filename().wstring(), row.wide_name);
        EXPECT_EQ(Utf8FromPath(path), row.relative_path);
    }
    // A plain std::string would be read in the ANSI code page here.
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    // The first folder is cancelled by the ".." after it and is not created here, so the path must
    // be resolved by its text, against the current directory.
    EXPECT_EQ(FullPath("\xE5\x9C\xB0\xE5\x9B\xBE\\..\\Stra\xC3\x9F" "e.ipl"),
              Utf8FromWide(folder) + "\\Stra\xC3\x9F" "e.ipl");
}

class WindowsFileIo : public ::testing::Test {
protected:
    // Several tests compare the complete list of names in this folder, so a temporary file left
    // behind shows up as an extra name.
    TempFolder folder_{"windows", kNotAsciiNameEnd};
};

TEST_F(WindowsFileIo, NamesWhatItCannotOpenOrCreateWithTheSystemsReason) {
    CreateDirectoryW(WideFromUtf8(folder_.Utf8("folder")).c_str(), nullptr);
    PutFile(folder_.Utf8("read-only.txt"), "old");
    SetFileAttributesW(WideFromUtf8(folder_.Utf8("read-only.txt")).c_str(), FILE_ATTRIBUTE_READONLY);

    // The create flag chooses the operation: false tries both ways of reading, true tries writing.
    // Windows reports a folder opened as a file as access denied, not as a missing file, hence the
    // reason in the two folder rows.
    const struct {
        const char* name;
        bool create;
        std::string path;
        DWORD reason;
    } rows[] = {
        {"MissingFile", false, folder_.Utf8("missing.ipl"), ERROR_FILE_NOT_FOUND},
        {"MissingFolder", false, folder_.Utf8("missing\\a.ipl"), ERROR_PATH_NOT_FOUND},
        {"FolderAsInput", false, folder_.Utf8("folder"), ERROR_ACCESS_DENIED},
        {"OutputInMissingFolder", true, folder_.Utf8("missing\\a.ipl"), ERROR_PATH_NOT_FOUND},
        {"FolderAsOutput", true, folder_.Utf8("folder"), ERROR_ACCESS_DENIED},
        {"ReadOnlyOutput", true, folder_.Utf8("read-only.txt"), ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string expected = std::string(row.create ? "Cannot create file \"" : "Cannot open file \"") +
                                     row.path + "\". " + SystemErrorText(static_cast<int>(row.reason));
        if (row.create) {
            EXPECT_EQ(ErrorOf([&] { WriteWholeFile(row.path, "new"); }), expected);
        } else {
            EXPECT_EQ(ErrorOf([&] { ReadWholeFile(row.path); }), expected);
            // Opening through InputFile must fail with the same words as reading the whole file.
            EXPECT_EQ(ErrorOf([&] { InputFile{row.path}; }), expected);
        }
    }
    EXPECT_EQ(FileBytesOf(folder_.Utf8("read-only.txt")), "old");
    // Failed writes must leave no temporary file, and must not create the missing folder either.
    EXPECT_EQ(NamesIn(folder_.Utf8()), (std::vector<std::string>{"folder", "read-only.txt"}));
    // Windows refuses to delete a read-only file, so the attribute is taken off before the fixture
    // goes away.
    SetFileAttributesW(WideFromUtf8(folder_.Utf8("read-only.txt")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFileIo, AnOutputHeldOpenByAnotherProgramKeepsItsBytes) {
    const std::string path = folder_.Utf8("Stra\xC3\x9F" "e.txt");
    const std::string expected = "Cannot create file \"" + path + "\". " +
                                 SystemErrorText(ERROR_SHARING_VIOLATION);
    PutFile(path, "old bytes");

    // Held before the writer starts: refused before anything is written.
    {
        // This sharing lets others read and write the file but not rename or delete it, because
        // FILE_SHARE_DELETE is absent. Replacing the file needs that right.
        const HeldOpen editor(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(editor.ok());
        EXPECT_EQ(ErrorOf([&] { WriteWholeFile(path, "new bytes"); }), expected);
    }
    // Opened while the new bytes are being written: the rename is refused.
    {
        std::string error;
        {
            // The writer is created before the file is held, so it starts normally and the
            // conflict appears only in Commit. The editor is declared later and so closes first;
            // then the writer is destroyed without having committed. Both are gone before the
            // folder is checked.
            ReplacingFile out(path);
            out.Write("new bytes");
            const HeldOpen editor(path, FILE_SHARE_READ);
            ASSERT_TRUE(editor.ok());
            error = ErrorOf([&] { out.Commit(); });
        }
        EXPECT_EQ(error, expected);
    }
    EXPECT_EQ(FileBytesOf(path), "old bytes");
    EXPECT_EQ(NamesIn(folder_.Utf8()), std::vector<std::string>{"Stra\xC3\x9F" "e.txt"});
}

TEST_F(WindowsFileIo, ReplacesAFileThatItIsStillReading) {
    // An archive is rewritten while its old entries are copied from it.
    const std::string path = folder_.Utf8("archive.img");
    PutFile(path, "0123456789");
    {
        // This handle stays open across Commit, so it must be opened with sharing that lets the
        // file be replaced underneath it.
        const InputFile old_archive(path);
        ReplacingFile out(path);
        out.Write("new:");
        // The arguments are source, offset and length: 5 bytes from offset 2 of "0123456789" are
        // "23456".
        out.CopyFrom(old_archive, 2, 5);
        // Offset 8 plus 3 bytes reaches 11, past the 10 bytes there are. The copy must fail, yet
        // the writer stays usable and the commit below holds nothing from the failed range.
        EXPECT_EQ(ErrorOf([&] { out.CopyFrom(old_archive, 8, 3); }), kStreamReadErrorMessage);
        out.Commit();
        EXPECT_EQ(FileBytesOf(path), "new:23456");
        // The path now leads to the new file, but the open handle still reads the old one: "0123",
        // not "new:".
        EXPECT_EQ(old_archive.ReadAt(0, 4), "0123");
    }
    EXPECT_EQ(NamesIn(folder_.Utf8()), std::vector<std::string>{"archive.img"});
}

TEST_F(WindowsFileIo, AReplacedFileKeepsItsAttributes) {
    const std::string path = folder_.Utf8("hidden.ipl");
    PutFile(path, "old");
    SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
    WriteWholeFile(path, "new");
    EXPECT_EQ(FileBytesOf(path), "new");
    // Only the hidden bit is compared, since the system may set others, such as the archive bit.
    EXPECT_EQ(GetFileAttributesW(WideFromUtf8(path).c_str()) & FILE_ATTRIBUTE_HIDDEN,
              DWORD{FILE_ATTRIBUTE_HIDDEN});
}

TEST_F(WindowsFileIo, NamesLongerThanTheOldLimitWork) {
    std::string path = folder_.Utf8();
    // Each level adds a backslash and 40 letters, so six add 246 characters. The file name and the
    // folder's own path take the total past MAX_PATH, which is 260.
    for (int level = 0; level < 6; ++level) {
        path += "\\" + std::string(40, static_cast<char>('a' + level));
        // CreateDirectoryW makes only the last folder of a path, hence one call per level. Without
        // the extended-length form it would refuse the deeper ones.
        CreateDirectoryW(ExtendedLengthPath(WideFromUtf8(path)).c_str(), nullptr);
    }
    path += "\\Stra\xC3\x9F" "e.ipl";
    ASSERT_GT(path.size(), std::size_t{MAX_PATH});
    WriteWholeFile(path, "far down");
    // The first write creates the file and the second replaces it, so both routes are tried with a
    // long path.
    WriteWholeFile(path, "replaced far down");
    EXPECT_EQ(ReadWholeFile(path), "replaced far down");
}

// The new file is marked for the system to remove when the process ends:
// a process that ends before Commit, however it ends, leaves nothing. The
// test runs itself as the child, which writes and then ends at once.
constexpr const wchar_t* kChildFolderVariable = L"VELMORA_TEST_CHILD_FOLDER";

TEST(WindowsEndedEarly, ChildWritesAndEndsBeforeCommit) {
    wchar_t folder[4096];
    const DWORD length = GetEnvironmentVariableW(kChildFolderVariable, folder, 4096);
    // In an ordinary run the variable is unset, the length is 0 and the test is skipped. A length
    // of 4096 or more means that the value did not fit and the buffer cannot be used.
    if (length == 0 || length >= 4096) GTEST_SKIP() << "run by the test below as its child";
    ReplacingFile out(Utf8FromWide(std::wstring(folder, length)) + "\\a.txt");
    out.Write(std::string(100000, 'n'));
    // No destructor, no handler: the system ends the process here.
    TerminateProcess(GetCurrentProcess(), 7);
}

TEST_F(WindowsFileIo, AProcessEndedBeforeCommitLeavesOnlyTheOldFile) {
    const std::string path = folder_.Utf8("a.txt");
    PutFile(path, "old bytes");
    wchar_t program[4096];
    const DWORD length = GetModuleFileNameW(nullptr, program, 4096);
    // A path that does not fit is cut off and the call returns the buffer size, so 4096 counts as
    // a failure too.
    ASSERT_TRUE(length > 0 && length < 4096);
    // The quotes keep a program path with spaces in one piece. The filter must match the child
    // test's name exactly; if that test is renamed, no test runs in the child and its exit code is
    // not 7.
    std::wstring command = L"\"" + std::wstring(program, length) +
                           L"\" --gtest_filter=WindowsEndedEarly.ChildWritesAndEndsBeforeCommit";
    // The child is started with a null environment argument, so it inherits this process's
    // variables, including this one.
    SetEnvironmentVariableW(kChildFolderVariable, WideFromUtf8(folder_.Utf8()).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // CreateProcessW may write into the command line, so it gets the buffer of a string that is
    // not const.
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &child);
    // Cleared before the assertion can leave the test. If it stayed set, the child test run later
    // in this process would end the whole test run.
    SetEnvironmentVariableW(kChildFolderVariable, nullptr);
    ASSERT_TRUE(started);
    WaitForSingleObject(child.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    // A test program normally ends with 0 or 1, so 7 shows that the child reached its
    // TerminateProcess call. A child still running after the 60 seconds reports another code and
    // fails here as well.
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(NamesIn(folder_.Utf8()), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(FileBytesOf(path), "old bytes");
}

// ReplaceFileW moves the old file aside, then the new one into its place;
// where the system stops halfway the data must not be lost or hidden. The
// system's call is replaced by one that stops where each row says.
TEST_F(WindowsFileIo, AReplaceStoppedHalfwayPutsTheDataBackOrSaysWhereItIs) {
    const std::wstring target = WideFromUtf8(folder_.Utf8("a.img"));
    const std::wstring replacement = WideFromUtf8(folder_.Utf8("a.img.velmora-00000001.tmp"));
    const std::wstring backup = WideFromUtf8(folder_.Utf8("a.img.velmora-00000001.old"));
    // With no flags the move does not overwrite an existing file, so a leftover backup would make
    // it fail.
    const auto moved_aside = [](const std::wstring& from, const std::wstring& to) {
        return MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
    };
    struct Row {
        const char* name;
        // What the system's call does before it answers.
        std::function<DWORD(const std::wstring&, const std::wstring&, const std::wstring&)> replace;
        DWORD error;
        // True when neither version could be put under the target's name, so the old bytes are in
        // the backup and the new ones in the replacement file.
        bool split;
        std::vector<std::string> names;  // of the folder afterwards
        std::string target_bytes;        // "" when there is no such file
    };
    // Declared outside the rows because the file must stay held after the lambda returns, while
    // the recovery is being tried.
    std::unique_ptr<HeldOpen> holder;  // a row holds the new file open
    const Row rows[] = {
        {"the system's own, whole", io_detail::SystemReplace, ERROR_SUCCESS, false, {"a.img"}, "new"},
        {"nothing moved", [](auto&, auto&, auto&) -> DWORD { return ERROR_UNABLE_TO_MOVE_REPLACEMENT; },
         ERROR_UNABLE_TO_MOVE_REPLACEMENT, false, {"a.img", "a.img.velmora-00000001.tmp"}, "old"},
        {"old moved aside: the new one goes in",
         [&](const std::wstring& t, auto&, const std::wstring& b) -> DWORD {
             // Leaves the state that goes with the code returned next: the old file is under the
             // backup name and nothing is under the target's.
             moved_aside(t, b);
             return ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
         },
         ERROR_SUCCESS, false, {"a.img"}, "new"},
        {"old moved aside, new one held: the old one goes back",
         [&](const std::wstring& t, const std::wstring& r, const std::wstring& b) -> DWORD {
             moved_aside(t, b);
             // Held without delete sharing, the new file cannot be moved into place. The old one
             // is not held, so it can go back.
             holder = std::make_unique<HeldOpen>(Utf8FromWide(r), FILE_SHARE_READ | FILE_SHARE_WRITE);
             return ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
         },
         ERROR_SHARING_VIOLATION, false, {"a.img", "a.img.velmora-00000001.tmp"}, "old"},
        {"old moved aside, a folder in its place: both kept",
         [&](const std::wstring& t, auto&, const std::wstring& b) -> DWORD {
             moved_aside(t, b);
             // The folder occupies the target's name, so neither file can be moved there.
             CreateDirectoryW(t.c_str(), nullptr);
             return ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
         },
         ERROR_ALREADY_EXISTS, true, {"a.img", "a.img.velmora-00000001.old", "a.img.velmora-00000001.tmp"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PutFile(Utf8FromWide(target), "old");
        PutFile(Utf8FromWide(replacement), "new");
        bool split = false;
        const DWORD error = io_detail::ReplaceThroughBackup(target, replacement, backup, row.replace, split);
        // The hold must end before the cleanup below, which could not delete the file while it is
        // held.
        holder.reset();
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(split, row.split);
        EXPECT_EQ(NamesIn(folder_.Utf8()), row.names);
        if (!row.target_bytes.empty()) {
            EXPECT_EQ(FileBytesOf(Utf8FromWide(target)), row.target_bytes);
        }
        if (row.split) {
            EXPECT_EQ(FileBytesOf(Utf8FromWide(backup)), "old");
            EXPECT_EQ(FileBytesOf(Utf8FromWide(replacement)), "new");
        }
        // The target is a file in some rows and a folder in another, so both removals are tried
        // and the one that does not fit simply fails. The next row needs an empty folder, since it
        // compares all the names.
        RemoveDirectoryW(target.c_str());
        for (const std::wstring& name : {target, replacement, backup}) DeleteFileW(name.c_str());
    }
}

}  // namespace
}  // namespace velmora
