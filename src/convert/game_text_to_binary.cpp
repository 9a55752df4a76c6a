#include "game_text_to_binary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "convert/listing_to_binary.h"
#include "ipl/binary_format.h"
#include "ipl/bytes.h"
#include "ipl/out_of_memory.h"
#include "ipl/error.h"
#include "ipl/game_text.h"
#include "ipl/record_line.h"
#include "ipl/record_table.h"

namespace velmora {

namespace {

// Only the fields a record reads are kept; the count says whether there
// were more.
template <typename Record>
Record ConvertGameLine(const GameLine& line, RecordLineReader& steps, const ExtraFieldsNote& note) {
    constexpr std::size_t read = FieldsOf<Record>().size();
    std::array<std::string_view, read> fields;
    const std::size_t count = SplitGameFields(line.text, fields);
    const std::span<const std::string_view> kept(fields.data(), std::min(count, read));
    Record record{};
    LineRead stepped;
    // The game reads a car's angle into the very member a binary record
    // fills: it stands in the text as stored, in radians.
    if constexpr (std::is_same_v<Record, TCarRecord>)
        stepped = steps.ReadFields(kept, record, RecordLineReader::AngleAs::Stored);
    else
        stepped = steps.ReadFields(kept, record);
    if (!stepped) throw Error(stepped.FailureMessage(), line.number, stepped.QuotedField());
    if (count > read && note) note({line.number, count, read});
    return record;
}

std::int32_t RecordCount(std::size_t lines) {
    // The header's counts are 32-bit.
    if (lines > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error(kOutOfMemoryMessage);
    return static_cast<std::int32_t>(lines);
}

}  // namespace

std::string GameTextToBinary(std::string_view text, const ExtraFieldsNote& note,
                             const std::function<void()>& no_sections) {
    // A binary IPL read as text would give an empty file: the user named the
    // wrong file, and it is said so (ErrorKind::NoSections) rather than
    // converted into nothing.
    if (HasBinaryMagic(AsBytes(text))) throw Error(kNoSectionsMessage, ErrorKind::NoSections);
    const std::vector<GameSection> sections = ReadGameSections(text, kTextIplSectionKeywords);
    std::vector<const GameSection*> insts;
    std::vector<const GameSection*> cars;
    std::size_t inst_lines = 0;
    std::size_t car_lines = 0;
    for (const GameSection& section : sections) {
        if (EqualIgnoringAsciiCase(section.keyword, "inst")) {
            insts.push_back(&section);
            inst_lines += section.lines.size();
        } else if (EqualIgnoringAsciiCase(section.keyword, "cars")) {
            cars.push_back(&section);
            car_lines += section.lines.size();
        }
    }
    // The game loads such a file (an empty one, an interior's "enex" alone,
    // the occlusion files) as holding nothing, and so does this.
    if (insts.empty() && cars.empty() && no_sections) no_sections();

    return OutOfMemoryAsError([&] {
        std::string image;
        const TIplHeader header = MakeHeader(RecordCount(inst_lines), RecordCount(car_lines));
        image.reserve(kHeaderSize + kInstRecordSize * inst_lines + kCarRecordSize * car_lines);
        AppendHeader(image, header);
        RecordLineReader steps;
        for (const GameSection* section : insts)
            for (const GameLine& line : section->lines)
                AppendInstRecord(image, ConvertGameLine<TInstRecord>(line, steps, note));
        for (const GameSection* section : cars)
            for (const GameLine& line : section->lines)
                AppendCarRecord(image, ConvertGameLine<TCarRecord>(line, steps, note));
        return image;
    });
}

}  // namespace velmora
