#include "MessageBoxes.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>

#include "WindowPlace.h"
#include "ipl/error.h"
#include "ipl/x87_control.h"
#include "io/failure_message.h"
#include "io/file_io.h"

namespace velmora {

void ExecMessageBox(QMessageBox& box) { box.exec(); }

QString ProgramTitle(const QString& executable_path) {
    // Windows paths may reach us too, so both separators end a folder.
    const qsizetype last_separator =
        std::max(executable_path.lastIndexOf(u'/'), executable_path.lastIndexOf(u'\\'));
    QString name = executable_path.mid(last_separator + 1);
    const qsizetype full_stop = name.indexOf(u'.');
    if (full_stop >= 0) name.truncate(full_stop);
    return name.left(1) + name.mid(1).toLower();
}

QString ProgramTitle() { return ProgramTitle(QCoreApplication::applicationFilePath()); }

void ShowNotice(const QString& text, const MessageBoxRunner& run) {
    // No parent: a box without one is centred on the screen and still
    // blocks every window of the program while it is open.
    QMessageBox box;
    box.setWindowTitle(ProgramTitle());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
    CentreOnScreen(box);
    run(box);
}

void ShowCommandError(const std::string& message, const MessageBoxRunner& run) {
    QPointer<QWidget> active = QApplication::activeWindow();
    {
        QMessageBox box;
        box.setWindowTitle(ProgramTitle());
        box.setIcon(QMessageBox::Critical);
        box.setTextFormat(Qt::PlainText);
        box.setText(MessageText(WithFullStop(message)));
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        CentreOnScreen(box);
        run(box);
    }
    if (active) active->activateWindow();
}

bool ExecQuestion(QMessageBox& box) {
    CentreOnScreen(box);
    return box.exec() == QMessageBox::Yes;
}

void ShowFailure(const std::exception_ptr& failure, const MessageBoxRunner& run) {
    const FailureMessage shown = DescribeFailure(failure);
    if (shown.box == BoxKind::Notice)
        ShowNotice(MessageText(shown.text), run);
    else
        ShowCommandError(shown.text, run);
}

void RunCommand(const std::function<void()>& command, const MessageBoxRunner& run) {
    FailureMessage shown;
    try {
        // A DLL or a host process may have changed the x87 unit; the
        // command's conversions run with it as the number rules need it.
        const ExtendedPrecisionScope extended_precision;
        command();
        return;
    } catch (...) {
        shown = DescribeFailure(std::current_exception());
    }
    // Shown after unwinding, so the command's own data is already released.
    if (shown.box == BoxKind::Notice)
        ShowNotice(MessageText(shown.text), run);
    else
        ShowCommandError(shown.text, run);
}

QString MessageText(const std::string& message) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(message.data(), static_cast<qsizetype>(message.size())));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()));
}

}  // namespace velmora
