#pragma once

// Temporary files that must not outlive an interrupted program. ReplacingFile
// writes a new file beside the one it replaces; where the file system gives
// it no anonymous file, that new file has a name, and Ctrl+C, SIGTERM or
// SIGHUP would otherwise leave it behind (up to an archive's size, once per
// interruption). The handlers remove every such file and then end the
// process as the signal would have.
//
//   int main() {
//       RemoveTemporaryFilesOnInterrupt();   // once, before any work
//       ...                                  // ReplacingFile registers its names itself
//   }
//
// The registry is this room's only state: a fixed table of names that the
// handler can read without allocating or locking. On Windows the new file is
// marked to be removed by the system when the process ends, and the console
// handler (Ctrl+C, Ctrl+Break, closing the window) only waits for a rename
// in progress before the process ends.

#include <string>

namespace velmora {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP, except for a signal
// the process was started to ignore (nohup, a background job), which stays
// ignored; on Windows the console's handler.
void RemoveTemporaryFilesOnInterrupt() noexcept;

namespace io_detail {

// Keeps a path in the registry from Keep() until Forget() or its end: an
// interruption removes that file. A name that does not fit the table is
// not kept, and the file is then removed only by its owner.
class TemporaryName {
public:
    TemporaryName() = default;
    ~TemporaryName() { Forget(); }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

    void Keep(const std::string& path) noexcept;  // in place of the one kept before
    void Forget() noexcept;

private:
    int slot_ = -1;
};

}  // namespace io_detail

}  // namespace velmora
