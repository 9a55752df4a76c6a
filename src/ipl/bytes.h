#pragma once

// Little-endian integers as the game's binary files store them (binary IPL
// words, the IMG directory), low byte first, whatever the machine's order.
//
//   ReadLe32(78 56 34 12)        -> 0x12345678
//   ReadLe16(34 12)              -> 0x1234
//   AppendLe32(out, 0xFFFFFFFF)  -> out + FF FF FF FF
//   AppendLe16(out, 0x0102)      -> out + 02 01
//   WriteLe32(at, 76)            -> at + 4, bytes 4C 00 00 00 at `at`
//
// The shifts compile to one plain load or store on a little-endian machine.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

constexpr std::uint32_t ReadLe32(const std::uint8_t* at) noexcept {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

constexpr std::uint16_t ReadLe16(const std::uint8_t* at) noexcept {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Each writes at `at` and returns the byte after.
constexpr char* WriteLe32(char* at, std::uint32_t value) noexcept {
    at[0] = static_cast<char>(value);
    at[1] = static_cast<char>(value >> 8);
    at[2] = static_cast<char>(value >> 16);
    at[3] = static_cast<char>(value >> 24);
    return at + 4;
}

constexpr char* WriteLe16(char* at, std::uint16_t value) noexcept {
    at[0] = static_cast<char>(value);
    at[1] = static_cast<char>(value >> 8);
    return at + 2;
}

inline void AppendLe32(std::string& out, std::uint32_t value) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(WriteLe32(bytes, value) - bytes));
}

inline void AppendLe16(std::string& out, std::uint16_t value) {
    char bytes[2];
    out.append(bytes, static_cast<std::size_t>(WriteLe16(bytes, value) - bytes));
}

// A string's bytes as the readers take them.
inline std::span<const std::uint8_t> AsBytes(std::string_view bytes) noexcept {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace velmora
