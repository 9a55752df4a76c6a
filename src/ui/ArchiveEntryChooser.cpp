/*
 * Builds a modal list of entries with two counts each, narrows it while the user types, and keeps
 * the index of the row that was accepted. Each row carries its entry's index as item data, so the
 * choice does not depend on where the row stands. Filtering and accepting both ask Current, for
 * which a hidden row is no choice.
 */
#include "ArchiveEntryChooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Where each entry keeps its place in the archive's directory.
constexpr int kIndexRole = Qt::UserRole;

}  // namespace

ArchiveEntryChooser::ArchiveEntryChooser(const QString& caption,
                                         const std::vector<ListedEntry>& entries, MenuLanguage language,
                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ArchiveEntries"));
    setWindowTitle(caption);
    setModal(true);
    resize(380, 420);

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("EntryFilter"));
    filter_->setPlaceholderText(MenuCaptionOf(QStringLiteral("EntryFilter"), language));
    filter_->setClearButtonEnabled(true);
    // Lets eventFilter see the field's key presses before the field handles them.
    filter_->installEventFilter(this);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("EntryList"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({MenuCaptionOf(QStringLiteral("EntryNameColumn"), language),
                            MenuCaptionOf(QStringLiteral("EntryInstancesColumn"), language),
                            MenuCaptionOf(QStringLiteral("EntryCarsColumn"), language)});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAllColumnsShowFocus(true);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (const ListedEntry& entry : entries) {
        auto* item = new QTreeWidgetItem(
            {entry.name, GroupedCount(entry.instances, language), GroupedCount(entry.cars, language)});
        item->setData(0, kIndexRole, QVariant::fromValue(static_cast<qulonglong>(entry.index)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    // The tree takes ownership of the items; the local list keeps plain pointers, still good for
    // picking the first row below.
    list_->addTopLevelItems(items);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Otherwise the last column would take the spare width that is meant for the names.
    list_->header()->setStretchLastSection(false);
    // With a row current from the start, Enter can accept at once; without entries there is none,
    // and accept does nothing.
    if (!items.isEmpty()) list_->setCurrentItem(items.first());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(MenuCaptionOf(QStringLiteral("Abbrechen1"), language));
    connect(buttons, &QDialogButtonBox::accepted, this, &ArchiveEntryChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ArchiveEntryChooser::reject);
    connect(filter_, &QLineEdit::textChanged, this, &ArchiveEntryChooser::Filter);
    // The activated row is also the current one, so the signal's arguments are not needed.
    connect(list_, &QTreeWidget::itemActivated, this, [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    filter_->setFocus();
}

// Hiding a row does not stop it being the tree's current item, so visibility is tested here as
// well; otherwise accept could take an entry the user no longer sees.
QTreeWidgetItem* ArchiveEntryChooser::Current() const {
    QTreeWidgetItem* item = list_->currentItem();
    return item && !item->isHidden() ? item : nullptr;
}

void ArchiveEntryChooser::Filter(const QString& text) {
    // Stays null when no name matches. The list is then left without a current row until a later
    // text matches, whose first row is picked.
    QTreeWidgetItem* first_shown = nullptr;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        // Only the name column is searched. An empty text is contained in every name, so clearing
        // the field shows all rows again.
        const bool shown = item->text(0).contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first_shown) first_shown = item;
    }
    // The entry in focus stays while it matches; else the first that does.
    if (!Current()) list_->setCurrentItem(first_shown);
}

void ArchiveEntryChooser::accept() {
    const QTreeWidgetItem* item = Current();
    if (!item) return;  // nothing to choose: the window stays
    // Stored before the base call, which ends exec, so the index is in place when the caller goes
    // on.
    chosen_ = static_cast<std::size_t>(item->data(0, kIndexRole).toULongLong());
    QDialog::accept();
}

bool ArchiveEntryChooser::eventFilter(QObject* watched, QEvent* event) {
    // The keys that move through a list go to the list while typing filters.
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // The event is delivered at once and stays owned by its sender. Returning true
                // then keeps the field from handling the same key too.
                QApplication::sendEvent(list_, event);
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the dialog closes; cancelling gives false.
bool ExecEntryChooser(ArchiveEntryChooser& chooser) { return chooser.exec() == QDialog::Accepted; }

}  // namespace velmora
