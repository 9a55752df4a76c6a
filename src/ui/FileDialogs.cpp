#include "FileDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace velmora {

namespace {

// The full name last accepted in a dialog, kept on the dialog itself.
constexpr char kChosenName[] = "velmoraChosenName";

QString ChosenName(const QFileDialog& dialog) { return dialog.property(kChosenName).toString(); }

// Puts the name last accepted back into the dialog: a full path, so the
// dialog opens in its folder with the name filled in.
void OfferChosenName(QFileDialog& dialog) {
    const QString chosen = ChosenName(dialog);
    if (!chosen.isEmpty()) dialog.selectFile(chosen);
}

// One of the window's dialogs, under the name its code gives it.
QFileDialog* MakeDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode accept,
                        QFileDialog::FileMode mode) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(accept);
    dialog->setFileMode(mode);
    return dialog;
}

}  // namespace

bool ExecFileDialog(QFileDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

QFileDialog* MakeOpenDialog(QWidget* parent) {
    QFileDialog* dialog = MakeDialog(parent, "od", QFileDialog::AcceptOpen, QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("GTA San Andreas (Binary) IPL-File (*.ipl)"));
    return dialog;
}

QFileDialog* MakeArchiveDialog(QWidget* parent) {
    QFileDialog* dialog = MakeDialog(parent, "odArchive", QFileDialog::AcceptOpen, QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("GTA San Andreas IMG archive (*.img)"));
    return dialog;
}

QFileDialog* MakeSaveDialog(QWidget* parent) {
    QFileDialog* dialog = MakeDialog(parent, "sd", QFileDialog::AcceptSave, QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("GTA San Andreas IPL-File (*.ipl)"));
    dialog->setDefaultSuffix(QStringLiteral("ipl"));
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

QFileDialog* MakeGameFolderDialog(QWidget* parent) {
    QFileDialog* dialog = MakeDialog(parent, "odGameFolder", QFileDialog::AcceptOpen, QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

void SetInitialFolderToProgram(QFileDialog& dialog) {
    // The executable's path names a file, not a folder: the dialog starts in
    // the folder that holds it, so a bare name typed first lands beside the
    // program instead of inside the executable.
    dialog.setDirectory(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    // The last accepted name is a full path and wins over the folder.
    OfferChosenName(dialog);
}

void SetInitialFolderToLastOrHome(QFileDialog& dialog) {
    dialog.setDirectory(QDir::homePath());
    OfferChosenName(dialog);
}

std::optional<QString> ChooseFile(QFileDialog& dialog, const FileDialogRunner& run) {
    const bool accepted = run(dialog);
    // Enter in the name box's list of completions accepts the dialog but
    // leaves that list open in the application's eyes, and the next key (an
    // Alt+F) would only close it: nothing of the dialog stays.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (!accepted) {
        // Whatever was typed before cancelling is not kept.
        OfferChosenName(dialog);
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    dialog.setProperty(kChosenName, chosen.first());
    dialog.selectFile(chosen.first());
    return chosen.first();
}

std::optional<QString> ChooseFileOffering(QFileDialog& dialog, const QString& name,
                                          const QString& folder, const FileDialogRunner& run) {
    const QString before = ChosenName(dialog);
    const QString in = before.isEmpty() ? folder : QFileInfo(before).absolutePath();
    dialog.selectFile(QDir(in).filePath(name));
    const std::optional<QString> chosen = ChooseFile(dialog, run);
    if (!chosen && before.isEmpty()) {
        // Nothing was offered before: the name box is emptied again, so the
        // next use of the dialog (the Converter's save) offers nothing.
        dialog.selectFile(QString());
        if (auto* name_box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name_box->clear();
    }
    return chosen;
}

// The io room reads every path as UTF-8 (io/utf8_path.h); the system's
// 8-bit code page would turn "Jürgen" into another name on Windows.
std::string LocalPath(const QString& path) { return path.toUtf8().toStdString(); }

}  // namespace velmora
