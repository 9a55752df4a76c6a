#include "binary_format.h"

#include <algorithm>

namespace velmora {

const std::array<const char*, kHeaderWordCount> kHeaderLabels = {
    "noii",  "nou1",     "nou2",  "nou3",     "nopc",  "nou4",
    "offii", "unusize1", "offu1", "unusize2", "offu2", "unusize3",
    "offu3", "unusize4", "offpc", "unusize5", "offu4", "unusize6"};

std::uint32_t ReadWord(const std::uint8_t* at) noexcept {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

void AppendWord(std::string& out, std::uint32_t word) {
    const char bytes[4] = {static_cast<char>(word), static_cast<char>(word >> 8),
                           static_cast<char>(word >> 16), static_cast<char>(word >> 24)};
    out.append(bytes, 4);
}

bool HasBinaryMagic(std::span<const std::uint8_t> bytes) noexcept {
    return bytes.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
}

namespace {

std::int32_t SignedWord(const std::uint8_t* at) noexcept {
    return static_cast<std::int32_t>(ReadWord(at));
}

}  // namespace

TIplHeader ReadHeader(const std::uint8_t* w) noexcept {
    TIplHeader h;
    h.noii = SignedWord(w + 0);
    h.nou1 = SignedWord(w + 4);
    h.nou2 = SignedWord(w + 8);
    h.nou3 = SignedWord(w + 12);
    h.nopc = SignedWord(w + 16);
    h.nou4 = SignedWord(w + 20);
    h.offii = SignedWord(w + 24);
    h.unusize1 = SignedWord(w + 28);
    h.offu1 = SignedWord(w + 32);
    h.unusize2 = SignedWord(w + 36);
    h.offu2 = SignedWord(w + 40);
    h.unusize3 = SignedWord(w + 44);
    h.offu3 = SignedWord(w + 48);
    h.unusize4 = SignedWord(w + 52);
    h.offpc = SignedWord(w + 56);
    h.unusize5 = SignedWord(w + 60);
    h.offu4 = SignedWord(w + 64);
    h.unusize6 = SignedWord(w + 68);
    return h;
}

TInstRecord ReadInstRecord(const std::uint8_t* at) noexcept {
    TInstRecord r;
    r.PosX = ReadWord(at + 0);
    r.PosY = ReadWord(at + 4);
    r.PosZ = ReadWord(at + 8);
    r.RotX = ReadWord(at + 12);
    r.RotY = ReadWord(at + 16);
    r.RotZ = ReadWord(at + 20);
    r.RotW = ReadWord(at + 24);
    r.ModelId = ReadWord(at + 28);
    r.Interior = ReadWord(at + 32);
    r.Lod = ReadWord(at + 36);
    return r;
}

TCarRecord ReadCarRecord(const std::uint8_t* at) noexcept {
    TCarRecord r;
    r.PosX = ReadWord(at + 0);
    r.PosY = ReadWord(at + 4);
    r.PosZ = ReadWord(at + 8);
    r.Angle = ReadWord(at + 12);
    r.ModelId = ReadWord(at + 16);
    r.PrimaryColor = ReadWord(at + 20);
    r.SecondaryColor = ReadWord(at + 24);
    r.ForceSpawn = ReadWord(at + 28);
    r.Alarm = ReadWord(at + 32);
    r.DoorLock = ReadWord(at + 36);
    r.Misc1 = ReadWord(at + 40);
    r.Misc2 = ReadWord(at + 44);
    return r;
}

TIplHeader MakeHeader(std::int32_t noii, std::int32_t nopc) noexcept {
    TIplHeader h;
    h.noii = noii;
    h.nopc = nopc;
    h.offii = static_cast<std::int32_t>(kHeaderSize);
    // 32-bit wrapping arithmetic, as the field is stored.
    h.offpc = static_cast<std::int32_t>(static_cast<std::uint32_t>(kHeaderSize) +
                                        static_cast<std::uint32_t>(kInstRecordSize) *
                                            static_cast<std::uint32_t>(noii));
    return h;
}

void AppendHeader(std::string& out, const TIplHeader& h) {
    out.append(reinterpret_cast<const char*>(kMagic.data()), kMagic.size());
    for (std::int32_t word : {h.noii, h.nou1, h.nou2, h.nou3, h.nopc, h.nou4, h.offii, h.unusize1,
                              h.offu1, h.unusize2, h.offu2, h.unusize3, h.offu3, h.unusize4,
                              h.offpc, h.unusize5, h.offu4, h.unusize6})
        AppendWord(out, static_cast<std::uint32_t>(word));
}

namespace {

char* PutWord(char* at, std::uint32_t word) noexcept {
    at[0] = static_cast<char>(word);
    at[1] = static_cast<char>(word >> 8);
    at[2] = static_cast<char>(word >> 16);
    at[3] = static_cast<char>(word >> 24);
    return at + 4;
}

}  // namespace

char* WriteInstRecord(char* at, const TInstRecord& r) noexcept {
    for (std::uint32_t word : {r.PosX, r.PosY, r.PosZ, r.RotX, r.RotY, r.RotZ, r.RotW, r.ModelId,
                               r.Interior, r.Lod})
        at = PutWord(at, word);
    return at;
}

char* WriteCarRecord(char* at, const TCarRecord& r) noexcept {
    for (std::uint32_t word : {r.PosX, r.PosY, r.PosZ, r.Angle, r.ModelId, r.PrimaryColor,
                               r.SecondaryColor, r.ForceSpawn, r.Alarm, r.DoorLock, r.Misc1,
                               r.Misc2})
        at = PutWord(at, word);
    return at;
}

// Each record in one piece.
void AppendInstRecord(std::string& out, const TInstRecord& r) {
    char bytes[kInstRecordSize];
    out.append(bytes, static_cast<std::size_t>(WriteInstRecord(bytes, r) - bytes));
}

void AppendCarRecord(std::string& out, const TCarRecord& r) {
    char bytes[kCarRecordSize];
    out.append(bytes, static_cast<std::size_t>(WriteCarRecord(bytes, r) - bytes));
}

}  // namespace velmora
