/*
 * Asks for an entry name and judges it anew at every edit. The verdict sets both the note below
 * the name box and whether OK is enabled. A name that can go in is then looked up in the archive's
 * entries, to tell replacing from adding.
 */
#include "EntryNameDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "img/layout.h"

namespace velmora {

QString EntryNameProblem(const QString& name, std::uint64_t size) {
    // Bytes as img put sees them: a name beyond ASCII is refused as such.
    const std::string bytes = name.toStdString();
    // One entry is passed in, so the first element is its verdict; a null pointer there means no
    // problem.
    const std::vector<const char*> problems = img::NewEntryProblems({{bytes, size}});
    return problems.front() ? QString::fromLatin1(problems.front()) : QString();
}

// `entries` is kept by reference, so the caller's list must outlive the dialog.
EntryNameDialog::EntryNameDialog(const QString& name, std::uint64_t size, const std::vector<img::Entry>& entries,
                                 QWidget* parent, MenuLanguage language)
    : QDialog(parent), size_(size), entries_(entries), language_(language) {
    setObjectName(QStringLiteral("EntryNameDialog"));
    setWindowTitle(MenuCaptionOf(QStringLiteral("EntryNameDialog"), language));
    EntryName1 = new QLineEdit(name, this);
    EntryName1->setObjectName(QStringLiteral("EntryName1"));
    EntryNote1 = new QLabel(this);
    EntryNote1->setObjectName(QStringLiteral("EntryNote1"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(MenuCaptionOf(QStringLiteral("Abbrechen1"), language));
    auto* column = new QVBoxLayout(this);
    column->addWidget(EntryName1);
    column->addWidget(EntryNote1);
    column->addWidget(buttons);
    // Asked again here, so accepting does not rest on the button's state alone.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Acceptable()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(EntryName1, &QLineEdit::textChanged, this, &EntryNameDialog::Judge);
    // The starting name was set before textChanged was connected, so it is judged by hand; Judge
    // needs the note and `ok_` to exist by now.
    Judge();
}

QString EntryNameDialog::Name() const { return EntryName1->text(); }
bool EntryNameDialog::Acceptable() const { return EntryNameProblem(Name(), size_).isEmpty(); }

void EntryNameDialog::Judge() {
    QString problem = EntryNameProblem(Name(), size_);
    if (problem.isEmpty())
        problem = MenuCaptionOf(img::FindEntry(entries_, Name().toStdString()) ? QStringLiteral("EntryReplaces1")
                                                                              : QStringLiteral("EntryAdds1"),
                                language_);
    EntryNote1->setText(problem);
    ok_->setEnabled(Acceptable());
}

// Blocks until the dialog is answered; Cancel or closing it gives false.
bool ExecEntryNameDialog(EntryNameDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace velmora
