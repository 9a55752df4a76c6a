#pragma once

// A fresh folder for one test under the system's temporary folder, removed
// with everything in it when the object goes; and whole-file reads and
// writes for checking what a test's files hold.
//
//   TempFolder scratch("cli");             // /tmp/velmora-cli-4f2a9c1e
//   WriteFile(scratch / "a.ipl", bytes);
//   EXPECT_EQ(ReadFile(scratch / "a.ipl"), bytes);
//
// Names are UTF-8. A test of names that are not ASCII ends the folder's own
// name in such text, so that every path built inside it must go through the
// system's wide-character names or fail:
//
//   TempFolder folder("wide", "-\xE5\x9C\xB0\xE5\x9B\xBE");  // ...\velmora-wide-4f2a9c1e-地图
//   ReplaceFile(folder.Utf8("a.txt"), ...);                   // the UTF-8 text of its path

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "io/utf8_path.h"

namespace velmora::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& tag, const std::string& name_end = "") {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (;;) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", random());
            utf8_ = Utf8FromPath(base / ("velmora-" + tag + "-" + suffix)) + name_end;
            path_ = PathFromUtf8(utf8_);
            if (std::filesystem::create_directories(path_)) break;
        }
    }
    ~TempFolder() { Remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / PathFromUtf8(name); }

    // The path as UTF-8 text, as the program is given names.
    const std::string& Utf8() const { return utf8_; }
    std::string Utf8(const std::string& name) const { return utf8_ + kSeparator + name; }

private:
#ifdef _WIN32
    static constexpr char kSeparator = '\\';
    // In the long form: a test may leave names beyond 260 characters, which
    // std::filesystem cannot remove there.
    void Remove() const { RemoveTree(L"\\\\?\\" + std::filesystem::path(path_).make_preferred().wstring()); }
    static void RemoveTree(const std::wstring& folder) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::wstring child = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(child);
                } else {
                    SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(child.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }
#else
    static constexpr char kSeparator = '/';
    void Remove() const {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
#endif

    std::string utf8_;
    std::filesystem::path path_;
};

// The whole file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace velmora::testing
