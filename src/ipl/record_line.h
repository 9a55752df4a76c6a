#pragma once

// A record line read step by step, as the conversion's rules are written:
// the line split into fields, every "." of a real field made ",", each real
// read by ReadReal with "," and rounded to a single (an angle divided by -100
// first), each integer read by ReadInteger. The fields are those of the record
// tables. This is the reader that the one-pass reader is proven against, and
// the one that words every failure.
//
//   Read("3000, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1, -1", inst) -> true
//   Read("3000, dummy, 0, 1.5, 2, 3, 0, 0", inst)           -> false,
//       FailureMessage() "List index out of bounds (8)"
//
// Order of the steps, and so which failure a line gives: first every real
// field must be there (in field order), then the reals are read and rounded
// in field order, then the integers in field order, each missing one failing
// where it is reached.

#include <span>
#include <string>
#include <string_view>

#include "ipl/binary_format.h"
#include "ipl/text_rules.h"

namespace velmora {

class RecordLineReader {
public:
    // False when a step fails: the record is then unchanged and
    // FailureMessage() words the failure.
    bool Read(std::string_view line, TInstRecord& record);
    bool Read(std::string_view line, TCarRecord& record);

    // The same steps over fields that were split by other rules (a text IPL
    // read as the game reads it): field N of the table is fields[N].
    bool ReadFields(std::span<const std::string_view> fields, TInstRecord& record);
    bool ReadFields(std::span<const std::string_view> fields, TCarRecord& record);

    // How many fields the last line had, all of them (also those not read).
    int FieldCount() const noexcept { return fields_.size(); }

    // The last failing line's message:
    //   "List index out of bounds (N)"
    //   "'TEXT' is not a valid floating point value"   (TEXT after "." -> ",")
    //   "'TEXT' is not a valid integer value"
    //   "Floating point overflow"
    std::string FailureMessage() const;

private:
    enum class Fault { None, MissingField, NotAReal, NotAnInteger, Overflow };

    // The steps over the fields in `fields_`.
    template <typename Record>
    bool ReadRecord(Record& record);
    bool Fail(Fault fault, int field) noexcept;

    FieldList fields_;
    std::string scratch_;
    Fault fault_ = Fault::None;
    int field_ = 0;
};

}  // namespace velmora
