/*
 * Reads and writes whole files and words the failures of both. Reading goes through InputFile and
 * writing through ReplacingFile, while the io_detail functions build the Errors, taking the
 * system's reason from SystemErrorText.
 */
#include "file_io.h"

#include "file_errors.h"
#include "input_file.h"
#include "ipl/error.h"
#include "replacing_file.h"

namespace velmora {

std::string SystemErrorText(int error_code) {
    std::string text = io_detail::SystemMessage(error_code);
    // Strips one byte at a time from the end: "Access is denied.\r\n" loses the line break, then
    // the full stop. A text of nothing else ends up empty.
    while (!text.empty() &&
           (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string WithFullStop(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message.push_back('.');
    return message;
}

std::string ReadWholeFile(const std::string& path) { return InputFile(path).ReadWhole(); }

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
    // Commit comes last: a throw from Write skips it.
    file.Commit();
}

namespace io_detail {

void ThrowCannot(const char* verb, const std::string& path, int error_code) {
    throw Error(std::string("Cannot ") + verb + " file \"" + path + "\". " +
                SystemErrorText(error_code));
}

void ThrowReadError() { throw Error(kStreamReadErrorMessage); }
void ThrowWriteError() { throw Error(kStreamWriteErrorMessage); }

void ThrowCannotWrite(const std::string& path, int error_code) {
    if (error_code == 0) ThrowWriteError();
    throw Error("Cannot write \"" + path + "\": " + SystemErrorText(error_code));
}

}  // namespace io_detail

}  // namespace velmora
