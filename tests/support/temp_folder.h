#pragma once

// A fresh folder for one test under the system's temporary folder, removed
// with everything in it when the object goes; and whole-file reads and
// writes for checking what a test's files hold.
//
//   TempFolder scratch("cli");             // /tmp/velmora-cli-4f2a9c1e
//   WriteFile(scratch / "a.ipl", bytes);
//   EXPECT_EQ(ReadFile(scratch / "a.ipl"), bytes);

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace velmora::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", random());
            path_ = base / ("velmora-" + tag + "-" + suffix);
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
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
