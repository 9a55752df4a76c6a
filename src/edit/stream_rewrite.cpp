/*
 * Builds a stream IPL's new bytes from the loaded one: a fresh header, the kept records with their
 * changes, the added records, then the cars. Records are collected before anything is written,
 * because the header comes first and holds their final count. The caller needs RewriteProblem to
 * have found nothing, since the car count and the car bytes are used here unchecked.
 */
#include "edit/stream_rewrite.h"

#include <bit>

namespace velmora::edit {

// The record holds raw 32 bits, so floats go in by bit pattern, not by value: 1.0f is stored as
// 0x3F800000, and an LOD of -1 as 0xFFFFFFFF.
TInstRecord RecordOf(const Instance& instance) noexcept {
    TInstRecord record;
    record.PosX = std::bit_cast<std::uint32_t>(instance.position[0]);
    record.PosY = std::bit_cast<std::uint32_t>(instance.position[1]);
    record.PosZ = std::bit_cast<std::uint32_t>(instance.position[2]);
    record.RotX = std::bit_cast<std::uint32_t>(instance.rotation[0]);
    record.RotY = std::bit_cast<std::uint32_t>(instance.rotation[1]);
    record.RotZ = std::bit_cast<std::uint32_t>(instance.rotation[2]);
    record.RotW = std::bit_cast<std::uint32_t>(instance.rotation[3]);
    record.ModelId = static_cast<std::uint32_t>(instance.model_id);
    record.Interior = static_cast<std::uint32_t>(instance.interior);
    record.Lod = static_cast<std::uint32_t>(instance.lod);
    return record;
}

// `changes` needs one entry per existing record, in record order; LODs in `changes` and `added`
// are written as given, so they must already index the text IPL as it is after the edit.
std::string RewriteStreamIpl(const game::StreamIpl& stream, std::span<const InstanceChange> changes,
                             std::span<const Instance> added) {
    std::vector<TInstRecord> records;
    records.reserve(stream.records.size() + added.size());
    for (std::size_t r = 0; r < stream.records.size(); ++r) {
        const InstanceChange& change = changes[r];
        if (change.removed) continue;
        // Starting from the raw record keeps each field without a change bit for bit.
        TInstRecord record = stream.records[r].raw();
        if (change.position) {
            record.PosX = std::bit_cast<std::uint32_t>((*change.position)[0]);
            record.PosY = std::bit_cast<std::uint32_t>((*change.position)[1]);
            record.PosZ = std::bit_cast<std::uint32_t>((*change.position)[2]);
        }
        if (change.rotation) {
            record.RotX = std::bit_cast<std::uint32_t>((*change.rotation)[0]);
            record.RotY = std::bit_cast<std::uint32_t>((*change.rotation)[1]);
            record.RotZ = std::bit_cast<std::uint32_t>((*change.rotation)[2]);
            record.RotW = std::bit_cast<std::uint32_t>((*change.rotation)[3]);
        }
        if (change.lod) record.Lod = static_cast<std::uint32_t>(*change.lod);
        records.push_back(record);
    }
    for (const Instance& instance : added) records.push_back(RecordOf(instance));
    const auto cars = static_cast<std::size_t>(stream.header.nopc);
    std::string out;
    out.reserve(kHeaderSize + records.size() * kInstRecordSize + cars * kCarRecordSize);
    // Counts the records written: 4 with 1 removed and 2 added gives 5.
    AppendHeader(out, MakeHeader(static_cast<std::int32_t>(records.size()), static_cast<std::int32_t>(cars)));
    // Added records follow the kept ones, so they take the highest indices.
    for (const TInstRecord& record : records) AppendInstRecord(out, record);
    // The cars as they follow the instances, each kept whole.
    const std::uint8_t* car = stream.bytes.data() + kHeaderSize + stream.records.size() * kInstRecordSize;
    for (std::size_t c = 0; c < cars; ++c, car += kCarRecordSize) AppendCarRecord(out, ReadCarRecord(car));
    return out;
}

}  // namespace velmora::edit
