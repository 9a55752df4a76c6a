#pragma once

// Wording that several of the game rules share.
//
//   Thousands(19999)                  -> "19,999"
//   ModelOutsideMessage(25000, 20000) -> "model 25000 is outside the IDs 0 to 19,999"
//   Units(152.34L)                    -> "152.3"
//   NotTextProblem("inst\0x")         -> "this is no text file (a NUL byte follows its first 4 bytes): ..."

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::game {

std::string Thousands(std::int64_t number);

std::string ModelOutsideMessage(std::int64_t id, std::int64_t id_limit);

// A distance with one decimal.
std::string Units(long double distance);

// A text file that holds a NUL byte is no text file: the game, like a C
// string, reads only what comes before it. Nothing when it holds none.
std::optional<std::string> NotTextProblem(std::string_view text);

}  // namespace velmora::game
