#include "listing_lines.h"

#include <cstring>
#include <utility>

#include "ipl/record_table.h"

namespace velmora {

bool IsSignallingNaN(std::uint32_t bits) noexcept {
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    return magnitude > 0x7F800000u && magnitude < 0x7FC00000u;
}

namespace {

template <std::size_t n>
char* Put(char* at, const char (&text)[n]) noexcept {
    std::memcpy(at, text, n - 1);
    return at + n - 1;
}

template <typename Record>
char* WriteField(char* at, const RecordField<Record>& field, const Record& r) noexcept {
    switch (field.kind) {
        case FieldKind::Real:
            return WriteFixedSingle(at, r.*field.member);
        case FieldKind::Angle:
            return WriteFixedAngle(at, r.*field.member);
        case FieldKind::Unsigned:
            return WriteUnsigned(at, r.*field.member);
        case FieldKind::MinusOne:
            // All ones is "-1" in the fields that use it as "none".
            if (r.*field.member == 0xFFFFFFFFu) return Put(at, "-1");
            return WriteUnsigned(at, r.*field.member);
        case FieldKind::Dummy:
            return Put(at, "dummy");
    }
    return at;
}

// The fields joined by ", ", unrolled over the table at compile time.
template <typename Record, std::size_t... index>
char* WriteLine(char* at, const Record& r, std::index_sequence<index...>) noexcept {
    constexpr auto& table = FieldsOf<Record>();
    ((at = (index == 0 ? at : Put(at, ", ")), at = WriteField(at, table[index], r)), ...);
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
