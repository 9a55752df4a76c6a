#pragma once

// Saving the map's edits into the game folder, and the one question asked
// when the map closes with edits unsaved.
//
//   SaveInBackground(window, session, language, done)
//       -> every changed file written all or none off the window's thread,
//          the progress box with Cancel; done(nullptr, "Saved 3 files")
//   AskToSaveChanges(language, run) -> Save, Discard or Cancel

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

#include <QString>

#include "MapEditSession.h"
#include "MenuCaptions.h"
#include "MessageBoxes.h"

class QWidget;

namespace velmora {

// "Saved 3 files" / "3 Dateien gespeichert".
QString SavedFilesText(std::size_t files, MenuLanguage language);

// Writes the session's changes off the window's thread behind a progress
// box whose Cancel keeps every old file. `done` runs on the window's
// thread: with what the writing threw (Cancelled when Cancel was pressed;
// the session then stays unsaved), else with the status bar's text.
void SaveInBackground(QWidget* owner, std::shared_ptr<map::MapEditSession> session, MenuLanguage language,
                      std::function<void(std::exception_ptr failure, const QString& status)> done);

enum class CloseAnswer { Save, Discard, Cancel };

// "Save changes to the game folder?" with Save, Discard and Cancel; `run`
// shows the box (ExecMessageBox, or a test's answer). Closing the box is Cancel.
CloseAnswer AskToSaveChanges(MenuLanguage language, const MessageBoxRunner& run);

}  // namespace velmora
