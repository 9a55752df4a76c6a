#include "text_ipl.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <optional>

#include "check/lod_rule.h"
#include "ipl/error.h"
#include "ipl/game_text.h"
#include "ipl/text_rules.h"

namespace velmora::check {

namespace {

enum class FieldKind { Integer, Name, Real };

struct FieldRule {
    const char* name;
    FieldKind kind;
};

// An instance line's fields, in order.
constexpr std::array<FieldRule, 11> kInstanceFields = {{
    {"ID", FieldKind::Integer},
    {"model name", FieldKind::Name},
    {"interior", FieldKind::Integer},
    {"position x", FieldKind::Real},
    {"position y", FieldKind::Real},
    {"position z", FieldKind::Real},
    {"rotation x", FieldKind::Real},
    {"rotation y", FieldKind::Real},
    {"rotation z", FieldKind::Real},
    {"rotation w", FieldKind::Real},
    {"LOD", FieldKind::Integer},
}};
constexpr std::size_t kLodField = 10;

// Up to 11 fields, and how many the line has in all.
struct InstanceFields {
    std::array<std::string_view, kInstanceFields.size()> fields;
    std::size_t count = 0;
};

InstanceFields SplitInstanceFields(std::string_view line) {
    InstanceFields result;
    result.count = SplitGameFields(line, result.fields);
    return result;
}

// A decimal integer as the game writes them: an optional sign and digits.
std::optional<std::int32_t> ReadDecimal(std::string_view text) {
    std::string_view digits = text;
    // from_chars takes a "-" but not a "+".
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '-') return {};
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return {};
    return value;
}

// Why the field cannot be read, or nothing.
std::optional<std::string> FieldProblem(const FieldRule& rule, std::string_view text) {
    switch (rule.kind) {
        case FieldKind::Name:
            return {};
        case FieldKind::Integer:
            if (ReadDecimal(text)) return {};
            return std::string(rule.name) + ": '" + std::string(text) +
                   "' is not a valid integer value";
        case FieldKind::Real:
            try {
                ParseReal(text, '.');
                return {};
            } catch (const Error& e) {
                return std::string(rule.name) + ": " + e.what();
            }
    }
    return {};
}

bool ByLine(const Finding& a, const Finding& b) { return a.number < b.number; }

// Every instance line of the inst sections into `ipl`, the problems of
// lines that cannot be read into `found`, and the LODs of the others.
void ReadInstances(std::string_view place, std::string_view text, TextIpl& ipl,
                   std::vector<Finding>& found, std::vector<InstanceLod>& lods) {

    for (const GameSection& section : ReadGameSections(text, kTextIplSectionKeywords)) {
        if (!EqualIgnoringAsciiCase(section.keyword, "inst")) continue;
        for (const GameLine& game_line : section.lines) {
            const std::int64_t line_number = game_line.number;
            const InstanceFields fields = SplitInstanceFields(game_line.text);
            ipl.instances.push_back({line_number, std::string(fields.fields[0]),
                                     std::string(fields.count > 1 ? fields.fields[1] : "")});
            if (fields.count != kInstanceFields.size()) {
                found.push_back({std::string(place), FindingAt::Line, line_number,
                                 "An instance line has 11 fields, this one has " +
                                     std::to_string(fields.count)});
                continue;
            }
            std::optional<std::string> problem;
            for (std::size_t f = 0; f < kInstanceFields.size() && !problem; ++f)
                problem = FieldProblem(kInstanceFields[f], fields.fields[f]);
            if (problem) {
                found.push_back({std::string(place), FindingAt::Line, line_number, *problem});
                continue;
            }
            lods.push_back({line_number, *ReadDecimal(fields.fields[kLodField])});
        }
    }
}

}  // namespace

TextIpl ReadTextIpl(std::string_view place, std::string_view name, std::string_view text,
                    std::vector<Finding>& findings) {
    TextIpl ipl;
    ipl.name = std::string(name);
    std::vector<Finding> found;
    // The section's size is known only at its end, so the LODs wait.
    std::vector<InstanceLod> lods;
    ReadInstances(place, text, ipl, found, lods);

    for (const InstanceLod& pending : lods)
        if (auto problem = LodProblem(pending.lod, ipl.instances.size(), ipl.name))
            found.push_back({std::string(place), FindingAt::Line, pending.number, *problem});
    // In line order, as a modder reads the file.
    std::stable_sort(found.begin(), found.end(), ByLine);
    findings.insert(findings.end(), std::make_move_iterator(found.begin()),
                    std::make_move_iterator(found.end()));
    return ipl;
}

std::vector<InstanceLod> ReadStreamText(std::string_view place, std::string_view text,
                                        std::vector<Finding>& findings) {
    TextIpl ipl;
    std::vector<InstanceLod> lods;
    ReadInstances(place, text, ipl, findings, lods);
    return lods;
}

}  // namespace velmora::check
