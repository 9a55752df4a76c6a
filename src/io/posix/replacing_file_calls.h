#pragma once

// The POSIX calls that decide whether a replaced file is durable, each one
// overridable so that a test can record their order or make one fail. They
// answer as the system's calls do (-1 and errno on failure). ReplacingFile
// makes the system's calls directly unless it was given one of these.
//
//   class Recording : public ReplacingFileCalls {
//       int Flush(int handle) override { seen.push_back("flush"); return ReplacingFileCalls::Flush(handle); }
//   };
//   Recording calls;
//   ReplacingFile out(path, calls);

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

namespace velmora {

class ReplacingFileCalls {
public:
    virtual ~ReplacingFileCalls() = default;

    virtual long Write(int handle, const char* data, std::size_t size) { return ::write(handle, data, size); }
    virtual int Flush(int handle) { return ::fsync(handle); }
    virtual int Close(int handle) { return ::close(handle); }
    virtual int Rename(const char* from, const char* to) { return ::rename(from, to); }
    // After the rename: the folder's entry is on disk too.
    virtual int FlushFolder(const char* folder) { return SystemFlushFolder(folder); }

    // fsync of the folder; 0 where its file system cannot flush a folder
    // (EINVAL, as some network and user-space file systems answer).
    static int SystemFlushFolder(const char* folder) {
        const int handle = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0) return -1;
        int flushed = ::fsync(handle);
        if (flushed != 0 && (errno == EINVAL || errno == EOPNOTSUPP || errno == EROFS)) flushed = 0;
        const int error = errno;
        ::close(handle);
        errno = error;
        return flushed;
    }
};

}  // namespace velmora
