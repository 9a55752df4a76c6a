#include "io/recorded_change.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <filesystem>
#include <string_view>

#include "io/change_record.h"
#include "io/file_io.h"
#include "io/flush_folder.h"
#include "io/input_file.h"
#include "io/patched_file.h"
#include "io/utf8_path.h"
#include "io/work_progress.h"
#include "ipl/error.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;

class Places {
public:
    Places(const std::string& record, const std::string& base) : record_(record), base_(PathFromUtf8(base)) {}

    const std::string& record() const { return record_; }
    std::string Of(const std::string& relative) const { return Utf8FromPath(base_ / PathFromUtf8(relative)); }
    std::string NewOf(const std::string& relative) const { return Of(relative) + kNewFileSuffix; }
    static std::string FolderOf(const std::string& path) {
        const fs::path folder = PathFromUtf8(path).parent_path();
        return folder.empty() ? "." : Utf8FromPath(folder);
    }

private:
    std::string record_;
    fs::path base_;
};

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(PathFromUtf8(path), ec);
}

// The size of a file; nothing where there is none.
std::optional<std::uint64_t> SizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(PathFromUtf8(path), ec);
    if (ec) return std::nullopt;
    return size;
}

void WriteRecord(const Places& places, const ChangeRecord& record) {
    WriteWholeFile(places.record(), EncodeChangeRecord(record));
}

// Never throws: it clears up after a failure whose message is the one to give.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    if (!fs::remove(PathFromUtf8(path), ec) || ec) return;
    try {
        FlushFolder(Places::FolderOf(path));
    } catch (const Error&) {
        // A new file that a power cut brings back is only litter beside the old one.
    }
}

// Not flushed: a record that a power cut brings back finds every file as
// written (or, rolled back, as before) and only says so once more.
void RemoveRecord(const Places& places) {
    std::error_code ec;
    fs::remove(PathFromUtf8(places.record()), ec);
}

void RemoveNewFiles(const Places& places, const ChangeRecord& record) {
    for (const ChangeRecord::Replaced& file : record.replaced) RemoveFile(places.NewOf(file.path));
}

// The checksum the file has now over the ranges its patch writes; nothing
// where the file is missing or not of the new size.
std::optional<std::uint64_t> CurrentChecksum(const Places& places, const ChangeRecord::Patched& patch) {
    try {
        InputFile file(places.Of(patch.path));
        if (file.size() != patch.new_size) return std::nullopt;
        std::vector<std::string> bytes;
        for (const ChangeRecord::Range& range : patch.ranges)
            bytes.push_back(file.ReadAt(range.offset, static_cast<std::size_t>(range.new_length)));
        return PatchChecksum(patch.new_size, {bytes.begin(), bytes.end()});
    } catch (const Error&) {
        return std::nullopt;
    }
}

void UndoPatch(const Places& places, const ChangeRecord::Patched& patch) {
    PatchedFile file(places.Of(patch.path));
    for (const ChangeRecord::Range& range : patch.ranges) file.WriteAt(range.offset, range.old_bytes);
    file.Resize(patch.old_size);
    file.Flush();
}

// What the record says of a patch, with the old bytes it overwrites.
ChangeRecord::Patched RecordPatch(const Places& places, const RecordedChange::Patched& patch) {
    InputFile file(places.Of(patch.path));
    ChangeRecord::Patched recorded{patch.path, file.size(), patch.new_size, 0, {}};
    std::vector<std::string_view> new_bytes;
    for (const auto& [offset, bytes] : patch.writes) {
        const std::uint64_t kept = offset < file.size() ? std::min<std::uint64_t>(bytes.size(), file.size() - offset) : 0;
        std::string old_bytes = file.ReadAt(offset, static_cast<std::size_t>(kept));
        if (old_bytes.size() != kept) throw Error(kStreamReadErrorMessage);
        recorded.ranges.push_back({offset, bytes.size(), std::move(old_bytes)});
        new_bytes.push_back(bytes);
    }
    recorded.new_checksum = PatchChecksum(patch.new_size, new_bytes);
    return recorded;
}

std::string Counted(const char* message, std::size_t files) {
    return message + std::to_string(files) + (files == 1 ? " file" : " files");
}

void RenameNewFile(const Places& places, const std::string& path) {
    std::error_code ec;
    // The old file's permissions stay, as a replaced file's do.
    const fs::file_status old_status = fs::status(PathFromUtf8(places.Of(path)), ec);
    if (!ec && fs::exists(old_status)) fs::permissions(PathFromUtf8(places.NewOf(path)), old_status.permissions(), ec);
    fs::rename(PathFromUtf8(places.NewOf(path)), PathFromUtf8(places.Of(path)), ec);
    if (ec) throw Error("Cannot create file \"" + places.Of(path) + "\". " + SystemErrorText(ec.value()));
    FlushFolder(Places::FolderOf(places.Of(path)));
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(path), ec);
}

