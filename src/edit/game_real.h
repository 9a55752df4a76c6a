#pragma once

// The text of a real that an edit writes into a text IPL line: the fewest
// decimals (never fewer than the listing's five) that the game's reading
// ("%f") turns back into the same single, as to-text --exact writes them.
//
//   1.0f         -> "1.00000"
//   0.70710677f  -> "0.70710677"
//   1e-45f       -> "1E-0045"

#include <string>

namespace velmora::edit {

// Throws Error for a NaN or an infinity, which no text brings back.
std::string GameRealText(float value);

}  // namespace velmora::edit
