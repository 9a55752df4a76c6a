/*
 * Holds one small file in several forms: its records, its binary bytes, the listing lines and the
 * header lines. They describe the same data, so a change to a record must be carried into the
 * expected lines by hand.
 */
#pragma once

// A small file's records and the lines that show them, shared by the Open,
// Save and Converter tests.

#include <string>
#include <vector>

#include <QStringList>

#include "ipl/binary_format.h"
#include "ui_fixture.h"

namespace velmora::test {

// Seven floats as bit patterns, then three integers. The listing puts 3000 first and shows
// 0xFFFFFFFF as -1.
inline TInstRecord FirstInstance() {
    return {Bits(1.5f), Bits(2.25f), Bits(-3.0f), 0, 0, 0, Bits(1.0f), 3000, 0, 0xFFFFFFFF};
}

inline TInstRecord SecondInstance() {
    return {Bits(100.0f), Bits(-0.5f), Bits(0.125f), Bits(0.5f), Bits(0.5f), Bits(0.5f), Bits(0.5f),
            1, 13, 7};
}

inline TCarRecord OnlyCar() {
    return {Bits(100.0f), Bits(-200.5f), Bits(10.0f), Bits(0.5f), 400, 0xFFFFFFFF, 0xFFFFFFFF,
            0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF};
}

inline std::string SmallFile() { return BinaryFile({FirstInstance(), SecondInstance()}, {OnlyCar()}); }

inline const QStringList kSmallListing = {
    "inst",
    "3000, dummy, 0, 1.50000, 2.25000, -3.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1",
    "1, dummy, 13, 100.00000, -0.50000, 0.12500, 0.50000, 0.50000, 0.50000, 0.50000, 7",
    "end",
    "cars",
    "100.00000, -200.50000, 10.00000, -50.00, 400, -1, -1, 0, 0, 0, -1, -1",
    "end",
};

// The offsets follow from the sizes: 19 header values of 4 bytes make 76, and two instances of 40
// bytes each put the cars at 76 + 80 = 156.
inline const QStringList kSmallHeader = {
    "bnry",        "noii: 2",  "nou1: 0",     "nou2: 0",  "nou3: 0",     "nopc: 1",
    "nou4: 0",     "offii: 76", "unusize1: 0", "offu1: 0", "unusize2: 0", "offu2: 0",
    "unusize3: 0", "offu3: 0", "unusize4: 0", "offpc: 156", "unusize5: 0", "offu4: 0",
    "unusize6: 0",
};

// The lines as Save writes them: each followed by CR LF.
inline std::string SavedText(const QStringList& lines) {
    std::string text;
    for (const QString& line : lines) text += line.toStdString() + "\r\n";
    return text;
}

}  // namespace velmora::test
