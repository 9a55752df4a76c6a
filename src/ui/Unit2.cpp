#include "Unit2.h"

#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include <QMessageBox>
#include <QPushButton>

#include "ArchivePut.h"
#include "BoxLines.h"
#include "ProgramIcon.h"
#include "TextView.h"
#include "WindowPlace.h"
#include "convert/game_text_to_binary.h"
#include "convert/listing_to_binary.h"
#include "ipl/game_text.h"
#include "io/file_io.h"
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

}  // namespace velmora
