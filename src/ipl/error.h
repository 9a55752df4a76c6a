#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmora {

// Why a command stopped. Most failures end it with an error box; a file
// without the binary magic and a text without its section markers are
// reported as a plain notice instead.
enum class ErrorKind { Failure, NoSections, NotBinaryIpl };

// Failure texts that more than one room raises. The rest stand beside the
// rule that raises them.
inline constexpr const char* kOutOfMemoryMessage = "Out of memory while expanding memory stream";
inline constexpr const char* kStreamReadErrorMessage = "Stream read error";
inline constexpr const char* kStreamWriteErrorMessage = "Stream write error";

// The one exception type the core throws: the message is the exact text the
// user sees (before the error box's full-stop rule).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, ErrorKind kind = ErrorKind::Failure)
        : std::runtime_error(message), kind_(kind) {}
    // A failure of one line of a text: the companion names the line, the
    // desktop program's boxes show the message alone.
    // `field`, when not 0, is the failing field's place on the line, counted
    // from 1: the message quotes the field as the listing reads it ("," for
    // ".") and the companion says which field that is.
    Error(const std::string& message, std::int64_t line, int field = 0)
        : std::runtime_error(message), kind_(ErrorKind::Failure), line_(line), field_(field) {}

    ErrorKind kind() const noexcept { return kind_; }
    // The failing line, counted from 1 among all lines of the text; 0 when
    // the failure is no line's.
    std::int64_t line() const noexcept { return line_; }
    // The failing field of that line, counted from 1; 0 when none is named.
    int field() const noexcept { return field_; }

private:
    ErrorKind kind_;
    std::int64_t line_ = 0;
    int field_ = 0;
};

}  // namespace velmora
