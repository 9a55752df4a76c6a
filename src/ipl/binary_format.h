#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "ipl/bytes.h"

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

// One field of a binary layout: where its 4 bytes lie, the member that
// holds them and the field's name. The reader, the writer and the header's
// listing lines walk these tables; nothing else knows the offsets.
template <typename Struct, typename Word>
struct LayoutField {
    std::size_t offset;  // from the start of the file (header) or of the record
    Word Struct::*member;
    const char* label;   // a header line's label; a record field's name in messages
};

// clang-format off
inline constexpr std::array<LayoutField<TIplHeader, std::int32_t>, kHeaderWordCount> kHeaderLayout = {{
    { 4, &TIplHeader::noii,     "noii"},
    { 8, &TIplHeader::nou1,     "nou1"},
    {12, &TIplHeader::nou2,     "nou2"},
    {16, &TIplHeader::nou3,     "nou3"},
    {20, &TIplHeader::nopc,     "nopc"},
    {24, &TIplHeader::nou4,     "nou4"},
    {28, &TIplHeader::offii,    "offii"},
    {32, &TIplHeader::unusize1, "unusize1"},
    {36, &TIplHeader::offu1,    "offu1"},
    {40, &TIplHeader::unusize2, "unusize2"},
    {44, &TIplHeader::offu2,    "offu2"},
    {48, &TIplHeader::unusize3, "unusize3"},
    {52, &TIplHeader::offu3,    "offu3"},
    {56, &TIplHeader::unusize4, "unusize4"},
    {60, &TIplHeader::offpc,    "offpc"},
    {64, &TIplHeader::unusize5, "unusize5"},
    {68, &TIplHeader::offu4,    "offu4"},
    {72, &TIplHeader::unusize6, "unusize6"},
}};

inline constexpr std::array<LayoutField<TInstRecord, std::uint32_t>, 10> kInstLayout = {{
    { 0, &TInstRecord::PosX,     "position x"},
    { 4, &TInstRecord::PosY,     "position y"},
    { 8, &TInstRecord::PosZ,     "position z"},
    {12, &TInstRecord::RotX,     "rotation x"},
    {16, &TInstRecord::RotY,     "rotation y"},
    {20, &TInstRecord::RotZ,     "rotation z"},
    {24, &TInstRecord::RotW,     "rotation w"},
    {28, &TInstRecord::ModelId,  "ID"},
    {32, &TInstRecord::Interior, "interior"},
    {36, &TInstRecord::Lod,      "LOD"},
}};

inline constexpr std::array<LayoutField<TCarRecord, std::uint32_t>, 12> kCarLayout = {{
    { 0, &TCarRecord::PosX,           "position x"},
    { 4, &TCarRecord::PosY,           "position y"},
    { 8, &TCarRecord::PosZ,           "position z"},
    {12, &TCarRecord::Angle,          "angle"},
    {16, &TCarRecord::ModelId,        "model ID"},
    {20, &TCarRecord::PrimaryColor,   "colour 1"},
    {24, &TCarRecord::SecondaryColor, "colour 2"},
    {28, &TCarRecord::ForceSpawn,     "force spawn"},
    {32, &TCarRecord::Alarm,          "alarm"},
    {36, &TCarRecord::DoorLock,       "door lock"},
    {40, &TCarRecord::Misc1,          "misc 1"},
    {44, &TCarRecord::Misc2,          "misc 2"},
}};
// clang-format on

// A layout's fields lie one after the other from `first` and fill `size` bytes.
template <typename Layout>
constexpr bool FillsInOrder(const Layout& layout, std::size_t first, std::size_t size) noexcept {
    std::size_t next = first;
    for (const auto& field : layout) {
        if (field.offset != next) return false;
        next += 4;
    }
    return next == size;
}
static_assert(FillsInOrder(kHeaderLayout, 4, kHeaderSize));
static_assert(FillsInOrder(kInstLayout, 0, kInstRecordSize));
static_assert(FillsInOrder(kCarLayout, 0, kCarRecordSize));

// The layout of a header or record type, for code written once for all.
template <typename Struct>
constexpr const auto& LayoutOf() noexcept {
    if constexpr (std::is_same_v<Struct, TIplHeader>)
        return kHeaderLayout;
    else if constexpr (std::is_same_v<Struct, TInstRecord>)
        return kInstLayout;
    else
        return kCarLayout;
}

// A field's name ("position x", "LOD"), as messages about it say it.
//   LabelOf(&TInstRecord::Lod) -> "LOD"
template <typename Struct, typename Word>
constexpr const char* LabelOf(Word Struct::*member) noexcept {
    for (const auto& field : LayoutOf<Struct>())
        if (field.member == member) return field.label;
    return "";
}

// The walks, unrolled at compile time into one load or store a field, so a
// table costs nothing beside code written out by hand. `at` is where the
// layout's offset `base` lies.
template <const auto& Layout, std::size_t base = 0, typename Struct>
constexpr void ReadLayout(const std::uint8_t* at, Struct& into) noexcept {
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        ((into.*(Layout[i].member) =
              static_cast<std::remove_cvref_t<decltype(into.*(Layout[i].member))>>(
                  ReadLe32(at + (Layout[i].offset - base)))),
         ...);
    }(std::make_index_sequence<Layout.size()>{});
}

template <const auto& Layout, std::size_t base = 0, typename Struct>
constexpr void WriteLayout(char* at, const Struct& from) noexcept {
    [&]<std::size_t... i>(std::index_sequence<i...>) {
        (WriteLe32(at + (Layout[i].offset - base), static_cast<std::uint32_t>(from.*(Layout[i].member))),
         ...);
    }(std::make_index_sequence<Layout.size()>{});
}

// True when the bytes start with "bnry" exactly (case matters).
bool HasBinaryMagic(std::span<const std::uint8_t> bytes) noexcept;
// The notice for bytes without the magic (ErrorKind::NotBinaryIpl).
inline constexpr const char* kNotBinaryIplMessage = "This isn't a correct binary ipl";
// The magic, but fewer than kHeaderSize bytes.
inline constexpr const char* kCutHeaderMessage = "Unexpected end of file in the header";

// Each reader takes exactly the record's size in bytes; the caller checks
// that they are there.
TIplHeader ReadHeader(const std::uint8_t* words) noexcept;  // the 72 bytes after the magic
TInstRecord ReadInstRecord(const std::uint8_t* at) noexcept;
TCarRecord ReadCarRecord(const std::uint8_t* at) noexcept;

// Header of a file written for `noii` instances and `nopc` cars: `offii` 76,
// `offpc` 76 + 40 × `noii` (wrapping in 32 bits), every other word 0.
TIplHeader MakeHeader(std::int32_t noii, std::int32_t nopc) noexcept;

// Append the magic and the header words / a record, as the tables lay them out.
void AppendHeader(std::string& out, const TIplHeader& header);
void AppendInstRecord(std::string& out, const TInstRecord& record);
void AppendCarRecord(std::string& out, const TCarRecord& record);

// The same record written at `at` (kInstRecordSize / kCarRecordSize bytes),
// returning the end.
char* WriteInstRecord(char* at, const TInstRecord& record) noexcept;
char* WriteCarRecord(char* at, const TCarRecord& record) noexcept;

}  // namespace velmora
