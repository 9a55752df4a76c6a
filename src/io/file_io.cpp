#include "file_io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "file_errors.h"
#include "ipl/error.h"
#include "ipl/large_buffer.h"
#include "replacing_file.h"

#ifdef _WIN32
#include "input_file.h"
#include "windows_text.h"
#endif

namespace velmora {

#ifndef _WIN32
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace
#endif

// On Windows the code is the system's own (GetLastError), its text in the
// user's language.
std::string SystemErrorText(int error_code) {
#ifdef _WIN32
    std::string text = WindowsErrorText(static_cast<unsigned long>(error_code));
#else
    std::string text = std::strerror(error_code);
#endif
    while (!text.empty() &&
           (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.'))
        text.pop_back();
    return text;
}

#ifdef _WIN32

std::string ReadWholeFile(const std::string& path) {
    const InputFile file(path);
    std::string bytes = file.ReadAt(0, static_cast<std::size_t>(file.size()));
    // A file that grew since it was opened is read to its end.
    for (;;) {
        const std::string more = file.ReadAt(bytes.size(), std::size_t{1} << 16);
        if (more.empty()) break;
        try {
            bytes += more;
        } catch (const std::bad_alloc&) {
            throw Error(kOutOfMemoryMessage);
        } catch (const std::length_error&) {
            throw Error(kOutOfMemoryMessage);
        }
    }
    return bytes;
}

#else

std::string ReadWholeFile(const std::string& path) {
    if (IsDirectory(path)) io_detail::ThrowCannot("open", path, EISDIR);
    errno = 0;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) io_detail::ThrowCannot("open", path, errno);

    std::string bytes;
    try {
        struct stat info {};
        if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode))
            bytes.reserve(static_cast<std::size_t>(info.st_size));
        AdviseHugePages(bytes.data(), bytes.capacity());
        char chunk[1 << 16];
        for (;;) {
            const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
            bytes.append(chunk, got);
            if (got < sizeof chunk) break;
        }
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    } catch (const std::length_error&) {
        throw Error(kOutOfMemoryMessage);
    }
    if (std::ferror(file.get())) io_detail::ThrowReadError();
    return bytes;
}

#endif

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    ReplacingFile file(path);
    file.Write(bytes);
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
void ThrowOutOfMemory() { throw Error(kOutOfMemoryMessage); }

}  // namespace io_detail

}  // namespace velmora
