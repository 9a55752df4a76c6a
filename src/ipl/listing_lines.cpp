#include "listing_lines.h"

#include "number_format.h"

namespace velmora {

bool IsSignallingNaN(std::uint32_t bits) noexcept {
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    return magnitude > 0x7F800000u && magnitude < 0x7FC00000u;
}

namespace {

// All ones is "-1" in the fields that use it as "none".
void AppendMinusOneOrUnsigned(std::string& out, std::uint32_t value) {
    if (value == 0xFFFFFFFFu)
        out.append("-1");
    else
        AppendUnsigned(out, value);
}

}  // namespace

void AppendInstLine(std::string& out, const TInstRecord& r) {
    AppendUnsigned(out, r.ModelId);
    out.append(", dummy, ");
    AppendUnsigned(out, r.Interior);
    for (std::uint32_t real : {r.PosX, r.PosY, r.PosZ, r.RotX, r.RotY, r.RotZ, r.RotW}) {
        out.append(", ");
        AppendFixedSingle(out, real);
    }
    out.append(", ");
    AppendMinusOneOrUnsigned(out, r.Lod);
}

void AppendCarLine(std::string& out, const TCarRecord& r) {
    AppendFixedSingle(out, r.PosX);
    out.append(", ");
    AppendFixedSingle(out, r.PosY);
    out.append(", ");
    AppendFixedSingle(out, r.PosZ);
    out.append(", ");
    AppendFixedAngle(out, r.Angle);
    const struct {
        std::uint32_t value;
        bool minus_one;
    } integers[] = {{r.ModelId, true},  {r.PrimaryColor, true}, {r.SecondaryColor, true},
                    {r.ForceSpawn, false}, {r.Alarm, false},    {r.DoorLock, false},
                    {r.Misc1, true},    {r.Misc2, true}};
    for (const auto& field : integers) {
        out.append(", ");
        if (field.minus_one)
            AppendMinusOneOrUnsigned(out, field.value);
        else
            AppendUnsigned(out, field.value);
    }
}

}  // namespace velmora
