/*
 * Puts new files into an archive in one of two ways. UpdateArchive asks PlanArchiveInPlace first;
 * with a plan, InPlacePatch turns it into writes that ApplyRecordedChange carries out under a
 * change record, and without one the archive is rebuilt. A rebuild streams the planned directory
 * and entries in order into a ReplacingFile, RunCopier taking the old entries and ProgressReport
 * following the output's size, and ends with Commit. FinishInterruptedArchiveChange belongs before
 * the archive is opened, so that a change cut short is settled first.
 */
#include "io/archive_update.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "img/layout.h"
#include "io/change_record.h"
#include "io/replacing_file.h"
#include "io/utf8_path.h"
#include "ipl/error.h"

namespace velmora {

namespace {

// Tells `progress` how far the new archive has come, every kProgressStep
// bytes and once at the end, and stops the work when it asks.
class ProgressReport {
public:
    ProgressReport(const WorkProgress& progress, std::uint64_t total) : progress_(progress), total_(total) {}

    void Reached(std::uint64_t done) {
        // The first call reports, since next_ starts at 0. Later ones count once done reaches
        // next_, or total_, so the end is heard of even when it falls short of a step. next_ is
        // set from done, so one large write brings one report, not several.
        if (!progress_ || (done < next_ && done < total_)) return;
        next_ = done + kProgressStep;
        if (!progress_(done, total_)) throw Cancelled();
    }

private:
    const WorkProgress& progress_;
    std::uint64_t total_;
    std::uint64_t next_ = 0;
};

// Copies runs of entries that lie back to back in the old archive in one go:
// in an archive we wrote, that is all the unchanged entries between two new ones.
class RunCopier {
public:
    RunCopier(const InputFile& from, ReplacingFile& to, ProgressReport& report)
        : from_(from), to_(to), report_(report) {}

    // The run held back is size_ bytes from offset_, and size_ 0 means there is none. Add(4096,
    // 2048) then Add(6144, 2048) makes one run of 4096 bytes; Add(20480, 2048) does not start at
    // its end, 8192, so the run is flushed and a new one begun.
    void Add(std::uint64_t offset, std::uint64_t size) {
        if (size == 0) return;
        if (size_ != 0 && offset == offset_ + size_) {
            size_ += size;
            return;
        }
        Flush();
        offset_ = offset;
        size_ = size;
    }

