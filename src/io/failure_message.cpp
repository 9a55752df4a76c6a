/*
 * Sorts a failure by throwing it again inside OutOfMemoryAsError and catching it by type, Error
 * before the wider std::exception.
 */
#include "failure_message.h"

#include "ipl/error.h"
#include "ipl/out_of_memory.h"

namespace velmora {

FailureMessage DescribeFailure(std::exception_ptr failure) {
    try {
        OutOfMemoryAsError([&] { std::rethrow_exception(failure); });
    } catch (const Error& e) {
        // Kinds other than Failure become notices: no full stop is added, and line and field stay
        // 0.
        if (e.kind() != ErrorKind::Failure) return {BoxKind::Notice, e.what()};
        return {BoxKind::Error, WithFullStop(e.what()), e.line(), e.field()};
    } catch (const std::exception& e) {
        return {BoxKind::Error, WithFullStop(e.what())};
    }
    return {};  // never reached: the failure is always thrown again
}

std::string WithFullStop(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message.push_back('.');
    return message;
}

}  // namespace velmora
