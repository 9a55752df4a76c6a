/*
 * Turns script objects into the lines of a text IPL. Each object's angles become a quaternion
 * rounded to singles, and the decisions about the interior flag and the tilt warning are made on
 * those rounded values, because they are what the file will hold. ObjectsToTextIpl drives it: it
 * picks the name, appends the line from InstanceLine and collects the warnings from TiltWarning.
 */
#include "ipl_import.h"

#include <bit>
#include <cstdint>

#include "interop/rotation.h"
#include "ipl/error.h"
#include "ipl/exact_real.h"
#include "ipl/number_format.h"

namespace velmora::interop {

namespace {

// The largest distance between the drawn and the whole matrix that is no
// loss (the same tolerance the conversions are proven to).
constexpr long double kDrawnTolerance = 1e-5L;

std::string Exact(float value) {
    char text[kMaxListingRealLength];
    char* end = WriteExactSingle(text, std::bit_cast<std::uint32_t>(value));
    return std::string(text, end);
}

// Rounds each component to a single but returns the wider type the matrix functions take, so
// comparisons see the values as written and the later casts to float lose nothing.
Quaternion SingleQuaternion(const ScriptObject& object) {
    const Quaternion q = StoredQuaternion({object.rx, object.ry, object.rz});
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

// The drawn matrix lies farther than the tolerance from the rotation written.
bool TiltDropped(const Quaternion& q, std::uint32_t interior) {
    return MatrixDistance(StoredRotation(q, interior, RotationRule::AsDrawn),
                          StoredRotation(q, interior, RotationRule::Full)) > kDrawnTolerance;
}

}  // namespace

std::array<float, 4> StoredSingles(const ScriptObject& object) {
    const Quaternion q = SingleQuaternion(object);
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

// Adds the flag only when the tilt would be lost without it and is kept with it; otherwise the
// interior stays untouched. Interior 18 with a small tilt in both x and y becomes 18 | 512 = 530.
std::int32_t StoredInterior(const ScriptObject& object) {
    const Quaternion q = SingleQuaternion(object);
    // Unsigned, so that the flag can be combined as a plain bit.
    const auto interior = static_cast<std::uint32_t>(object.interior);
    if (!TiltDropped(q, interior)) return object.interior;
    // The flag keeps the whole rotation only where x and y are both non-zero.
    const std::uint32_t flagged = interior | kFullRotationFlag;
    return TiltDropped(q, flagged) ? object.interior : static_cast<std::int32_t>(flagged);
}

std::string InstanceLine(const ScriptObject& object, std::string_view name) {
    const Quaternion q = SingleQuaternion(object);
    std::string line = std::to_string(object.model) + ", " + std::string(name) + ", " +
                       std::to_string(StoredInterior(object));
    // The order is fixed by the inst line: position, then the quaternion as x, y, z, w.
    for (float value : {object.x, object.y, object.z, static_cast<float>(q.x), static_cast<float>(q.y),
                        static_cast<float>(q.z), static_cast<float>(q.w)})
        line += ", " + Exact(value);
    return line + ", -1";
}

std::string TiltWarning(const ScriptObject& object) {
    // Tests the interior after StoredInterior had its chance to set the flag, so it warns only
    // where the flag did not help.
    if (!TiltDropped(SingleQuaternion(object), static_cast<std::uint32_t>(StoredInterior(object)))) return "";
    return "warning: the game draws only the heading of this rotation: its tilt is below the game's threshold";
}

ImportedIpl ObjectsToTextIpl(std::span<const ScriptFile> files, std::span<const std::string> model_names) {
    ImportedIpl ipl;
    ipl.text = "inst\r\n";
    for (const ScriptFile& file : files) {
        for (const ScriptObject& object : file.contents.objects) {
            const std::string at = file.place + ": line " + std::to_string(object.line) + ": ";
            // Must come before the cast below, which would turn a negative model into a huge
            // index.
            if (object.model < 0) throw Error(at + "model " + std::to_string(object.model) + " is no model ID");
            const auto id = static_cast<std::size_t>(object.model);
            // The list is indexed by model ID; an ID past its end or an empty name gives "dummy".
            const std::string_view name =
                id < model_names.size() && !model_names[id].empty() ? std::string_view(model_names[id]) : "dummy";
            ipl.text += InstanceLine(object, name) + "\r\n";
            ++ipl.instances;
            // A warning does not hold the line back: it was already appended and counted.
            if (const std::string warning = TiltWarning(object); !warning.empty())
                ipl.warnings.push_back(at + warning);
        }
    }
    ipl.text += "end\r\n";
    return ipl;
}

}  // namespace velmora::interop
