#include "Unit2.h"

#include <functional>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include "ArchivePut.h"
#include "BackgroundWork.h"
#include "BoxLines.h"
#include "ProgramIcon.h"
#include "TextView.h"
#include "Unit1.h"
#include "WindowPlace.h"
#include "convert/game_text_to_binary.h"
#include "ipl/game_text.h"
#include "convert/listing_to_binary.h"
#include "io/archive_file.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "io/work_progress.h"
#include "io/same_file.h"
#include "img/directory.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

// More text than the box can hold.
constexpr const char* kMemoCapacityMessage = "Text exceeds memo capacity";

std::string CountOf(std::uint32_t count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace

std::string PutReport(const std::string& archive_name, const std::vector<img::Entry>& entries,
                      const NewArchiveFile& file) {
    const std::optional<std::size_t> found = img::FindEntry(entries, file.name);
    std::string what = "(" + std::to_string(file.bytes.size()) + " bytes)";
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    if (file.bytes.size() >= kHeaderSize && HasBinaryMagic({data, file.bytes.size()})) {
        const TIplHeader header = ReadHeader(data + kMagic.size());
        what = "(" + CountOf(header.noii, "instance", "instances") + ", " + CountOf(header.nopc, "car", "cars") + ")";
    }
    return img::EntryPlace(archive_name, found ? entries[*found].name : file.name) +
           (found ? ": replaced " : ": added ") + what;
}

std::optional<std::string> GameReadingOf(const std::string& path, const std::string& message) {
    // The listing conversion's two failures on such a text: no markers where
    // it wants them, or a line of another section with too few fields.
    if (message != kNoSectionsMessage && message != ListIndexMessage(3)) return std::nullopt;
    try {
        const std::string text = ReadWholeFile(path);
        // The question speaks of a text IPL with other sections: a text
        // without any section (an empty file) is no such text.
        if (ReadGameSections(text, kTextIplSectionKeywords).empty()) return std::nullopt;
        return GameTextToBinary(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool AskToConvertAsGame(MenuLanguage language, const QuestionRunner& ask) {
    QMessageBox box;
    box.setWindowTitle(ProgramTitle());
    box.setIcon(QMessageBox::Question);
    box.setText(MenuCaptionOf(QStringLiteral("AlsSpielUmwandeln1"), language));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(MenuCaptionOf(QStringLiteral("Ja1"), language));
    box.button(QMessageBox::No)->setText(MenuCaptionOf(QStringLiteral("Nein1"), language));
    return ask(box);
}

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
    SetInitialFolderToLastOrHome(*od);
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
    std::string bytes;
    try {
        bytes = ListingToBinary(Form2->MemoLines());
    } catch (const Error& failure) {
        // A map's own text IPL (other sections, another order) fails here as
        // the designed box says; what the game reads of it may still convert.
        std::optional<std::string> as_game = GameReadingOf(LocalPath(*source), failure.what());
        if (!as_game) throw;
        ShowFailure(std::current_exception(), RunMessageBox);
        if (!AskToConvertAsGame(language_, RunQuestion)) return;
        bytes = std::move(*as_game);
    }
    // No section markers: the notice, and no further dialog.
    then(*source, std::move(bytes));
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
            SetInitialFolderToLastOrHome(*odArchive);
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
                                   entries, this, language_);
            if (!RunEntryName(naming) || !naming.Acceptable()) return;
            std::vector<NewArchiveFile> files;
            files.push_back({naming.Name().toStdString(), std::move(bytes)});
            // Said as the companion says it, once the archive is replaced.
            const QString said = MessageText(PutReport(QFileInfo(*archive_path).fileName().toStdString(), entries,
                                                       files.front()));
            KonverterIPLinIMG1->setEnabled(false);
            PutIntoArchiveInBackground(this, archive, std::move(files), language_,
                                       [this, said](std::exception_ptr failure) {
                KonverterIPLinIMG1->setEnabled(true);
                // Cancel is the user's own wish: no box for it.
                if (IsCancelled(failure)) return;
                if (!failure) {
                    ShowNotice(said, RunMessageBox);
                    return;
                }
                Run([&] { std::rethrow_exception(failure); });
            });
        });
    });
}

}  // namespace velmora
