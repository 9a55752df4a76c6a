#include "record_line_fast.h"

#include <cstddef>
#include <cstdint>

#include "field_walker.h"
#include "ipl/extended.h"
#include "ipl/parse_integer_fast.h"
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

// The usual field, plain digits, read where it stands in one pass and
// stored as its kind stores it; the walker then stands after it. False, with
// the walker unmoved, for any other field: the field is then found first and
// read as below. Reading the field found is reading it in place, since a
// plain field ends at the first blank or comma. (The value stays in the x87
// unit from reading to storing: passing an extended real through memory
// costs more than the division.)
bool ReadPlainReal(FieldWalker& walker, FieldKind kind, std::uint32_t& stored) noexcept {
    const char* const begin = walker.PlainFieldBegin();
    if (begin == nullptr) return false;
    long double value;
    const char* const after = ParseRealFastPrefix(begin, walker.LineEnd(), kFieldSeparator, value);
    if (after == nullptr) return false;
    const std::optional<std::uint32_t> bits = StoredReal(kind, value);
    if (!bits || !walker.EndPlainFieldAt(after)) return false;
    stored = *bits;
    return true;
}

bool ReadPlainInteger(FieldWalker& walker, std::int32_t& value) noexcept {
    const char* const begin = walker.PlainFieldBegin();
    if (begin == nullptr) return false;
    std::int32_t read;
    const char* const after = ReadIntegerFastPrefix(begin, walker.LineEnd(), read);
    if (after == nullptr || !walker.EndPlainFieldAt(after)) return false;
    value = read;
    return true;
}

// The field where the walker stands, found whole; false when it is missing
// or is a quoted field with a doubled mark inside (its bytes are then not
// what the field holds).
bool NextField(FieldWalker& walker, std::string_view& bytes) noexcept {
    RawField field;
    if (!walker.Next(field)) return false;
    // A quoted field without a doubled mark is its bytes as they stand.
    if (field.quoted && field.bytes.find(kFieldQuote) != std::string_view::npos) return false;
    bytes = field.bytes;
    return true;
}

template <typename Record>
bool ReadLineFast(std::string_view line, Record& record, bool& more_fields) noexcept {
    constexpr auto& table = FieldsOf<Record>();
    FieldWalker walker(line);
    Record r;
    for (const RecordField<Record>& spec : table) {
        std::string_view bytes;
        if (spec.kind == FieldKind::Dummy) {
            RawField never_read;
            if (!walker.Next(never_read)) return false;
        } else if (IsRealKind(spec.kind)) {
            std::uint32_t stored;
            if (!ReadPlainReal(walker, spec.kind, stored)) {
                long double value;
                if (!NextField(walker, bytes)) return false;
                if (!ParseRealFast(bytes, kFieldSeparator, value) &&
                    !ReadRealStepByStep(bytes, value))
                    return false;
                const std::optional<std::uint32_t> bits = StoredReal(spec.kind, value);
                if (!bits) return false;
                stored = *bits;
            }
            r.*spec.member = stored;
        } else {
            std::int32_t value;
            if (!ReadPlainInteger(walker, value)) {
                if (!NextField(walker, bytes)) return false;
                const std::optional<std::int32_t> read = ReadInteger(bytes);
                if (!read) return false;
                value = *read;
            }
            r.*spec.member = static_cast<std::uint32_t>(value);
        }
    }
    record = r;
    RawField beyond;
    more_fields = walker.Next(beyond);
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
