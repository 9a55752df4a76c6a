#pragma once

// A finding of either check as the line the companion prints.
//
//   {"lae2_stream3.ipl", Record, 12, "LOD 812 is past ..."} -> "lae2_stream3.ipl: record 12: LOD 812 is past ..."
//   {"lae2.ipl", Line, 7, "..."}                           -> "lae2.ipl: line 7: ..."
//   {"gta3.img/x.ipl", File, 0, "..."}                     -> "gta3.img/x.ipl: ..."

#include <string>

#include "check/finding.h"

namespace velmora::cli {

inline std::string FindingLine(const check::Finding& finding) {
    switch (finding.at) {
        case check::FindingAt::Record:
            return finding.place + ": record " + std::to_string(finding.number) + ": " + finding.message;
        case check::FindingAt::Line:
            return finding.place + ": line " + std::to_string(finding.number) + ": " + finding.message;
        case check::FindingAt::File:
            break;
    }
    return finding.place + ": " + finding.message;
}

}  // namespace velmora::cli
