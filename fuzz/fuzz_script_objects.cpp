// The two readers of the multiplayer mods' map scripts, .map and Pawn, on
// any text: each either reads or fails with a message naming a line that
// the text has; what it reads is finite, in line order, and every object
// written back as each format's line reads back to the same singles.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "interop/decimal_text.h"
#include "interop/rotation.h"
#include "interop/script_objects.h"
#include "ipl/error.h"

namespace {

using namespace velmora;
using namespace velmora::interop;
using fuzz::Check;

// Counting starts at 1, so an empty text still has one line, and a break at the very end opens one
// more. CR before LF is passed over and the LF counts, so a pair counts once: "a\r\nb\rc" gives 1,
// then 2 at the LF, then 3 at the lone CR.
std::int64_t LineCount(std::string_view text) {
    std::int64_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    }
    return lines;
}

// Compares the bits, not the values: == would take -0 and 0 as equal and hide a lost sign.
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

void CheckSame(const ScriptObject& a, const ScriptObject& b, const char* property) {
    Check(a.model == b.model && Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.rx, b.rx) &&
              Same(a.ry, b.ry) && Same(a.rz, b.rz),
          property);
}

// The object as each format writes it, read back.
void WrittenBack(const ScriptObject& o) {
    const std::string numbers = std::to_string(o.model) + ", " + PlainDecimal(o.x) + ", " + PlainDecimal(o.y) + ", " +
                                PlainDecimal(o.z) + ", " + PlainDecimal(o.rx) + ", " + PlainDecimal(o.ry) + ", " +
                                PlainDecimal(o.rz);
    // The interior is the ninth positional argument, so the -1 has to fill the eighth place.
    const ScriptContents pawn = ReadPawnCalls("CreateDynamicObject(" + numbers + ", -1, " +
                                              std::to_string(o.interior) + ");");
    // The count is checked before the checks that index the first object.
    Check(pawn.objects.size() == 1, "a written Pawn line reads as one object", numbers);
    CheckSame(pawn.objects[0], o, "a written Pawn line reads back to the same singles");
    Check(pawn.objects[0].interior == o.interior, "a written interior reads back");
    const ScriptContents map = ReadMapElements(
        "<map><object model=\"" + std::to_string(o.model) + "\" interior=\"" + std::to_string(o.interior) +
        "\" posX=\"" + PlainDecimal(o.x) + "\" posY=\"" + PlainDecimal(o.y) + "\" posZ=\"" + PlainDecimal(o.z) +
        "\" rotX=\"" + PlainDecimal(o.rx) + "\" rotY=\"" + PlainDecimal(o.ry) + "\" rotZ=\"" + PlainDecimal(o.rz) +
        "\" /></map>");
    Check(map.objects.size() == 1, "a written <object> reads as one object");
    CheckSame(map.objects[0], o, "a written <object> reads back to the same singles");
}

// `skipped_at_most`: lines (Pawn) or "<" (.map elements) in the text.
template <typename Reader>
void Fuzz(std::string_view text, Reader read, std::int64_t skipped_at_most) {
    const std::int64_t lines = LineCount(text);
    // Declared outside the try so that the checks after it can use it; a failed read returns from
    // the catch and never reaches them.
    ScriptContents contents;
    try {
        contents = read(text);
    } catch (const Error& e) {
        const std::string_view message = e.what();
        Check(e.line() >= 1 && e.line() <= lines, "a failure names a line of the text", message);
        Check(!message.empty() && message.find_first_of("\r\n") == std::string_view::npos,
              "a failure is one line of text", message);
        return;
    }
    Check(contents.skipped >= 0 && contents.skipped <= skipped_at_most, "no more skipped than there are");
    std::int64_t last = 0;
    for (const ScriptObject& o : contents.objects) {
        // Equal lines are allowed, because several calls may stand on one line.
        Check(o.line >= last && o.line <= lines, "objects in line order, on lines of the text");
        last = o.line;
        for (float v : {o.x, o.y, o.z, o.rx, o.ry, o.rz}) Check(std::isfinite(v), "every number read is finite");
        Check(o.interior >= 0, "an interior is never negative");
        const Quaternion q = StoredQuaternion({o.rx, o.ry, o.rz});
        // A quaternion and its negation are the same rotation; w >= 0 settles which of the two is
        // given.
        Check(std::fabs(Length(q) - 1.0L) < 1e-12L && q.w >= 0.0L, "the angles give a unit quaternion, w >= 0");
        // Comes last, so the numbers written out are already known to be finite and the interior
        // not negative.
        WrittenBack(o);
    }
    // Removals are a list of their own, so their order is checked from the start again.
    last = 0;
    for (const ScriptRemoval& r : contents.removals) {
        Check(r.line >= last && r.line <= lines, "removals in line order, on lines of the text");
        last = r.line;
        for (float v : {r.x, r.y, r.z, r.radius}) Check(std::isfinite(v), "every number read is finite");
        // A removal's interior is optional; an unset one passes.
        Check(!r.interior || *r.interior >= 0, "an interior is never negative");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // An element opens with "<", so their count bounds the skipped elements. It is a loose bound,
    // as closing tags and comments are counted too.
    Fuzz(text, ReadMapElements, static_cast<std::int64_t>(std::count(text.begin(), text.end(), '<')));
    Fuzz(text, ReadPawnCalls, LineCount(text));
    return 0;
}
