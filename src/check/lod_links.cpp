/*
 * Checks all inputs together in two passes that share vectors indexed like the inputs. The first
 * reads the text IPLs, records the plain ones by name and keeps the LODs of stream IPLs in text
 * form. The second resolves each stream IPL's link through that name map and checks its LODs.
 * Findings gather per input and are joined at the end, so their order follows the inputs and not
 * the passes.
 */
#include "lod_links.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "check/archive_entries.h"
#include "check/binary_ipl.h"
#include "check/stream_lods.h"
#include "check/stream_name.h"
#include "check/text_ipl.h"
#include "ipl/binary_format.h"

namespace velmora::check {

namespace {

// The link has three outcomes: no name wanted, a name wanted but not found (text stays null), or
// both set. CheckStreamLods words its finding by which one it gets. The pointer goes into `texts`,
// which must not be resized while the link is in use.
StreamLink LinkTo(std::optional<std::string> wanted,
                  const std::unordered_map<std::string, std::size_t>& text_by_name,
                  const std::vector<TextIpl>& texts) {
    StreamLink link;
    link.wanted = std::move(wanted);
    if (link.wanted) {
        const auto text = text_by_name.find(NameKey(*link.wanted));
        if (text != text_by_name.end()) link.text = &texts[text->second];
    }
    return link;
}

// A stream IPL in text form: its unreadable lines and LOD findings in line
// order, then what concerns the whole file.
void CheckStreamText(std::string_view place, std::span<const InstanceLod> lods, const StreamLink& link,
                     bool show_links, std::vector<Finding>& found) {
    std::vector<Finding> checked;
    CheckStreamLods(place, FindingAt::Line, lods, link, show_links, checked);
    // A stable partition keeps the line findings in line order, which the merge below relies on.
    const auto whole_file = std::stable_partition(checked.begin(), checked.end(), [](const Finding& f) {
        return f.at == FindingAt::Line;
    });
    // Kept as an index, because the insert can reallocate `found` and invalidate its iterators.
    const std::size_t lines = found.size();
    found.insert(found.end(), std::make_move_iterator(checked.begin()), std::make_move_iterator(whole_file));
    std::inplace_merge(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(lines), found.end(),
                       [](const Finding& a, const Finding& b) { return a.number < b.number; });
    found.insert(found.end(), std::make_move_iterator(whole_file), std::make_move_iterator(checked.end()));
}

}  // namespace

std::vector<Finding> CheckLodLinks(std::span<const IplInput> inputs, bool show_links) {
    // Every text IPL is read first: a stream IPL may come before its text.
    std::vector<std::vector<Finding>> found(inputs.size());
    // Sized once here, so pointers into it stay valid through the second pass.
    std::vector<TextIpl> texts(inputs.size());
    std::vector<std::vector<InstanceLod>> stream_text_lods(inputs.size());
    std::vector<std::optional<std::string>> stream_text_links(inputs.size());
    std::unordered_map<std::string, std::size_t> text_by_name;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const IplInput& input = inputs[i];
        if (input.hidden_by_earlier_entry || HasBinaryMagic(input.bytes)) continue;
        const std::string_view text(reinterpret_cast<const char*>(input.bytes.data()),
                                    input.bytes.size());
        // Stream IPLs in text form leave the loop before the name map, so no stream IPL can be
        // linked to one.
        stream_text_links[i] = StreamTextLinkedName(input.name);
        if (stream_text_links[i]) {
            stream_text_lods[i] = ReadStreamText(input.place, text, found[i]);
            continue;
        }
        // emplace keeps the entry already there, so the first input of a name wins. A later one is
        // still read, but nothing links to it.
        const auto [first, added] = text_by_name.emplace(NameKey(input.name), i);
        // A warning, as with --game: the game links to the first and goes on.
        if (!added)
            found[i].push_back({input.place, FindingAt::File, 0,
                                "warning: a text IPL of this name comes earlier (" +
                                    inputs[first->second].place +
                                    "): stream IPLs are checked against that one"});
        texts[i] = ReadTextIpl(input.place, input.name, text, found[i]);
    }

    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const IplInput& input = inputs[i];
        if (input.hidden_by_earlier_entry) {
            found[i].push_back({input.place, FindingAt::File, 0, kIgnoredDuplicateMessage});
            continue;
        }
        if (stream_text_links[i]) {
            CheckStreamText(input.place, stream_text_lods[i],
                            LinkTo(stream_text_links[i], text_by_name, texts), show_links, found[i]);
            continue;
        }
        // Plain text IPLs were finished in the first pass.
        if (!HasBinaryMagic(input.bytes)) continue;
        CheckBinaryIpl(input.place, input.bytes, LinkTo(LinkedTextIplName(input.name), text_by_name, texts),
                       show_links, found[i]);
    }

    std::vector<Finding> findings;
    for (std::vector<Finding>& file : found)
        for (Finding& finding : file) findings.push_back(std::move(finding));
    return findings;
}

}  // namespace velmora::check
