/*
 * Turns selected instances into script text for the clipboard and script text back into instances.
 * Going out, the selection is grouped by source file before one export call; coming in, the text
 * is read as a single file named "clipboard". Both directions report failure by throwing Error and
 * return no partial result.
 */
#include "MapEditScripts.h"

#include <map>
#include <utility>

#include "edit/stream_rewrite.h"
#include "interop/added_instances.h"
#include "interop/ipl_import.h"
#include "interop/script_objects.h"
#include "ipl/error.h"

namespace velmora {

std::string ScriptOf(const game::LoadedFolder& folder, std::span<const edit::InstanceRef> instances,
                     interop::ScriptFormat format, std::span<const std::string> model_names) {
    // One file a text IPL or stream IPL, in the order the selection first names them.
    std::vector<interop::IplFile> files;
    // Maps a source file to its position in files. The emplace below offers files.size() as the
    // next position and keeps the old one if the file is known: text 2, stream 0, text 2 land in
    // files 0, 1, 0.
    std::map<std::pair<edit::InstanceIn, std::size_t>, std::size_t> index;
    for (const edit::InstanceRef& ref : instances) {
        const auto [at, added] = index.emplace(std::pair(ref.in, ref.file), files.size());
        if (added) {
            const bool text = ref.in == edit::InstanceIn::Text;
            interop::IplFile file;
            file.place = text ? folder.texts[ref.file].place : folder.streams[ref.file].place;
            file.name = text ? folder.texts[ref.file].name : folder.streams[ref.file].name;
            file.binary = !text;
            files.push_back(std::move(file));
        }
        // A text instance is numbered by its line in the IPL, a stream record by its index from
        // one, so record 0 becomes 1. The refs must index this folder, as they are used without a
        // bounds check.
        const std::int64_t number = ref.in == edit::InstanceIn::Text
                                        ? folder.texts[ref.file].insts[ref.index].line
                                        : static_cast<std::int64_t>(ref.index) + 1;
        files[at->second].instances.push_back({edit::RecordOf(edit::ValuesOf(folder, ref)), number});
    }
    interop::ExportOptions options;
    options.format = format;
    options.model_names = model_names;
    const interop::ExportedScript script = interop::ExportScript(files, {}, options);
    if (!script.failures.empty()) throw Error(script.failures.front());
    return script.text;
}

std::vector<edit::Instance> ScriptInstances(std::string_view text) {
    interop::ScriptFile clipboard{"clipboard", {}};
    try {
        clipboard.contents = interop::ReadScript(text);
    } catch (const Error& error) {
        // Named by its line, as the companion names a file's.
        throw Error("clipboard: " + (error.line() ? "line " + std::to_string(error.line()) + ": " : std::string()) +
                    error.what());
    }
    // Text can read without error and still hold no object, so this case needs its own message.
    if (clipboard.contents.objects.empty()) throw Error(kNoScriptObjectsMessage);
    return interop::AddedInstances({&clipboard, 1});
}

}  // namespace velmora
