// The order of the calls that make a replaced file durable: the new file is
// flushed, and the flush has succeeded, before it is renamed over the old
// one. A rename before the flush, or after a failed one, would leave an
// empty or partial file under the old name after a crash; the folder is
// flushed after the rename, or a power cut could bring the old file back.
#ifndef _WIN32

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "io/posix/replacing_file_calls.h"
#include "io/replacing_file.h"
#include "ipl/error.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RefuseAnonymousFiles;
using testing::RunInChild;
using testing::TempFolder;
using testing::WriteFile;

// The system's calls, each recorded by name; the one named `failing` fails
// with `error` instead of being made.
class Recording : public ReplacingFileCalls {
public:
    Recording(std::vector<std::string>& seen, std::string failing = "", int error = EIO)
        : seen_(seen), failing_(std::move(failing)), error_(error) {}

    long Write(int handle, const char* data, std::size_t size) override {
        return Fails("write") ? -1 : ReplacingFileCalls::Write(handle, data, size);
    }
    int Flush(int handle) override { return Fails("flush") ? -1 : ReplacingFileCalls::Flush(handle); }
    // A close that fails has still released the handle, as close(2) does.
    int Close(int handle) override {
        const int closed = ReplacingFileCalls::Close(handle);
        return Fails("close") ? -1 : closed;
    }
    int Rename(const char* from, const char* to) override {
        return Fails("rename") ? -1 : ReplacingFileCalls::Rename(from, to);
    }
    int FlushFolder(const char* folder) override {
        return Fails("flush folder") ? -1 : ReplacingFileCalls::FlushFolder(folder);
    }

private:
    bool Fails(const char* name) {
        seen_.push_back(name);
        if (failing_ != name) return false;
        seen_.back() += " (failed)";
        errno = error_;
        return true;
    }

    std::vector<std::string>& seen_;
    std::string failing_;
    int error_;
};

std::string Entries(const fs::path& folder) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) names += entry.path().filename().string() + ";";
    return names;
}

struct Row {
    const char* name;
    const char* failing;  // the call that fails; "" for none
    std::string message;  // what Commit() or Write() says; "" when it succeeds
    std::vector<std::string> calls;
};

// Runs one row in a child, with anonymous files or (`named`) without them,
// and says what it saw: the calls, the message, the folder, the file.
std::string RunRow(const Row& row, const fs::path& dir, bool named) {
    const std::string path = (dir / "a.txt").string();
    WriteFile(path, "old bytes");
    const auto outcome = RunInChild(named ? RefuseAnonymousFiles() : std::function<void()>([] {}), [&]() -> std::string {
        std::vector<std::string> seen;
        std::string message;
        {
            Recording calls(seen, row.failing);
            ReplacingFile out(path, calls);
            try {
                out.Write("new bytes");
                out.Commit();
            } catch (const Error& e) {
                message = e.what();
            }
        }
        std::string said;
        for (const std::string& call : seen) said += call + ", ";
        return said + "| " + message + " | " + Entries(dir) + " | " + ReadFile(path);
    });
    return outcome.exited ? outcome.said : "killed";
}

TEST(ReplacingFileOrder, TheRenameComesOnlyAfterASuccessfulFlush) {
    // clang-format off
    const Row rows[] = {
        {"all succeed", "",       "",
         {"write", "flush", "close", "rename", "flush folder"}},
        {"flush fails", "flush",  "Cannot write \"PATH\": Input/output error",
         {"write", "flush (failed)", "close"}},
        {"close fails", "close",  "Cannot write \"PATH\": Input/output error",
         {"write", "flush", "close (failed)"}},
        {"write fails", "write",  "Cannot write \"PATH\": Input/output error",
         {"write (failed)", "close"}},
        {"rename fails", "rename", "Cannot create file \"PATH\". Input/output error",
         {"write", "flush", "close", "rename (failed)"}},
        // The new bytes stand, but the caller hears that they may not last.
        {"folder flush fails", "flush folder", "Cannot write \"FOLDER\": Input/output error",
         {"write", "flush", "close", "rename", "flush folder (failed)"}},
    };
    // clang-format on
    for (const bool named : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (named ? ", named temporary" : ", anonymous temporary"));
            TempFolder scratch("replacing");
            const std::string path = (scratch.path() / "a.txt").string();
            std::string calls;
            for (const std::string& call : row.calls) calls += call + ", ";
            std::string message = row.message;
            if (const auto at = message.find("PATH"); at != std::string::npos) message.replace(at, 4, path);
            if (const auto at = message.find("FOLDER"); at != std::string::npos)
                message.replace(at, 6, scratch.path().string());
            const bool kept_old = !row.message.empty() && std::string(row.failing) != "flush folder";
            EXPECT_EQ(RunRow(row, scratch.path(), named),
                      calls + "| " + message + " | a.txt; | " + (kept_old ? "old bytes" : "new bytes"))
                << "the old file stays whole and no new file is left beside it";
        }
    }
}

// The named temporary comes from mkostemps, which makes it for its owner
// alone; a new output still gets the mode any new file gets under the
// process's umask, as the anonymous one does.
TEST(ReplacingFileMode, ANewFileGetsTheModeTheUmaskGives) {
    for (const bool named : {false, true}) {
        for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
            SCOPED_TRACE(std::string(named ? "named" : "anonymous") + " temporary, umask " + std::to_string(mask));
            TempFolder scratch("mode");
            const std::string path = (scratch.path() / "new.txt").string();
            const auto outcome = RunInChild(named ? RefuseAnonymousFiles() : std::function<void()>([] {}),
                                            [&]() -> std::string {
                                                ::umask(mask);
                                                ReplacingFile out(path);
                                                out.Write("new bytes");
                                                out.Commit();
                                                struct stat info {};
                                                ::stat(path.c_str(), &info);
                                                return std::to_string(info.st_mode & 0777);
                                            });
            EXPECT_EQ(outcome.said, std::to_string(0666 & ~mask));
        }
    }
}

}  // namespace
}  // namespace velmora

#endif
