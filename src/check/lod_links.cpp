#include "lod_links.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "check/archive_entries.h"
#include "check/binary_ipl.h"
#include "check/stream_name.h"
#include "check/text_ipl.h"
#include "ipl/binary_format.h"

namespace velmora::check {

std::vector<Finding> CheckLodLinks(std::span<const IplInput> inputs, bool show_links) {
    // Every text IPL is read first: a stream IPL may come before its text.
    std::vector<std::vector<Finding>> found(inputs.size());
    std::vector<TextIpl> texts(inputs.size());
    std::unordered_map<std::string, std::size_t> text_by_name;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const IplInput& input = inputs[i];
        if (input.hidden_by_earlier_entry || HasBinaryMagic(input.bytes)) continue;
        const std::string_view text(reinterpret_cast<const char*>(input.bytes.data()),
                                    input.bytes.size());
        const auto [first, added] = text_by_name.emplace(NameKey(input.name), i);
        if (!added)
            found[i].push_back({input.place, FindingAt::File, 0,
                                "A text IPL of this name comes earlier (" +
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
        if (!HasBinaryMagic(input.bytes)) continue;
        StreamLink link;
        link.wanted = LinkedTextIplName(input.name);
        if (link.wanted) {
            const auto text = text_by_name.find(NameKey(*link.wanted));
            if (text != text_by_name.end()) link.text = &texts[text->second];
        }
        CheckBinaryIpl(input.place, input.bytes, link, show_links, found[i]);
    }

    std::vector<Finding> findings;
    for (std::vector<Finding>& file : found)
        for (Finding& finding : file) findings.push_back(std::move(finding));
    return findings;
}

}  // namespace velmora::check
