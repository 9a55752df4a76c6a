#include "open_file_check.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "check/lod_links.h"
#include "check/stream_name.h"
#include "game/folder_check.h"
#include "io/file_io.h"
#include "io/game_folder.h"
#include "io/game_path.h"
#include "io/utf8_path.h"
#include "ipl/ascii_case.h"
#include "ipl/binary_format.h"
#include "ipl/bytes.h"
#include "ipl/error.h"

namespace velmora {

namespace {

std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folder's check, after the open file's own word when it stood in for
// nothing: the game never reads it, so nothing below is about it.
std::vector<check::Finding> CheckFolder(const game::GameFolder& folder, const std::string& name, bool stood_in) {
    std::vector<check::Finding> findings;
    if (!stood_in) findings.push_back({name, check::FindingAt::File, 0, kStandInMatchesNothingMessage});
    for (check::Finding& finding : game::CheckGameFolder(folder, game::GameCheckOptions{}))
        findings.push_back(std::move(finding));
    return findings;
}

std::vector<check::Finding> CheckWithGameFolder(const OpenFileCheck& request, const WorkProgress& progress) {
    std::vector<StandIn> stand_ins;
    stand_ins.push_back({request.name, request.name, false, request.bytes});
    for (const auto& [name, bytes] : request.edited)
        if (check::NameKey(name) != check::NameKey(request.name)) stand_ins.push_back({name, name, false, bytes});
    const std::unique_ptr<LoadedGameFolder> loaded =
        ReadGameFolder(request.game_folder, std::move(stand_ins), GameFolderPart::Whole, progress);
    return CheckFolder(loaded->folder(), request.name, loaded->stand_ins().front().used);
}

// Puts `bytes` where each file (an IDE file or text IPL) and each archive
// entry of that name lies, as ReadGameFolder puts a file given to stand
// in; false when no name matched.
bool StandInFor(game::GameFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes) {
    bool used = false;
    for (game::FolderFile& file : folder.files) {
        const bool text = file.listed.kind == game::ListedKind::Ide || file.listed.kind == game::ListedKind::TextIpl;
        if (text && file.failure.empty() && EqualIgnoringAsciiCase(FileName(file.place), name)) {
            file.place = name;
            file.bytes = bytes;
            used = true;
        }
        for (game::ArchiveIpl& ipl : file.ipls) {
            if (!EqualIgnoringAsciiCase(file.entries[ipl.entry].name, name)) continue;
            ipl.place = name;
            ipl.bytes = bytes;
            ipl.failure.clear();
            used = true;
        }
    }
    return used;
}

}  // namespace

std::vector<check::Finding> CheckOpenFile(const OpenFileCheck& request, const WorkProgress& progress) {
    if (!request.game_folder.empty()) return CheckWithGameFolder(request, progress);
    std::vector<check::IplInput> inputs;
    inputs.push_back({request.name, request.name, AsBytes(request.bytes), false});
    std::string text;
    std::vector<check::Finding> said;
    if (const std::optional<std::string> text_name = check::LinkedTextIplName(request.name)) {
        // Found by the folder reader's rule, so the check and the map pick the same file.
        if (const std::optional<std::string> path = FindInFolder(request.folder, *text_name)) {
            const std::string name = Utf8FromPath(PathFromUtf8(*path).filename());
            text = ReadWholeFile(*path);
            // LOD links come only from a text IPL: a binary one read as
            // text would make every link point nowhere.
            if (text.size() >= kMagic.size() && std::equal(kMagic.begin(), kMagic.end(), text.begin()))
                said.push_back({name, check::FindingAt::File, 0, BinaryTextIplMessage(name)});
            else
                inputs.push_back({name, name, AsBytes(text), false});
        }
    }
    for (check::Finding& finding : check::CheckLodLinks(inputs, false)) said.push_back(std::move(finding));
    return said;
}

std::vector<check::Finding> CheckOpenFileIn(const game::GameFolder& folder, const std::string& name,
                                            std::string_view bytes) {
    // A copy of the folder's list of files: the bytes stay where they are.
    game::GameFolder with_open_file = folder;
    const bool stood_in = StandInFor(with_open_file, name, AsBytes(bytes));
    return CheckFolder(with_open_file, name, stood_in);
}

std::vector<check::Finding> CheckOpenFileIn(const game::LoadedFolder& folder, const std::string& name,
                                            std::string_view bytes) {
    return CheckOpenFileIn(*folder.folder, name, bytes);
}

std::string BinaryTextIplMessage(const std::string& name) {
    return name + " is a binary IPL, not the text IPL its stream IPLs index";
}

int ListingRowOf(const check::Finding& finding, const std::string& open_name) {
    if (finding.at != check::FindingAt::Record || finding.place != open_name) return -1;
    if (finding.number < 1 || finding.number > INT32_MAX) return -1;
    return static_cast<int>(finding.number);
}

}  // namespace velmora
