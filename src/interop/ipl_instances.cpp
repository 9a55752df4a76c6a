#include "ipl_instances.h"

#include <algorithm>
#include <array>

#include "check/stream_name.h"
#include "ipl/error.h"
#include "ipl/game_text.h"
#include "ipl/record_line.h"
#include "ipl/record_table.h"

namespace velmora::interop {

namespace {

std::vector<IplInstance> BinaryInstances(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) throw Error(kCutHeaderMessage);
    const TIplHeader header = ReadHeader(bytes.data() + kMagic.size());
    std::vector<IplInstance> instances;
    std::size_t offset = kHeaderSize;
    for (std::int64_t n = 1; n <= header.noii; ++n) {
        if (bytes.size() - offset < kInstRecordSize)
            throw Error("Unexpected end of file in instance record " + std::to_string(n) + " of " +
                        std::to_string(header.noii));
        instances.push_back({ReadInstRecord(bytes.data() + offset), n});
        offset += kInstRecordSize;
    }
    return instances;
}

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
            const LineRead stepped =
                steps.ReadFields(std::span<const std::string_view>(fields.data(), std::min(count, read)), record);
            if (!stepped) throw Error(stepped.FailureMessage(), line.number);
            instances.push_back({record, line.number});
        }
    }
    return instances;
}

}  // namespace

IplFile ReadIplInstances(std::string place, std::string name, std::span<const std::uint8_t> bytes) {
    IplFile file{std::move(place), std::move(name), HasBinaryMagic(bytes), {}};
    file.instances = file.binary ? BinaryInstances(bytes)
                                 : TextInstances(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                  bytes.size()));
    return file;
}

std::int32_t LodModel(const IplFile& from, const IplInstance& instance, std::span<const IplFile> files) {
    const auto lod = static_cast<std::int32_t>(instance.record.Lod);
    if (lod < 0) return -1;
    const IplFile* target = &from;
    if (from.binary) {
        const std::optional<std::string> linked = check::LinkedTextIplName(from.name);
        if (!linked) return -1;
        const std::string key = check::NameKey(*linked);
        const auto found = std::find_if(files.begin(), files.end(), [&](const IplFile& file) {
            return !file.binary && check::NameKey(file.name) == key;
        });
        if (found == files.end()) return -1;
        target = &*found;
    }
    if (static_cast<std::size_t>(lod) >= target->instances.size()) return -1;
    return static_cast<std::int32_t>(target->instances[static_cast<std::size_t>(lod)].record.ModelId);
}

}  // namespace velmora::interop
