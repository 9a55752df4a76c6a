#include "record_line_fast.h"

#include <cstddef>
#include <cstdint>

#include "field_walker.h"
#include "ipl/extended.h"
#include "ipl/read_integer_fast.h"
#include "ipl/read_real_fast.h"
#include "ipl/record_table.h"
#include "ipl/stored_real.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

// A plain field holds no blank and no comma, so reading it with "." as the
// separator is reading it with "." replaced by ",", as the rules do.
constexpr char kPlainFieldSeparator = '.';

// The usual field, plain digits, read where it stands in one pass and
// stored as its kind stores it; the walker then stands after it. False, with
// the walker unmoved, for any other field: the field is then found first and
// read as below. Reading the field found is reading it in place, since a
// plain field ends at the first blank or comma. (The value stays in the x87
// unit from reading to storing: passing an extended real through memory
// costs more than the division. The stored bits go straight into `stored`:
// an optional assembled in memory from the bits and its flag, then read as
// one word, stalls the processor on every field.)
bool ReadPlainReal(FieldWalker& walker, FieldKind kind, std::uint32_t& stored) noexcept {
    const char* const begin = walker.PlainFieldBegin();
    if (begin == nullptr) return false;
    const PrefixRead<long double> read = ReadRealFastPrefix(begin, walker.LineEnd(), kPlainFieldSeparator);
    if (read.end == nullptr) return false;
    const std::optional<std::uint32_t> bits = StoredReal(kind, read.value);
    if (!bits || !walker.EndPlainFieldAt(read.end)) return false;
    stored = *bits;
    return true;
}

bool ReadPlainInteger(FieldWalker& walker, std::uint32_t& stored) noexcept {
    const char* const begin = walker.PlainFieldBegin();
    if (begin == nullptr) return false;
    const PrefixRead<std::int32_t> read = ReadIntegerFastPrefix(begin, walker.LineEnd());
    if (read.end == nullptr || !walker.EndPlainFieldAt(read.end)) return false;
    stored = static_cast<std::uint32_t>(read.value);
    return true;
}

// The field where the walker stands, found whole; nothing when it is missing
// or is a quoted field with a doubled mark inside (its bytes are then not
// what the field holds).
std::optional<std::string_view> NextField(FieldWalker& walker) noexcept {
    RawField field;
    if (!walker.Next(field)) return std::nullopt;
    // A quoted field without a doubled mark is its bytes as they stand.
    if (field.quoted && field.bytes.find(kFieldQuote) != std::string_view::npos) return std::nullopt;
    return field.bytes;
}

// A real field found whole, read and stored as its kind stores it.
std::optional<std::uint32_t> ReadRealField(FieldWalker& walker, FieldKind kind) noexcept {
    const std::optional<std::string_view> bytes = NextField(walker);
    if (!bytes) return std::nullopt;
    const std::optional<long double> value = ReadRealFieldQuickly(*bytes);
    if (!value) return std::nullopt;
    return StoredReal(kind, *value);
}

std::optional<std::int32_t> ReadIntegerField(FieldWalker& walker) noexcept {
    const std::optional<std::string_view> bytes = NextField(walker);
    if (!bytes) return std::nullopt;
    return ReadInteger(*bytes);
}

template <typename Record>
std::optional<FastLine<Record>> ReadLineFast(std::string_view line) noexcept {
    FieldWalker walker(line);
    FastLine<Record> read;
    for (const RecordField<Record>& spec : FieldsOf<Record>()) {
        if (spec.kind == FieldKind::Dummy) {
            RawField never_read;
            if (!walker.Next(never_read)) return std::nullopt;
        } else if (IsRealKind(spec.kind)) {
            if (ReadPlainReal(walker, spec.kind, read.record.*spec.member)) continue;
            const std::optional<std::uint32_t> stored = ReadRealField(walker, spec.kind);
            if (!stored) return std::nullopt;
            read.record.*spec.member = *stored;
        } else {
            if (ReadPlainInteger(walker, read.record.*spec.member)) continue;
            const std::optional<std::int32_t> value = ReadIntegerField(walker);
            if (!value) return std::nullopt;
            read.record.*spec.member = static_cast<std::uint32_t>(*value);
        }
    }
    RawField beyond;
    read.more_fields = walker.Next(beyond);
    return read;
}

}  // namespace

std::optional<FastLine<TInstRecord>> ReadInstLineFast(std::string_view line) noexcept {
    return ReadLineFast<TInstRecord>(line);
}

std::optional<FastLine<TCarRecord>> ReadCarLineFast(std::string_view line) noexcept {
    return ReadLineFast<TCarRecord>(line);
}

}  // namespace velmora
