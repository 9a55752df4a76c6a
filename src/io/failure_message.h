#pragma once

// What the user sees of a failure that ended a command: the text and the
// kind of box. Both front ends show failures through this one function, so
// the program and the companion say the same thing.
//
//   Error("Stream write error")                 -> error  "Stream write error."
//   Error("Error on compiling", NoSections)     -> notice "Error on compiling"
//   Error(kNotBinaryIplMessage, NotBinaryIpl)   -> notice "This isn't a correct binary ipl"
//   std::bad_alloc                              -> error  "Out of memory while expanding memory stream."

#include <cstdint>
#include <exception>
#include <string>

namespace velmora {

enum class BoxKind { Notice, Error };

struct FailureMessage {
    BoxKind box = BoxKind::Error;
    std::string text;  // as shown: errors carry the full-stop rule, notices stand as they are
    std::int64_t line = 0;  // the text's failing line, from 1; 0 when none
    int field = 0;          // that line's failing field, from 1; 0 when none
};

// `failure` must hold an exception (std::current_exception() in a handler).
FailureMessage DescribeFailure(std::exception_ptr failure);

// The error box's rule: a full stop is appended when the message is not
// empty and its last byte is above 46 ("."), else it stays as it is.
//   "Stream write error"           -> "Stream write error."
//   "List index out of bounds (3)" -> unchanged
std::string WithFullStop(std::string message);

}  // namespace velmora
