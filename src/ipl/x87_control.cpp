#include "ipl/x87_control.h"

namespace velmora {

std::uint16_t ReadX87ControlWord() noexcept {
    std::uint16_t control_word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control_word));
    return control_word;
}

void WriteX87ControlWord(std::uint16_t control_word) noexcept {
    __asm__ volatile("fldcw %0" : : "m"(control_word) : "memory");
}

// Out of line on purpose: at a call the x87 register stack is empty, so
// putting back the saved environment (its tag word included) cannot mark a
// live register empty.
ExtendedPrecisionScope::ExtendedPrecisionScope() noexcept {
    const std::uint16_t control_word = ReadX87ControlWord();
    if (IsRuleControlWord(control_word)) return;
    changed_ = true;
    __asm__ volatile("fnstenv %0" : "=m"(found_) : : "memory");
    WriteX87ControlWord(
        static_cast<std::uint16_t>((control_word & ~kX87RuleFields) | kX87RuleSetting));
}

ExtendedPrecisionScope::~ExtendedPrecisionScope() {
    if (changed_) __asm__ volatile("fldenv %0" : : "m"(found_) : "memory");
}

}  // namespace velmora
