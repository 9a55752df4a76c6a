// The whole-process yardstick: the two conversions as a quick tool would
// write them with the C library alone (the file read whole, snprintf one way
// and strtof the other, the output written through stdio). Not exact; only
// there so that velmora-cli can be timed beside a program that does the same
// job in the same way, start to end.
//
//   velmora_yardstick to-text INPUT OUTPUT
//   velmora_yardstick to-binary INPUT OUTPUT

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "yardstick_text.h"

namespace {

using velmora::bench::LineIs;
using velmora::bench::NextField;
using velmora::bench::NextLine;
using velmora::bench::ReadAll;

std::uint32_t Word(const char* at) {
    std::uint32_t w;
    std::memcpy(&w, at, 4);
    return w;
}

float Real(const char* at) {
    float f;
    std::memcpy(&f, at, 4);
    return f;
}

std::int32_t Signed(const char* at) { return static_cast<std::int32_t>(Word(at)); }

int ToText(const std::string& bytes, std::FILE* out) {
    if (bytes.size() < 76 || std::memcmp(bytes.data(), "bnry", 4) != 0) return 1;
    const std::int32_t noii = Signed(bytes.data() + 4);
    const std::int32_t nopc = Signed(bytes.data() + 20);
    if (76 + 40 * static_cast<std::size_t>(noii) + 48 * static_cast<std::size_t>(nopc) > bytes.size())
        return 1;
    const char* at = bytes.data() + 76;
    std::fputs("inst\r\n", out);
    for (std::int32_t i = 0; i < noii; ++i, at += 40)
        std::fprintf(out, "%u, dummy, %u, %.5f, %.5f, %.5f, %.5f, %.5f, %.5f, %.5f, %d\r\n",
                     Word(at + 28), Word(at + 32), Real(at), Real(at + 4), Real(at + 8),
                     Real(at + 12), Real(at + 16), Real(at + 20), Real(at + 24), Signed(at + 36));
    std::fputs("end\r\ncars\r\n", out);
    for (std::int32_t i = 0; i < nopc; ++i, at += 48)
        std::fprintf(out, "%.5f, %.5f, %.5f, %.2f, %d, %d, %d, %u, %u, %u, %d, %d\r\n", Real(at),
                     Real(at + 4), Real(at + 8), Real(at + 12) * -100.0, Signed(at + 16),
                     Signed(at + 20), Signed(at + 24), Word(at + 28), Word(at + 32), Word(at + 36),
                     Signed(at + 40), Signed(at + 44));
    std::fputs("end\r\n", out);
    return 0;
}

void PutWord(std::FILE* out, std::uint32_t word) { std::fwrite(&word, 4, 1, out); }
void PutReal(std::FILE* out, float value) { std::fwrite(&value, 4, 1, out); }

int ToBinary(const std::string& text, std::FILE* out) {
    std::uint32_t header[19] = {0x79726E62u /* "bnry" */};
    std::fwrite(header, sizeof header, 1, out);  // written again at the end with the counts
    const char* p = text.c_str();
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
            PutReal(out, std::strtof(p, &end));
            p = NextField(end);
        }
        const long lod = std::strtol(p, &end, 10);
        PutWord(out, static_cast<std::uint32_t>(model));
        PutWord(out, static_cast<std::uint32_t>(interior));
        PutWord(out, static_cast<std::uint32_t>(lod));
        ++noii;
        p = NextLine(end);
    }
    while (*p != '\0' && !LineIs(p, "cars")) p = NextLine(p);
    p = NextLine(p);
    std::uint32_t nopc = 0;
    while (*p != '\0' && !LineIs(p, "end")) {
        for (int f = 0; f < 4; ++f) {
            const float real = std::strtof(p, &end);
            PutReal(out, f == 3 ? real / -100.0f : real);
            p = NextField(end);
        }
        for (int f = 0; f < 8; ++f) {
            PutWord(out, static_cast<std::uint32_t>(std::strtol(p, &end, 10)));
            p = NextField(end);
        }
        ++nopc;
        p = NextLine(end);
    }
    header[1] = noii;
    header[5] = nopc;
    header[7] = 76;
    header[15] = 76 + 40 * noii;
    std::fseek(out, 0, SEEK_SET);
    std::fwrite(header, sizeof header, 1, out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: velmora_yardstick to-text|to-binary INPUT OUTPUT\n");
        return 2;
    }
    const std::string input = ReadAll(argv[2]);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) return 1;
    const int status = std::strcmp(argv[1], "to-text") == 0 ? ToText(input, out) : ToBinary(input, out);
    return std::fclose(out) == 0 ? status : 1;
}
