/*
 * Fills a record from the fields of one line, guided by the record's field table. Read splits a
 * line and ReadFields takes fields already split; both load fields_ and hand over to ReadRecord,
 * which goes over the table once for the separators, once for the reals and once for the integers.
 * The first failing step returns through Fail with the field's position and text, which
 * FailureMessage words on request.
 */
#include "record_line.h"

#include "ipl/error.h"
#include "ipl/record_table.h"
#include "ipl/stored_real.h"

namespace velmora {

LineRead RecordLineReader::Fail(LineRead::Fault fault, int field) const noexcept {
    // A missing field has no text to quote, so the result then carries an empty view.
    const bool present = field < fields_.size();
    return {fault, field, present ? fields_.Field(field) : std::string_view()};
}

template <typename Record>
LineRead RecordLineReader::ReadRecord(Record& record, AngleAs angle) {
    constexpr auto& table = FieldsOf<Record>();
    const int count = fields_.size();

    // Every real field must be there; each has its "." made the separator.
    for (int f = 0; f < static_cast<int>(table.size()); ++f) {
        if (!IsRealKind(table[f].kind)) continue;
        if (f >= count) return Fail(LineRead::Fault::MissingField, f);
        ReplaceAll(fields_.Field(f), ".", std::string_view(&kListingDecimalSeparator, 1), scratch_);
        fields_.Replace(f, scratch_);
    }
    // Filled in place of the caller's record, because an integer can still fail after all the
    // reals were stored.
    Record r = record;
    for (int f = 0; f < static_cast<int>(table.size()); ++f) {
        if (!IsRealKind(table[f].kind)) continue;
        const std::optional<long double> value = ReadReal(fields_.Field(f), kListingDecimalSeparator);
        if (!value) return Fail(LineRead::Fault::NotAReal, f);
        // A stored angle is taken as a plain real, which skips the division by -100: a listed -150
        // becomes 1.5, while a stored 1.5 stays 1.5.
        const FieldKind kind =
            table[f].kind == FieldKind::Angle && angle == AngleAs::Stored ? FieldKind::Real : table[f].kind;
        const std::optional<std::uint32_t> bits = StoredReal(kind, *value);
        if (!bits) return Fail(LineRead::Fault::Overflow, f);
        r.*table[f].member = *bits;
    }
    for (int f = 0; f < static_cast<int>(table.size()); ++f) {
        if (!IsIntegerKind(table[f].kind)) continue;
        // The first loop checked the real fields alone, so an integer field after the last real
        // can still be missing.
        if (f >= count) return Fail(LineRead::Fault::MissingField, f);
        const std::optional<std::int32_t> value = ReadInteger(fields_.Field(f));
        if (!value) return Fail(LineRead::Fault::NotAnInteger, f);
        // The cast keeps the bit pattern: -1 is stored as 0xFFFFFFFF.
        r.*table[f].member = static_cast<std::uint32_t>(*value);
    }
    record = r;
    return {};
}

LineRead RecordLineReader::Read(std::string_view line, TInstRecord& record) {
    fields_.Split(line);
    return ReadRecord(record);
}

LineRead RecordLineReader::Read(std::string_view line, TCarRecord& record) {
    fields_.Split(line);
    return ReadRecord(record);
}

LineRead RecordLineReader::ReadFields(std::span<const std::string_view> fields, TInstRecord& record) {
    fields_.Assign(fields);
    return ReadRecord(record);
}

LineRead RecordLineReader::ReadFields(std::span<const std::string_view> fields, TCarRecord& record,
                                      AngleAs angle) {
    fields_.Assign(fields);
    return ReadRecord(record, angle);
}

// Builds the text from a view into the reader's buffers, so call it before that reader takes
// another line.
std::string LineRead::FailureMessage() const {
    switch (fault_) {
        case Fault::MissingField:
            return ListIndexMessage(field_);
        case Fault::NotAReal:
            return NotARealMessage(text_);
        case Fault::NotAnInteger:
            return NotAnIntegerMessage(text_);
        case Fault::Overflow:
            return kFloatingPointOverflowMessage;
        case Fault::None:
            break;
    }
    return {};
}

}  // namespace velmora
