#pragma once

// The converting window: it shows the text IPL file that the Converter turns
// into a binary one, and its text box is what gets converted.

#include <optional>
#include <string>

#include <QWidget>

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

}  // namespace velmora
