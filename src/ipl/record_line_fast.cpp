#include "record_line_fast.h"

#include <cstddef>
#include <cstdint>

#include "field_walker.h"
#include "ipl/extended.h"
#include "ipl/parse_real_fast.h"
#include "ipl/record_table.h"
#include "ipl/stored_real.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

// A field holds no blank and, unquoted, no comma, so replacing "." by ","
// and reading with "," is reading the field itself with "." as the separator.
// A quoted field may hold a comma; ParseRealFast then declines it, and the
// step-by-step reading below replaces as the rules do.
constexpr char kFieldSeparator = '.';

// Longer real fields leave the whole line to the steps.
constexpr std::size_t kMaxStepByStepField = 64;

// A field that the fast reader leaves (exponent form, more than 19 digits)
// is read step by step, "." made "," as the conversion does.
bool ReadRealStepByStep(std::string_view field, long double& value) noexcept {
    if (field.size() > kMaxStepByStepField) return false;
    char text[kMaxStepByStepField];
    for (std::size_t i = 0; i < field.size(); ++i) text[i] = field[i] == '.' ? ',' : field[i];
    const std::optional<long double> read = ReadReal(std::string_view(text, field.size()), ',');
    if (!read) return false;
    value = *read;
    return true;
}

template <typename Record>
bool ReadLineFast(std::string_view line, Record& record, bool& more_fields) noexcept {
    constexpr auto& table = FieldsOf<Record>();
    FieldWalker walker(line);
    RawField field;
    Record r;
    for (const RecordField<Record>& spec : table) {
        if (!walker.Next(field)) return false;
        if (spec.kind == FieldKind::Dummy) continue;  // never read
        // A quoted field without a doubled mark is its bytes as they stand.
        if (field.quoted && field.bytes.find(kFieldQuote) != std::string_view::npos) return false;
        if (IsRealKind(spec.kind)) {
            long double value;
            if (!ParseRealFast(field.bytes, kFieldSeparator, value) &&
                !ReadRealStepByStep(field.bytes, value))
                return false;
            const std::optional<std::uint32_t> bits = StoredReal(spec.kind, value);
            if (!bits) return false;
            r.*spec.member = *bits;
        } else {
            const std::optional<std::int32_t> value = ReadInteger(field.bytes);
            if (!value) return false;
            r.*spec.member = static_cast<std::uint32_t>(*value);
        }
    }
    record = r;
    more_fields = walker.Next(field);
    return true;
}

}  // namespace

bool ReadInstLineFast(std::string_view line, TInstRecord& record) noexcept {
    bool more_fields;
    return ReadLineFast(line, record, more_fields);
}

bool ReadCarLineFast(std::string_view line, TCarRecord& record) noexcept {
    bool more_fields;
    return ReadLineFast(line, record, more_fields);
}

bool ReadInstLineFast(std::string_view line, TInstRecord& record, bool& more_fields) noexcept {
    return ReadLineFast(line, record, more_fields);
}

bool ReadCarLineFast(std::string_view line, TCarRecord& record, bool& more_fields) noexcept {
    return ReadLineFast(line, record, more_fields);
}

}  // namespace velmora
