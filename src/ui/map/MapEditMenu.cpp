/*
 * Commands from the menu, the window's keys or direct calls take one path: check that there is
 * something to act on, let the session do the edit, then hand the outcome to Done, which refreshes
 * the entries and emits Changed. The selection isn't kept here but asked for through a callback at
 * each command. ShowState alone brings texts and enabled states in line with the session, which
 * may be null.
 */
#include "MapEditMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

namespace {

constexpr long double kTurnDegrees = 15;

bool German(MenuLanguage language) { return language == MenuLanguage::German; }

}  // namespace

MapEditMenu::MapEditMenu(QMainWindow& window, MenuLanguage language) : QObject(&window), language_(language) {
    // Menu and entries start without text. Their object names are the keys by which MenuCaptionOf
    // finds the captions, so the names must be set before ShowCaptions runs at the end.
    menu_ = window.menuBar()->addMenu(QString());
    menu_->setObjectName(QStringLiteral("KarteBearbeiten1"));
    undo_ = menu_->addAction(QString(), this, &MapEditMenu::Undo);
    undo_->setObjectName(QStringLiteral("KarteRueckgaengig1"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = menu_->addAction(QString(), this, &MapEditMenu::Redo);
    redo_->setObjectName(QStringLiteral("KarteWiederholen1"));
    redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    menu_->addSeparator();
    delete_ = menu_->addAction(QString(), this, &MapEditMenu::Delete);
    delete_->setObjectName(QStringLiteral("KarteLoeschen1"));
    delete_->setShortcut(QKeySequence(Qt::Key_Delete));
    // No slot is connected: Delete, MoveBy and TurnBy read the check mark when they run, so it
    // governs moving and turning as well as deleting.
    with_lods_ = menu_->addAction(QString());
    with_lods_->setObjectName(QStringLiteral("KarteMitLODs1"));
    with_lods_->setCheckable(true);
    with_lods_->setChecked(true);

    // The keys that move and turn: actions of the window, not in the menu.
    const auto key = [&](QKeyCombination keys, std::function<void()> act) {
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, std::move(act));
        // A shortcut works only once its action belongs to a widget, and these are in no menu, so
        // the window takes them.
        window.addAction(action);
        moves_.push_back(action);
    };
    // Alt alone moves by 1, with Shift by 10. The lambdas capture step by value because they
    // outlive the loop.
    for (const long double step : {1.0L, 10.0L}) {
        const Qt::KeyboardModifiers mods = step == 1 ? Qt::AltModifier : (Qt::AltModifier | Qt::ShiftModifier);
        key(mods | Qt::Key_Right, [this, step] { MoveBy({step, 0, 0}); });
        key(mods | Qt::Key_Left, [this, step] { MoveBy({-step, 0, 0}); });
        key(mods | Qt::Key_Up, [this, step] { MoveBy({0, step, 0}); });
        key(mods | Qt::Key_Down, [this, step] { MoveBy({0, -step, 0}); });
    }
    key(Qt::AltModifier | Qt::Key_PageUp, [this] { MoveBy({0, 0, 1}); });
    key(Qt::AltModifier | Qt::Key_PageDown, [this] { MoveBy({0, 0, -1}); });
    key(Qt::AltModifier | Qt::Key_Comma, [this] { TurnBy(kTurnDegrees); });
    key(Qt::AltModifier | Qt::Key_Period, [this] { TurnBy(-kTurnDegrees); });
    // Comes last because it ends in ShowState, which touches every action made above and, with no
    // session yet, turns them off.
    ShowCaptions(language);
}

void MapEditMenu::SetSession(std::shared_ptr<map::MapEditSession> session) {
    session_ = std::move(session);
    // The old outcome belongs to the previous session. Changed isn't emitted here, so the caller
    // has to redraw by itself.
    last_ = {};
    ShowState();
}

void MapEditMenu::ShowCaptions(MenuLanguage language) {
    language_ = language;
    menu_->setTitle(MenuCaptionOf(menu_->objectName(), language));
    // Undo and Redo are left out because their text also names a step; ShowState sets it.
    for (QAction* action : {delete_, with_lods_}) action->setText(MenuCaptionOf(action->objectName(), language));
    ShowState();
}

void MapEditMenu::ShowState() {
    const bool editing = session_ != nullptr;
    // "Undo: delete 3 instances", "Rückgängig: 3 Instanzen löschen".
    const auto named = [&](QAction* action, std::optional<map::EditStepName> step) {
        QString text = MenuCaptionOf(action->objectName(), language_);
        if (step)
            text += QStringLiteral(": ") + QString::fromStdString(German(language_) ? map::GermanName(*step)
                                                                                    : map::EnglishName(*step));
        action->setText(text);
    };
    named(undo_, editing ? session_->UndoName() : std::nullopt);
    named(redo_, editing ? session_->RedoName() : std::nullopt);
    undo_->setEnabled(editing && session_->CanUndo());
    redo_->setEnabled(editing && session_->CanRedo());
    delete_->setEnabled(editing);
    with_lods_->setEnabled(editing);
    // A disabled action ignores its shortcut, so this also silences the keys.
    for (QAction* action : moves_) action->setEnabled(editing);
}

void MapEditMenu::Done(edit::EditOutcome outcome) {
    // Outcome and entries are brought up to date before the signal, so a slot on Changed can
    // already read the new LastOutcome.
    last_ = std::move(outcome);
    ShowState();
    emit Changed();
}

void MapEditMenu::Delete() {
    // Calling an empty std::function throws, so a selection callback that was never set is treated
    // like a missing session.
    if (!session_ || !selected_) return;
    const std::vector<edit::InstanceRef> selected = selected_();
    if (selected.empty()) return;
    Done(session_->Delete(selected, with_lods_->isChecked()));
}

// The three values are x, y and height in map units: {0, 0, 1} lifts the selection by one.
void MapEditMenu::MoveBy(const std::array<long double, 3>& by) {
    if (!session_ || !selected_) return;
    const std::vector<edit::InstanceRef> selected = selected_();
    if (selected.empty()) return;
    Done(session_->Move(selected, by, with_lods_->isChecked()));
}

void MapEditMenu::TurnBy(long double degrees) {
    if (!session_ || !selected_) return;
    const std::vector<edit::InstanceRef> selected = selected_();
    if (selected.empty()) return;
    Done(session_->Turn(selected, degrees, with_lods_->isChecked()));
}

void MapEditMenu::Undo() {
    // Checked here as well as through the disabled entry, because Undo can be called directly.
    if (!session_ || !session_->CanUndo()) return;
    session_->Undo();
    // An empty outcome replaces the last edit's, which would otherwise still be reported after
    // being undone.
    Done({});
}

void MapEditMenu::Redo() {
    if (!session_ || !session_->CanRedo()) return;
    session_->Redo();
    Done({});
}

void MapEditMenu::Paste(const edit::InstanceRef& into, std::span<const edit::Instance> instances) {
    // Pasting needs no selection, only a target file; an empty list returns before the session is
    // touched and emits nothing.
    if (!session_ || instances.empty()) return;
    Done(session_->Paste(into, instances));
}

QString TitleMarked(const QString& title, const map::MapEditSession* session) {
    // A null session counts as nothing unsaved, so a plain viewer keeps its bare title.
    return session && session->Unsaved() ? QStringLiteral("*") + title : title;
}

}  // namespace velmora
