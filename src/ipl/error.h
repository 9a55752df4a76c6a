#pragma once

#include <stdexcept>
#include <string>

namespace velmora {

// Why a conversion stopped. Most failures end a command with an error box;
// missing section markers are reported as a plain notice instead.
enum class ErrorKind { Failure, NoSections };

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
