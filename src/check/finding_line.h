#pragma once

// A finding of either check as the line both programs show: the companion
// prints it, the desktop program's findings window lists it.
//
//   {"lae2_stream3.ipl", Record, 12, "LOD 812 is past ..."} -> "lae2_stream3.ipl: record 12: LOD 812 is past ..."
//   {"lae2.ipl", Line, 7, "..."}                           -> "lae2.ipl: line 7: ..."
//   {"gta3.img/x.ipl", File, 0, "..."}                     -> "gta3.img/x.ipl: ..."

#include <string>

#include "check/finding.h"

namespace velmora::check {

inline std::string FindingLine(const Finding& finding) {
    switch (finding.at) {
        case FindingAt::Record:
            return finding.place + ": record " + std::to_string(finding.number) + ": " + finding.message;
        case FindingAt::Line:
            return finding.place + ": line " + std::to_string(finding.number) + ": " + finding.message;
        case FindingAt::File:
            break;
    }
    return finding.place + ": " + finding.message;
}

}  // namespace velmora::check
