#include "listing_lines.h"

#include <cstring>

#include "ipl/number_format.h"

namespace velmora {

bool IsSignallingNaN(std::uint32_t bits) noexcept {
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    return magnitude > 0x7F800000u && magnitude < 0x7FC00000u;
}

namespace {

// A line is built in one buffer and appended once: twelve fields of at
// most kMaxListingRealLength bytes each and their separators fit.
constexpr std::size_t kLineCapacity = 12 * (kMaxListingRealLength + 2);

template <std::size_t n>
char* Put(char* at, const char (&text)[n]) {
    std::memcpy(at, text, n - 1);
    return at + n - 1;
}

// All ones is "-1" in the fields that use it as "none".
char* WriteMinusOneOrUnsigned(char* at, std::uint32_t value) {
    if (value == 0xFFFFFFFFu) return Put(at, "-1");
    return WriteUnsigned(at, value);
}

}  // namespace

void AppendInstLine(std::string& out, const TInstRecord& r) {
    char line[kLineCapacity];
    char* p = WriteUnsigned(line, r.ModelId);
    p = Put(p, ", dummy, ");
    p = WriteUnsigned(p, r.Interior);
    for (std::uint32_t real : {r.PosX, r.PosY, r.PosZ, r.RotX, r.RotY, r.RotZ, r.RotW}) {
        p = Put(p, ", ");
        p = WriteFixedSingle(p, real);
    }
    p = Put(p, ", ");
    p = WriteMinusOneOrUnsigned(p, r.Lod);
    out.append(line, static_cast<std::size_t>(p - line));
}

void AppendCarLine(std::string& out, const TCarRecord& r) {
    char line[kLineCapacity];
    char* p = WriteFixedSingle(line, r.PosX);
    p = Put(p, ", ");
    p = WriteFixedSingle(p, r.PosY);
    p = Put(p, ", ");
    p = WriteFixedSingle(p, r.PosZ);
    p = Put(p, ", ");
    p = WriteFixedAngle(p, r.Angle);
    const struct {
        std::uint32_t value;
        bool minus_one;
    } integers[] = {{r.ModelId, true},  {r.PrimaryColor, true}, {r.SecondaryColor, true},
                    {r.ForceSpawn, false}, {r.Alarm, false},    {r.DoorLock, false},
                    {r.Misc1, true},    {r.Misc2, true}};
    for (const auto& field : integers) {
        p = Put(p, ", ");
        p = field.minus_one ? WriteMinusOneOrUnsigned(p, field.value) : WriteUnsigned(p, field.value);
    }
    out.append(line, static_cast<std::size_t>(p - line));
}

}  // namespace velmora
