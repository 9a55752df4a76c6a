/*
 * Writes a record as one line of text by unrolling its field table at compile time. The public
 * functions pick a style and an index sequence, WriteLine goes through the indexes, and
 * WriteFieldAt takes the name from the style or passes the value to WriteField by its kind. Each
 * writer gets the position to write at and returns the end of what it wrote, which is where the
 * next one starts; the caller provides the room.
 */
#include "listing_lines.h"

#include <cstring>
#include <utility>

#include "ipl/exact_real.h"
#include "ipl/record_table.h"
#include "append_written.h"

namespace velmora {

namespace {

template <std::size_t n>
char* Put(char* at, const char (&text)[n]) noexcept {
    // `n` counts the literal's closing NUL, which is left out: ", " has n = 3 and puts 2 bytes.
    std::memcpy(at, text, n - 1);
    return at + n - 1;
}

// How the optional parts of a line are written: as the plain listing has
// them, or with the options of ListingOptions.
struct Plain {
    static constexpr bool kExact = false;
    char* Name(char* at) const noexcept { return Put(at, "dummy"); }
};
template <bool exact>
struct WithOptions {
    static constexpr bool kExact = exact;
    std::string_view model_name;
    char* Name(char* at) const noexcept {
        std::memcpy(at, model_name.data(), model_name.size());
        return at + model_name.size();
    }
};

// One field's text by its kind, chosen at compile time.
template <FieldKind kind, bool exact = false>
char* WriteField(char* at, std::uint32_t value) noexcept {
    if constexpr (kind == FieldKind::Real)
        return exact ? WriteExactSingle(at, value) : WriteFixedSingle(at, value);
    if constexpr (kind == FieldKind::Angle)
        return exact ? WriteExactAngle(at, value) : WriteFixedAngle(at, value);
    if constexpr (kind == FieldKind::Unsigned) return WriteUnsigned(at, value);
    // Only the all-ones value is special; 0xFFFFFFFE still goes through WriteUnsigned.
    if constexpr (kind == FieldKind::MinusOne) {
        // All ones is "-1" in the fields that use it as "none".
        if (value == 0xFFFFFFFFu) return Put(at, "-1");
        return WriteUnsigned(at, value);
    }
    if constexpr (kind == FieldKind::Dummy) return Put(at, "dummy");
}

template <typename Record, std::size_t index, typename Style>
char* WriteFieldAt(char* at, const Record& r, const Style& style) noexcept {
    // Must be a constant, since its kind is a template argument below.
    constexpr RecordField<Record> field = FieldsOf<Record>()[index];
    // Put before every field but the first, so the line has no separator at its end.
    if constexpr (index > 0) at = Put(at, ", ");
    // The record's own value is not read for this kind; the style alone decides the text.
    if constexpr (field.kind == FieldKind::Dummy)
        return style.Name(at);
    else
        return WriteField<field.kind, Style::kExact>(at, r.*field.member);
}

// The fields joined by ", ", unrolled over the table at compile time.
template <typename Record, typename Style, std::size_t... index>
char* WriteLine(char* at, const Record& r, const Style& style, std::index_sequence<index...>) noexcept {
    ((at = WriteFieldAt<Record, index>(at, r, style)), ...);
    // The comma fold has run in index order, each field starting where the one before it ended.
    return at;
}

}  // namespace

char* WriteInstLine(char* at, const TInstRecord& record) noexcept {
    return WriteLine(at, record, Plain{}, std::make_index_sequence<kInstFields.size()>());
}

char* WriteCarLine(char* at, const TCarRecord& record) noexcept {
    return WriteLine(at, record, Plain{}, std::make_index_sequence<kCarFields.size()>());
}

char* WriteInstLine(char* at, const TInstRecord& record, std::string_view model_name,
                    bool exact_reals) noexcept {
    constexpr auto fields = std::make_index_sequence<kInstFields.size()>();
    // Exactness is part of the style's type, so the runtime flag chooses between two unrolled
    // writers here instead of being tested at each field.
    if (exact_reals) return WriteLine(at, record, WithOptions<true>{model_name}, fields);
    return WriteLine(at, record, WithOptions<false>{model_name}, fields);
}

char* WriteCarLine(char* at, const TCarRecord& record, bool exact_reals) noexcept {
    constexpr auto fields = std::make_index_sequence<kCarFields.size()>();
    // Plain has no exact form, so WithOptions stands in with the same "dummy" text that Plain
    // would write.
    if (exact_reals) return WriteLine(at, record, WithOptions<true>{"dummy"}, fields);
    return WriteLine(at, record, Plain{}, fields);
}

void AppendInstLine(std::string& out, const TInstRecord& record) {
    // The fixed bound is enough for this overload because its name text is always "dummy"; a model
    // name would need its own length on top.
    AppendWritten<kMaxRecordLineLength>(out, [&](char* at) { return WriteInstLine(at, record); });
}

void AppendCarLine(std::string& out, const TCarRecord& record) {
    AppendWritten<kMaxRecordLineLength>(out, [&](char* at) { return WriteCarLine(at, record); });
}

}  // namespace velmora
