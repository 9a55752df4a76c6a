#pragma once

// Puts new files into an IMG archive as img put does (io/archive_update.h),
// off the window's thread: a progress box ("120 of 870 MiB") appears when
// the work takes longer than half a second, and its Cancel (or a close of
// the box or of `owner`) leaves the old archive untouched and removes the
// new one.

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "MenuCaptions.h"
#include "io/archive_update.h"

class QWidget;

namespace velmora {

// `done` runs on the window's thread with what the work threw (null when
// the archive was replaced; Cancelled after Cancel).
void PutIntoArchiveInBackground(QWidget* owner, const std::string& archive_path,
                                std::vector<NewArchiveFile> files, MenuLanguage language,
                                std::function<void(std::exception_ptr)> done);

}  // namespace velmora
