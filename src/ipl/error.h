#pragma once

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

    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

}  // namespace velmora
