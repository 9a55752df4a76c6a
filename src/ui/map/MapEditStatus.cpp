#include "MapEditStatus.h"

#include <set>
#include <utility>

namespace velmora {

namespace {

bool German(MenuLanguage language) { return language == MenuLanguage::German; }

}  // namespace

QString SelectionText(std::size_t instances, std::size_t files, MenuLanguage language) {
    const QString count = GroupedCount(static_cast<long long>(instances), language);
    if (German(language))
        return QStringLiteral("%1 ausgewählt aus %2 %3").arg(count).arg(files).arg(files == 1 ? "Datei" : "Dateien");
    return QStringLiteral("%1 selected from %2 %3").arg(count).arg(files).arg(files == 1 ? "file" : "files");
}

QString LostLodsText(std::size_t lost, MenuLanguage language) {
    const QString count = GroupedCount(static_cast<long long>(lost), language);
    if (German(language))
        return lost == 1 ? QStringLiteral("1 hat seinen LOD verloren") : QStringLiteral("%1 haben ihren LOD verloren").arg(count);
    return lost == 1 ? QStringLiteral("1 lost its LOD") : QStringLiteral("%1 lost their LOD").arg(count);
}

QString ViewerText(MenuLanguage language) {
    if (German(language))
        return QStringLiteral("Nur Ansicht: zum Bearbeiten einen Spielordner wählen (Extra › Modellnamen aus Spielordner)");
    return QStringLiteral("View only: choose a game folder to edit (Extra › Model names from game folder)");
}

std::size_t FilesOf(std::span<const edit::InstanceRef> instances) {
    std::set<std::pair<edit::InstanceIn, std::size_t>> files;
    for (const edit::InstanceRef& ref : instances) files.emplace(ref.in, ref.file);
    return files.size();
}

}  // namespace velmora
