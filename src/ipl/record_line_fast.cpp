#include "record_line_fast.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ipl/extended.h"
#include "ipl/parse_real_fast.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

constexpr bool IsBlank(char byte) noexcept {
    const auto b = static_cast<unsigned char>(byte);
    return b >= 1 && b <= 32;
}

// The first `wanted` fields of a line by the splitting rules (comma and
// blanks separate, a comma as the last byte makes a last empty field), as
// views into the line. False when a field before them starts with a
// quotation mark or the line has fewer fields; later fields are never
// looked at, as the conversion never reads them.
template <std::size_t wanted>
bool SplitPlain(std::string_view line, std::string_view (&fields)[wanted]) noexcept {
    const char* p = line.data();
    const char* const end = p + line.size();
    std::size_t count = 0;
    while (p < end && IsBlank(*p)) ++p;
    while (p < end) {
        if (*p == '"') return false;
        const char* const begin = p;
        while (p < end && !IsBlank(*p) && *p != ',') ++p;
        fields[count++] = std::string_view(begin, static_cast<std::size_t>(p - begin));
        if (count == wanted) return true;
        while (p < end && IsBlank(*p)) ++p;
        if (p < end && *p == ',') {
            if (p + 1 == end) {
                fields[count++] = std::string_view(end, 0);
                return count == wanted;
            }
            ++p;
            while (p < end && IsBlank(*p)) ++p;
        }
    }
    return false;
}

// A field holds no blank and no comma, so replacing "." by "," and reading
// with "," is reading the field itself with "." as the separator.
constexpr char kFieldSeparator = '.';

// 2^128 - 2^103: the least magnitude that rounds beyond the largest single.
constexpr long double kSingleOverflow = 0x1.ffffffp+127L;

// Longer real fields leave the whole line to the steps.
constexpr std::size_t kMaxStepByStepField = 64;

// A field that the fast reader leaves (exponent form, more than 19 digits)
// is read step by step, "." made "," as the conversion does; a field that
// fails leaves the whole line to the steps, which word the failure.
bool ReadRealStepByStep(std::string_view field, long double& value) noexcept {
    if (field.size() > kMaxStepByStepField) return false;
    char text[kMaxStepByStepField];
    for (std::size_t i = 0; i < field.size(); ++i) text[i] = field[i] == '.' ? ',' : field[i];
    try {
        value = ParseReal(std::string_view(text, field.size()), ',');
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadSingle(std::string_view field, std::uint32_t& bits, bool angle = false) noexcept {
    long double value;
    if (!ParseRealFast(field, kFieldSeparator, value) && !ReadRealStepByStep(field, value))
        return false;
    if (angle) value = value / -100.0L;
    if (std::fabs(value) >= kSingleOverflow) return false;
    bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    return true;
}

// [sign] 1 to 10 decimal digits, within the signed 32-bit range; anything
// else (hexadecimal, more digits, failures) is left to ParseInteger.
bool ReadInteger(std::string_view field, std::uint32_t& word) noexcept {
    const char* p = field.data();
    const char* const end = p + field.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const auto digits = end - p;
    if (digits < 1 || digits > 10) return false;
    std::int64_t value = 0;
    for (; p < end; ++p) {
        const auto digit = static_cast<unsigned char>(*p - '0');
        if (digit > 9) return false;
        value = value * 10 + digit;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    word = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    return true;
}

}  // namespace

bool ReadInstLineFast(std::string_view line, TInstRecord& record) noexcept {
    std::string_view f[11];
    if (!SplitPlain(line, f)) return false;
    TInstRecord r;
    const bool ok = ReadSingle(f[3], r.PosX) && ReadSingle(f[4], r.PosY) &&
                    ReadSingle(f[5], r.PosZ) && ReadSingle(f[6], r.RotX) &&
                    ReadSingle(f[7], r.RotY) && ReadSingle(f[8], r.RotZ) &&
                    ReadSingle(f[9], r.RotW) && ReadInteger(f[0], r.ModelId) &&
                    ReadInteger(f[2], r.Interior) && ReadInteger(f[10], r.Lod);
    if (ok) record = r;
    return ok;
}

bool ReadCarLineFast(std::string_view line, TCarRecord& record) noexcept {
    std::string_view f[12];
    if (!SplitPlain(line, f)) return false;
    TCarRecord r;
    const bool ok = ReadSingle(f[0], r.PosX) && ReadSingle(f[1], r.PosY) &&
                    ReadSingle(f[2], r.PosZ) && ReadSingle(f[3], r.Angle, true) &&
                    ReadInteger(f[4], r.ModelId) && ReadInteger(f[5], r.PrimaryColor) &&
                    ReadInteger(f[6], r.SecondaryColor) && ReadInteger(f[7], r.ForceSpawn) &&
                    ReadInteger(f[8], r.Alarm) && ReadInteger(f[9], r.DoorLock) &&
                    ReadInteger(f[10], r.Misc1) && ReadInteger(f[11], r.Misc2);
    if (ok) record = r;
    return ok;
}

}  // namespace velmora
