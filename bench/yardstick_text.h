#pragma once

// How the yardsticks walk a text IPL: as a quick tool would, with no rules
// beyond commas, blanks and line ends. Shared by the in-process yardstick
// and the whole-process one.

#include <cstddef>
#include <cstring>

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

inline bool LineIs(const char* p, const char* word) {
    const std::size_t n = std::strlen(word);
    return std::strncmp(p, word, n) == 0 && (p[n] == '\r' || p[n] == '\n' || p[n] == '\0');
}

}  // namespace velmora::bench
