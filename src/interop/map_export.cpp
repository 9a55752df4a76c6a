/*
 * Writes IPL instances as a map script, either MTA XML or Pawn calls for CreateObject or
 * CreateDynamicObject. ExportScript hands everything to a Writer, whose Run visits the instances
 * in file order. Instance filters, checks and converts one of them, then appends to two buffers,
 * one for object lines and one for removal lines. Run joins these at the end, with the removals
 * first. Faults never stop the run: they are collected as failures, where the instance is left
 * out, or as warnings, where it is still written.
 */
#include "map_export.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "interop/decimal_text.h"

namespace velmora::interop {

namespace {

// A quaternion this far from length 1 is no rotation as it stands.
constexpr long double kLengthTolerance = 1e-3L;
// Held as text because it is pasted unchanged into the removal lines of every format.
constexpr const char* kRemovalRadius = "0.25";

float Single(std::uint32_t bits) noexcept { return std::bit_cast<float>(bits); }

// Rounds to a single first and corrects afterwards, since rounding can itself produce the unwanted
// value: -179.999999999 becomes -180 and is then written as 180, the same direction.
float WrittenAngle(long double degrees) noexcept {
    float single = static_cast<float>(degrees);
    if (single <= -180.0f) single = 180.0f;
    // Turns a negative zero into a plain one, which PlainDecimal would otherwise write as "-0".
    return single == 0.0f ? 0.0f : single;
}

// "1.21", "1.0011": up to 4 decimals, no zeros at the end.
// Without printf: MinGW's C library has no 80-bit "%Lf".
std::string LengthText(long double length) {
    // Works in units of 1/10000: 1.21 gives 12100. The cap of 1e12 keeps the product at 1e16, well
    // inside the range of llround's result.
    const auto units = static_cast<unsigned long long>(std::llround(std::min(length, 1e12L) * 10000.0L));
    std::string decimals = std::to_string(units % 10000);
    // Restores leading zeros lost in the number: 1.0011 gives 10011, remainder 11, padded to
    // "0011". A length of 2 leaves "0000", which is stripped to nothing, and the point goes with
    // it.
    decimals.insert(0, 4 - decimals.size(), '0');
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    return std::to_string(units / 10000) + (decimals.empty() ? "" : "." + decimals);
}

// The ampersand needs escaping as well as the brackets, or a name that holds "&lt;" would read
// back as "<". Single quotes can stay because the attributes are written in double quotes.
std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Where(const IplFile& file, const IplInstance& instance) {
    return file.place + (file.binary ? ": record " : ": line ") + std::to_string(instance.number) + ": ";
}

// The numbers already formatted, so that an object line and its removal line carry the same
// position text.
struct Placed {
    std::string position[3];
    std::string angles[3];
};

// Holds the state of a single export. It keeps views and a reference to the caller's files and
// options, which must outlive it.
class Writer {
public:
    Writer(std::span<const IplFile> files, std::span<const IplFile> lod_sources, const ExportOptions& options)
        : files_(files), lod_sources_(lod_sources), options_(options) {}

    ExportedScript Run() {
        if (options_.format == ScriptFormat::Mta) script_.text += "<map>\n";
        for (const IplFile& file : files_)
            for (const IplInstance& instance : file.instances) Instance(file, instance);
        if (options_.format == ScriptFormat::Mta) {
            // Kept in separate buffers because one pass over the instances produces both kinds of
            // line, while the script lists all removals before the first object.
            script_.text += removal_lines_;
            script_.text += object_lines_;
            script_.text += "</map>\n";
        } else {
            script_.text += removal_lines_;
            if (!removal_lines_.empty() && !object_lines_.empty()) script_.text += "\n";
            script_.text += object_lines_;
        }
        // Moves the result out of the member, so Run is good for one call per Writer.
        return std::move(script_);
    }

private:
    std::string Name(std::uint32_t model) const {
        if (model < options_.model_names.size() && !options_.model_names[model].empty())
            return options_.model_names[model];
        return "";
    }

    // A text IPL points into its own instances, so one lookup settles it. A stream IPL's text IPL
    // may not be among the exported files; lod_sources_ is asked only when the inputs give no
    // model.
    std::int32_t LodModel(const IplFile& file, const IplInstance& instance) const {
        if (!file.binary) return interop::LodModel(file, instance, files_);
        const std::int32_t among_inputs = interop::LodModel(file, instance, files_);
        return among_inputs >= 0 ? among_inputs : interop::LodModel(file, instance, lod_sources_);
    }

