/*
 * Builds the wording of messages from numbers and text. The functions keep no state, and the model
 * and NUL messages both take their grouped digits from Thousands.
 */
#include "game/messages.h"

#include <cstdio>

namespace velmora::game {

std::string Thousands(std::int64_t number) {
    const std::string digits = std::to_string(number);
    const std::size_t sign = number < 0 ? 1 : 0;
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 19999 gets one at i = 2. Comparing with sign keeps -123456 from starting "-,".
        if (i > sign && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string ModelOutsideMessage(std::int64_t id, std::int64_t id_limit) {
    // The limit itself is no valid ID, hence the minus 1.
    return "model " + std::to_string(id) + " is outside the IDs 0 to " + Thousands(id_limit - 1);
}

std::string Units(long double distance) {
    char text[64];
    // Shown only; the comparison was made in long double.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(distance));
    return text;
}

std::optional<std::string> NotTextProblem(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return {};
    return "this is no text file (a NUL byte follows its first " +
           Thousands(static_cast<std::int64_t>(nul)) + " bytes): only the text before it is read";
}

}  // namespace velmora::game
