/*
 * Brings IPL instances from three sources, namely raw binary bytes, raw text and an already loaded
 * game folder, into one form: IplFile with records and their numbers. ReadIplInstances throws at
 * the first fault, while FolderIplFiles keeps going and collects the faults in `failures`.
 * Positions in the instance list matter, since LodModel uses a LOD as an index into it; nothing
 * may be dropped or reordered on the way.
 */
#include "ipl_instances.h"

#include <algorithm>
#include <array>
#include <bit>

#include "check/stream_name.h"
#include "ipl/error.h"
#include "ipl/game_text.h"
#include "ipl/record_line.h"
#include "ipl/record_table.h"

namespace velmora::interop {

namespace {

std::string CutRecordMessage(std::int64_t n, std::int64_t of) {
    return "Unexpected end of file in instance record " + std::to_string(n) + " of " + std::to_string(of);
}

std::vector<IplInstance> BinaryInstances(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) throw Error(kCutHeaderMessage);
    const TIplHeader header = ReadHeader(bytes.data() + kMagic.size());
    std::vector<IplInstance> instances;
    std::size_t offset = kHeaderSize;
    // A count below 1 gives an empty list. Records are read one after another directly behind the
    // header.
    for (std::int64_t n = 1; n <= header.noii; ++n) {
        // The subtraction cannot wrap: offset starts within the bytes and advances only after this
        // check has passed.
        if (bytes.size() - offset < kInstRecordSize) throw Error(CutRecordMessage(n, header.noii));
        instances.push_back({ReadInstRecord(bytes.data() + offset), n});
        offset += kInstRecordSize;
    }
    return instances;
}

// The lines of all inst sections go into a single list, so a LOD index counts on across sections.
std::vector<IplInstance> TextInstances(std::string_view text) {
    const std::string_view keywords[] = {"inst"};
    std::vector<IplInstance> instances;
    RecordLineReader steps;
    constexpr std::size_t read = FieldsOf<TInstRecord>().size();
    for (const GameSection& section : ReadGameSections(text, keywords)) {
        for (const GameLine& line : section.lines) {
            std::array<std::string_view, read> fields;
            const std::size_t count = SplitGameFields(line.text, fields);
            TInstRecord record{};
            // The min keeps the span inside the array even if the split reports more fields than
            // it holds.
            const LineRead stepped =
                steps.ReadFields(std::span<const std::string_view>(fields.data(), std::min(count, read)), record);
            if (!stepped) throw Error(stepped.FailureMessage(), line.number);
            instances.push_back({record, line.number});
        }
    }
    return instances;
}

IplFile TextFile(const game::TextIplFile& text, std::vector<check::Finding>& failures) {
    IplFile file{text.place, text.name, false, {}};
    file.instances.reserve(text.insts.size());
    for (const game::InstLine& line : text.insts) {
        TInstRecord record{};
        // A line that did not read keeps these values. With LOD -1 it points at nothing, and a LOD
        // that points at it yields model -1. If the third line fails, it still holds index 2, so a
        // LOD of 5 still finds the sixth line.
        record.ModelId = static_cast<std::uint32_t>(-1);
        record.Lod = static_cast<std::uint32_t>(-1);
        if (line.read) {
            const InstanceNumbers& n = line.numbers;
            // Initialised by position: the values must stand in the order of TInstRecord's fields.
            record = {std::bit_cast<std::uint32_t>(n.position[0]), std::bit_cast<std::uint32_t>(n.position[1]),
                      std::bit_cast<std::uint32_t>(n.position[2]), std::bit_cast<std::uint32_t>(n.rotation[0]),
                      std::bit_cast<std::uint32_t>(n.rotation[1]), std::bit_cast<std::uint32_t>(n.rotation[2]),
                      std::bit_cast<std::uint32_t>(n.rotation[3]), static_cast<std::uint32_t>(n.model_id),
                      static_cast<std::uint32_t>(n.interior), static_cast<std::uint32_t>(n.lod)};
        } else {
            // Copies the problems already found at this line instead of making new ones; findings
            // that are no problem are left out.
            for (const check::Finding& finding : text.findings)
                if (finding.at == check::FindingAt::Line && finding.number == line.line && check::IsProblem(finding))
                    failures.push_back(finding);
        }
        file.instances.push_back({record, line.line});
    }
    return file;
}

IplFile StreamFile(const game::StreamIpl& stream, std::vector<check::Finding>& failures) {
    IplFile file{stream.place, stream.name, true, {}};
    // The header's length is tested first, since its count means nothing when the header itself is
    // cut. With a count of 5 and 2 loaded records, the message names record 3 of 5. The records
    // that were loaded are exported all the same.
    if (stream.bytes.size() < kHeaderSize)
        failures.push_back({stream.place, check::FindingAt::File, 0, kCutHeaderMessage});
    else if (stream.header.noii > static_cast<std::int64_t>(stream.records.size()))
        failures.push_back({stream.place, check::FindingAt::File, 0,
                            CutRecordMessage(static_cast<std::int64_t>(stream.records.size()) + 1, stream.header.noii)});
    file.instances.reserve(stream.records.size());
    for (std::size_t r = 0; r < stream.records.size(); ++r)
        file.instances.push_back({stream.records[r].raw(), static_cast<std::int64_t>(r + 1)});
    return file;
}

}  // namespace

