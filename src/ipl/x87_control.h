#pragma once

// The number rules count on the x87 unit rounding every operation to a
// 64-bit significand, to nearest with ties to even, with its exceptions
// masked: the state Linux and MinGW-w64's start-up code leave it in. On
// Windows a DLL or a host process may change it (MSVC's runtime sets 53-bit
// precision, old Direct3D 24-bit), which would change digits silently. So
// every conversion runs under an ExtendedPrecisionScope.
//
//   control word 0x037F (64-bit, to nearest, all masked) -> left as it is
//   control word 0x027F (53-bit precision)               -> 0x037F inside the scope;
//                                                           0x027F again after it

#include <cstdint>

namespace velmora {

// The control word's fields that the rules depend on: the six exception
// masks, precision control and rounding control; and the value they need.
inline constexpr std::uint16_t kX87RuleFields = 0x0F3F;
inline constexpr std::uint16_t kX87RuleSetting = 0x033F;

std::uint16_t ReadX87ControlWord() noexcept;
// Sets the control word only: status flags and registers stay as they are.
void WriteX87ControlWord(std::uint16_t control_word) noexcept;

inline bool IsRuleControlWord(std::uint16_t control_word) noexcept {
    return (control_word & kX87RuleFields) == kX87RuleSetting;
}

// Checks the control word; if something changed it, sets the rules' state for
// as long as the scope lives and then gives back the whole x87 environment it
// found (control word and status flags, so an unmasked exception of the
// caller's is not raised by flags the conversion left behind).
//
//   {
//       ExtendedPrecisionScope extended;
//       bytes = ListingToBinary(lines);
//   }
class ExtendedPrecisionScope {
public:
    ExtendedPrecisionScope() noexcept;
    ~ExtendedPrecisionScope();
    ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
    ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

    // Whether the unit was found in another state and had to be set.
    bool changed() const noexcept { return changed_; }

private:
    // The 28-byte x87 environment as FNSTENV stores it.
    struct Environment {
        std::uint32_t words[7];
    };
    Environment found_{};
    bool changed_ = false;
};

}  // namespace velmora