    void Instance(const IplFile& file, const IplInstance& instance) {
        const TInstRecord& r = instance.record;
        const float x = Single(r.PosX), y = Single(r.PosY), z = Single(r.PosZ);
        // The low byte is the interior number and the bits above it are flags: 530 is 512 + 18 and
        // matches interior 18. Instances filtered out here report neither failures nor warnings.
        if (options_.interior && static_cast<std::int32_t>(r.Interior & 0xFF) != *options_.interior) return;
        // Comes before the area filter: a NaN fails every comparison in Holds, so the instance
        // would vanish without a message.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            script_.failures.push_back(Where(file, instance) + "the position is not a finite number");
            return;
        }
        if (options_.area && !options_.area->Holds(x, y)) return;
        const Quaternion stored{Single(r.RotX), Single(r.RotY), Single(r.RotZ), Single(r.RotW)};
        const long double length = Length(stored);
        // A NaN length would pass both tests below unnoticed, so it has to be caught here.
        if (!std::isfinite(length)) {
            script_.failures.push_back(Where(file, instance) + "the rotation is not a finite number");
            return;
        }
        // An exact zero gets its own message, as it cannot be normalised. Otherwise a length of
        // 1.0005 stays silent and one of 1.21 is reported.
        if (length == 0.0L)
            script_.warnings.push_back(Where(file, instance) +
                                       "warning: rotation of length 0, exported as the game draws it");
        else if (std::fabs(length - 1.0L) > kLengthTolerance)
            script_.warnings.push_back(Where(file, instance) + "warning: rotation of length " + LengthText(length) +
                                       ", normalised");
        // Takes the whole interior word, not just its low byte, because the full-rotation flag in
        // it affects what the game draws.
        const Degrees angles = WrittenAngles(ZxyDegrees(StoredRotation(stored, r.Interior, options_.rotation)));
        Placed p{{PlainDecimal(x), PlainDecimal(y), PlainDecimal(z)},
                 {PlainDecimal(static_cast<float>(angles.x)), PlainDecimal(static_cast<float>(angles.y)),
                  PlainDecimal(static_cast<float>(angles.z))}};
        ++script_.objects;
        const std::string id = std::to_string(r.ModelId);
        const std::string name = Name(r.ModelId);
        const std::string area = std::to_string(r.Interior & 0xFF);
        const std::string comment = name.empty() ? "" : " // " + name;
        switch (options_.format) {
        case ScriptFormat::Mta:
            // The id joins the name, or the model number if there is none, with the file and line
            // or record, so that an object can be traced back to its source. Both texts come from
            // outside and are escaped; the other attributes are numbers.
            object_lines_ += "    <object id=\"" + XmlEscaped(name.empty() ? id : name) + " (" +
                             XmlEscaped(file.place) + ":" + std::to_string(instance.number) + ")\" model=\"" + id +
                             "\" interior=\"" + area + "\" dimension=\"0\" posX=\"" + p.position[0] +
                             "\" posY=\"" + p.position[1] + "\" posZ=\"" + p.position[2] + "\" rotX=\"" +
                             p.angles[0] + "\" rotY=\"" + p.angles[1] + "\" rotZ=\"" + p.angles[2] + "\" />\n";
            if (options_.removals) {
                const std::int32_t lod = LodModel(file, instance);
                // Having no LOD is -1 in LodModel but 0 in the attribute, hence the max.
                removal_lines_ += "    <removeWorldObject model=\"" + id + "\" lodModel=\"" +
                                  std::to_string(std::max(lod, 0)) + "\" radius=\"" + kRemovalRadius +
                                  "\" interior=\"" + area + "\" posX=\"" + p.position[0] + "\" posY=\"" +
                                  p.position[1] + "\" posZ=\"" + p.position[2] + "\" />\n";
            }
            break;
        case ScriptFormat::Pawn:
        case ScriptFormat::Streamer: {
            const bool streamer = options_.format == ScriptFormat::Streamer;
            // Only the streamer call takes a virtual world, where -1 means all of them, and an
            // interior; CreateObject has no argument for either.
            object_lines_ += std::string(streamer ? "CreateDynamicObject(" : "CreateObject(") + id + ", " +
                             p.position[0] + ", " + p.position[1] + ", " + p.position[2] + ", " + p.angles[0] +
                             ", " + p.angles[1] + ", " + p.angles[2] + (streamer ? ", -1, " + area : "") + ");" +
                             comment + "\n";
            if (options_.removals)
                removal_lines_ += "RemoveBuildingForPlayer(playerid, " + id + ", " + p.position[0] + ", " +
                                  p.position[1] + ", " + p.position[2] + ", " + kRemovalRadius + ");\n";
            break;
        }
        }
    }

    std::span<const IplFile> files_;
    std::span<const IplFile> lod_sources_;
    const ExportOptions& options_;
    ExportedScript script_;
    std::string object_lines_;
    std::string removal_lines_;
};

}  // namespace

// The corners may be given in any order, and points on the edge count as inside.
bool Area::Holds(long double x, long double y) const noexcept {
    return x >= std::min(x1, x2) && x <= std::max(x1, x2) && y >= std::min(y1, y2) && y <= std::max(y1, y2);
}

// Applies the rounding and sign rules of the export to all three angles. The results are singles
// held in a wider type, so casting them to float later changes nothing.
Degrees WrittenAngles(const Degrees& angles) noexcept {
    return {WrittenAngle(angles.x), WrittenAngle(angles.y), WrittenAngle(angles.z)};
}

ExportedScript ExportScript(std::span<const IplFile> files, std::span<const IplFile> lod_sources,
                            const ExportOptions& options) {
    return Writer(files, lod_sources, options).Run();
}

}  // namespace velmora::interop
