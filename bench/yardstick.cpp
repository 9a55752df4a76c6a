#include "yardstick.h"
#include "yardstick_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora::bench {

namespace {

std::uint32_t Word(const std::uint8_t* at) {
    std::uint32_t w;
    std::memcpy(&w, at, 4);
    return w;
}

float Real(const std::uint8_t* at) {
    float f;
    std::memcpy(&f, at, 4);
    return f;
}

std::int32_t Signed(const std::uint8_t* at) { return static_cast<std::int32_t>(Word(at)); }

void PutWord(std::string& out, std::uint32_t word) {
    out.append(reinterpret_cast<const char*>(&word), 4);
}

void PutReal(std::string& out, float value) {
    out.append(reinterpret_cast<const char*>(&value), 4);
}

}  // namespace

void YardstickBinaryToListing(std::span<const std::uint8_t> bytes, Lines& listing) {
    listing.clear();
    const std::uint8_t* at = bytes.data() + 4;
    const std::int32_t noii = Signed(at);
    const std::int32_t nopc = Signed(at + 16);
    listing.reserve(static_cast<std::size_t>(noii + nopc + 4),
                    static_cast<std::size_t>(noii) * 96 + static_cast<std::size_t>(nopc) * 80);
    at = bytes.data() + 76;
    char line[1024];
    listing.push_back("inst");
    for (std::int32_t i = 0; i < noii; ++i, at += 40) {
        const int n = std::snprintf(
            line, sizeof line, "%u, dummy, %u, %.5f, %.5f, %.5f, %.5f, %.5f, %.5f, %.5f, %d",
            Word(at + 28), Word(at + 32), Real(at), Real(at + 4), Real(at + 8), Real(at + 12),
            Real(at + 16), Real(at + 20), Real(at + 24), Signed(at + 36));
        listing.push_back(std::string_view(line, static_cast<std::size_t>(n)));
    }
    listing.push_back("end");
    listing.push_back("cars");
    for (std::int32_t i = 0; i < nopc; ++i, at += 48) {
        const int n = std::snprintf(line, sizeof line,
                                    "%.5f, %.5f, %.5f, %.2f, %d, %d, %d, %u, %u, %u, %d, %d",
                                    Real(at), Real(at + 4), Real(at + 8), Real(at + 12) * -100.0,
                                    Signed(at + 16), Signed(at + 20), Signed(at + 24),
                                    Word(at + 28), Word(at + 32), Word(at + 36), Signed(at + 40),
                                    Signed(at + 44));
        listing.push_back(std::string_view(line, static_cast<std::size_t>(n)));
    }
    listing.push_back("end");
}

std::string YardstickListingToBinary(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 2);
    out.append(76, '\0');
    const char* p = text.c_str();
    while (*p != '\0' && !LineIs(p, "inst")) p = NextLine(p);
    p = NextLine(p);
    std::int32_t noii = 0;
    char* end;
    while (*p != '\0' && !LineIs(p, "end")) {
        const long model = std::strtol(p, &end, 10);
        p = NextField(NextField(end));  // the model name is skipped
        const long interior = std::strtol(p, &end, 10);
        p = NextField(end);
        float reals[7];
        for (float& real : reals) {
            real = std::strtof(p, &end);
            p = NextField(end);
        }
        const long lod = std::strtol(p, &end, 10);
        for (float real : reals) PutReal(out, real);
        PutWord(out, static_cast<std::uint32_t>(model));
        PutWord(out, static_cast<std::uint32_t>(interior));
        PutWord(out, static_cast<std::uint32_t>(lod));
        ++noii;
        p = NextLine(end);
    }
    while (*p != '\0' && !LineIs(p, "cars")) p = NextLine(p);
    p = NextLine(p);
    std::int32_t nopc = 0;
    while (*p != '\0' && !LineIs(p, "end")) {
        float reals[4];
        for (float& real : reals) {
            real = std::strtof(p, &end);
            p = NextField(end);
        }
        reals[3] /= -100.0f;
        for (float real : reals) PutReal(out, real);
        for (int f = 0; f < 8; ++f) {
            PutWord(out, static_cast<std::uint32_t>(std::strtol(p, &end, 10)));
            p = NextField(end);
        }
        ++nopc;
        p = NextLine(end);
    }
    const std::uint32_t header[19] = {0x79726E62u /* "bnry" */, static_cast<std::uint32_t>(noii),
                                      0, 0, 0, static_cast<std::uint32_t>(nopc), 0, 76, 0, 0, 0,
                                      0, 0, 0, 0, 76u + 40u * static_cast<std::uint32_t>(noii)};
    std::memcpy(out.data(), header, sizeof header);
    return out;
}

}  // namespace velmora::bench
