#include "LodCheck.h"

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
#include "ipl/bytes.h"
#include "ipl/error.h"

namespace velmora {

namespace {

std::vector<check::Finding> CheckWithGameFolder(const OpenFileCheck& request) {
    std::vector<StandIn> stand_ins;
    stand_ins.push_back({request.name, request.name, false, request.bytes});
    const std::unique_ptr<LoadedGameFolder> loaded =
        ReadGameFolder(request.game_folder, std::move(stand_ins), GameFolderPart::Whole);
    std::vector<check::Finding> findings;
    if (!loaded->stand_ins().front().used)
        findings.push_back({request.name, check::FindingAt::File, 0, kStandInMatchesNothingMessage});
    for (check::Finding& finding : game::CheckGameFolder(loaded->folder(), game::GameCheckOptions{}))
        findings.push_back(std::move(finding));
    return findings;
}

}  // namespace

std::vector<check::Finding> CheckOpenFile(const OpenFileCheck& request) {
    if (!request.game_folder.empty()) return CheckWithGameFolder(request);
    std::vector<check::IplInput> inputs;
    inputs.push_back({request.name, request.name, AsBytes(request.bytes), false});
    std::string text;
    if (const std::optional<std::string> text_name = check::LinkedTextIplName(request.name)) {
        // Found by the folder reader's rule, so the check and the map pick the same file.
        if (const std::optional<std::string> path = FindInFolder(request.folder, *text_name)) {
            const std::string name = Utf8FromPath(PathFromUtf8(*path).filename());
            text = ReadWholeFile(*path);
            inputs.push_back({name, name, AsBytes(text), false});
        }
    }
    return check::CheckLodLinks(inputs, false);
}

int ListingRowOf(const check::Finding& finding, const std::string& open_name) {
    if (finding.at != check::FindingAt::Record || finding.place != open_name) return -1;
    if (finding.number < 1 || finding.number > INT32_MAX) return -1;
    return static_cast<int>(finding.number);
}

}  // namespace velmora
