#pragma once

// A record line read step by step, as the conversion's rules are written:
// the line split into fields, every "." of a real field made ",", each real
// read by ReadReal with "," and rounded to a single (an angle divided by -100
// first), each integer read by ReadInteger. The fields are those of the record
// tables. This is the reader that the one-pass reader is proven against, and
// the one that words every failure.
//
//   Read("3000, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1, -1", inst) -> read
//   Read("3000, dummy, 0, 1.5, 2, 3, 0, 0", inst)           -> not read,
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

// What reading a line gave: read, or the first step that failed.
class LineRead {
public:
    enum class Fault { None, MissingField, NotAReal, NotAnInteger, Overflow };

    LineRead() = default;
    LineRead(Fault fault, int field, std::string_view text) noexcept
        : fault_(fault), field_(field), text_(text) {}

    explicit operator bool() const noexcept { return fault_ == Fault::None; }
    Fault fault() const noexcept { return fault_; }
    int field() const noexcept { return field_; }  // the failing field's position
    // The failing field counted from 1, where the message quotes its text or
    // its value overflowed; 0 for a missing field, which the message names.
    int QuotedField() const noexcept {
        return fault_ == Fault::None || fault_ == Fault::MissingField ? 0 : field_ + 1;
    }

    // The failure as the conversion reports it ("" when read):
    //   "List index out of bounds (N)"
    //   "'TEXT' is not a valid floating point value"   (TEXT after "." -> ",")
    //   "'TEXT' is not a valid integer value"
    //   "Floating point overflow"
    std::string FailureMessage() const;

private:
    Fault fault_ = Fault::None;
    int field_ = 0;
    std::string_view text_;  // the failing field's text, in the reader's buffers
};

class RecordLineReader {
public:
    // On a failing step the record is unchanged. The result's text lives in
    // this reader until its next line. Throws nothing but std::bad_alloc,
    // when the buffers cannot grow.
    LineRead Read(std::string_view line, TInstRecord& record);
    LineRead Read(std::string_view line, TCarRecord& record);

    // The same steps over fields that were split by other rules (a text IPL
    // read as the game reads it): field N of the table is fields[N]. The
    // game's own text IPLs hold a car's angle as the binary stores it (in
    // radians), not as the listing writes it: AngleAs::Stored reads it so.
    enum class AngleAs { Listed, Stored };
    LineRead ReadFields(std::span<const std::string_view> fields, TInstRecord& record);
    LineRead ReadFields(std::span<const std::string_view> fields, TCarRecord& record,
                        AngleAs angle = AngleAs::Listed);

    // How many fields the last line had, all of them (also those not read).
    int FieldCount() const noexcept { return fields_.size(); }

private:
    // The steps over the fields in `fields_`.
    template <typename Record>
    LineRead ReadRecord(Record& record, AngleAs angle = AngleAs::Listed);
    LineRead Fail(LineRead::Fault fault, int field) const noexcept;

    FieldList fields_;
    std::string scratch_;
};

}  // namespace velmora
