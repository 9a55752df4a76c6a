#pragma once

// Which field of a record line holds which member of a record, and how it is
// written and read. The listing writer, the step-by-step line reader and the
// one-pass line reader all walk these two tables; nothing else knows the
// layout of a line.
//
//   instance line: "3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70711, 0.70711, -1"
//                   ModelId dummy Interior PosX   PosY       PosZ      RotX     RotY     RotZ     RotW    Lod
//   car line:      "100.00000, -200.50000, 10.00000, -90.00, 400, -1, -1, 0, 0, 0, -1, -1"
//                   PosX       PosY        PosZ      Angle   ModelId ... Misc2

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ipl/binary_format.h"

namespace velmora {

enum class FieldKind {
    Real,      // written with 5 decimals; read as a real, rounded to a single
    Angle,     // written as the value × -100 with 2 decimals; read back divided by -100
    Unsigned,  // written as an unsigned number; read as a signed integer
    MinusOne,  // as Unsigned, but all ones is written "-1"
    Dummy,     // written "dummy" (the model name); never read
};

constexpr bool IsRealKind(FieldKind kind) noexcept {
    return kind == FieldKind::Real || kind == FieldKind::Angle;
}
constexpr bool IsIntegerKind(FieldKind kind) noexcept {
    return kind == FieldKind::Unsigned || kind == FieldKind::MinusOne;
}

// One field of a line; its position in the line is its index in the table.
template <typename Record>
struct RecordField {
    FieldKind kind;
    std::uint32_t Record::*member;  // null for the dummy field
};

// clang-format off
inline constexpr std::array<RecordField<TInstRecord>, 11> kInstFields = {{
    {FieldKind::Unsigned, &TInstRecord::ModelId},
    {FieldKind::Dummy,    nullptr},
    {FieldKind::Unsigned, &TInstRecord::Interior},
    {FieldKind::Real,     &TInstRecord::PosX},
    {FieldKind::Real,     &TInstRecord::PosY},
    {FieldKind::Real,     &TInstRecord::PosZ},
    {FieldKind::Real,     &TInstRecord::RotX},
    {FieldKind::Real,     &TInstRecord::RotY},
    {FieldKind::Real,     &TInstRecord::RotZ},
    {FieldKind::Real,     &TInstRecord::RotW},
    {FieldKind::MinusOne, &TInstRecord::Lod},
}};

inline constexpr std::array<RecordField<TCarRecord>, 12> kCarFields = {{
    {FieldKind::Real,     &TCarRecord::PosX},
    {FieldKind::Real,     &TCarRecord::PosY},
    {FieldKind::Real,     &TCarRecord::PosZ},
    {FieldKind::Angle,    &TCarRecord::Angle},
    {FieldKind::MinusOne, &TCarRecord::ModelId},
    {FieldKind::MinusOne, &TCarRecord::PrimaryColor},
    {FieldKind::MinusOne, &TCarRecord::SecondaryColor},
    {FieldKind::Unsigned, &TCarRecord::ForceSpawn},
    {FieldKind::Unsigned, &TCarRecord::Alarm},
    {FieldKind::Unsigned, &TCarRecord::DoorLock},
    {FieldKind::MinusOne, &TCarRecord::Misc1},
    {FieldKind::MinusOne, &TCarRecord::Misc2},
}};
// clang-format on

// The table of a record type, for code written once for both.
template <typename Record>
constexpr const auto& FieldsOf() noexcept {
    if constexpr (std::is_same_v<Record, TInstRecord>)
        return kInstFields;
    else
        return kCarFields;
}

}  // namespace velmora
