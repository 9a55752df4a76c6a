#pragma once

// The main window's two file dialogs. Each is one object kept for the whole
// run, so it offers the name last chosen in it the next time it opens.

#include <functional>
#include <optional>
#include <string>

#include <QString>

class QFileDialog;
class QWidget;

namespace velmora {

// How a dialog is shown and answered: true when the user accepted a name.
// Windows keep one of these as their seam; tests answer the dialog instead.
using FileDialogRunner = std::function<bool(QFileDialog&)>;
bool ExecFileDialog(QFileDialog& dialog);

// `od`: any typed name is accepted, so a missing file fails when opened.
QFileDialog* MakeOpenDialog(QWidget* parent);
// Open from IMG archive's own dialog: archives only, any typed name accepted.
QFileDialog* MakeArchiveDialog(QWidget* parent);
// `sd`: ".ipl" added to a name without an extension, no question before
// replacing a file.
QFileDialog* MakeSaveDialog(QWidget* parent);

// Model names from game folder's dialog: folders only.
QFileDialog* MakeGameFolderDialog(QWidget* parent);

// Where `od` starts: the folder of the program's own executable, or the
// folder of the name last accepted in it.
void SetInitialFolderToProgram(QFileDialog& dialog);

// Where the archive dialogs and the Converter's start: the folder of the
// name last accepted in the dialog, or the user's home, never the program's
// folder.
void SetInitialFolderToLastOrHome(QFileDialog& dialog);

// Shows the dialog through `run`; the accepted name stays in the dialog for
// the next time. Empty when the user cancelled.
std::optional<QString> ChooseFile(QFileDialog& dialog, const FileDialogRunner& run);

// The same, offering `name` this time only, in the folder of the name the
// dialog offered before, or in `folder` when it has offered none. Accepted,
// the chosen name stays as ChooseFile keeps it; cancelled, the dialog
// offers next time what it offered before (nothing, when nothing).
std::optional<QString> ChooseFileOffering(QFileDialog& dialog, const QString& name,
                                          const QString& folder, const FileDialogRunner& run);

// A file name as the io room takes it: UTF-8 on every system.
std::string LocalPath(const QString& path);

}  // namespace velmora