// Writes a new file beside its old one; a failure names the old one, the
// file the user knows.
void WriteNewFile(const Places& places, const RecordedChange::Replaced& file) {
    const std::string new_path = places.NewOf(file.path);
    try {
        file.write(new_path);
    } catch (const Error& e) {
        std::string message = e.what();
        for (std::size_t at; (at = message.find(new_path)) != std::string::npos;)
            message.replace(at, new_path.size(), places.Of(file.path));
        throw Error(message);
    }
}

}  // namespace

void ApplyRecordedChange(const std::string& record_path, const std::string& base, const RecordedChange& change,
                         const ChangeSteps& steps) {
    const Places places(record_path, base);
    const auto step = [&steps](ChangeStep at, const std::string& path) {
        if (steps) steps(at, path);
    };

    // A folder in the place of a file would fail only at the rename, after
    // the point of no return.
    for (const RecordedChange::Replaced& file : change.replaced)
        if (IsFolder(places.Of(file.path)))
            throw Error("Cannot create file \"" + places.Of(file.path) + "\". " + std::generic_category().message(EISDIR));

    ChangeRecord record;
    for (const RecordedChange::Replaced& file : change.replaced) record.replaced.push_back({file.path, 0});
    for (const RecordedChange::Patched& file : change.patched) record.patched.push_back({file.path, 0, 0, 0, {}});
    // Without new files there is nothing to remove after a cut, and no
    // need for this first record.
    if (!change.replaced.empty()) {
        WriteRecord(places, record);
        step(ChangeStep::RecordWritten, record_path);
    }

    // Until the record says all is written, the old files are untouched:
    // a failure removes what was written and the record.
    const auto undo_writing = [&] {
        RemoveNewFiles(places, record);
        RemoveRecord(places);
    };
    try {
        for (std::size_t i = 0; i < change.replaced.size(); ++i) {
            WriteNewFile(places, change.replaced[i]);
            const auto size = SizeOf(places.NewOf(change.replaced[i].path));
            if (!size) throw Error(kStreamWriteErrorMessage);
            record.replaced[i].size = *size;
            step(ChangeStep::NewFileWritten, change.replaced[i].path);
        }
        for (std::size_t i = 0; i < change.patched.size(); ++i) record.patched[i] = RecordPatch(places, change.patched[i]);
        record.state = ChangeRecord::State::Renaming;
        WriteRecord(places, record);
        step(ChangeStep::RecordCommitted, record_path);
    } catch (const Error&) {
        undo_writing();
        throw;
    } catch (const Cancelled&) {
        undo_writing();
        throw;
    }

    try {
        for (const RecordedChange::Patched& patch : change.patched) {
            PatchedFile file(places.Of(patch.path));
            for (const auto& [offset, bytes] : patch.writes) {
                file.WriteAt(offset, bytes);
                step(ChangeStep::RangeWritten, patch.path);
            }
            file.Resize(patch.new_size);
            file.Flush();
            step(ChangeStep::FileFlushed, patch.path);
        }
    } catch (const Error&) {
        // The record keeps the old bytes; when they cannot go back now,
        // the next command puts them back.
        try {
            for (const ChangeRecord::Patched& patch : record.patched) UndoPatch(places, patch);
            undo_writing();
        } catch (const Error&) {
        }
        throw;
    }

    for (const RecordedChange::Replaced& file : change.replaced) {
        RenameNewFile(places, file.path);
        step(ChangeStep::Renamed, file.path);
    }
    RemoveRecord(places);
    step(ChangeStep::RecordRemoved, record_path);
}

std::optional<std::string> FinishRecordedChange(const std::string& record_path, const std::string& base) {
    if (!Exists(record_path)) return std::nullopt;
    const Places places(record_path, base);
    const auto cannot = [&](const std::string& reason) {
        return Error("Cannot finish the interrupted change in \"" + record_path + "\": " + reason);
    };
    const auto record = DecodeChangeRecord(ReadWholeFile(record_path));
    if (!record) throw cannot("the record is damaged");
    const std::size_t files = record->FileCount();

    if (record->state == ChangeRecord::State::Writing) {
        RemoveNewFiles(places, *record);
        RemoveRecord(places);
        return Counted(kRolledBackMessage, files);
    }

    bool all_written = true;  // every file as the change wrote it, or about to be renamed
    bool any_renamed = false;
    for (const ChangeRecord::Patched& patch : record->patched)
        all_written = all_written && CurrentChecksum(places, patch) == patch.new_checksum;
    for (const ChangeRecord::Replaced& file : record->replaced) {
        const auto waiting = SizeOf(places.NewOf(file.path));
        if (!waiting) {
            any_renamed = true;
            all_written = all_written && SizeOf(places.Of(file.path)) == file.size;
        }
        else
            all_written = all_written && *waiting == file.size;
    }

    if (all_written) {
        for (const ChangeRecord::Replaced& file : record->replaced)
            if (Exists(places.NewOf(file.path))) RenameNewFile(places, file.path);
        RemoveRecord(places);
        return Counted(kFinishedMessage, files);
    }
    if (any_renamed) throw cannot("some files are neither as before nor as written");
    for (const ChangeRecord::Patched& patch : record->patched) UndoPatch(places, patch);
    RemoveNewFiles(places, *record);
    RemoveRecord(places);
    return Counted(kRolledBackMessage, files);
}

}  // namespace velmora
