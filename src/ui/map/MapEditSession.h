#pragma once

// The edits made on the map to a game folder, kept until they are saved:
// the folder as edited (its changed files loaded again after each edit, so
// the next edit and the map read what the user sees), every edit as a step
// that can be undone and redone without limit, and the new bytes of each
// changed file, written all or none when saved. No widgets: the map window drives it.
//
//   MapEditSession session(folder_path, read_folder, {});
//   session.Delete(selected, true);        -> "delete 3 instances"; the LODs only they used go too
//   session.UndoName()                     -> "delete 3 instances"
//   session.Move(selected, {1, 0, 0}, true);
//   session.Undo(); session.Redo();
//   session.Save(progress)                 -> 2 (files written), every changed file or none

#include <array>
#include <compare>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "edit/edits.h"
#include "game/limits.h"
#include "game/loaded_folder.h"
#include "io/folder_change.h"
#include "io/game_folder.h"
#include "io/work_progress.h"

namespace velmora::map {

enum class EditKind { Delete, Move, Turn, Paste };

// One edit as the Edit menu names it.
struct EditStepName {
    EditKind kind = EditKind::Delete;
    std::size_t instances = 0;
};

// "delete 3 instances", "move 1 instance", "turn 2 instances", "paste 2 instances".
std::string EnglishName(const EditStepName& name);
// "3 Instanzen löschen", "1 Instanz verschieben", "2 Instanzen drehen", "2 Instanzen einfügen".
std::string GermanName(const EditStepName& name);

class MapEditSession {
public:
    // `folder` is the game folder's path (UTF-8), `read` the folder as read
    // from it; the limits decide what an edit may not break. `as_read`, when
    // given, is `read` loaded already under those limits (off the window's
    // thread); otherwise the session loads it.
    MapEditSession(std::string folder, std::shared_ptr<const LoadedGameFolder> read, game::Limits limits,
                   std::unique_ptr<game::LoadedFolder> as_read = nullptr);
    ~MapEditSession();
    MapEditSession(const MapEditSession&) = delete;
    MapEditSession& operator=(const MapEditSession&) = delete;

    const std::string& folder() const noexcept { return folder_; }
    // The folder as edited so far; InstanceRefs given to the edits index it.
    const game::LoadedFolder& Loaded() const noexcept { return *loaded_; }

    // Each edit returns what the edits say of it. A refused edit (a limit
    // broken) or one that changes nothing leaves the session as it was.
    edit::EditOutcome Delete(std::span<const edit::InstanceRef> instances, bool with_lods);
    edit::EditOutcome Move(std::span<const edit::InstanceRef> instances, const std::array<long double, 3>& by,
                           bool with_lods);
    // By `degrees`, counterclockwise seen from above, about the centre of the instances.
    edit::EditOutcome Turn(std::span<const edit::InstanceRef> instances, long double degrees, bool with_lods);

    // Appends `instances` to the text IPL or stream IPL `into` names (its
    // index is not used); they are that file's last instances after.
    edit::EditOutcome Paste(const edit::InstanceRef& into, std::span<const edit::Instance> instances);

    // The instances that lost their LOD by the edits done so far (their LOD
    // was removed), as Loaded() indexes them, in order.
    const std::vector<edit::InstanceRef>& LostLods() const noexcept;

    bool CanUndo() const noexcept { return done_ > 0; }
    bool CanRedo() const noexcept { return done_ < steps_.size(); }
    // What Undo or Redo would undo or redo; nothing when there is none.
    std::optional<EditStepName> UndoName() const;
    std::optional<EditStepName> RedoName() const;
    void Undo();
    void Redo();

    // The folder on disk differs from the folder as edited.
    bool Unsaved() const noexcept { return saved_ != done_; }
    // What saving writes: each file that differs from the disk.
    FolderChange Change() const;
    // Writes Change() all or none (ApplyFolderChange) and returns how many
    // files and archive entries it wrote. Throws Error or Cancelled; the
    // session then stays unsaved and the folder keeps every old byte.
    std::size_t Save(const WorkProgress& progress = {});
    // Change() was written by another thread while no edit was made.
    void MarkSaved();

private:
    // A changed file: a text IPL (GameFolder::files) or an archive's IPL entry.
    struct FileKey {
        std::size_t file = 0;
        std::optional<std::size_t> ipl;
        friend auto operator<=>(const FileKey&, const FileKey&) = default;
    };
    struct ChangedFile {
        std::string path, entry;
        std::shared_ptr<const std::string> bytes;
    };
    using Version = std::map<FileKey, ChangedFile>;  // every file changed since the folder was read
    struct Step {
        EditStepName name;
        Version after;
        std::vector<edit::InstanceRef> lost;  // LostLods() after it
    };

    edit::EditOutcome Apply(EditStepName name, edit::EditOutcome outcome);
    const Version& VersionAt(std::size_t done) const;
    // The folder as edited at step `done_`, loaded whole, or from the one
    // loaded at version `from`.
    void LoadVersion();
    void LoadVersion(const Version& from);

    std::string folder_;
    std::shared_ptr<const LoadedGameFolder> read_;
    game::Limits limits_;
    std::vector<Step> steps_;
    std::size_t done_ = 0;  // steps applied
    // The steps the folder on disk holds; npos once those steps were dropped.
    std::size_t saved_ = 0;
    Version disk_;  // what the folder on disk holds of the changed files
    // The folder as edited: the read one with the changed files' bytes in place.
    std::unique_ptr<game::GameFolder> edited_;
    std::unique_ptr<game::LoadedFolder> loaded_;
};

}  // namespace velmora::map