    // In steps, so the progress is heard of while a large run is copied.
    void Flush() {
        for (std::uint64_t done = 0; done < size_;) {
            const std::uint64_t step = std::min(size_ - done, kProgressStep);
            to_.CopyFrom(from_, offset_ + done, step);
            done += step;
            // The output's size, not this run's, is what compares with the plan's total.
            report_.Reached(to_.size());
        }
        size_ = 0;
    }

private:
    const InputFile& from_;
    ReplacingFile& to_;
    ProgressReport& report_;
    std::uint64_t offset_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace

void ReplaceArchive(const InputFile& archive, const std::vector<img::Entry>& entries,
                    const std::vector<NewArchiveFile>& files, const WorkProgress& progress) {
    WriteRebuiltArchive(archive, entries, files, archive.path(), progress);
}

void WriteRebuiltArchive(const InputFile& archive, const std::vector<img::Entry>& entries,
                         const std::vector<NewArchiveFile>& files, const std::string& output,
                         const WorkProgress& progress) {
    std::vector<img::NewEntry> new_entries;
    new_entries.reserve(files.size());
    // Built in the order of files, so the index the plan gives for a new entry also picks its
    // bytes from files.
    for (const NewArchiveFile& file : files) new_entries.push_back({file.name, file.bytes.size()});
    const img::ArchivePlan plan = img::PlanArchive(entries, new_entries);

    ProgressReport report(progress, plan.size_bytes);

    ReplacingFile out(output);
    out.Write(plan.directory);
    report.Reached(out.size());
    RunCopier copier(archive, out, report);
    const std::string padding(img::kSectorSize, '\0');
    for (const img::PlannedEntry& entry : plan.entries) {
        const std::uint64_t size = std::uint64_t{entry.size_sectors} * img::kSectorSize;
        if (entry.source == img::PlannedEntry::Source::OldEntry) {
            copier.Add(entries[entry.index].offset(), size);
            continue;
        }
        // The old entries held back come before this one in the plan; writing the new bytes first
        // would put both where the directory does not name them.
        copier.Flush();
        const std::string& bytes = files[entry.index].bytes;
        out.Write(bytes);
        // A file of 3000 bytes planned at two 2048-byte sectors gets 4096 - 3000 = 1096 zeros, so
        // the next entry starts on a sector boundary.
        out.Write(std::string_view(padding).substr(0, static_cast<std::size_t>(size - bytes.size())));
        report.Reached(out.size());
    }
    // The last run has no new entry after it to flush it, and it must be in the file before
    // Commit.
    copier.Flush();
    out.Commit();
}

std::string ArchiveChangeRecord(const std::string& path) { return path + ".velmora-commit"; }

std::optional<img::InPlacePlan> PlanArchiveInPlace(const InputFile& archive, const std::vector<img::Entry>& entries,
                                                   const std::vector<NewArchiveFile>& files) {
    std::vector<img::NewEntry> new_entries;
    new_entries.reserve(files.size());
    for (const NewArchiveFile& file : files) new_entries.push_back({file.name, file.bytes.size()});
    // A pipe cannot be written where it lies.
    if (archive.in_memory()) return std::nullopt;
    return img::PlanInPlace(entries, archive.size(), new_entries);
}

RecordedChange::Patched InPlacePatch(const std::string& path, const img::InPlacePlan& plan,
                                     const std::vector<NewArchiveFile>& files) {
    RecordedChange::Patched patch{path, plan.size_bytes, {}};
    patch.writes.reserve(plan.directory.size() + plan.files.size());
    for (const auto& write : plan.directory) patch.writes.push_back(write);
    for (const img::InPlacePlan::FileWrite& write : plan.files) {
        std::string bytes = files[write.index].bytes;
        bytes.resize(static_cast<std::size_t>(write.size_bytes), '\0');  // the rest of its sectors zeroed
        patch.writes.push_back({write.offset, std::move(bytes)});
    }
    return patch;
}

ArchiveWrite UpdateArchive(const InputFile& archive, const std::vector<img::Entry>& entries,
                           const std::vector<NewArchiveFile>& files, const WorkProgress& progress,
                           const ChangeSteps& steps) {
    const std::optional<img::InPlacePlan> plan = PlanArchiveInPlace(archive, entries, files);
    if (!plan) {
        ReplaceArchive(archive, entries, files, progress);
        return ArchiveWrite::Rebuilt;
    }
    std::uint64_t written = 0;
    for (const img::InPlacePlan::FileWrite& write : plan->files) written += write.size_bytes;
    // The one point where progress can stop an in-place change: nothing has been written yet.
    if (progress && !progress(0, written)) throw Cancelled();

    const std::filesystem::path path = PathFromUtf8(archive.path());
    RecordedChange change;
    // The record names the archive by file name alone, relative to the folder passed below; a bare
    // "gta3.img" has an empty parent path, so "." stands in for it.
    change.patched.push_back(InPlacePatch(Utf8FromPath(path.filename()), *plan, files));
    const std::filesystem::path folder = path.parent_path();
    ApplyRecordedChange(ArchiveChangeRecord(archive.path()), folder.empty() ? "." : Utf8FromPath(folder), change,
                        steps);
    // The answer is ignored, as the change is already made.
    if (progress) progress(written, written);
    return ArchiveWrite::InPlace;
}

namespace {

// The folder above the archive whose change record (a game folder's
// "velmora-commit") names the archive, if any: a change of several files
// cut short while it wrote the archive must be finished before anything
// reads or writes it alone.
std::optional<std::filesystem::path> FolderChangingArchive(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path archive = fs::absolute(PathFromUtf8(path), ec);
    if (ec) return std::nullopt;
    // For /games/sa/gta3.img this looks in /games/sa, /games and /; the root is its own parent,
    // which ends the walk.
    for (fs::path folder = archive.parent_path();; folder = folder.parent_path()) {
        const fs::path record = folder / "velmora-commit";
        if (fs::is_regular_file(record, ec)) {
            try {
                const auto read = DecodeChangeRecord(InputFile(Utf8FromPath(record)).ReadWhole());
                if (!read) return folder;  // damaged: let the finish say so
                // Compares the files themselves, so another spelling of the path still matches;
                // with ec, a missing file counts as no match instead of throwing.
                for (const ChangeRecord::Patched& file : read->patched)
                    if (fs::equivalent(folder / PathFromUtf8(file.path), archive, ec)) return folder;
                for (const ChangeRecord::Replaced& file : read->replaced)
                    if (fs::equivalent(folder / PathFromUtf8(file.path), archive, ec)) return folder;
            } catch (const Error&) {
                // A record that cannot be read is treated like a damaged one: the folder is given
                // back so that FinishRecordedChange deals with it.
                return folder;
            }
        }
        if (folder == folder.parent_path() || folder.empty()) return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> FinishInterruptedArchiveChange(const std::string& path) {
    if (const auto folder = FolderChangingArchive(path))
        return FinishRecordedChange(Utf8FromPath(*folder / "velmora-commit"), Utf8FromPath(*folder));
    const std::filesystem::path folder = PathFromUtf8(path).parent_path();
    return FinishRecordedChange(ArchiveChangeRecord(path), folder.empty() ? "." : Utf8FromPath(folder));
}

}  // namespace velmora
