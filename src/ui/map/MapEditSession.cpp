/*
 * Keeps the edits of a game folder as a list of steps, each holding the bytes of every file
 * changed since the folder was read, not just its own. An edit is computed against the loaded
 * folder, then Apply records it and reloads what changed; Undo and Redo only move done_ and reload
 * in the same way. Saving compares the current version with disk_, the version last written. Spans
 * in edited_ point into the strings the versions own, and loaded_ points into edited_, so
 * versions, edited_ and loaded_ must be replaced in a careful order.
 */
#include "MapEditSession.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velmora::map {

namespace {

// Stands in saved_ for a step that no longer exists; done_ never reaches it, so Unsaved() stays
// true until the next save.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// A view without a copy: the string must outlive the span. For edited files a version's shared_ptr
// keeps it alive.
std::span<const std::uint8_t> SpanOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::string StringOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string EnglishName(const EditStepName& name) {
    const char* verb = name.kind == EditKind::Delete ? "delete"
                       : name.kind == EditKind::Move ? "move"
                       : name.kind == EditKind::Turn ? "turn"
                                                     : "paste";
    return std::string(verb) + " " + std::to_string(name.instances) + (name.instances == 1 ? " instance" : " instances");
}

std::string GermanName(const EditStepName& name) {
    const char* verb = name.kind == EditKind::Delete ? "löschen"
                       : name.kind == EditKind::Move ? "verschieben"
                       : name.kind == EditKind::Turn ? "drehen"
                                                     : "einfügen";
    return std::to_string(name.instances) + (name.instances == 1 ? " Instanz " : " Instanzen ") + verb;
}

MapEditSession::MapEditSession(std::string folder, std::shared_ptr<const LoadedGameFolder> read, game::Limits limits,
                               std::unique_ptr<game::LoadedFolder> as_read)
    : folder_(std::move(folder)), read_(std::move(read)), limits_(limits) {
    // A folder loaded from some other GameFolder object is ignored and loaded anew. The limits it
    // was loaded under can't be checked here, so the caller must pass the same ones.
    if (!as_read || as_read->folder != &read_->folder()) {
        LoadVersion();
        return;
    }
    // The copy holds the same bytes as the folder it was loaded from; the
    // first edit's reload points the loaded folder at the copy.
    edited_ = std::make_unique<game::GameFolder>(read_->folder());
    loaded_ = std::move(as_read);
}

MapEditSession::~MapEditSession() = default;

// Takes a count of steps, not an index: 0 is the folder as read, 2 is steps_[1].after. The
// reference points into steps_, so adding or dropping steps can invalidate it.
const MapEditSession::Version& MapEditSession::VersionAt(std::size_t done) const {
    static const Version kAsRead;
    return done == 0 ? kAsRead : steps_[done - 1].after;
}

void MapEditSession::LoadVersion() {
    // The loaded folder points into the folder it was loaded from: the new
    // one first, then the old one goes.
    auto edited = std::make_unique<game::GameFolder>(read_->folder());
    for (const auto& [key, changed] : VersionAt(done_)) {
        game::FolderFile& file = edited->files[key.file];
        if (key.ipl)
            file.ipls[*key.ipl].bytes = SpanOf(*changed.bytes);
        else
            file.bytes = SpanOf(*changed.bytes);
    }
    // Built in locals first, so if loading throws, loaded_ and edited_ still hold the previous
    // state.
    auto loaded = std::make_unique<game::LoadedFolder>(game::LoadFolder(*edited, limits_));
    loaded_ = std::move(loaded);
    edited_ = std::move(edited);
}

// Expects edited_ and loaded_ to be at version `from` and done_ to be set to the target already.
// Going from {A, B} to {A with new bytes, C} reloads A and C, and puts B back to the bytes as
// read.
void MapEditSession::LoadVersion(const Version& from) {
    // Only the files whose bytes differ between the two versions are read
    // again; the others keep their bytes, and what was loaded of them.
    const Version& to = VersionAt(done_);
    std::vector<game::ChangedIpl> changed;
    for (const auto& [key, file] : to) {
        const auto was = from.find(key);
        // Compares the pointers, not the contents. Versions share the string of a file that a step
        // left alone, so this is cheap even for large files.
        if (was == from.end() || was->second.bytes != file.bytes) changed.push_back({key.file, key.ipl});
    }
    for (const auto& [key, file] : from)
        if (!to.contains(key)) changed.push_back({key.file, key.ipl});  // back to the bytes as read
    const game::GameFolder& read = read_->folder();
    for (const game::ChangedIpl& change : changed) {
        const auto now = to.find({change.file, change.ipl});
        game::FolderFile& file = edited_->files[change.file];
        if (change.ipl)
            file.ipls[*change.ipl].bytes =
                now != to.end() ? SpanOf(*now->second.bytes) : read.files[change.file].ipls[*change.ipl].bytes;
        else
            file.bytes = now != to.end() ? SpanOf(*now->second.bytes) : read.files[change.file].bytes;
    }
    // Assigns into the existing object, so a reference from Loaded() still names it, though
    // indices may have shifted. The fallback below replaces the object instead.
    try {
        *loaded_ = game::ReloadFolder(std::move(*loaded_), *edited_, changed, limits_);
    } catch (...) {
        LoadVersion();  // the one moved from is gone: the whole folder again
        throw;
    }
}

edit::EditOutcome MapEditSession::Apply(EditStepName name, edit::EditOutcome outcome) {
    // Returns before steps_ is touched, so a refused or empty edit also keeps the steps that could
    // be redone.
    if (outcome.refused || outcome.files.empty()) return outcome;
    // A copy, since the push_back below may move the steps a reference would point into.
    const Version before = VersionAt(done_);
    Version after = before;
    // Those that lost their LOD before stay so where they are still.
    std::vector<edit::InstanceRef> lost = outcome.lost_refs;
    for (const edit::InstanceRef& ref : LostLods())
        if (!std::binary_search(outcome.removed_refs.begin(), outcome.removed_refs.end(), ref))
            lost.push_back(edit::AfterRemoving(ref, outcome.removed_refs));
    // unique drops only neighbouring duplicates, and an instance may come both from this edit and
    // from the earlier list.
    std::sort(lost.begin(), lost.end());
    lost.erase(std::unique(lost.begin(), lost.end()), lost.end());
    for (const edit::NewFile& file : outcome.files)
        after[{file.folder_file, file.ipl}] = {file.path, file.entry, std::make_shared<const std::string>(file.bytes)};
    steps_.resize(done_);  // a new edit drops what could be redone
    // Saved at step 3, undone to 1, then edited: the disk holds a step that has just been dropped,
    // and without this the count would match again at the new step 3.
    if (saved_ > done_) saved_ = kNone;
    steps_.push_back({name, std::move(after), std::move(lost)});
    // Must come before the reload, which loads the version at done_.
    ++done_;
    LoadVersion(before);
    return outcome;
}

edit::EditOutcome MapEditSession::Delete(std::span<const edit::InstanceRef> instances, bool with_lods) {
    const edit::EditOptions options{with_lods, limits_};
    // The step is named by the instances passed in; LODs removed along with them don't raise the
    // count.
    return Apply({EditKind::Delete, instances.size()}, edit::Remove(*loaded_, instances, options));
}

edit::EditOutcome MapEditSession::Move(std::span<const edit::InstanceRef> instances,
                                       const std::array<long double, 3>& by, bool with_lods) {
    const edit::EditOptions options{with_lods, limits_};
    return Apply({EditKind::Move, instances.size()}, edit::Move(*loaded_, instances, by, options));
}

edit::EditOutcome MapEditSession::Turn(std::span<const edit::InstanceRef> instances, long double degrees,
                                       bool with_lods) {
    const edit::EditOptions options{with_lods, limits_};
    return Apply({EditKind::Turn, instances.size()}, edit::Turn(*loaded_, instances, degrees, options));
}

edit::EditOutcome MapEditSession::Paste(const edit::InstanceRef& into, std::span<const edit::Instance> instances) {
    const edit::EditOptions options{false, limits_};
    return Apply({EditKind::Paste, instances.size()}, edit::Add(*loaded_, into, instances, options));
}

// The local kNone is an empty list that hides the constant of the same name. The reference points
// into steps_, so copy the list if it must survive the next edit.
const std::vector<edit::InstanceRef>& MapEditSession::LostLods() const noexcept {
    static const std::vector<edit::InstanceRef> kNone;
    return done_ == 0 ? kNone : steps_[done_ - 1].lost;
}

std::optional<EditStepName> MapEditSession::UndoName() const {
    if (!CanUndo()) return {};
    return steps_[done_ - 1].name;
}

std::optional<EditStepName> MapEditSession::RedoName() const {
    if (!CanRedo()) return {};
    // With three steps and one undone, done_ is 2: undo names steps_[1] and redo names steps_[2].
    return steps_[done_].name;
}

void MapEditSession::Undo() {
    if (!CanUndo()) return;
    --done_;
    // After the decrement steps_[done_] is the step just undone, so its version is the one still
    // loaded. The step stays in the list for Redo.
    LoadVersion(steps_[done_].after);
}

void MapEditSession::Redo() {
    if (!CanRedo()) return;
    ++done_;
    LoadVersion(VersionAt(done_ - 1));
}

// Compares with what was last saved rather than with the folder as read, so a second save writes
// only what changed since the first.
FolderChange MapEditSession::Change() const {
    const Version& now = VersionAt(done_);
    const Version& on_disk = disk_;
    std::map<FileKey, ChangedFile> written;
    for (const auto& [key, changed] : now) {
        const auto disk = on_disk.find(key);
        if (disk == on_disk.end() || disk->second.bytes != changed.bytes) written.emplace(key, changed);
    }
    const game::GameFolder& read = read_->folder();
    // Covers files saved and then undone: after a saved delete is undone, the current version
    // lacks the file but the disk still has the edited bytes, so the original ones must be
    // written.
    for (const auto& [key, changed] : on_disk) {
        if (now.contains(key)) continue;
        // Back to the bytes as read.
        const game::FolderFile& file = read.files[key.file];
        const std::string bytes = StringOf(key.ipl ? file.ipls[*key.ipl].bytes : file.bytes);
        written.emplace(key, ChangedFile{changed.path, changed.entry, std::make_shared<const std::string>(bytes)});
    }
    FolderChange change;
    // Maps an archive's path to its position in change.archives, so that all its entries go into
    // one record; an empty entry name marks a loose file.
    std::map<std::string, std::size_t> archives;
    for (const auto& [key, file] : written) {
        if (file.entry.empty()) {
            change.files.push_back({file.path, *file.bytes});
            continue;
        }
        const auto [at, added] = archives.emplace(file.path, change.archives.size());
        if (added) change.archives.push_back({file.path, {}});
        change.archives[at->second].files.push_back({file.entry, *file.bytes});
    }
    return change;
}

std::size_t MapEditSession::Save(const WorkProgress& progress) {
    const FolderChange change = Change();
    std::size_t count = change.files.size();
    for (const FolderChange::Archive& archive : change.archives) count += archive.files.size();
    if (count > 0) ApplyFolderChange(folder_, change, progress);
    // Not reached when writing throws, which leaves the session unsaved; with nothing to write it
    // still runs.
    MarkSaved();
    return count;
}

// saved_ answers whether anything is unsaved, disk_ which files differ. disk_ is a copy that
// shares the bytes, so it stays usable after the saved steps are dropped.
void MapEditSession::MarkSaved() {
    saved_ = done_;
    disk_ = VersionAt(done_);
}

}  // namespace velmora::map
