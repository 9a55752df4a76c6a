#pragma once

// File names are UTF-8 everywhere in the program. std::filesystem::path made
// from a plain std::string reads it in the system's narrow code page, which
// on Windows is not UTF-8 (a name like "地图" would be garbled), so every
// path goes through these two. On Linux they change nothing.
//
//   PathFromUtf8("in/Stra\xC3\x9F" "e.ipl").filename()  -> the path of "Straße.ipl"
//   Utf8FromPath(PathFromUtf8(name))                    -> name, byte for byte

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

inline std::filesystem::path PathFromUtf8(std::string_view name) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

// The absolute, normalised form of a UTF-8 name, as messages name files.
//   FullPath("in/../a.ipl") -> "/home/me/a.ipl" (run in /home/me), "C:\\work\\a.ipl" on Windows
inline std::string FullPath(std::string_view name) {
    const std::filesystem::path path = PathFromUtf8(name);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return Utf8FromPath((ec ? path : absolute).lexically_normal());
}

}  // namespace velmora
