#include "io/archive_update.h"

#include <algorithm>
#include <cstdint>

#include "img/layout.h"
#include "io/replacing_file.h"
#include "ipl/error.h"

namespace velmora {

namespace {

// Tells `progress` how far the new archive has come, every kProgressStep
// bytes and once at the end, and stops the work when it asks.
class ProgressReport {
public:
    ProgressReport(const WorkProgress& progress, std::uint64_t total) : progress_(progress), total_(total) {}

    void Reached(std::uint64_t done) {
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
        copier.Flush();
        const std::string& bytes = files[entry.index].bytes;
        out.Write(bytes);
        out.Write(std::string_view(padding).substr(0, static_cast<std::size_t>(size - bytes.size())));
        report.Reached(out.size());
    }
    copier.Flush();
    out.Commit();
}

}  // namespace velmora
