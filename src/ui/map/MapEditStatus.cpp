/*
 * Builds the status bar's texts about the selection and lost LODs from translated captions, and
 * counts the files a selection spans.
 */
#include "MapEditStatus.h"

#include <set>
#include <utility>

namespace velmora {

QString SelectionText(std::size_t instances, std::size_t files, MenuLanguage language) {
    // Passing both texts to one arg call fills them in a single pass, so a percent sign in the
    // first is not taken for a marker.
    return MenuCaptionOf(QStringLiteral("MapSelectedFrom"), language)
        .arg(GroupedCount(static_cast<long long>(instances), language),
             CountedCaption(QStringLiteral("MapFiles"), language, static_cast<long long>(files)));
}

QString LostLodsText(std::size_t lost, MenuLanguage language) {
    return CountedCaption(QStringLiteral("MapLostLods"), language, static_cast<long long>(lost));
}

QString ViewerText(MenuLanguage language) { return MenuCaptionOf(QStringLiteral("MapViewOnly"), language); }

std::size_t FilesOf(std::span<const edit::InstanceRef> instances) {
    // Text and stream files are numbered separately, so text 0 and stream 0 count as two.
    std::set<std::pair<edit::InstanceIn, std::size_t>> files;
    for (const edit::InstanceRef& ref : instances) files.emplace(ref.in, ref.file);
    return files.size();
}

}  // namespace velmora
