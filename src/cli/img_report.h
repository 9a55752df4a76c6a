#pragma once

// How the img subcommands name what failed, and where their files lie.

#include <cstdio>
#include <exception>
#include <string>

#include "img/directory.h"
#include "io/failure_message.h"
#include "io/utf8_path.h"
#include "ipl/error.h"

namespace velmora::cli {

// "ARCHIVE/NAME", with the name's control characters made visible.
inline std::string EntryPlace(const std::string& archive, const std::string& name) {
    return archive + "/" + img::PrintableName(name);
}

// "PLACE: message" for the failure being handled or given; "PLACE: line N:
// message" for a text's line.
inline void Report(std::FILE* err, const std::string& place, std::exception_ptr failure) {
    const FailureMessage described = DescribeFailure(failure);
    const std::string at = described.line > 0 ? "line " + std::to_string(described.line) + ": " : "";
    const std::string line = place + ": " + at + described.text + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
}

inline void Report(std::FILE* err, const std::string& place, const char* message) {
    Report(err, place, std::make_exception_ptr(Error(message)));
}

}  // namespace velmora::cli
