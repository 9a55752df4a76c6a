#include "MapPointTexts.h"

#include <string_view>

#include "MapTexts.h"

namespace velmora {

namespace {

QString Number(double value) { return QString::number(value, 'g', 7); }

// "4012", or "4012 (pier)" when the folder names it.
QString ModelText(std::int32_t model, const MapFolder* folder) {
    QString text = QString::number(model);
    if (folder) {
        const std::string_view name = folder->ModelName(model);
        if (!name.empty())
            text += QStringLiteral(" (") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                    QStringLiteral(")");
    }
    return text;
}

// The model and position lines, and for an instance its interior's.
QString PlaceLines(const MapPoints& points, std::size_t i, const MapFolder* folder, MenuLanguage language) {
    QString lines = QStringLiteral("\n") + MapText(MapTextId::Model, language) + QStringLiteral(" ") +
                    ModelText(points.model[i], folder);
    lines += QStringLiteral("\n") + MapText(MapTextId::Position, language) + QStringLiteral(" ") +
             Number(points.x[i]) + QStringLiteral(", ") + Number(points.y[i]) + QStringLiteral(", ") +
             Number(points.z[i]);
    if (points.IsCar(i)) return lines;
    return lines + QStringLiteral("\n") + MapText(MapTextId::Interior, language) + QStringLiteral(" ") +
           QString::number(static_cast<std::int32_t>(points.interior[i]));
}

// Where an instance's LOD points: none, an index, and with the text IPL
// known its line there or that it is none of its instances.
QString LodText(std::int32_t lod, const MapFileTexts& texts) {
    const auto text = [&](MapTextId id, long long count = 0) { return MapText(id, texts.language, count); };
    if (lod == -1) return text(MapTextId::LodNone);
    const QString index = QString::number(lod);
    if (!texts.lods) return index;
    if (lod < 0 || static_cast<std::size_t>(lod) >= texts.lods->size())
        return index + QStringLiteral(" ") + text(MapTextId::LodNowhere);
    const LodTarget& target = (*texts.lods)[static_cast<std::size_t>(lod)];
    return index + QStringLiteral(" -> ") + texts.lod_file_name + QStringLiteral(" ") +
           text(MapTextId::Line, target.line) + QStringLiteral(" (") + QString::fromStdString(target.id) +
           QStringLiteral(", ") + QString::fromStdString(target.model) + QStringLiteral(")");
}

}  // namespace

QString DescribeMapPoint(const MapPoints& points, std::size_t i, const MapFileTexts& texts) {
    const auto text = [&](MapTextId id, long long count = 0) { return MapText(id, texts.language, count); };
    const bool car = points.IsCar(i);
    const std::size_t number = car ? i - points.instances + 1 : i + 1;
    const QString lines = texts.file_name + QStringLiteral(": ") +
                          text(car ? MapTextId::Car : MapTextId::Record, static_cast<long long>(number)) +
                          QStringLiteral(" (") + text(MapTextId::Line, static_cast<long long>(points.RowOf(i) + 1)) +
                          QStringLiteral(")") + PlaceLines(points, i, texts.folder, texts.language);
    if (car) return lines;
    return lines + QStringLiteral("\n") + text(MapTextId::Lod) + QStringLiteral(" ") + LodText(points.lod[i], texts);
}

QString DescribeFolderPoint(const MapFolder& folder, std::size_t i, MenuLanguage language) {
    const MapFolderFile& file = folder.files[folder.file[i]];
    const std::int32_t lod = folder.points.lod[i];
    return QString::fromStdString(file.place) + QStringLiteral(": ") +
           MapText(file.stream ? MapTextId::Record : MapTextId::Line, language, folder.number[i]) +
           PlaceLines(folder.points, i, &folder, language) + QStringLiteral("\n") + MapText(MapTextId::Lod, language) +
           QStringLiteral(" ") + (lod == -1 ? MapText(MapTextId::LodNone, language) : QString::number(lod));
}

}  // namespace velmora
