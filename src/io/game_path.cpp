/*
 * Resolves paths written the Windows way, in any case, to the names really on disk. Components
 * splits and checks the path, then Find walks down from the root one component at a time, with
 * Match choosing the spelling in each folder. Folder listings are kept per GameFolderPaths object,
 * so names added after a folder's first lookup aren't seen by it.
 */
#include "game_path.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "io/utf8_path.h"
#include "ipl/error.h"
#include "ipl/game_text.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) noexcept { return c == '\\' || c == '/'; }

[[noreturn]] void ThrowLeaves() { throw Error(kLeavesGameFolderMessage); }

[[noreturn]] void ThrowMissing() { throw Error(kNotInGameFolderMessage); }

// The components that name something, in order; refuses what would reach
// outside the folder: a path from the root, a drive ("C:"), a ".." above it.
std::vector<std::string_view> Components(std::string_view path) {
    if (!path.empty() && IsSeparator(path.front())) ThrowLeaves();
    std::vector<std::string_view> components;
    std::size_t start = 0;
    // "<=" lets an empty last component through, which is dropped below. "data\maps\..\gta.dat"
    // gives "data", "gta.dat". The views point into `path`, which must outlive them.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        const std::string_view component = path.substr(start, end - start);
        if (component.find(':') != std::string_view::npos) ThrowLeaves();
        // ".." steps back inside the folder, never above it.
        if (component == "..") {
            if (components.empty()) ThrowLeaves();
            components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    // Reached by "", "." or "data/..", which name the folder itself.
    if (components.empty()) ThrowMissing();
    return components;
}

}  // namespace

GameFolderPaths::GameFolderPaths(std::string folder)
    : folder_(std::move(folder)), root_(PathFromUtf8(FullPath(folder_))) {}

std::string GameFolderPaths::Match(const fs::path& parent, std::string_view name) {
    auto listed = listings_.find(parent);
    if (listed == listings_.end()) {
        std::vector<std::string> names;
        std::error_code ec;
        // A parent that is no folder, or cannot be listed, holds nothing.
        for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(Utf8FromPath(it->path().filename()));
        // Sorted for the binary search, and so that the choice among names differing only in case
        // doesn't depend on listing order.
        std::sort(names.begin(), names.end());
        listed = listings_.emplace(parent, std::move(names)).first;
    }
    const std::vector<std::string>& names = listed->second;
    // An exact spelling wins; otherwise the first in byte order does, so "lan.IPL" picks "LAN.ipl"
    // over "lan.ipl".
    if (std::binary_search(names.begin(), names.end(), name)) return std::string(name);
    const auto match = std::find_if(names.begin(), names.end(), [name](const std::string& candidate) {
        return EqualIgnoringAsciiCase(candidate, name);
    });
    return match == names.end() ? std::string() : *match;
}

GamePath GameFolderPaths::Find(std::string_view windows_path) {
    fs::path at = root_;
    std::string relative;
    for (const std::string_view component : Components(windows_path)) {
        const std::string name = Match(at, component);
        if (name.empty()) ThrowMissing();
        at /= PathFromUtf8(name);
        if (!relative.empty()) relative += '/';
        relative += name;
    }
    return {Utf8FromPath(at), relative};
}

std::optional<std::string> FindInFolder(const std::string& folder, std::string_view name) {
    // Only a bare name is accepted, so the search stays in the folder's top level.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
    GameFolderPaths paths(folder);
    try {
        std::string found = paths.Find(name).full;
        std::error_code ec;
        // A folder of that name counts as not found, as does a failed status query.
        if (!fs::is_regular_file(PathFromUtf8(found), ec)) return std::nullopt;
        return found;
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace velmora
