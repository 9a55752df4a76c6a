#pragma once

// A game folder on disk, built file by file for tests and benchmarks: each
// file is given by its path from the folder ("/" between components, in
// whatever letter case the test wants on disk) and its bytes. Folders are
// made as needed. Self-contained, like the archive builder it is used with.
//
//   GameFolder game;
//   game.Add("data/gta.dat", "IDE DATA\\MAPS\\LA\\LAN.IDE\r\n");
//   game.Add("Data/Maps/LA/LAn.ide", "objs\r\n4012, lae2_pier, lae2, 299, 0\r\nend\r\n");
//   game.Add("models/gta3.img", img.Bytes());
//   game.WriteTo(scratch.path());

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace velmora::testing {

class GameFolder {
public:
    // Replaces what an earlier Add gave the same path.
    void Add(const std::string& relative, std::string bytes) { files_[relative] = std::move(bytes); }
    void Remove(const std::string& relative) { files_.erase(relative); }
    const std::map<std::string, std::string>& files() const { return files_; }

    void WriteTo(const std::filesystem::path& folder) const {
        for (const auto& [relative, bytes] : files_) {
            const std::filesystem::path path = folder / relative;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }

private:
    std::map<std::string, std::string> files_;
};

}  // namespace velmora::testing
