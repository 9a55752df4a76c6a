/*
 * Makes a folder's entries durable through the shared fsync helper; an empty name means the
 * current folder.
 */
#include "io/flush_folder.h"

#include <cerrno>

#include "io/file_errors.h"
#include "io/posix/replacing_file_calls.h"

namespace velmora {

void FlushFolder(const std::string& folder) {
    if (ReplacingFileCalls::SystemFlushFolder(folder.empty() ? "." : folder.c_str()) != 0)
        io_detail::ThrowCannotWrite(folder, errno);
}

}  // namespace velmora
