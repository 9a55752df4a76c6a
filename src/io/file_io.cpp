#include "file_io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "error.h"
#include "large_buffer.h"

namespace velmora {

namespace {

constexpr const char* kOutOfMemory = "Out of memory while expanding memory stream";

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowCannot(const char* verb, const std::string& path, int error_code) {
    throw Error(std::string("Cannot ") + verb + " file \"" + path + "\". " +
                SystemErrorText(error_code));
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

int SyncToDisk(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file));
#else
    return fsync(fileno(file));
#endif
}

// A name beside `path` that no other file has yet, opened for writing.
File CreateSibling(const std::string& path, std::string& sibling) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".velmora-%08x.tmp", random());
        sibling = path + suffix;
        errno = 0;
        File file(std::fopen(sibling.c_str(), "wbx"));
        if (file || errno != EEXIST) return file;
    }
    errno = EEXIST;
    return File();
}

}  // namespace

std::string SystemErrorText(int error_code) {
    std::string text = std::strerror(error_code);
    while (!text.empty() &&
           (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string WithFullStop(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message.push_back('.');
    return message;
}

std::string ReadWholeFile(const std::string& path) {
    if (IsDirectory(path)) ThrowCannot("open", path, EISDIR);
    errno = 0;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) ThrowCannot("open", path, errno);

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
        throw Error(kOutOfMemory);
    } catch (const std::length_error&) {
        throw Error(kOutOfMemory);
    }
    if (std::ferror(file.get())) throw Error("Stream read error");
    return bytes;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    // Write where a link points, so the link itself stays a link.
    std::error_code ec;
    std::string target = path;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    if (IsDirectory(target)) ThrowCannot("create", path, EISDIR);

    struct stat old_info {};
    const bool replacing = ::stat(target.c_str(), &old_info) == 0;
#ifndef _WIN32
    // The rename below would replace a file we may not write to.
    if (replacing && ::access(target.c_str(), W_OK) != 0) ThrowCannot("create", path, errno);
#endif

    std::string sibling;
    File file = CreateSibling(target, sibling);
    if (!file) ThrowCannot("create", path, errno);

    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                   std::fflush(file.get()) == 0 && SyncToDisk(file.get()) == 0;
#ifndef _WIN32
    if (written && replacing) fchmod(fileno(file.get()), old_info.st_mode & 07777);
#endif
    written = std::fclose(file.release()) == 0 && written;
    if (!written) {
        std::remove(sibling.c_str());
        throw Error("Stream write error");
    }

    std::filesystem::rename(sibling, target, ec);
    if (ec) {
        std::remove(sibling.c_str());
        ThrowCannot("create", path, ec.value());
    }
}

}  // namespace velmora
