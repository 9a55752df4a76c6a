#pragma once

// The window in which Open from IMG archive asks for one of the archive's
// binary IPL entries: their names in directory order with their counts of
// instances and cars. Typing filters the list by name (letter case
// ignored); Enter, OK or a double click chooses the entry in focus; Esc
// cancels. Up, Down and the page keys move through the list while the
// filter box has the focus.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QDialog>
#include <QString>

#include "MenuCaptions.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

struct ListedEntry {
    QString name;
    std::int32_t instances = 0;  // the header's noii
    std::int32_t cars = 0;       // the header's nopc
    std::size_t index = 0;       // its place in the archive's directory
};

class ArchiveEntryChooser : public QDialog {
    Q_OBJECT
public:
    ArchiveEntryChooser(const QString& caption, const std::vector<ListedEntry>& entries, MenuLanguage language,
                        QWidget* parent = nullptr);

    // The directory index of the entry chosen; nothing before one is.
    std::optional<std::size_t> Chosen() const { return chosen_; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Filter(const QString& text);
    QTreeWidgetItem* Current() const;

    QLineEdit* filter_ = nullptr;
    QTreeWidget* list_ = nullptr;
    std::optional<std::size_t> chosen_;
};

// How the window is shown and answered: true when an entry was chosen.
// The main window keeps one of these as its seam; tests answer instead.
using EntryChooserRunner = std::function<bool(ArchiveEntryChooser&)>;
bool ExecEntryChooser(ArchiveEntryChooser& chooser);

}  // namespace velmora
