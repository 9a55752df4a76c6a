#pragma once

// The converting window: it shows the text IPL file that the Converter turns
// into a binary one, and its text box is what gets converted.

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "MenuCaptions.h"
#include "MessageBoxes.h"
#include "io/archive_update.h"
#include "ipl/lines.h"

namespace velmora {

class TextView;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    // On the screen: visible and not minimised.
    bool IsShown() const;
    // Visible where it stands (restored if minimised), in front of the other
    // windows.
    void Show();
    // Shown with its outer corner at `corner`.
    void ShowAt(const QPoint& corner);
    void Clear();
    // The file's text, up to its first NUL byte, becomes Memo1's text.
    // Throws Error "Cannot open file ..." (Memo1 stays empty) and
    // "Text exceeds memo capacity".
    void LoadFile(const std::string& path);
    // Memo1's lines as the Converter reads them: no empty last line, each
    // cut to 4096 characters. Valid until the next Clear or LoadFile.
    const Lines& MemoLines() const;

private:
    // Holds the text's lines once, whole, and shows the rows in sight.
    TextView* Memo1 = nullptr;
    // Only where a line is longer than the Converter reads: the lines cut.
    std::optional<Lines> cut_lines_;
};

// What Converter: IPL into IMG archive says once the archive is replaced,
// as img put says it:
//   "gta3.img/sfe_stream2.ipl: added (288 instances, 0 cars)"
//   "gta3.img/LAE2_STREAM0.ipl: replaced (2 instances, 1 car)" (the entry's own name)
std::string PutReport(const std::string& archive_name, const std::vector<img::Entry>& entries,
                      const NewArchiveFile& file);

// After the listing conversion failed with `message` on the text IPL at
// `path`: the file converted as the game reads it (as the companion's
// --as-game does), when the failure is one that a text of the game's shape
// gives and the game's reading succeeds; nothing otherwise.
std::optional<std::string> GameReadingOf(const std::string& path, const std::string& message);

// "This is a text IPL with other sections. Convert it as the game reads it?"
// (Yes/No, in the menu's language); true for Yes.
bool AskToConvertAsGame(MenuLanguage language, const QuestionRunner& ask);

}  // namespace velmora
