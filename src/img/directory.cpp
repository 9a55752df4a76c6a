/*
 * Reads an archive's directory into entries, judges each entry, and converts name bytes for lookup
 * and display. ReadDirectory first has DirectorySize check the header, so the entry count is
 * bounded by the archive's size before anything is allocated. A broken archive throws, while a
 * fault of a single entry is mostly just recorded in it. Entries keep their names as raw bytes;
 * Utf8Name and PrintableName convert them when asked.
 */
#include "img/directory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "ipl/ascii_case.h"
#include "ipl/bytes.h"
#include "ipl/error.h"

namespace velmora::img {

namespace {

// Takes an unsigned char because a signed one would put the bytes from 0x80 up below 32.
bool IsControl(unsigned char c) noexcept { return c < 32 || c == 127; }

// Windows-1252 from 0x80 to 0x9F; from 0xA0 up it is Latin-1, the code point
// of the same number. 0 marks the five undefined bytes.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

bool IsUndefinedInWindows1252(unsigned char c) noexcept {
    return c >= 0x80 && c < 0xA0 && kWindows1252High[c - 0x80] == 0;
}

// Writes at most three bytes, so the code must be below 0x10000; the callers' largest is 0x2122,
// which becomes E2 84 A2.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendWindows1252(std::string& out, unsigned char c) {
    if (c >= 0x80 && c < 0xA0 && kWindows1252High[c - 0x80] != 0)
        AppendUtf8(out, kWindows1252High[c - 0x80]);
    else
        AppendUtf8(out, c);
}

// Lets FindEntry skip the UTF-8 copy for names whose two forms are the same.
bool IsAscii(std::string_view name) noexcept {
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

const char* ProblemMessage(EntryProblem problem) noexcept {
    switch (problem) {
        case EntryProblem::None: return nullptr;
        case EntryProblem::UnsafeName: return kUnsafeNameMessage;
        case EntryProblem::Duplicate: return kDuplicateEntryMessage;
        case EntryProblem::PastEnd: return kEntryPastEndMessage;
    }
    // Reached only by a value that is none of the enumerators.
    return nullptr;
}

std::uint64_t DirectorySize(std::span<const std::uint8_t> header, std::uint64_t archive_size) {
    if (header.size() < kArchiveMagic.size() ||
        !std::equal(kArchiveMagic.begin(), kArchiveMagic.end(), header.begin()))
        throw Error(kNotImgArchiveMessage);
    // Four to seven bytes that begin with the magic count as a cut archive, not as a foreign file.
    // The check also has to precede the read of the count at byte 4.
    if (header.size() < kArchiveHeaderSize) throw Error(kDirectoryPastEndMessage);
    // At most 2^32 entries of 32 bytes: no overflow in 64 bits.
    const std::uint64_t size = kArchiveHeaderSize + std::uint64_t{ReadLe32(header.data() + 4)} * kDirectoryEntrySize;
    if (size > archive_size) throw Error(kDirectoryPastEndMessage);
    return size;
}

std::vector<Entry> ReadDirectory(std::span<const std::uint8_t> directory,
                                 std::uint64_t archive_size) {
    const std::uint64_t directory_size = DirectorySize(directory, archive_size);
    // DirectorySize compared the directory with the archive's size; this compares it with the
    // bytes handed over, which the loop below indexes.
    if (directory.size() < directory_size) throw Error(kDirectoryPastEndMessage);
    // Divides without remainder, as the size was built as 8 + 32 × N.
    const std::size_t count = static_cast<std::size_t>((directory_size - kArchiveHeaderSize) / kDirectoryEntrySize);

    std::vector<Entry> entries(count);
    std::unordered_set<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = directory.data() + kArchiveHeaderSize + i * kDirectoryEntrySize;
        Entry& entry = entries[i];
        entry.offset_sectors = ReadLe32(at);
        const std::uint16_t first_size = ReadLe16(at + 4);
        const std::uint16_t second_size = ReadLe16(at + 6);
        entry.size_sectors = second_size != 0 ? second_size : first_size;
        const char* name = reinterpret_cast<const char*>(at + 8);
        // A name that fills all 24 bytes has no NUL, so the search must stop at the field's end.
        entry.name.assign(name, strnlen(name, kNameFieldSize));

        // An empty entry lies nowhere, so it overlaps nothing.
        if (entry.size_sectors != 0 && entry.offset() < directory_size)
            throw Error(kEntryOverlapsDirectoryMessage);
        // The name is recorded before the entry is judged, so an entry with a problem still claims
        // it: after an "a.ipl" that runs past the end, "A.IPL" is a Duplicate even if its own data
        // fits.
        const bool first_of_its_name = names.insert(AsciiLowerCase(entry.name)).second;
        if (!IsPlainFileName(entry.name))
            entry.problem = EntryProblem::UnsafeName;
        else if (!first_of_its_name)
            entry.problem = EntryProblem::Duplicate;
        else if (entry.offset() + entry.size() > archive_size)
            entry.problem = EntryProblem::PastEnd;
    }
    return entries;
}

// Taking the first match agrees with ReadDirectory, which marks the later ones as duplicates. An
// entry's problem is not looked at here, so the caller has to check it.
std::optional<std::size_t> FindEntry(const std::vector<Entry>& entries, std::string_view name) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (EqualIgnoringAsciiCase(entries[i].name, name) ||
            (!IsAscii(entries[i].name) && EqualIgnoringAsciiCase(Utf8Name(entries[i].name), name)))
            return i;
    return std::nullopt;
}

bool IsPlainFileName(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || IsControl(static_cast<unsigned char>(c));
    });
}

std::string Utf8Name(std::string_view name) {
    std::string utf8;
    utf8.reserve(name.size());
    for (const char c : name) AppendWindows1252(utf8, static_cast<unsigned char>(c));
    return utf8;
}

std::string PrintableName(std::string_view name) {
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // The undefined bytes are escaped too, since Utf8Name's reading would turn them into
        // U+0081 and the like, which are control characters as well.
        if (IsControl(byte) || IsUndefinedInWindows1252(byte)) {
            // Room for the backslash, the x, two hex digits and the closing NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            AppendWindows1252(shown, byte);
        }
    }
    return shown;
}

std::string EntryPlace(std::string_view archive_place, std::string_view name) {
    // Only the name goes through PrintableName; the archive's place is taken as it is.
    return std::string(archive_place) + "/" + PrintableName(name);
}

}  // namespace velmora::img
