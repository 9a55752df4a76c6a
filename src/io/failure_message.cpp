#include "failure_message.h"

#include <new>
#include <stdexcept>

#include "ipl/error.h"

namespace velmora {

FailureMessage DescribeFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::Failure) return {BoxKind::Notice, e.what()};
        return {BoxKind::Error, WithFullStop(e.what()), e.line()};
    } catch (const std::bad_alloc&) {
        return {BoxKind::Error, WithFullStop(kOutOfMemoryMessage)};
    } catch (const std::length_error&) {
        // A buffer asked for more than it may ever hold: memory ran out too.
        return {BoxKind::Error, WithFullStop(kOutOfMemoryMessage)};
    } catch (const std::exception& e) {
        return {BoxKind::Error, WithFullStop(e.what())};
    }
}

std::string WithFullStop(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message.push_back('.');
    return message;
}

}  // namespace velmora
