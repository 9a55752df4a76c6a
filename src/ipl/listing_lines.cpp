#include "listing_lines.h"

#include <cstring>
#include <utility>

#include "ipl/record_table.h"

namespace velmora {

namespace {

template <std::size_t n>
char* Put(char* at, const char (&text)[n]) noexcept {
    std::memcpy(at, text, n - 1);
    return at + n - 1;
}

// One field's text by its kind, chosen at compile time.
template <FieldKind kind>
char* WriteField(char* at, std::uint32_t value) noexcept {
    if constexpr (kind == FieldKind::Real) return WriteFixedSingle(at, value);
    if constexpr (kind == FieldKind::Angle) return WriteFixedAngle(at, value);
    if constexpr (kind == FieldKind::Unsigned) return WriteUnsigned(at, value);
    if constexpr (kind == FieldKind::MinusOne) {
        // All ones is "-1" in the fields that use it as "none".
        if (value == 0xFFFFFFFFu) return Put(at, "-1");
        return WriteUnsigned(at, value);
    }
    if constexpr (kind == FieldKind::Dummy) return Put(at, "dummy");
}

template <typename Record, std::size_t index>
char* WriteFieldAt(char* at, const Record& r) noexcept {
    constexpr RecordField<Record> field = FieldsOf<Record>()[index];
    if constexpr (index > 0) at = Put(at, ", ");
    if constexpr (field.kind == FieldKind::Dummy)
        return WriteField<FieldKind::Dummy>(at, 0);
    else
        return WriteField<field.kind>(at, r.*field.member);
}

// The fields joined by ", ", unrolled over the table at compile time.
template <typename Record, std::size_t... index>
char* WriteLine(char* at, const Record& r, std::index_sequence<index...>) noexcept {
    ((at = WriteFieldAt<Record, index>(at, r)), ...);
    return at;
}

}  // namespace

char* WriteInstLine(char* at, const TInstRecord& record) noexcept {
    return WriteLine(at, record, std::make_index_sequence<kInstFields.size()>());
}

char* WriteCarLine(char* at, const TCarRecord& record) noexcept {
    return WriteLine(at, record, std::make_index_sequence<kCarFields.size()>());
}

void AppendInstLine(std::string& out, const TInstRecord& record) {
    char line[kMaxRecordLineLength];
    out.append(line, static_cast<std::size_t>(WriteInstLine(line, record) - line));
}

void AppendCarLine(std::string& out, const TCarRecord& record) {
    char line[kMaxRecordLineLength];
    out.append(line, static_cast<std::size_t>(WriteCarLine(line, record) - line));
}

}  // namespace velmora
