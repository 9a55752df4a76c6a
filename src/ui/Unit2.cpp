#include "Unit2.h"

#include <functional>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include "ArchivePut.h"
#include "BoxLines.h"
#include "ProgramIcon.h"
#include "TextView.h"
#include "Unit1.h"
#include "WindowPlace.h"
#include "convert/listing_to_binary.h"
#include "io/archive_file.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "io/work_progress.h"
#include "io/same_file.h"
#include "ipl/error.h"

namespace velmora {

namespace {

// More text than the box can hold.
constexpr const char* kMemoCapacityMessage = "Text exceeds memo capacity";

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

    // Read-only, no wrap, a vertical scroll bar only: the view's own ways.
    Memo1 = new TextView(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 473, 249);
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
    Memo1->Clear();
    cut_lines_.reset();
}

void TForm2::LoadFile(const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    // The box takes the text only up to its first NUL.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
    // The box counts its characters in int.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error(kMemoCapacityMessage);
    try {
        Lines shown = BoxLines(std::move(bytes));
        cut_lines_ = CutForConverter(shown);
        Memo1->SetLines(std::move(shown));
    } catch (const std::bad_alloc&) {
        Clear();
        throw Error(kMemoCapacityMessage);
    }
}

const Lines& TForm2::MemoLines() const { return cut_lines_ ? *cut_lines_ : Memo1->lines(); }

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

void TForm1::ConvertChosenText(const std::function<void(const QString& source, std::string bytes)>& then) {
    if (!Form2) return;
    SetInitialFolderToProgram(*od);
    const std::optional<QString> source = ChooseFile(*od, RunFileDialog);
    if (!source) return;
    Form2->Show();
    // The dialogs and the boxes that follow belong to the main window and
    // bring it forward; the converting window was brought to the front and
    // stays there when the command ends, however it ends.
    const QPointer<TForm2> converting = Form2;
    const auto to_front = qScopeGuard([converting] {
        if (converting) converting->Show();
    });
    Form2->Clear();
    Form2->LoadFile(LocalPath(*source));
    // No section markers: the notice, and no further dialog.
    then(*source, ListingToBinary(Form2->MemoLines()));
}

void TForm1::KonverterIPLtoBnryIPL1Click(QObject* /*Sender*/) {
    Run([this] {
        ConvertChosenText([this](const QString& source, std::string bytes) {
            const std::optional<QString> target = ChooseFile(*sd, RunFileDialog);
            if (!target) return;
            // The binary file over the text it was made from would lose the text.
            if (IsSameFile(LocalPath(*target), LocalPath(source))) throw Error(kOutputIsInputMessage);
            WriteWholeFile(LocalPath(*target), bytes);
        });
    });
}

// The Converter's second command: the same conversion, then into an
// archive's entry instead of a loose file.
void TForm1::KonverterIPLinIMG1Click(QObject* /*Sender*/) {
    Run([this] {
        ConvertChosenText([this](const QString& source, std::string bytes) {
            SetInitialFolderToProgram(*odArchive);
            const std::optional<QString> archive_path = ChooseFile(*odArchive, RunFileDialog);
            if (!archive_path) return;
            const std::string archive = LocalPath(*archive_path);
            std::vector<img::Entry> entries;
            {
                const InputFile file(archive);
                entries = ReadArchiveDirectory(file);
            }
            // "lae2_stream0.txt", as img to-text may have named it, goes back
            // in as the "lae2_stream0.ipl" it was taken from.
            EntryNameDialog naming(QFileInfo(source).completeBaseName() + QStringLiteral(".ipl"), bytes.size(),
                                   entries, this);
            if (!RunEntryName(naming) || !naming.Acceptable()) return;
            std::vector<NewArchiveFile> files;
            files.push_back({naming.Name().toStdString(), std::move(bytes)});
            KonverterIPLinIMG1->setEnabled(false);
            PutIntoArchiveInBackground(this, archive, std::move(files), [this](std::exception_ptr failure) {
                KonverterIPLinIMG1->setEnabled(true);
                if (!failure) return;
                // Cancel is the user's own wish: no box for it.
                try {
                    std::rethrow_exception(failure);
                } catch (const Cancelled&) {
                    return;
                } catch (...) {
                }
                Run([&] { std::rethrow_exception(failure); });
            });
        });
    });
}

}  // namespace velmora
