#pragma once

// The small window in which "Converter: IPL into IMG archive" asks for the
// entry's name. Before anything is written it says whether the name
// replaces an entry of the archive or adds one, or why it cannot go in (the
// very rules and messages of img put); OK waits for a name that can. Its
// title and notes follow the menu's language; img put's messages stay as
// the companion gives them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "MenuCaptions.h"
#include "img/directory.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

inline constexpr const char* kReplacesEntryNote = "Replaces the entry of this name.";
inline constexpr const char* kAddsEntryNote = "Adds a new entry.";

// Empty when `name` can go into an archive of `entries` with `size` bytes;
// else the message img put gives.
QString EntryNameProblem(const QString& name, std::uint64_t size);

class EntryNameDialog : public QDialog {
    Q_OBJECT
public:
    EntryNameDialog(const QString& name, std::uint64_t size, const std::vector<img::Entry>& entries,
                    QWidget* parent = nullptr, MenuLanguage language = MenuLanguage::English);

    QString Name() const;
    bool Acceptable() const;

private:
    void Judge();

    QLineEdit* EntryName1 = nullptr;
    QLabel* EntryNote1 = nullptr;
    QPushButton* ok_ = nullptr;
    std::uint64_t size_;
    const std::vector<img::Entry>& entries_;
    MenuLanguage language_;
};

// How the window is answered: true for OK. The default shows it.
using EntryNameRunner = std::function<bool(EntryNameDialog&)>;
bool ExecEntryNameDialog(EntryNameDialog& dialog);

}  // namespace velmora
