#pragma once

// What must hold when a listing that the program made is saved and converted
// back, and converted once more.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "ipl/binary_format.h"
#include "convert/binary_to_listing.h"
#include "ipl/error.h"
#include "ipl/record_table.h"
#include "fuzz_checks.h"
#include "convert/listing_to_binary.h"
#include "ipl/text_rules.h"

namespace velmora::fuzz {

inline std::span<const std::uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline bool IsFinite(std::uint32_t bits) { return (bits & 0x7F800000u) != 0x7F800000u; }

inline float AsFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// An integer field's text reads back when it is below 2^31, or all ones in
// a field written "-1".
inline bool IntegerComesBack(std::uint32_t value, bool minus_one_rule) {
    return value < 0x80000000u || (minus_one_rule && value == 0xFFFFFFFFu);
}

// A record's values all have texts that read back: finite reals, and
// integers that the listing writes in a form the integer rule accepts.
template <typename Record>
bool ComesBack(const Record& r) {
    for (const auto& field : FieldsOf<Record>()) {
        if (IsRealKind(field.kind) && !IsFinite(r.*field.member)) return false;
        if (IsIntegerKind(field.kind) &&
            !IntegerComesBack(r.*field.member, field.kind == FieldKind::MinusOne))
            return false;
    }
    return true;
}

// From 128 up to where the listing switches to exponent form, five decimals
// are finer than the single's spacing: the value comes back bit for bit.
inline bool MustComeBackExactly(std::uint32_t bits) {
    const float a = std::fabs(AsFloat(bits));
    return a >= 128.0f && a < 0x1p120f;
}

struct ParsedFile {
    TIplHeader header;
    std::vector<TInstRecord> insts;
    std::vector<TCarRecord> cars;
};

// A file as the converter writes it: header, then exactly the counted records.
inline ParsedFile CheckWrittenFile(const std::string& bytes) {
    Check(bytes.size() >= kHeaderSize && HasBinaryMagic(AsBytes(bytes)), "written file has a header");
    ParsedFile f;
    f.header = ReadHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4);
    Check(f.header.noii >= 0 && f.header.nopc >= 0, "written counts are not negative");
    const std::uint64_t expected = kHeaderSize + kInstRecordSize * std::uint64_t(f.header.noii) +
                                   kCarRecordSize * std::uint64_t(f.header.nopc);
    Check(bytes.size() == expected, "written size is 76 + 40 noii + 48 nopc");
    Check(f.header == MakeHeader(f.header.noii, f.header.nopc),
          "written header holds the counts, offii 76, offpc 76 + 40 noii and zeros");
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) + kHeaderSize;
    for (std::int32_t i = 0; i < f.header.noii; ++i, at += kInstRecordSize)
        f.insts.push_back(ReadInstRecord(at));
    for (std::int32_t i = 0; i < f.header.nopc; ++i, at += kCarRecordSize)
        f.cars.push_back(ReadCarRecord(at));
    return f;
}

// Integers come back unchanged, and so do positions and rotations of 128
// or more (not the angle, which is listed times -100 with two decimals).
template <typename Record>
void CheckSameIntegers(const Record& a, const Record& b) {
    for (const auto& field : FieldsOf<Record>()) {
        if (IsIntegerKind(field.kind))
            Check(a.*field.member == b.*field.member, "integers come back unchanged");
        if (field.kind == FieldKind::Real && MustComeBackExactly(a.*field.member))
            Check(a.*field.member == b.*field.member, "a real of 128 or more comes back unchanged");
    }
}

// `listing` is what BinaryToListing made of a file holding `insts` and
// `cars`. Saved and converted back it must give a file whose counts are its
// records, or fail exactly when a value has no text that reads back; a
// second round must give the same bytes again.
inline void CheckListingComesBack(const Lines& listing, const std::vector<TInstRecord>& insts,
                                  const std::vector<TCarRecord>& cars) {
    const Lines reread = SplitLines(JoinLines(listing));
    Check(reread == listing, "a saved listing reads back as the same lines");

    bool comes_back = true;
    for (const auto& r : insts) comes_back = comes_back && ComesBack(r);
    for (const auto& r : cars) comes_back = comes_back && ComesBack(r);

    std::string first;
    try {
        first = ListingToBinary(reread);
    } catch (const Error& e) {
        Check(!comes_back, "a listing of representable values converts back", e.what());
        Check(e.kind() == ErrorKind::Failure && IsParseMessage(e.what()),
              "a listing fails to convert back only on a number text", e.what());
        return;
    }
    Check(comes_back, "a value without a text that reads back fails the conversion");
    const ParsedFile back = CheckWrittenFile(first);
    Check(back.insts.size() == insts.size() && back.cars.size() == cars.size(),
          "converted back, the counts equal the listed records");
    for (std::size_t i = 0; i < insts.size(); ++i) CheckSameIntegers(insts[i], back.insts[i]);
    for (std::size_t i = 0; i < cars.size(); ++i) CheckSameIntegers(cars[i], back.cars[i]);

    // Second round: the file's own listing converts back to the same bytes.
    Lines header_lines, listing2;
    Check(BinaryToListing(AsBytes(first), header_lines, listing2) == BinaryVerdict::Accepted,
          "a converted file is accepted");
    std::string second;
    try {
        second = ListingToBinary(SplitLines(JoinLines(listing2)));
    } catch (const Error& e) {
        Fail("the listing of a converted file converts back", e.what());
    }
    Check(second == first, "a second round gives the same bytes");
}

}  // namespace velmora::fuzz