std::vector<IplFile> FolderIplFiles(const game::LoadedFolder& folder, std::vector<check::Finding>& failures) {
    std::vector<IplFile> files;
    files.reserve(folder.texts.size() + folder.streams.size());
    // Text IPLs and archives in load order, each archive's stream IPLs in its entry order.
    std::size_t next_text = 0, next_stream = 0;
    // Merges two lists with one cursor each. Both must be ordered by file index, because a cursor
    // waits at its element until f reaches that file. A file gives at most one text IPL but any
    // number of stream IPLs.
    for (std::size_t f = 0; f < folder.folder->files.size(); ++f) {
        if (next_text < folder.texts.size() && folder.texts[next_text].file == f)
            files.push_back(TextFile(folder.texts[next_text++], failures));
        for (; next_stream < folder.streams.size() && folder.archives[folder.streams[next_stream].archive].file == f;
             ++next_stream)
            files.push_back(StreamFile(folder.streams[next_stream], failures));
    }
    return files;
}

IplFile ReadIplInstances(std::string place, std::string name, std::span<const std::uint8_t> bytes) {
    IplFile file{std::move(place), std::move(name), HasBinaryMagic(bytes), {}};
    file.instances = file.binary ? BinaryInstances(bytes)
                                 : TextInstances(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                  bytes.size()));
    return file;
}

// For a binary file the index applies to the linked text IPL, not to the file itself: LOD 4 in
// lae2_stream3.ipl means the fifth instance of lae2.ipl. If several files bear that name, the
// first in `files` is taken.
std::int32_t LodModel(const IplFile& from, const IplInstance& instance, std::span<const IplFile> files) {
    const auto lod = static_cast<std::int32_t>(instance.record.Lod);
    // Signed on purpose: the record holds the raw bits, and "no LOD" is a negative number.
    if (lod < 0) return -1;
    const IplFile* target = &from;
    if (from.binary) {
        const std::optional<std::string> linked = check::LinkedTextIplName(from.name);
        if (!linked) return -1;
        const std::string key = check::NameKey(*linked);
        const auto found = std::find_if(files.begin(), files.end(), [&](const IplFile& file) {
            // Binary files are skipped, as only a text IPL can be the target of the link.
            return !file.binary && check::NameKey(file.name) == key;
        });
        if (found == files.end()) return -1;
        target = &*found;
    }
    // lod is not negative here, so the cast is exact; an index past the end counts as no LOD.
    if (static_cast<std::size_t>(lod) >= target->instances.size()) return -1;
    return static_cast<std::int32_t>(target->instances[static_cast<std::size_t>(lod)].record.ModelId);
}

}  // namespace velmora::interop
