/*
 * Runs the LOD link check on the open file in one of two ways, chosen by whether a game folder is
 * set. With one, the open file and the unsaved edits replace their namesakes while the folder is
 * read, and the whole folder is checked. Without one, the check gets the open file and, if found
 * and not binary, its linked text IPL. ListingRowOf later turns a finding into a row of the
 * listing.
 */
#include "LodCheck.h"

#include <algorithm>
#include <cstdint>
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
#include "ipl/binary_format.h"
#include "ipl/bytes.h"
#include "ipl/error.h"

namespace velmora {

namespace {

std::vector<check::Finding> CheckWithGameFolder(const OpenFileCheck& request, const WorkProgress& progress) {
    std::vector<StandIn> stand_ins;
    stand_ins.push_back({request.name, request.name, false, request.bytes});
    // An edit whose name has the same key as the open file's is left out, so the open file's bytes
    // are the ones that stand in for that name.
    for (const auto& [name, bytes] : request.edited)
        if (check::NameKey(name) != check::NameKey(request.name)) stand_ins.push_back({name, name, false, bytes});
    const std::unique_ptr<LoadedGameFolder> loaded =
        ReadGameFolder(request.game_folder, std::move(stand_ins), GameFolderPart::Whole, progress);
    std::vector<check::Finding> findings;
    // Relies on the open file having been pushed first. If it replaced nothing, the folder's
    // findings say nothing about its bytes, so a finding for the whole file goes ahead of them.
    if (!loaded->stand_ins().front().used)
        findings.push_back({request.name, check::FindingAt::File, 0, kStandInMatchesNothingMessage});
    for (check::Finding& finding : game::CheckGameFolder(loaded->folder(), game::GameCheckOptions{}))
        findings.push_back(std::move(finding));
    return findings;
}

}  // namespace

std::vector<check::Finding> CheckOpenFile(const OpenFileCheck& request, const WorkProgress& progress) {
    if (!request.game_folder.empty()) return CheckWithGameFolder(request, progress);
    std::vector<check::IplInput> inputs;
    inputs.push_back({request.name, request.name, AsBytes(request.bytes), false});
    // Declared outside the blocks below, so its bytes still exist when CheckLodLinks reads the
    // inputs.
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

std::string BinaryTextIplMessage(const std::string& name) {
    return name + " is a binary IPL, not the text IPL its stream IPLs index";
}

int ListingRowOf(const check::Finding& finding, const std::string& open_name) {
    if (finding.at != check::FindingAt::Record || finding.place != open_name) return -1;
    // The range test keeps the cast exact: number 1 gives row 1, while 0 or anything above
    // INT32_MAX gives -1.
    if (finding.number < 1 || finding.number > INT32_MAX) return -1;
    return static_cast<int>(finding.number);
}

}  // namespace velmora
