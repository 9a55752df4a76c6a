// The x87 guard under control words that a DLL or a host process might have
// set. Runs wherever the number rules run: Linux x86-64 has the same unit.

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ipl/number_format.h"
#include "ipl/text_rules.h"
#include "ipl/x87_control.h"
#include "support/row_name.h"

namespace velmora {
namespace {

constexpr std::uint16_t kStartUpWord = 0x037F;  // 64-bit, to nearest, all masked

std::uint16_t X87StatusWord() {
    std::uint16_t status = 0;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    return status;
}

void ClearX87Flags() { __asm__ volatile("fnclex" : : : "memory"); }

// Texts and values whose conversion some setting of the unit changes: each
// row below changes at least one of them.
std::string Conversions() {
    std::string out;
    for (const char* text : {"0,1", "1234,56789", "0,3333333333333333333333", "16777217",
                             "3,4028235677973366E38", "1,00000005960464477539062"}) {
        const float single = static_cast<float>(ParseReal(text, ','));
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        out += std::to_string(bits) + " ";
    }
    return out + FormatFixed(1.0L / 3, 4, 18) + " " + FormatFixed(2.5L, 4, 0) + " " +
           FormatFixed(0.015625L, 4, 5);
}

struct ChangedWord {
    const char* name;
    std::uint16_t control_word;
};

// CTest names the cases by this, not by the struct's bytes.
void PrintTo(const ChangedWord& row, std::ostream* out) { *out << row.name; }

// clang-format off
const ChangedWord kChangedWords[] = {
    {"Precision53Bits",          0x027F},  // what MSVC's runtime sets
    {"Precision24Bits",          0x007F},  // old Direct3D
    {"RoundUp",                  0x0B7F},
    {"RoundDown",                0x077F},
    {"RoundTowardZero",          0x0F7F},
    {"InexactUnmasked53Bits",    0x025F},  // would trap on nearly every operation
};
// clang-format on

class X87Guard : public ::testing::TestWithParam<ChangedWord> {
protected:
    void TearDown() override {
        ClearX87Flags();
        WriteX87ControlWord(kStartUpWord);
    }
};

TEST_P(X87Guard, ConvertsAsAtStartUpAndGivesTheWordBack) {
    const std::uint16_t changed = GetParam().control_word;
    const std::string expected = Conversions();

    if (changed & 0x20) {  // masked inexact: the unguarded run shows the word matters
        ClearX87Flags();
        WriteX87ControlWord(changed);
        const std::string unguarded = Conversions();
        WriteX87ControlWord(kStartUpWord);
        ASSERT_NE(unguarded, expected) << "this setting changes none of the conversions";
    }

    ClearX87Flags();
    WriteX87ControlWord(changed);
    std::string guarded;
    bool was_changed = false;
    {
        ExtendedPrecisionScope extended;
        was_changed = extended.changed();
        guarded = Conversions();
    }
    // Read before any other operation: an unmasked flag left set would trap.
    const std::uint16_t word_after = ReadX87ControlWord();
    const std::uint16_t flags_after = X87StatusWord() & 0x3F;
    WriteX87ControlWord(kStartUpWord);

    EXPECT_TRUE(was_changed);
    EXPECT_EQ(guarded, expected);
    EXPECT_EQ(word_after, changed);
    EXPECT_EQ(flags_after, 0) << "the conversion's flags leaked out of the scope";
}

INSTANTIATE_TEST_SUITE_P(ChangedWords, X87Guard, ::testing::ValuesIn(kChangedWords),
                         velmora::testing::RowName());

TEST(X87GuardAtStartUp, LeavesTheRulesStateAlone) {
    // Bit 12 (infinity control) means nothing to the unit since the 387.
    for (const std::uint16_t word : {kStartUpWord, std::uint16_t{0x137F}}) {
        SCOPED_TRACE(word);
        WriteX87ControlWord(word);
        bool was_changed = true;
        {
            ExtendedPrecisionScope extended;
            was_changed = extended.changed();
        }
        const std::uint16_t word_after = ReadX87ControlWord();
        WriteX87ControlWord(kStartUpWord);
        EXPECT_FALSE(was_changed);
        EXPECT_EQ(word_after, word);
    }
}

TEST(X87GuardAtStartUp, TheProgramStartsInTheRulesState) {
    // What Linux and MinGW-w64's start-up code leave; a change here would
    // mean every conversion pays for the guard.
    EXPECT_TRUE(IsRuleControlWord(ReadX87ControlWord()));
}

}  // namespace
}  // namespace velmora
