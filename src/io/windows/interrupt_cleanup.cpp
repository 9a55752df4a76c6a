// Windows has no such signals; its console sends Ctrl+C, Ctrl+Break and the
// window's closing to a handler instead. A new file is marked to be removed
// by the system when the process ends (io/windows/file_calls.h), so the
// handler need remove nothing itself: it waits for a rename in progress,
// then lets the system's own handler end the process as Ctrl+C always does
// (exit status STATUS_CONTROL_C_EXIT).

#include <windows.h>

#include "io/interrupt_cleanup.h"
#include "io/windows/file_calls.h"

namespace velmora {

namespace {

// Held by a rename in progress, and taken for good by an interruption.
SRWLOCK renaming = SRWLOCK_INIT;

BOOL WINAPI WaitForTheRename(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Never given back: no rename starts after this.
            AcquireSRWLockExclusive(&renaming);
            break;
        default:
            break;
    }
    return FALSE;  // the next handler, the system's, ends the process
}

}  // namespace

// A console started to ignore Ctrl+C never calls the handler for it, so
// that stays ignored.
void RemoveTemporaryFilesOnInterrupt() noexcept { SetConsoleCtrlHandler(WaitForTheRename, TRUE); }

namespace io_detail {

void TemporaryName::Keep(const std::string&) noexcept {}
void TemporaryName::Forget() noexcept {}

RenameGuard::RenameGuard() noexcept { AcquireSRWLockExclusive(&renaming); }
RenameGuard::~RenameGuard() { ReleaseSRWLockExclusive(&renaming); }

}  // namespace io_detail

}  // namespace velmora
