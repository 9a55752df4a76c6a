#pragma once

// How the companion names what failed, in every command:
//   "PLACE: message"            the file, folder or ARCHIVE/NAME that failed
//   "PLACE: line N: message"    a line of a text that failed to convert
//   "PLACE: line N, field F: message"   ... at a field whose value is no number
//                                (the message quotes it with "," for ".")
// The message is DescribeFailure's, so the desktop program says the same.

#include <cstdio>
#include <exception>
#include <string>

#include "img/directory.h"
#include "io/failure_message.h"
#include "ipl/error.h"

namespace velmora::cli {

inline void Report(std::FILE* err, const std::string& place, const FailureMessage& failure) {
    std::string at;
    if (failure.line > 0) {
        at = "line " + std::to_string(failure.line);
        if (failure.field > 0) at += ", field " + std::to_string(failure.field);
        at += ": ";
    }
    const std::string line = place + ": " + at + failure.text + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
}

// For the failure being handled or given.
inline void Report(std::FILE* err, const std::string& place, std::exception_ptr failure) {
    Report(err, place, DescribeFailure(failure));
}

inline void Report(std::FILE* err, const std::string& place, const char* message) {
    Report(err, place, std::make_exception_ptr(Error(message)));
}

}  // namespace velmora::cli
