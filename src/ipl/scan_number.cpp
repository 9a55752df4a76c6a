#include "ipl/scan_number.h"

namespace velmora {

Scanned<std::int32_t> ScanInteger(std::string_view) noexcept { return {}; }

Scanned<float> ScanReal(std::string_view) noexcept { return {}; }

}  // namespace velmora
