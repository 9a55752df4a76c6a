#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmora {

// Layout of a binary IPL file: a 76-byte header, then `noii` instance
// records of 40 bytes, then `nopc` car records of 48 bytes. Every field is
// 4 bytes, little-endian; integers are two's complement, reals IEEE singles.
inline constexpr std::size_t kHeaderSize = 76;
inline constexpr std::size_t kInstRecordSize = 40;
inline constexpr std::size_t kCarRecordSize = 48;
inline constexpr std::size_t kHeaderWordCount = 18;
inline constexpr std::array<std::uint8_t, 4> kMagic = {'b', 'n', 'r', 'y'};

// The 18 words after the magic, in file order.
struct TIplHeader {
    std::int32_t noii = 0;
    std::int32_t nou1 = 0;
    std::int32_t nou2 = 0;
    std::int32_t nou3 = 0;
    std::int32_t nopc = 0;
    std::int32_t nou4 = 0;
    std::int32_t offii = 0;
    std::int32_t unusize1 = 0;
    std::int32_t offu1 = 0;
    std::int32_t unusize2 = 0;
    std::int32_t offu2 = 0;
    std::int32_t unusize3 = 0;
    std::int32_t offu3 = 0;
    std::int32_t unusize4 = 0;
    std::int32_t offpc = 0;
    std::int32_t unusize5 = 0;
    std::int32_t offu4 = 0;
    std::int32_t unusize6 = 0;

    friend bool operator==(const TIplHeader&, const TIplHeader&) = default;
};

// The header words' labels, in file order ("noii", "nou1", ...).
extern const std::array<const char*, kHeaderWordCount> kHeaderLabels;

// Reals are kept as their raw bit patterns: the listing must see signalling
// NaNs and negative zeros exactly as the file holds them.
struct TInstRecord {
    std::uint32_t PosX = 0;
    std::uint32_t PosY = 0;
    std::uint32_t PosZ = 0;
    std::uint32_t RotX = 0;
    std::uint32_t RotY = 0;
    std::uint32_t RotZ = 0;
    std::uint32_t RotW = 0;
    std::uint32_t ModelId = 0;
    std::uint32_t Interior = 0;
    std::uint32_t Lod = 0;

    friend bool operator==(const TInstRecord&, const TInstRecord&) = default;
};

struct TCarRecord {
    std::uint32_t PosX = 0;
    std::uint32_t PosY = 0;
    std::uint32_t PosZ = 0;
    std::uint32_t Angle = 0;
    std::uint32_t ModelId = 0;
    std::uint32_t PrimaryColor = 0;
    std::uint32_t SecondaryColor = 0;
    std::uint32_t ForceSpawn = 0;
    std::uint32_t Alarm = 0;
    std::uint32_t DoorLock = 0;
    std::uint32_t Misc1 = 0;
    std::uint32_t Misc2 = 0;

    friend bool operator==(const TCarRecord&, const TCarRecord&) = default;
};

std::uint32_t ReadWord(const std::uint8_t* at) noexcept;
void AppendWord(std::string& out, std::uint32_t word);

// True when the bytes start with "bnry" exactly (case matters).
bool HasBinaryMagic(std::span<const std::uint8_t> bytes) noexcept;
// The notice for bytes without the magic (ErrorKind::NotBinaryIpl).
inline constexpr const char* kNotBinaryIplMessage = "This isn't a correct binary ipl";

// Each reader takes exactly the record's size in bytes; the caller checks
// that they are there.
TIplHeader ReadHeader(const std::uint8_t* words) noexcept;  // the 72 bytes after the magic
TInstRecord ReadInstRecord(const std::uint8_t* at) noexcept;
TCarRecord ReadCarRecord(const std::uint8_t* at) noexcept;

// Header of a file written for `noii` instances and `nopc` cars: `offii` 76,
// `offpc` 76 + 40 × `noii` (wrapping in 32 bits), every other word 0.
TIplHeader MakeHeader(std::int32_t noii, std::int32_t nopc) noexcept;

// Append the magic and the header words / a record, fields in table order.
void AppendHeader(std::string& out, const TIplHeader& header);
void AppendInstRecord(std::string& out, const TInstRecord& record);
void AppendCarRecord(std::string& out, const TCarRecord& record);

// The same record written at `at` (kInstRecordSize / kCarRecordSize bytes),
// returning the end.
char* WriteInstRecord(char* at, const TInstRecord& record) noexcept;
char* WriteCarRecord(char* at, const TCarRecord& record) noexcept;

}  // namespace velmora
