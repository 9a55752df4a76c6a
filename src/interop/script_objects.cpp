/*
 * Reads multiplayer map scripts, either .map markup or Pawn and Lua calls, into lists of placed
 * objects and building removals. ReadScript picks the reader by the first character. The markup
 * side walks the text with MapWalker and turns each known Element into a record; the call side
 * cleans one line at a time with CodeOf, finds known calls with ReadCalls and places their
 * arguments by the kCalls table. Both sides share the number readers, which throw Error with the
 * line, so one bad value ends the whole read. Unknown elements and code lines without a known call
 * are only counted in `skipped`.
 */
#include "script_objects.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "decimal_text.h"
#include "ipl/error.h"

namespace velmora::interop {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A mark left in place would hide the leading '<' from LooksLikeMap and would stay in front of the
// first Pawn line.
std::string_view WithoutByteOrderMark(std::string_view text) noexcept {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return text;
}

// A field as a message shows it: one line, and not a page of it (an
// attribute's value may run over many lines when a quote is missing).
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 60;
    text = Trimmed(text);
    // Without a line break find_first_of gives npos, so the 60-character limit applies. A value of
    // 12, a line break and 34 is shown as '12...'.
    const std::size_t end = std::min(text.find_first_of("\r\n"), kShown);
    if (end >= text.size()) return "'" + std::string(text) + "'";
    return "'" + std::string(Trimmed(text.substr(0, end))) + "...'";
}

// `what` names the element or call and `label` the attribute or parameter, so a bad value reads
// "<object>: posX: 'abc' is not a number".
float Real(std::string_view what, std::string_view label, std::string_view text, std::int64_t line) {
    const std::optional<float> value = ReadDecimal(text);
    if (!value) throw Error(std::string(what) + ": " + std::string(label) + ": " + Quoted(text) + " is not a number", line);
    return *value;
}

std::int32_t Whole(std::string_view what, std::string_view label, std::string_view text, std::int64_t line) {
    const std::optional<long long> value = ReadWhole(text);
    if (!value)
        throw Error(std::string(what) + ": " + std::string(label) + ": " + Quoted(text) + " is not a whole number",
                    line);
    return static_cast<std::int32_t>(*value);
}

// An interior as the scripts give it: -1 is any.
std::int32_t Interior(std::string_view what, std::string_view label, std::string_view text, std::int64_t line) {
    const std::int32_t value = Whole(what, label, text, line);
    // -1 passes, and each caller decides what it turns into; -2 and below throw.
    if (value < -1) throw Error(std::string(what) + ": " + std::string(label) + ": " + Quoted(text) + " is no interior", line);
    return value;
}

// ---------------------------------------------------------------- .map

bool IsNameByte(char c) noexcept {
    // The cast matters: isalnum is undefined for a negative char, which bytes of 0x80 and above
    // are where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '.' || c == '-';
}

struct Attribute {
    // Name and value are views into the walked text, so an Element must not outlive it. The
    // records made from it take only numbers.
    std::string_view name;
    std::string_view value;
};

struct Element {
    std::string_view name;
    std::int64_t line = 0;
    std::vector<Attribute> attributes;

    // The first attribute wins when a tag repeats a name. The match is exact in case, so posx does
    // not stand in for posX.
    std::optional<std::string_view> Find(std::string_view wanted) const noexcept {
        for (const Attribute& a : attributes)
            if (a.name == wanted) return a.value;
        return std::nullopt;
    }
};

// Walks a .map's text, counting lines as CR LF, LF or a lone CR end them.
class MapWalker {
public:
    explicit MapWalker(std::string_view text) noexcept : text_(text) {}

    bool AtEnd() const noexcept { return at_ >= text_.size(); }
    // Peek and Step index the text without a check, so AtEnd must be tested before either is
    // called.
    char Peek() const noexcept { return text_[at_]; }
    bool StartsWith(std::string_view s) const noexcept { return text_.substr(at_).starts_with(s); }
    std::int64_t line() const noexcept { return line_; }

