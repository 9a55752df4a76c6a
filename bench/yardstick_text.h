#pragma once

// How the yardsticks read their input and walk a text IPL: as a quick tool
// would, the file read whole with stdio and no rules beyond commas, blanks
// and line ends. Shared by the in-process yardsticks and the whole-process
// ones.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace velmora::bench {

// Past the next comma and the blanks after it.
inline const char* NextField(const char* p) {
    while (*p != ',' && *p != '\n' && *p != '\0') ++p;
    if (*p == ',') ++p;
    while (*p == ' ') ++p;
    return p;
}

inline const char* NextLine(const char* p) {
    while (*p != '\n' && *p != '\0') ++p;
    return *p == '\n' ? p + 1 : p;
}

// The file's bytes, or nothing when it cannot be read.
inline std::string ReadAll(const char* path) {
    std::string bytes;
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return bytes;
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, got);
    std::fclose(in);
    return bytes;
}

inline bool LineIs(const char* p, const char* word) {
    const std::size_t n = std::strlen(word);
    return std::strncmp(p, word, n) == 0 && (p[n] == '\r' || p[n] == '\n' || p[n] == '\0');
}

}  // namespace velmora::bench
