#include "Unit2.h"

#include <limits>
#include <new>

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>

#include "ProgramIcon.h"
#include "Unit1.h"
#include "WindowPlace.h"
#include "convert/listing_to_binary.h"
#include "io/file_io.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

// The box's text: one character per byte, every CR LF, lone CR and lone LF
// made one line break. The breaks are made uniform on the bytes, span by
// span, so a text of a million lines is one pass and one conversion.
QString DisplayText(std::string_view bytes) {
    std::string uniform;
    uniform.reserve(bytes.size());
    std::size_t start = 0;
    for (std::size_t cr = bytes.find('\r'); cr != std::string_view::npos;
         cr = bytes.find('\r', start)) {
        uniform.append(bytes.substr(start, cr - start));
        uniform.push_back('\n');
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n') ++start;
    }
    uniform.append(bytes.substr(start));
    return QString::fromLatin1(uniform.data(), static_cast<qsizetype>(uniform.size()));
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Converting ..."));
    setWindowIcon(ProgramIcon());
    // A tool window: small title bar with a close button only; no minimise
    // or maximise button, whatever the window manager offers by default.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Closing it only hides it; only the main window ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(489, 265);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 473, 249);
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont memo_font(QStringLiteral("Arial"));
    memo_font.setPixelSize(9);
    Memo1->setFont(memo_font);

    PlaceFrameAt(*this, QPoint(219, 270));
}

bool TForm2::IsShown() const { return isVisible() && !isMinimized(); }

void TForm2::Show() {
    // A minimised window comes back as it was before.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm2::ShowAt(const QPoint& corner) {
    PlaceFrameAt(*this, corner);
    Show();
}

void TForm2::Clear() {
    Memo1->clear();
    text_.clear();
}

void TForm2::LoadFile(const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    // The box takes the text only up to its first NUL.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
    // The box counts its characters in int.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error("Text exceeds memo capacity");
    try {
        Memo1->setPlainText(DisplayText(bytes));
    } catch (const std::bad_alloc&) {
        Memo1->clear();
        throw Error("Text exceeds memo capacity");
    }
    text_ = std::move(bytes);
}

Lines TForm2::MemoLines() const { return SplitLines(text_); }

// The converting window's two commands are main-menu handlers; they live
// here, beside the window they drive.

void TForm1::ZeigeConverting1Click(QObject* /*Sender*/) {
    Run([this] {
        if (!Form2) return;
        // Shown means on the screen: a minimised window counts as hidden.
        if (Form2->IsShown()) {
            Form2->close();
            return;
        }
        // pos() is the main window's outer corner.
        Form2->ShowAt(pos() + QPoint(22, 22));
    });
}

void TForm1::KonverterIPLtoBnryIPL1Click(QObject* /*Sender*/) {
    Run([this] {
        if (!Form2) return;
        SetInitialFolderToProgram(*od);
        const std::optional<QString> source = ChooseFile(*od, RunFileDialog);
        if (!source) return;
        Form2->Show();
        // The save dialog and the boxes belong to the main window and bring
        // it forward; the converting window was brought to the front and
        // stays there when the command ends, however it ends.
        const QPointer<TForm2> converting = Form2;
        const auto to_front = qScopeGuard([converting] {
            if (converting) converting->Show();
        });
        Form2->Clear();
        Form2->LoadFile(LocalPath(*source));

        // No section markers: the notice, and no save dialog.
        const std::string bytes = ListingToBinary(Form2->MemoLines());

        const std::optional<QString> target = ChooseFile(*sd, RunFileDialog);
        if (!target) return;
        WriteWholeFile(LocalPath(*target), bytes);
    });
}

}  // namespace velmora
