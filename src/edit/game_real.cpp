#include "edit/game_real.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "ipl/error.h"
#include "ipl/exact_real.h"
#include "ipl/number_format.h"
#include "ipl/scan_number.h"

namespace velmora::edit {

namespace {

bool GameReadsBack(std::string_view text, std::uint32_t bits) {
    const Scanned<float> scanned = ScanReal(text);
    return scanned.read && scanned.used == text.size() && std::bit_cast<std::uint32_t>(scanned.value) == bits;
}

}  // namespace

std::string GameRealText(float value) {
    if (!std::isfinite(value)) throw Error("A position or rotation would not be a finite number");
    const auto bits = std::bit_cast<std::uint32_t>(value);
    char text[kMaxListingRealLength + 8];
    std::string_view written(text, static_cast<std::size_t>(WriteExactSingle(text, bits) - text));
    // The listing's exact text reads back through the conversion's reading;
    // the game's reading of a short text agrees with it but is checked, and
    // more digits are taken where the two ever part.
    if (GameReadsBack(written, bits)) return std::string(written);
    if (FixedDecimalsCover(bits, FieldKind::Real))
        for (int decimals = 6; decimals <= 18; ++decimals) {
            written = {text, static_cast<std::size_t>(WriteFixedDecimals(text, bits, FieldKind::Real, decimals) - text)};
            if (GameReadsBack(written, bits)) return std::string(written);
        }
    for (int digits = 1; digits <= 17; ++digits) {
        written = {text, static_cast<std::size_t>(WriteExponentDigits(text, bits, FieldKind::Real, digits) - text)};
        if (GameReadsBack(written, bits)) return std::string(written);
    }
    return std::string(written);
}

}  // namespace velmora::edit
