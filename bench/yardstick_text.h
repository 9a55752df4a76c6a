#pragma once

// How the yardsticks read their input, its binary records and its text
// lines: as a quick tool would, the file read whole with stdio, the words
// copied as the machine stores them, and no rules beyond commas, blanks and
// line ends. Shared by the in-process yardstick and the two whole-process
// ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// A record's fields where they stand.
template <typename Byte>
std::uint32_t Word(const Byte* at) {
    std::uint32_t w;
    std::memcpy(&w, at, 4);
    return w;
}

template <typename Byte>
float Real(const Byte* at) {
    float f;
    std::memcpy(&f, at, 4);
    return f;
}

template <typename Byte>
std::int32_t Signed(const Byte* at) {
    return static_cast<std::int32_t>(Word(at));
}

// The 19 header words of a file with these counts, its records from byte 76.
inline std::array<std::uint32_t, 19> Header(std::uint32_t noii, std::uint32_t nopc) {
    return {0x79726E62u /* "bnry" */, noii, 0, 0, 0, nopc, 0, 76, 0, 0, 0, 0, 0, 0, 0, 76 + 40 * noii};
}

// Whether the bytes are a binary IPL holding the records its header counts.
inline bool HoldsRecords(const std::string& bytes) {
    if (bytes.size() < 76 || std::memcmp(bytes.data(), "bnry", 4) != 0) return false;
    const auto noii = static_cast<std::size_t>(Signed(bytes.data() + 4));
    const auto nopc = static_cast<std::size_t>(Signed(bytes.data() + 20));
    return 76 + 40 * noii + 48 * nopc <= bytes.size();
}

// The listing of a binary IPL that holds its records, one snprintf a line:
// line(text, size) for each line, without its line end.
template <typename Byte, typename Line>
void SnprintfListing(const Byte* bytes, Line&& line) {
    const std::int32_t noii = Signed(bytes + 4);
    const std::int32_t nopc = Signed(bytes + 20);
    const Byte* at = bytes + 76;
    char text[1024];
    const auto put = [&](int n) { line(text, static_cast<std::size_t>(n)); };
    line("inst", 4);
    for (std::int32_t i = 0; i < noii; ++i, at += 40)
        put(std::snprintf(text, sizeof text, "%u, dummy, %u, %.5f, %.5f, %.5f, %.5f, %.5f, %.5f, %.5f, %d",
                          Word(at + 28), Word(at + 32), Real(at), Real(at + 4), Real(at + 8), Real(at + 12),
                          Real(at + 16), Real(at + 20), Real(at + 24), Signed(at + 36)));
    line("end", 3);
    line("cars", 4);
    for (std::int32_t i = 0; i < nopc; ++i, at += 48)
        put(std::snprintf(text, sizeof text, "%.5f, %.5f, %.5f, %.2f, %d, %d, %d, %u, %u, %u, %d, %d", Real(at),
                          Real(at + 4), Real(at + 8), Real(at + 12) * -100.0, Signed(at + 16), Signed(at + 20),
                          Signed(at + 24), Word(at + 28), Word(at + 32), Word(at + 36), Signed(at + 40),
                          Signed(at + 44)));
    line("end", 3);
}

// The records of a listing's inst and cars sections, every number read by
// strtof or strtol straight from the text (which must end in a NUL):
// word(value) for each stored word in file order. Returns noii and nopc.
template <typename PutWord>
std::array<std::uint32_t, 2> StrtofRecords(const char* p, PutWord&& word) {
    const auto real = [&](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        word(bits);
    };
    while (*p != '\0' && !LineIs(p, "inst")) p = NextLine(p);
    p = NextLine(p);
    std::uint32_t noii = 0;
    char* end;
    while (*p != '\0' && !LineIs(p, "end")) {
        const long model = std::strtol(p, &end, 10);
        p = NextField(NextField(end));  // the model name is skipped
        const long interior = std::strtol(p, &end, 10);
        p = NextField(end);
        for (int f = 0; f < 7; ++f) {
            real(std::strtof(p, &end));
            p = NextField(end);
        }
        const long lod = std::strtol(p, &end, 10);
        word(static_cast<std::uint32_t>(model));
        word(static_cast<std::uint32_t>(interior));
        word(static_cast<std::uint32_t>(lod));
        ++noii;
        p = NextLine(end);
    }
    while (*p != '\0' && !LineIs(p, "cars")) p = NextLine(p);
    p = NextLine(p);
    std::uint32_t nopc = 0;
    while (*p != '\0' && !LineIs(p, "end")) {
        for (int f = 0; f < 4; ++f) {
            const float value = std::strtof(p, &end);
            real(f == 3 ? value / -100.0f : value);
            p = NextField(end);
        }
        for (int f = 0; f < 8; ++f) {
            word(static_cast<std::uint32_t>(std::strtol(p, &end, 10)));
            p = NextField(end);
        }
        ++nopc;
        p = NextLine(end);
    }
    return {noii, nopc};
}

// A whole-process yardstick's main: `PROGRAM to-text|to-binary INPUT OUTPUT`,
// the input read whole, the output opened for `convert`.
inline int YardstickMain(int argc, char** argv,
                         int (*convert)(bool to_text, const std::string& input, std::FILE* out)) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s to-text|to-binary INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    const std::string input = ReadAll(argv[2]);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) return 1;
    const int status = convert(std::strcmp(argv[1], "to-text") == 0, input, out);
    return std::fclose(out) == 0 ? status : 1;
}

}  // namespace velmora::bench