    void Step() noexcept {
        const char c = text_[at_++];
        // In CR LF only the LF counts, so the pair is one line; a CR before any other character,
        // or at the end of the text, counts by itself.
        if (c == '\n' || (c == '\r' && (AtEnd() || text_[at_] != '\n'))) ++line_;
    }
    void Skip(std::size_t count) noexcept {
        while (count-- > 0 && !AtEnd()) Step();
    }
    // Up to and past `end`; false when the text ends first.
    bool SkipPast(std::string_view end) noexcept {
        // Moves one character at a time instead of jumping with find, so that line breaks on the
        // way are counted.
        while (!AtEnd()) {
            if (StartsWith(end)) {
                Skip(end.size());
                return true;
            }
            Step();
        }
        return false;
    }
    void SkipBlanks() noexcept {
        while (!AtEnd() && static_cast<unsigned char>(Peek()) <= ' ') Step();
    }
    std::string_view Name() noexcept {
        const std::size_t start = at_;
        while (!AtEnd() && IsNameByte(Peek())) Step();
        return text_.substr(start, at_ - start);
    }
    // The text up to the quote that closes it, and past that quote.
    std::optional<std::string_view> Quoted(char quote) noexcept {
        // Only the same quote character ends the value, so it may hold '>', line breaks and the
        // other kind of quote.
        const std::size_t start = at_;
        while (!AtEnd() && Peek() != quote) Step();
        if (AtEnd()) return std::nullopt;
        const std::string_view value = text_.substr(start, at_ - start);
        Step();
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::int64_t line_ = 1;
};

// One start tag, the walker on its "<"; the walker ends past its ">".
Element ReadElement(MapWalker& walker) {
    Element element;
    // Taken at the "<", because a tag may run over several lines and its messages name the line
    // where it starts.
    element.line = walker.line();
    walker.Step();
    element.name = walker.Name();
    const std::string tag = "<" + std::string(element.name) + ">";
    if (element.name.empty()) throw Error("'<' starts no element", element.line);
    while (true) {
        walker.SkipBlanks();
        if (walker.AtEnd()) throw Error(tag + " is not closed by '>'", element.line);
        // '/' is not a name byte, so <object/> brings the walker here straight after the name. A
        // '/' with no '>' behind it falls through to the attribute error below.
        if (walker.StartsWith("/>")) {
            walker.Skip(2);
            return element;
        }
        if (walker.Peek() == '>') {
            walker.Step();
            return element;
        }
        Attribute attribute;
        // When the name is empty the walker has not moved since the AtEnd test above, so the
        // message can still Peek at the offending character.
        attribute.name = walker.Name();
        if (attribute.name.empty())
            throw Error(tag + ": '" + std::string(1, walker.Peek()) + "' where an attribute should be", element.line);
        walker.SkipBlanks();
        if (walker.AtEnd() || walker.Peek() != '=')
            throw Error(tag + ": " + std::string(attribute.name) + " has no value", element.line);
        walker.Step();
        walker.SkipBlanks();
        if (walker.AtEnd() || (walker.Peek() != '"' && walker.Peek() != '\''))
            throw Error(tag + ": the value of " + std::string(attribute.name) + " is not in quotes", element.line);
        const char quote = walker.Peek();
        walker.Step();
        const std::optional<std::string_view> value = walker.Quoted(quote);
        if (!value) throw Error(tag + ": the value of " + std::string(attribute.name) + " is never closed", element.line);
        attribute.value = *value;
        element.attributes.push_back(attribute);
    }
}

std::string_view Required(const Element& element, std::string_view name) {
    const std::optional<std::string_view> value = element.Find(name);
    if (!value) throw Error("<" + std::string(element.name) + "> has no " + std::string(name), element.line);
    return *value;
}

float RealAttribute(const Element& e, std::string_view name, std::optional<float> fallback = std::nullopt) {
    const std::optional<std::string_view> value = e.Find(name);
    // The fallback covers only a missing attribute: one that is present but malformed still
    // throws. Without a fallback, Required below does the throwing for a missing one.
    if (!value && fallback) return *fallback;
    return Real("<" + std::string(e.name) + ">", name, value ? *value : Required(e, name), e.line);
}

ScriptObject MapObject(const Element& e) {
    const std::string what = "<object>";
    ScriptObject object;
    object.line = e.line;
    object.model = Whole(what, "model", Required(e, "model"), e.line);
    object.x = RealAttribute(e, "posX");
    object.y = RealAttribute(e, "posY");
    object.z = RealAttribute(e, "posZ");
    object.rx = RealAttribute(e, "rotX", 0.0f);
    object.ry = RealAttribute(e, "rotY", 0.0f);
    object.rz = RealAttribute(e, "rotZ", 0.0f);
    // An object always ends up with a definite interior, so -1 is raised to 0 here, while
    // MapRemoval leaves the field unset for it.
    if (const std::optional<std::string_view> interior = e.Find("interior"))
        object.interior = std::max(Interior(what, "interior", *interior, e.line), 0);
    return object;
}

ScriptRemoval MapRemoval(const Element& e) {
    const std::string what = "<removeWorldObject>";
    ScriptRemoval removal;
    removal.line = e.line;
    removal.model = Whole(what, "model", Required(e, "model"), e.line);
    if (const std::optional<std::string_view> lod = e.Find("lodModel")) {
        removal.lod_model = Whole(what, "lodModel", *lod, e.line);
        if (removal.lod_model == 0) removal.lod_model = -1;  // the editor's "none"
    }
    removal.radius = RealAttribute(e, "radius");
    removal.x = RealAttribute(e, "posX");
    removal.y = RealAttribute(e, "posY");
    removal.z = RealAttribute(e, "posZ");
    if (const std::optional<std::string_view> interior = e.Find("interior")) {
        const std::int32_t value = Interior(what, "interior", *interior, e.line);
        // -1 and a missing attribute give the same removal, one with no interior set.
        if (value >= 0) removal.interior = value;
    }
    return removal;
}

// ---------------------------------------------------------------- Pawn

// The lines of a text with CR LF, LF or a lone CR between them.
std::vector<std::string_view> TextLines(std::string_view text) {
    // Empty lines between others are kept, since ReadPawnCalls numbers lines by counting these
    // entries. A line break at the very end adds no empty last line: "a", CR LF, "b", LF gives
    // two.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The line with its comments and what strings hold made blanks;
// `in_comment` carries a "/* */" from one line to the next.
std::string CodeOf(std::string_view line, bool& in_comment) {
    std::string code(line);
    // Unlike `in_comment`, the quote starts afresh on each line, so an unclosed string affects
    // only its own line. The quote marks themselves stay in the result, and Arguments uses them to
    // step over strings.
    char quote = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (in_comment) {
            if (code.compare(i, 2, "*/") == 0) {
                code[i] = code[i + 1] = ' ';
                ++i;
                in_comment = false;
            } else {
                code[i] = ' ';
            }
        } else if (quote != 0) {
            // A call's name inside a string is no call.
            if (code[i] == quote) {
                quote = 0;
            } else {
                // Both characters of an escape are blanked, the backslash here and the next one
                // below, so that an escaped quote does not end the string.
                if (code[i] == '\\' && i + 1 < code.size()) code[i++] = ' ';
                code[i] = ' ';
            }
        } else if (code[i] == '"' || code[i] == '\'') {
            quote = code[i];
        } else if (code.compare(i, 2, "//") == 0) {
            // Reached only outside strings and block comments, so a "//" within quotes does not
            // cut the line short.
            code.resize(i);
        } else if (code.compare(i, 2, "/*") == 0) {
            code[i] = code[i + 1] = ' ';
            ++i;
            in_comment = true;
        }
    }
    // A Lua comment line.
    if (Trimmed(code).starts_with("--")) code.clear();
    return code;
}

enum class CallKind { Object, Removal };

// A function the reader knows: its parameters in order, as named arguments
// name them, and which of them hold what is read.
struct CallShape {
    std::string_view name;
    CallKind kind;
    // ReadCall indexes the model, position, rotation and radius without a bounds check, so for
    // each shape those positions must lie below this count. Only the interior may lie past it.
    std::size_t required;
    // Shorter calls leave the last slots empty, and InOrder passes over those so that an argument
    // with an empty name matches nothing.
    std::array<std::string_view, 14> parameters;
    int model, x, radius, interior;  // positions; -1 where the call has none (x, y, z follow each other)
};

// clang-format off
constexpr CallShape kCalls[] = {
    {"CreateObject", CallKind::Object, 7,
     {"modelid", "x", "y", "z", "rx", "ry", "rz", "drawdistance"}, 0, 1, -1, -1},
    {"CreateDynamicObject", CallKind::Object, 7,
     {"modelid", "x", "y", "z", "rx", "ry", "rz", "worldid", "interiorid", "playerid", "streamdistance",
      "drawdistance", "areaid", "priority"}, 0, 1, -1, 8},
    {"CreateDynamicObjectEx", CallKind::Object, 7,
     {"modelid", "x", "y", "z", "rx", "ry", "rz", "streamdistance", "drawdistance", "worlds", "interiors",
      "players", "areas", "priority"}, 0, 1, -1, 10},
    {"RemoveBuildingForPlayer", CallKind::Removal, 6,
     {"playerid", "modelid", "x", "y", "z", "radius"}, 1, 2, 5, -1},
    {"removeWorldModel", CallKind::Removal, 5,
     {"modelID", "radius", "x", "y", "z", "interior"}, 0, 2, 1, 5},
};
// clang-format on

bool IsIdentifierByte(char c) noexcept { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Used for the names of named arguments; the function names themselves are compared exactly in
// ReadCalls.
bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The arguments of the call whose "(" is at `open`, split at its own
// commas; nothing when the line ends before its ")".
std::optional<std::vector<std::string_view>> Arguments(std::string_view code, std::size_t open) {
    std::vector<std::string_view> arguments;
    // The scan starts on the "(" itself, which makes the depth 1. Commas inside nested brackets
    // are therefore not split: "(1, f(2, 3), {5, 6})" gives three arguments.
    int depth = 0;
    char quote = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (quote != 0) {
            // Steps over the escaped character, so that an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        else if (c == '(' || c == '{' || c == '[') ++depth;
        else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) {
                const std::string_view last = code.substr(start, i - start);
                // "()" gives an empty list, but after an earlier comma an empty last argument is
                // kept, so "(1,)" gives two.
                if (!arguments.empty() || !Trimmed(last).empty()) arguments.push_back(last);
                return arguments;
            }
        } else if (c == ',' && depth == 1) {
            arguments.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    return std::nullopt;
}

// The arguments in parameter order: named ones (".interiorid = 5") moved
// to their place; "" where none is given.
std::vector<std::string_view> InOrder(const CallShape& shape, const std::vector<std::string_view>& given,
                                      std::int64_t line) {
    std::vector<std::string_view> ordered;
    std::size_t positional = 0;
    for (std::string_view argument : given) {
        const std::string_view text = Trimmed(argument);
        if (!text.starts_with('.')) {
            // Slots skipped by a named argument are left as empty views. Seven plain arguments and
            // ".interiorid = 5" for CreateDynamicObject give nine slots, with slot 7 empty and
            // slot 8 holding the 5.
            if (ordered.size() <= positional) ordered.resize(positional + 1);
            ordered[positional++] = argument;
            continue;
        }
        const std::size_t equals = text.find('=');
        // Without an '=' the name is cut to nothing, but the test below throws for that case
        // before substr could use `equals`.
        const std::string_view name = Trimmed(text.substr(1, equals == std::string_view::npos ? 0 : equals - 1));
        const auto found = std::find_if(shape.parameters.begin(), shape.parameters.end(),
                                        [&](std::string_view p) { return !p.empty() && EqualIgnoringCase(p, name); });
        if (equals == std::string_view::npos || found == shape.parameters.end())
            throw Error(std::string(shape.name) + " has no argument named " + Quoted(name), line);
        const auto at = static_cast<std::size_t>(found - shape.parameters.begin());
        if (ordered.size() <= at) ordered.resize(at + 1);
        ordered[at] = text.substr(equals + 1);
    }
    // Counts the unbroken run of filled slots from the front, so a gap among the required
    // parameters is refused too: "CreateObject(4012, , 2, 3, 0, 0, 90)" stops at 1 of 7.
    std::size_t present = 0;
    while (present < ordered.size() && present < shape.required && !Trimmed(ordered[present]).empty()) ++present;
    if (present < shape.required)
        throw Error(std::string(shape.name) + " has " + std::to_string(given.size()) + " arguments; it needs " +
                        std::to_string(shape.required),
                    line);
    return ordered;
}

// An interior argument; CreateDynamicObjectEx gives an array ("{5}", "{ 5, 6 }"): its first.
std::optional<std::int32_t> InteriorArgument(const CallShape& shape, std::string_view text, std::int64_t line) {
    // An empty slot, left by a named argument further on, counts as not given, and so does -1.
    std::string_view value = Trimmed(text);
    if (value.empty()) return std::nullopt;
    if (value.starts_with('{') && value.ends_with('}')) {
        value = value.substr(1, value.size() - 2);
        // With a single entry there is no comma, find gives npos and the whole of the text is
        // kept.
        value = value.substr(0, value.find(','));
    }
    const std::int32_t interior =
        Interior(shape.name, shape.parameters[static_cast<std::size_t>(shape.interior)], value, line);
    if (interior < 0) return std::nullopt;
    return interior;
}

void ReadCall(const CallShape& shape, const std::vector<std::string_view>& given, std::int64_t line,
              ScriptContents& contents) {
    // The result may be longer or shorter than the parameter list, but InOrder has thrown unless
    // all the required slots are filled, which is what lets `at` go unchecked.
    const std::vector<std::string_view> a = InOrder(shape, given, line);
    const auto at = [&](int position) { return a[static_cast<std::size_t>(position)]; };
    const auto label = [&](int position) { return shape.parameters[static_cast<std::size_t>(position)]; };
    const std::int32_t model = Whole(shape.name, label(shape.model), at(shape.model), line);
    const float x = Real(shape.name, label(shape.x), at(shape.x), line);
    const float y = Real(shape.name, label(shape.x + 1), at(shape.x + 1), line);
    const float z = Real(shape.name, label(shape.x + 2), at(shape.x + 2), line);
    std::optional<std::int32_t> interior;
    // The interior is optional, so its slot may not exist: a CreateDynamicObject call with seven
    // arguments has slots 0 to 6 and the interior would be slot 8.
    if (shape.interior >= 0 && static_cast<std::size_t>(shape.interior) < a.size())
        interior = InteriorArgument(shape, at(shape.interior), line);
    if (shape.kind == CallKind::Object) {
        ScriptObject object;
        object.line = line;
        object.model = model;
        object.x = x, object.y = y, object.z = z;
        // The rotation has no position in CallShape: every Object shape must keep rx, ry and rz at
        // 4, 5 and 6.
        object.rx = Real(shape.name, label(4), at(4), line);
        object.ry = Real(shape.name, label(5), at(5), line);
        object.rz = Real(shape.name, label(6), at(6), line);
        object.interior = interior.value_or(0);
        contents.objects.push_back(object);
    } else {
        ScriptRemoval removal;
        removal.line = line;
        removal.model = model;
        removal.x = x, removal.y = y, removal.z = z;
        removal.radius = Real(shape.name, label(shape.radius), at(shape.radius), line);
        // Stays unset when none was given or it was -1, whereas an object gets 0 in the same case.
        removal.interior = interior;
        contents.removals.push_back(removal);
    }
}

// Every known call on one line of code; false when it holds none.
bool ReadCalls(std::string_view code, std::int64_t line, ScriptContents& contents) {
    bool found = false;
    std::string_view previous;  // the word before, to pass over declarations
    for (std::size_t i = 0; i < code.size();) {
        if (!IsIdentifierByte(code[i]) || (i > 0 && IsIdentifierByte(code[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < code.size() && IsIdentifierByte(code[end])) ++end;
        const std::string_view word = code.substr(i, end - i);
        const CallShape* shape = nullptr;
        for (const CallShape& s : kCalls)
            if (word == s.name) shape = &s;
        // Blanks are allowed between the name and its "(", so "CreateObject (4012, ...)" is read
        // as well.
        std::size_t open = end;
        while (open < code.size() && (code[open] == ' ' || code[open] == '\t')) ++open;
        const bool declaration = previous == "native" || previous == "forward" || previous == "function";
        // A declaration such as "native CreateObject(modelid, ...)" holds parameter names where
        // numbers are expected, and reading it as a call would throw.
        if (shape != nullptr && open < code.size() && code[open] == '(' && !declaration) {
            const std::optional<std::vector<std::string_view>> arguments = Arguments(code, open);
            // The caller passes one line at a time, so a call spread over several lines ends the
            // read with this error.
            if (!arguments) throw Error(std::string(shape->name) + ": no ')' closes the call on its line", line);
            ReadCall(*shape, *arguments, line, contents);
            found = true;
        }
        previous = word;
        // Goes on right after the name, not after the ")", so the arguments are scanned too and a
        // known call nested in another call is found.
        i = end;
    }
    return found;
}

}  // namespace

ScriptContents ReadMapElements(std::string_view text) {
    ScriptContents contents;
    MapWalker walker(WithoutByteOrderMark(text));
    while (!walker.AtEnd()) {
        // Text between tags is stepped over without being counted in `skipped`.
        if (walker.Peek() != '<') {
            walker.Step();
            continue;
        }
        // Saved before SkipPast moves on, so an unclosed comment or tag is reported where it opens
        // and not at the end of the text.
        const std::int64_t line = walker.line();
        // Must be tested before "<!": a comment may hold a '>', and the shorter rule would stop
        // there and read the rest of the comment as markup.
        if (walker.StartsWith("<!--")) {
            if (!walker.SkipPast("-->")) throw Error("the comment is never closed", line);
        } else if (walker.StartsWith("<?") || walker.StartsWith("<!") || walker.StartsWith("</")) {
            if (!walker.SkipPast(">")) throw Error("the tag is not closed by '>'", line);
        } else {
            // Nesting is not tracked, since end tags are skipped above; an <object> is read the
            // same at any depth.
            const Element element = ReadElement(walker);
            if (element.name == "object")
                contents.objects.push_back(MapObject(element));
            else if (element.name == "removeWorldObject")
                contents.removals.push_back(MapRemoval(element));
            else if (element.name != "map")
                ++contents.skipped;
        }
    }
    return contents;
}

ScriptContents ReadPawnCalls(std::string_view text) {
    ScriptContents contents;
    bool in_comment = false;
    std::int64_t number = 0;
    for (std::string_view line : TextLines(WithoutByteOrderMark(text))) {
        // Counted before blank lines are passed over, so that messages give the line's place in
        // the whole text.
        ++number;
        // `code` owns the cleaned line, and the argument views made from it are used up within
        // this turn of the loop. CodeOf has to see every line in order, because `in_comment`
        // carries over.
        const std::string code = CodeOf(line, in_comment);
        if (Trimmed(code).empty()) continue;
        // Lines left blank once comments are removed never get here, so `skipped` counts only
        // lines that still hold code.
        if (!ReadCalls(code, number, contents)) ++contents.skipped;
    }
    return contents;
}

bool LooksLikeMap(std::string_view text) noexcept {
    // Only the first character left after trimming decides, so a script that opens with "#include
    // <...>" or a "//" comment goes to the call reader.
    const std::string_view rest = Trimmed(WithoutByteOrderMark(text));
    return rest.starts_with('<');
}

ScriptContents ReadScript(std::string_view text) {
    // An empty text does not start with '<', so it goes to ReadPawnCalls and comes back with no
    // objects or removals instead of an error.
    return LooksLikeMap(text) ? ReadMapElements(text) : ReadPawnCalls(text);
}

}  // namespace velmora::interop
