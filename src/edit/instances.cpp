/*
 * Looks up, for an instance reference, what the loaded folder holds: its numbers, the line its LOD
 * resolves to, or its place in the file's bytes. References index the folder's vectors without a
 * bounds check, so one must come from the same folder.
 */
#include "edit/instances.h"

namespace velmora::edit {

bool IsEditable(const game::LoadedFolder& folder, const InstanceRef& ref) {
    return ref.in == InstanceIn::Stream || folder.texts[ref.file].insts[ref.index].read;
}

Instance ValuesOf(const game::LoadedFolder& folder, const InstanceRef& ref) {
    if (ref.in == InstanceIn::Text) return folder.texts[ref.file].insts[ref.index].numbers;
    return folder.streams[ref.file].records[ref.index].numbers();
}

// The target is a text IPL line even for a stream record: with stream 3 linked to text 1, LOD
// target 5 gives {Text, 1, 5}.
std::optional<InstanceRef> LodOf(const game::LoadedFolder& folder, const InstanceRef& ref) {
    if (ref.in == InstanceIn::Text) {
        const game::ResolvedLod& lod = folder.texts[ref.file].insts[ref.index].lod;
        if (lod.state != game::LodState::Resolved) return {};
        return InstanceRef{InstanceIn::Text, ref.file, lod.target};
    }
    const game::StreamIpl& stream = folder.streams[ref.file];
    const game::ResolvedLod& lod = stream.records[ref.index].lod;
    if (lod.state != game::LodState::Resolved || !stream.text) return {};
    return InstanceRef{InstanceIn::Text, *stream.text, lod.target};
}

std::vector<std::vector<std::size_t>> StreamsByText(const game::LoadedFolder& folder) {
    // Sized by texts, so a text that no stream links to still has its empty list.
    std::vector<std::vector<std::size_t>> streams(folder.texts.size());
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        if (folder.streams[s].text) streams[*folder.streams[s].text].push_back(s);
    return streams;
}

LineBytes BytesOf(const game::TextIplFile& text, const game::InstLine& line) {
    const game::TextLine& bytes = text.lines[static_cast<std::size_t>(line.line - 1)];
    return {bytes.text.offset, bytes.text.end(), bytes.end.end()};
}

std::optional<std::string> RewriteProblem(const game::StreamIpl& stream) {
    // Wraps round when the file is shorter than a header, so the size test must stay first in the
    // condition below.
    const std::uint64_t held = stream.bytes.size() - kHeaderSize;
    const TIplHeader& header = stream.header;
    // Negative counts are refused before the casts, and 64-bit products keep large counts from
    // wrapping.
    if (stream.bytes.size() < kHeaderSize || header.noii < 0 || header.nopc < 0 ||
        std::uint64_t(header.noii) * kInstRecordSize + std::uint64_t(header.nopc) * kCarRecordSize > held)
        return "its header counts more records than its bytes hold, so it cannot be written back";
    return {};
}

}  // namespace velmora::edit
