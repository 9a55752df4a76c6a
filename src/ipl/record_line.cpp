#include "record_line.h"

#include "ipl/error.h"
#include "ipl/record_table.h"
#include "ipl/stored_real.h"

namespace velmora {

// Reals are read with "," after every "." became ",", whatever the locale.
constexpr char kReadSeparator = ',';

bool RecordLineReader::Fail(Fault fault, int field) noexcept {
    fault_ = fault;
    field_ = field;
    return false;
}

template <typename Record>
bool RecordLineReader::ReadRecord(Record& record) {
    constexpr auto& table = FieldsOf<Record>();
    const int count = fields_.size();

    // Every real field must be there; each has its "." made ",".
    for (int f = 0; f < static_cast<int>(table.size()); ++f) {
        if (!IsRealKind(table[f].kind)) continue;
        if (f >= count) return Fail(Fault::MissingField, f);
        ReplaceAll(fields_.Field(f), ".", ",", scratch_);
        fields_.Replace(f, scratch_);
    }
    Record r = record;
    for (int f = 0; f < static_cast<int>(table.size()); ++f) {
        if (!IsRealKind(table[f].kind)) continue;
        const std::optional<long double> value = ReadReal(fields_.Field(f), kReadSeparator);
        if (!value) return Fail(Fault::NotAReal, f);
        const std::optional<std::uint32_t> bits = StoredReal(table[f].kind, *value);
        if (!bits) return Fail(Fault::Overflow, f);
        r.*table[f].member = *bits;
    }
    for (int f = 0; f < static_cast<int>(table.size()); ++f) {
        if (!IsIntegerKind(table[f].kind)) continue;
        if (f >= count) return Fail(Fault::MissingField, f);
        const std::optional<std::int32_t> value = ReadInteger(fields_.Field(f));
        if (!value) return Fail(Fault::NotAnInteger, f);
        r.*table[f].member = static_cast<std::uint32_t>(*value);
    }
    record = r;
    fault_ = Fault::None;
    return true;
}

bool RecordLineReader::Read(std::string_view line, TInstRecord& record) {
    fields_.Split(line);
    return ReadRecord(record);
}

bool RecordLineReader::Read(std::string_view line, TCarRecord& record) {
    fields_.Split(line);
    return ReadRecord(record);
}

bool RecordLineReader::ReadFields(std::span<const std::string_view> fields, TInstRecord& record) {
    fields_.Assign(fields);
    return ReadRecord(record);
}

bool RecordLineReader::ReadFields(std::span<const std::string_view> fields, TCarRecord& record) {
    fields_.Assign(fields);
    return ReadRecord(record);
}

std::string RecordLineReader::FailureMessage() const {
    switch (fault_) {
        case Fault::MissingField:
            return ListIndexMessage(field_);
        case Fault::NotAReal:
            return NotARealMessage(fields_.Field(field_));
        case Fault::NotAnInteger:
            return NotAnIntegerMessage(fields_.Field(field_));
        case Fault::Overflow:
            return kFloatingPointOverflowMessage;
        case Fault::None:
            break;
    }
    return {};
}

}  // namespace velmora
