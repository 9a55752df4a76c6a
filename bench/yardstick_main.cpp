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
#include <string>

#include "yardstick_text.h"

namespace {

using namespace velmora::bench;

int ToText(const std::string& bytes, std::FILE* out) {
    if (!HoldsRecords(bytes)) return 1;
    SnprintfListing(bytes.data(), [&](const char* text, std::size_t size) {
        std::fwrite(text, 1, size, out);
        std::fwrite("\r\n", 1, 2, out);
    });
    return 0;
}

int ToBinary(const std::string& text, std::FILE* out) {
    std::fwrite(Header(0, 0).data(), 4, 19, out);  // written again at the end with the counts
    const auto [noii, nopc] =
        StrtofRecords(text.c_str(), [&](std::uint32_t word) { std::fwrite(&word, 4, 1, out); });
    std::fseek(out, 0, SEEK_SET);
    std::fwrite(Header(noii, nopc).data(), 4, 19, out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return YardstickMain(argc, argv, [](bool to_text, const std::string& input, std::FILE* out) {
        return to_text ? ToText(input, out) : ToBinary(input, out);
    });
}
