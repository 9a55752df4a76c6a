#include "io/archive_update.h"

#include <cstdint>

#include "img/layout.h"
#include "io/replacing_file.h"

namespace velmora {

namespace {

// Copies runs of entries that lie back to back in the old archive in one go:
// in an archive we wrote, that is all the unchanged entries between two new ones.
class RunCopier {
public:
    RunCopier(const InputFile& from, ReplacingFile& to) : from_(from), to_(to) {}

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

    void Flush() {
        if (size_ != 0) to_.CopyFrom(from_, offset_, size_);
        size_ = 0;
    }

private:
    const InputFile& from_;
    ReplacingFile& to_;
    std::uint64_t offset_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace

void ReplaceArchive(const InputFile& archive, const std::vector<img::Entry>& entries,
                    const std::vector<NewArchiveFile>& files) {
    std::vector<img::NewEntry> new_entries;
    new_entries.reserve(files.size());
    for (const NewArchiveFile& file : files) new_entries.push_back({file.name, file.bytes.size()});
    const img::ArchivePlan plan = img::PlanArchive(entries, new_entries);

    ReplacingFile out(archive.path());
    out.Write(plan.directory);
    RunCopier copier(archive, out);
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
    }
    copier.Flush();
    out.Commit();
}

}  // namespace velmora
