#include "game/ide_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "check/text_ipl.h"
#include "game/messages.h"
#include "ipl/game_text.h"
#include "ipl/scan_number.h"

namespace velmora::game {

namespace {

using check::FieldPlace;
using check::ReadGameInteger;
using check::ReadGameReal;

// Every section an IDE file may hold; only some define models, the others
// are named so that their lines are skipped up to their "end".
constexpr std::string_view kIdeSections[] = {"objs", "tobj", "anim", "weap", "hier", "cars",
                                             "peds", "path", "2dfx", "txdp", "tanm"};

enum class Form { Objs, Tobj, Anim, Other, None };

struct SectionRule {
    std::string_view keyword;
    std::string_view line_name;  // "an objs line"
    Form form;
    std::size_t fields;       // the fewest a line needs
    std::string_view needed;  // what they are, for the message
};

constexpr SectionRule kDefiningSections[] = {
    {"objs", "an objs line", Form::Objs, 5, "ID, model, TXD, draw distance, flags"},
    {"tobj", "a tobj line", Form::Tobj, 7, "ID, model, TXD, draw distance, flags, time on, time off"},
    {"anim", "an anim line", Form::Anim, 6, "ID, model, TXD, animation, draw distance, flags"},
    {"weap", "a weap line", Form::Other, 2, "ID, model"},
    {"hier", "a hier line", Form::Other, 2, "ID, model"},
    {"cars", "a cars line", Form::Other, 2, "ID, model"},
    {"peds", "a peds line", Form::Other, 2, "ID, model"},
};

const SectionRule* DefiningRule(std::string_view keyword) {
    for (const SectionRule& rule : kDefiningSections)
        if (EqualIgnoringAsciiCase(keyword, rule.keyword)) return &rule;
    return nullptr;
}

// The most fields any form reads: tobj with three draw distances.
constexpr std::size_t kMostFields = 10;
using Fields = std::array<std::string_view, kMostFields>;

void Add(const FieldPlace& at, std::string message) {
    at.findings.push_back({std::string(at.place), check::FindingAt::Line, at.line,
                           std::move(message)});
}

// The older form's numbers from field 3: a mesh count, the draw distances
// and the flags, then `after` more integers (tobj's times).
void ReadMeshCountForm(const FieldPlace& at, const Fields& fields, std::size_t count,
                       std::size_t after) {
    // Up to three draw distances; what lies beyond is not read.
    const std::size_t used = std::min(count, 4 + 3 + 1 + after);
    ReadGameInteger(at, "mesh count", fields[3]);
    for (std::size_t f = 4; f + 1 + after < used; ++f) ReadGameReal(at, "draw distance", fields[f]);
    ReadGameInteger(at, "flags", fields[used - 1 - after]);
    if (after == 2) {
        ReadGameInteger(at, "time on", fields[used - 2]);
        ReadGameInteger(at, "time off", fields[used - 1]);
    }
}

// The San Andreas form: draw distance and flags in fields 3 and 4. The game
// reads it so unless the draw distance is below 4; then it reads the line
// in the older form, and an objs line of five fields gets its draw
// distance from the flags.
void ReadFiveFieldForm(const FieldPlace& at, const Fields& fields, bool objs) {
    const std::optional<float> distance = ReadGameReal(at, "draw distance", fields[3]);
    ReadGameInteger(at, "flags", fields[4]);
    if (!objs || !distance || !(*distance < 4)) return;
    const Scanned<float> taken = ScanReal(fields[4]);
    Add(at, "warning: draw distance " + std::string(fields[3]) +
                " is below 4, so the game reads this line in the older form with a mesh count "
                "and takes " +
                (taken.read ? "'" + std::string(fields[4]) + "' as its draw distance"
                            : "no number as its draw distance"));
}

void ReadNumbers(const FieldPlace& at, Form form, const Fields& fields, std::size_t count) {
    switch (form) {
        case Form::Objs:
            if (count == 5)
                ReadFiveFieldForm(at, fields, true);
            else
                ReadMeshCountForm(at, fields, count, 0);
            return;
        case Form::Tobj:
            if (count == 7) {
                ReadFiveFieldForm(at, fields, false);
                ReadGameInteger(at, "time on", fields[5]);
                ReadGameInteger(at, "time off", fields[6]);
            } else {
                ReadMeshCountForm(at, fields, count, 2);
            }
            return;
        case Form::Anim:
            ReadGameReal(at, "draw distance", fields[4]);
            ReadGameInteger(at, "flags", fields[5]);
            return;
        case Form::Other:
        case Form::None:
            return;
    }
}

}  // namespace

void ReadIdeFile(std::string_view place, std::string_view text, const Limits& limits,
                 std::vector<IdeModel>& models, std::vector<check::Finding>& findings) {
    const std::int64_t id_limit = limits.Get(LimitId::ModelIds);
    Fields fields;
    for (const GameSection& section : ReadGameSections(text, kIdeSections)) {
        const SectionRule* rule = DefiningRule(section.keyword);
        if (section.closed_at == 0)
            findings.push_back({std::string(place), check::FindingAt::Line, section.opened_at,
                                "warning: the " + std::string(section.keyword) +
                                    " section that starts here has no \"end\": the game reads "
                                    "it to the end of the file"});
        if (!rule) continue;
        for (const GameLine& line : section.lines) {
            const FieldPlace at{place, line.number, findings};
            fields = {};
            const std::size_t count = SplitGameFields(line.text, fields);
            if (count < rule->fields)
                Add(at, std::string(rule->line_name) + " needs " + std::to_string(rule->fields) +
                            " fields (" + std::string(rule->needed) + "), this one has " +
                            std::to_string(count) + ": the game leaves the missing ones unset");
            if (count == 0) continue;
            const std::optional<std::int32_t> id = ReadGameInteger(at, "ID", fields[0]);
            if (count >= rule->fields) ReadNumbers(at, rule->form, fields, count);
            if (!id || count < 2) continue;
            if (*id < 0 || *id >= id_limit) {
                Add(at, ModelOutsideMessage(*id, id_limit) +
                            ": the game writes its definition past the end of its model table");
                continue;
            }
            models.push_back({*id, fields[1], line.number});
        }
    }
}

}  // namespace velmora::game
