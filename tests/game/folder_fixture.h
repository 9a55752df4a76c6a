#pragma once

// Game folders in memory for the game room's tests: files by path, read the
// way io reads a real folder (a list's path with "\" as "/", found ignoring
// case), so a test writes the folder as a modder's disk holds it.

#include <cstdint>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "game/dat_list.h"
#include "game/folder.h"
#include "img/directory.h"
#include "ipl/error.h"

namespace velmora::check {

// So that a failing comparison shows the line a user would see.
inline std::string Line(const Finding& f) {
    std::string line = (f.is_link ? "link " : "") + f.place;
    if (f.at == FindingAt::Record) line += ": record " + std::to_string(f.number);
    if (f.at == FindingAt::Line) line += ": line " + std::to_string(f.number);
    return line + ": " + f.message;
}

inline void PrintTo(const Finding& f, std::ostream* os) { *os << Line(f); }

}  // namespace velmora::check

namespace velmora::game::testing {

inline constexpr const char* kMissingMessage = "The file does not exist";

// The lines joined with CR LF, as the game's files are.
inline std::string Text(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out.append(line).append("\r\n");
    return out;
}

inline std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::vector<std::string> Lines(const std::vector<check::Finding>& findings) {
    std::vector<std::string> lines;
    for (const check::Finding& f : findings) lines.push_back(check::Line(f));
    return lines;
}

class FolderFixture {
public:
    // Files by their path in the folder, as on disk ("data/maps/LA/lae.ide").
    std::map<std::string, std::string> files;

    // The folder as io hands it over: everything the lists name, in order.
    // Views point into `files`, which must outlive the result.
    GameFolder Folder() const {
        GameFolder folder;
        for (const char* list : {"data/default.dat", "data/gta.dat"}) {
            const std::string* text = Find(list);
            folder.lists.push_back({list, text ? std::string_view(*text) : std::string_view(),
                                    text ? "" : kMissingMessage});
        }
        for (ListedFile& listed : ListGameFiles(folder.lists, folder.list_findings)) {
            FolderFile& file = folder.files.emplace_back();
            const std::string path = Normal(listed.path);
            file.place = path;
            for (const auto& [name, bytes] : files)
                if (Normal(name) == path) file.place = name;
            file.listed = std::move(listed);
            const std::string* bytes = Find(path);
            if (!bytes) {
                file.failure = kMissingMessage;
                continue;
            }
            file.bytes = Bytes(*bytes);
            if (file.listed.kind == ListedKind::Archive) ReadArchive(*bytes, file);
        }
        return folder;
    }

private:
    static std::string Normal(std::string_view path) {
        std::string normal(path);
        for (char& c : normal) {
            if (c == '\\') c = '/';
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return normal;
    }

    const std::string* Find(std::string_view path) const {
        for (const auto& [name, bytes] : files)
            if (Normal(name) == Normal(path)) return &bytes;
        return nullptr;
    }

    static void ReadArchive(const std::string& bytes, FolderFile& file) {
        file.archive_size = bytes.size();
        try {
            file.entries = img::ReadDirectory(Bytes(bytes), bytes.size());
        } catch (const Error& e) {
            file.failure = e.what();
            return;
        }
        for (std::size_t e = 0; e < file.entries.size(); ++e) {
            const img::Entry& entry = file.entries[e];
            const std::string_view name = entry.name;
            if (entry.problem != img::EntryProblem::None || name.size() < 4 ||
                Normal(name.substr(name.size() - 4)) != ".ipl")
                continue;
            file.ipls.push_back({e, file.place + "/" + entry.name,
                                 Bytes(std::string_view(bytes).substr(entry.offset(), entry.size())),
                                 ""});
        }
    }
};

}  // namespace velmora::game::testing
