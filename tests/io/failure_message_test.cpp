#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "io/failure_message.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"

namespace velmora {
namespace {

// An exception_ptr keeps the exception's real type, so one table can hold Error, bad_alloc and
// runtime_error alike.
struct FailureRow {
    const char* name;
    std::exception_ptr failure;
    BoxKind box;
    std::string shown;
};

TEST(DescribeFailure, NoticesStandAsTheyAreErrorsGetTheFullStop) {
    // The text ending in ")" gets no full stop. Both memory failures lose their own text for one
    // fixed sentence.
    const FailureRow rows[] = {
        {"error", std::make_exception_ptr(Error("Stream write error")), BoxKind::Error,
         "Stream write error."},
        {"error ending in a parenthesis",
         std::make_exception_ptr(Error("'x' is not a valid integer value (3)")), BoxKind::Error,
         "'x' is not a valid integer value (3)"},
        {"no sections", std::make_exception_ptr(Error("Error on compiling", ErrorKind::NoSections)),
         BoxKind::Notice, "Error on compiling"},
        {"not binary",
         std::make_exception_ptr(Error(kNotBinaryIplMessage, ErrorKind::NotBinaryIpl)),
         BoxKind::Notice, "This isn't a correct binary ipl"},
        {"out of memory", std::make_exception_ptr(std::bad_alloc()), BoxKind::Error,
         "Out of memory while expanding memory stream."},
        {"length error", std::make_exception_ptr(std::length_error("basic_string::_M_create")),
         BoxKind::Error, "Out of memory while expanding memory stream."},
        {"other exception", std::make_exception_ptr(std::runtime_error("Disk on fire")),
         BoxKind::Error, "Disk on fire."},
    };
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.name);
        const FailureMessage shown = DescribeFailure(row.failure);
        EXPECT_EQ(shown.box, row.box);
        EXPECT_EQ(shown.text, row.shown);
    }
}

}  // namespace
}  // namespace velmora
