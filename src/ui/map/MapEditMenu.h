#pragma once

// The map's Edit menu over an editing session (MapEditSession.h): Undo and
// Redo naming what they undo, Delete with "With LODs", and the keys that
// move and turn the selection. The window that shows it gives the
// selection and redraws on Changed(); without a session every entry is off
// and the map stays a viewer.
//
//   Undo (Ctrl+Z)  "Undo: delete 3 instances" / "Rückgängig: 3 Instanzen löschen"
//   Alt+Right      move the selection 1 unit east (Shift+Alt: 10)
//   Alt+Page Up    1 unit up;  Alt+, / Alt+.  turn 15° left / right about its centre

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <QObject>

#include "MapEditSession.h"
#include "MenuCaptions.h"

class QAction;
class QMainWindow;
class QMenu;

namespace velmora {

class MapEditMenu : public QObject {
    Q_OBJECT
public:
    // Adds the menu to `window`'s menu bar; its keys act in that window.
    MapEditMenu(QMainWindow& window, MenuLanguage language);

    void SetSession(std::shared_ptr<map::MapEditSession> session);
    map::MapEditSession* Session() const noexcept { return session_.get(); }
    // The instances selected on the map, in the session's folder.
    void SetSelection(std::function<std::vector<edit::InstanceRef>()> selected) { selected_ = std::move(selected); }
    void ShowCaptions(MenuLanguage language);

    QMenu* Menu() const noexcept { return menu_; }
    QAction* UndoAction() const noexcept { return undo_; }
    QAction* RedoAction() const noexcept { return redo_; }
    QAction* DeleteAction() const noexcept { return delete_; }
    QAction* WithLodsAction() const noexcept { return with_lods_; }

    // The last edit's outcome (what it removed, moved, which links it lost),
    // for the status bar; empty before the first.
    const edit::EditOutcome& LastOutcome() const noexcept { return last_; }

    void Delete();
    void MoveBy(const std::array<long double, 3>& by);
    void TurnBy(long double degrees);
    void Undo();
    void Redo();
    // Adds `instances` to the file `into` names, as the session's Paste.
    void Paste(const edit::InstanceRef& into, std::span<const edit::Instance> instances);

signals:
    // The folder as edited changed (an edit, an undo, a redo): redraw, and
    // mark the title while it is unsaved.
    void Changed();

private:
    void Done(edit::EditOutcome outcome);
    void ShowState();

    MenuLanguage language_;
    std::shared_ptr<map::MapEditSession> session_;
    std::function<std::vector<edit::InstanceRef>()> selected_;
    edit::EditOutcome last_;
    QMenu* menu_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* with_lods_ = nullptr;
    std::vector<QAction*> moves_;  // the keys' actions, off without a session
};

// The window's title with "*" while the session has unsaved changes.
QString TitleMarked(const QString& title, const map::MapEditSession* session);

}  // namespace velmora
