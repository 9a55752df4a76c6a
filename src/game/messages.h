#pragma once

// Wording that several of the game rules share.
//
//   Thousands(19999)                  -> "19,999"
//   ModelOutsideMessage(25000, 20000) -> "model 25000 is outside the IDs 0 to 19,999"
//   Units(152.34L)                    -> "152.3"

#include <cstdint>
#include <string>

namespace velmora::game {

std::string Thousands(std::int64_t number);

std::string ModelOutsideMessage(std::int64_t id, std::int64_t id_limit);

// A distance with one decimal.
std::string Units(long double distance);

}  // namespace velmora::game
