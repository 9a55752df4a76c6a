/*
 * Moves headers and records between raw bytes and structs by walking the layout tables, so a
 * field's offset is stated in one place for both directions. Reading fills a struct from a
 * pointer; writing fills a fixed-size buffer that is then appended to the output string.
 */
#include "binary_format.h"

#include <algorithm>

#include "append_written.h"

namespace velmora {

bool HasBinaryMagic(std::span<const std::uint8_t> bytes) noexcept {
    // The size test comes first, so fewer than 4 bytes give false without being read.
    return bytes.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
}

TIplHeader ReadHeader(const std::uint8_t* words) noexcept {
    TIplHeader h;
    // Table offsets count from the file's start but `words` begins after the magic; the base of 4
    // puts `noii`, at offset 4, at words + 0.
    ReadLayout<kHeaderLayout, kMagic.size()>(words, h);
    return h;
}

TInstRecord ReadInstRecord(const std::uint8_t* at) noexcept {
    TInstRecord r;
    ReadLayout<kInstLayout>(at, r);
    return r;
}

TCarRecord ReadCarRecord(const std::uint8_t* at) noexcept {
    TCarRecord r;
    ReadLayout<kCarLayout>(at, r);
    return r;
}

TIplHeader MakeHeader(std::int32_t noii, std::int32_t nopc) noexcept {
    TIplHeader h;
    h.noii = noii;
    h.nopc = nopc;
    // For 3 instances, `offii` is 76 and `offpc` is 76 + 40 × 3 = 196.
    h.offii = static_cast<std::int32_t>(kHeaderSize);
    // 32-bit wrapping arithmetic, as the field is stored.
    h.offpc = static_cast<std::int32_t>(static_cast<std::uint32_t>(kHeaderSize) +
                                        static_cast<std::uint32_t>(kInstRecordSize) *
                                            static_cast<std::uint32_t>(noii));
    return h;
}

void AppendHeader(std::string& out, const TIplHeader& h) {
    char bytes[kHeaderSize];
    std::copy(kMagic.begin(), kMagic.end(), bytes);
    // Base 0 here, since the buffer includes the magic: words fill bytes 4 to 75.
    WriteLayout<kHeaderLayout>(bytes, h);
    out.append(bytes, kHeaderSize);
}

char* WriteInstRecord(char* at, const TInstRecord& r) noexcept {
    WriteLayout<kInstLayout>(at, r);
    return at + kInstRecordSize;
}

char* WriteCarRecord(char* at, const TCarRecord& r) noexcept {
    WriteLayout<kCarLayout>(at, r);
    return at + kCarRecordSize;
}

// Each record in one piece.
void AppendInstRecord(std::string& out, const TInstRecord& r) {
    // The returned end pointer tells AppendWritten how many bytes to append.
    AppendWritten<kInstRecordSize>(out, [&](char* at) { return WriteInstRecord(at, r); });
}

void AppendCarRecord(std::string& out, const TCarRecord& r) {
    AppendWritten<kCarRecordSize>(out, [&](char* at) { return WriteCarRecord(at, r); });
}

}  // namespace velmora
