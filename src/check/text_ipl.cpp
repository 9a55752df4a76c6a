/*
 * Reads the instance lines of a text IPL into numbers and findings. Text is split into sections,
 * then lines, then fields, and each number field goes through ReadGameInteger or ReadGameReal,
 * which report through the FieldPlace they are handed. ReadTextIpl then checks the LODs against
 * the file's own instance count and sorts the findings, while ReadStreamText hands the LODs back
 * unchecked. A line that fails still takes its place among the instances, because LODs are indexes
 * into that list.
 */
#include "text_ipl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>
#include <span>

#include "check/lod_rule.h"
#include "ipl/binary_format.h"
#include "ipl/game_text.h"
#include "ipl/record_table.h"
#include "ipl/scan_number.h"
#include "ipl/text_rules.h"

namespace velmora::check {

namespace {

// An instance line's fields, in the listing's order: the game reads them
// with "%d %s %d %f %f %f %f %f %f %f %d" and ignores what follows.
constexpr std::size_t kInstanceFieldCount = kInstFields.size();

// Each field's name in messages, as the record's layout names its member.
constexpr auto kInstanceLabels = [] {
    // A field with no record member keeps a null label, so ReadInstanceNumbers takes a label only
    // after it has skipped the Dummy fields.
    std::array<const char*, kInstanceFieldCount> labels{};
    for (std::size_t f = 0; f < kInstanceFieldCount; ++f)
        if (kInstFields[f].member != nullptr) labels[f] = LabelOf(kInstFields[f].member);
    return labels;
}();

// The place is const, but its `findings` is a reference, so the caller's vector still grows.
void Add(const FieldPlace& at, std::string message) {
    at.findings.push_back({std::string(at.place), FindingAt::Line, at.line, std::move(message)});
}

std::string GameReadsMessage(std::string_view label, std::string_view text, std::string_view value) {
    std::string message;
    // The fixed words come to 32 characters, so 40 spare ones let the message be built in one
    // allocation.
    message.reserve(label.size() + text.size() + value.size() + 40);
    message.append("warning: ").append(label).append(": the game reads '").append(text);
    message.append("' as ").append(value);
    return message;
}

// Reads one instance line's numbers into `instance`, field by field in line
// order, each named as the record's layout names it.
void ReadInstanceNumbers(const FieldPlace& at, std::span<const std::string_view> fields,
                         TextInstance& instance) {
    TInstRecord numbers;
    // A failed field only clears this flag and the loop goes on, so one line can report several
    // bad fields.
    bool read = true;
    for (std::size_t f = 0; f < kInstFields.size(); ++f) {
        const RecordField<TInstRecord>& spec = kInstFields[f];
        if (spec.kind == FieldKind::Dummy) continue;
        const char* const label = kInstanceLabels[f];
        if (IsRealKind(spec.kind)) {
            const std::optional<float> real = ReadGameReal(at, label, fields[f]);
            // The record holds 32-bit words, so a real goes in as its bit pattern, not its rounded
            // value: 1.0 is stored as 0x3F800000. Integers keep their bits too, -1 becoming
            // 0xFFFFFFFF.
            if (real) numbers.*spec.member = std::bit_cast<std::uint32_t>(*real);
            read = read && real;
        } else {
            const std::optional<std::int32_t> integer = ReadGameInteger(at, label, fields[f]);
            if (integer) numbers.*spec.member = static_cast<std::uint32_t>(*integer);
            read = read && integer;
        }
    }
    // One unread field leaves `instance.read` false and the numbers at their defaults, so nothing
    // half-read gets out.
    if (!read) return;
    instance.read = true;
    instance.numbers = NumbersOf(numbers);
}

}  // namespace

std::optional<std::int32_t> ReadGameInteger(const FieldPlace& at, std::string_view label,
                                            std::string_view text) {
    const Scanned<std::int32_t> scanned = ScanInteger(text);
    if (!scanned.read) {
        Add(at, std::string(label) + ": " + NotAnIntegerMessage(text));
        return {};
    }
    // Text left over or a value out of range is only a warning, and the value is still returned:
    // "11025.2" uses 5 of its 7 characters and gives 11025.
    if (scanned.used != text.size() || scanned.out_of_range)
        Add(at, GameReadsMessage(label, text, std::to_string(scanned.value)));
    return scanned.value;
}

std::optional<float> ReadGameReal(const FieldPlace& at, std::string_view label,
                                  std::string_view text) {
    const Scanned<float> scanned = ScanReal(text);
    if (!scanned.read) {
        Add(at, std::string(label) + ": " + NotARealMessage(text));
        return {};
    }
    // Range is tested before leftover text, so a field that has both faults gets one warning, the
    // one about infinity.
    if (scanned.out_of_range)
        Add(at, GameReadsMessage(label, text,
                                 scanned.value < 0 ? "minus infinity" : "infinity"));
    else if (scanned.used != text.size()) {
        // The digits the game takes say the value best: "-1105.25", not a
        // single's nearest decimal; "-3." of "-3..5" says it as "-3".
        std::string_view taken = text.substr(0, scanned.used);
        if (taken.ends_with('.')) taken.remove_suffix(1);
        Add(at, GameReadsMessage(label, text, taken));
    }
    return scanned.value;
}

namespace {

// Every instance line of the inst sections into `ipl` (with its numbers
// where they read), what is said of each line into `found`, in line order.
void ReadInstances(std::string_view place, std::string_view text, TextIpl& ipl,
                   std::vector<Finding>& found, std::vector<InstanceFields>* all_fields = nullptr) {
    std::array<std::string_view, kInstanceFieldCount> fields;

    // Sections of other kinds come back too and are passed over below. The lines of several inst
    // sections go into one list, so instance numbers run on from one section to the next.
    const std::vector<GameSection> sections = ReadGameSections(text, kTextIplSectionKeywords);
    std::size_t lines = 0;
    for (const GameSection& section : sections)
        if (EqualIgnoringAsciiCase(section.keyword, "inst")) lines += section.lines.size();
    ipl.instances.reserve(lines);
    if (all_fields) all_fields->reserve(all_fields->size() + lines);
    for (const GameSection& section : sections) {
        if (!EqualIgnoringAsciiCase(section.keyword, "inst")) continue;
        if (ipl.inst_opened_at == 0) ipl.inst_opened_at = section.opened_at;
        for (const GameLine& game_line : section.lines) {
            const FieldPlace at{place, game_line.number, found};
            // Cleared for each line, or a short line would keep the previous line's views in the
            // fields it lacks.
            fields = {};
            const std::size_t count = SplitGameFields(game_line.text, fields);
            // Stored before the count is checked, so a line with too few fields still has an entry
            // and the two lists stay in step.
            if (all_fields) all_fields->push_back({fields, count});
            // Added before anything can fail: if the first line has 10 fields, the second is still
            // instance 1, as LODs count it. The reference is good only until the next line is
            // added.
            TextInstance& instance = ipl.instances.emplace_back();
            instance.line = game_line.number;
            instance.id = fields[0];
            instance.model = count > 1 ? fields[1] : std::string_view();
            if (count < kInstanceFieldCount) {
                // Without "warning: " this is an error, and the line's numbers stay unread; extra
                // fields only warn, and the first 11 are read as usual.
                Add(at, "An instance line has 11 fields, this one has " + std::to_string(count));
                continue;
            }
            if (count > kInstanceFieldCount)
                Add(at, "warning: an instance line has 11 fields, this one has " +
                            std::to_string(count) + ": the game reads the first 11");
            ReadInstanceNumbers(at, fields, instance);
        }
    }
}

TextIpl ReadTextIplFields(std::string_view place, std::string_view name, std::string_view text,
                          std::vector<Finding>& findings, std::vector<InstanceFields>* fields) {
    TextIpl ipl;
    ipl.name = std::string(name);
    std::vector<Finding> found;
    ReadInstances(place, text, ipl, found, fields);

    // The section's size is known only at its end, so the LODs come last.
    for (const TextInstance& instance : ipl.instances)
        if (instance.read)
            if (auto problem = LodProblem(instance.numbers.lod, ipl.instances.size(), ipl.name))
                found.push_back({std::string(place), FindingAt::Line, instance.line, *problem});
    // In line order, as a modder reads the file.
    std::stable_sort(found.begin(), found.end(),
                     [](const Finding& a, const Finding& b) { return a.number < b.number; });
    findings.insert(findings.end(), std::make_move_iterator(found.begin()),
                    std::make_move_iterator(found.end()));
    return ipl;
}

}  // namespace

TextIpl ReadTextIpl(std::string_view place, std::string_view name, std::string_view text,
                    std::vector<Finding>& findings) {
    return ReadTextIplFields(place, name, text, findings, nullptr);
}

// Entries are appended to `fields`, so it must come in empty for its indexes to match the
// instances. They are views into `text`, which has to outlive them.
TextIpl ReadTextIpl(std::string_view place, std::string_view name, std::string_view text,
                    std::vector<Finding>& findings, std::vector<InstanceFields>& fields) {
    return ReadTextIplFields(place, name, text, findings, &fields);
}

std::vector<InstanceLod> ReadStreamText(std::string_view place, std::string_view text,
                                        std::vector<Finding>& findings) {
    TextIpl ipl;
    // The findings go straight to the caller without a sort, since no LOD pass adds any out of
    // line order.
    ReadInstances(place, text, ipl, findings);
    std::vector<InstanceLod> lods;
    // Unread instances are left out, so a position in this list is not an instance number; the
    // line number tells where each LOD stands.
    lods.reserve(ipl.instances.size());
    for (const TextInstance& instance : ipl.instances)
        if (instance.read) lods.push_back({instance.line, instance.numbers.lod});
    return lods;
}

}  // namespace velmora::check
