/*
 * Builds the tooltip texts for map points, for the open file and for the game folder. The Describe
 * functions write a heading with the point's place in its file, then join the model, position and
 * interior lines from PlaceLines and, where it applies, a LOD line. The Name functions write a
 * shorter list of other points on the same spot. Helper texts begin with a line break where they
 * start a new line, so callers append them directly and the result can follow a description.
 */
#include "MapPointTexts.h"

#include <bit>
#include <string>
#include <string_view>

#include "MapTexts.h"
#include "ipl/number_format.h"

namespace velmora {

namespace {

// A position as the listing writes it: "-4.93394", "1500.00000".
QString Number(float value) {
    // The formatter takes the float's bit pattern, not its value, so the number passes through
    // unrounded; trimmed() drops any padding around it.
    std::string text;
    AppendFixedSingle(text, std::bit_cast<std::uint32_t>(value));
    return QString::fromLatin1(text).trimmed();
}

// A whole-number field as the listing writes it: unsigned, all ones "-1".
QString Whole(std::int32_t value) {
    // -1 is caught first because the cast would turn it into 4294967295; -2 does come out as
    // 4294967294.
    if (value == -1) return QStringLiteral("-1");
    return QString::number(static_cast<std::uint32_t>(value));
}

// "4012", or "4012 (pier)" when the folder names it.
QString ModelText(std::int32_t model, const MapFolder* folder) {
    QString text = Whole(model);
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
    // Reads the stored x, y and z, not the PlaceX and PlaceY that the drawing code uses.
    QString lines = QStringLiteral("\n") + MapText(MapTextId::Model, language) + QStringLiteral(" ") +
                    ModelText(points.model[i], folder);
    lines += QStringLiteral("\n") + MapText(MapTextId::Position, language) + QStringLiteral(" ") +
             Number(points.x[i]) + QStringLiteral(", ") + Number(points.y[i]) + QStringLiteral(", ") +
             Number(points.z[i]);
    if (points.IsCar(i)) return lines;
    return lines + QStringLiteral("\n") + MapText(MapTextId::Interior, language) + QStringLiteral(" ") +
           QString::number(points.interior[i]);
}

// Where an instance's LOD points: none, an index, and with the text IPL
// known its line there or that it is none of its instances.
QString LodText(std::int32_t lod, const MapFileTexts& texts) {
    const auto text = [&](MapTextId id, long long count = 0) { return MapText(id, texts.language, count); };
    // The order of the tests matters: -1 means no LOD and must not reach the range check, which
    // would report it as pointing nowhere.
    if (lod == -1) return text(MapTextId::LodNone);
    const QString index = Whole(lod);
    // No list means the targets are unknown, so the bare index is shown; an empty list is known,
    // and any index into it points nowhere.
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
    // Cars follow the instances in the points but are numbered from 1 on their own: with 10
    // instances, index 12 is car 3, while index 4 is record 5.
    const std::size_t number = car ? i - points.instances + 1 : i + 1;
    const QString lines = texts.file_name + QStringLiteral(": ") +
                          text(car ? MapTextId::Car : MapTextId::Record, static_cast<long long>(number)) +
                          QStringLiteral(" (") + text(MapTextId::Line, static_cast<long long>(points.RowOf(i) + 1)) +
                          QStringLiteral(")") + PlaceLines(points, i, texts.folder, texts.language);
    // Cars get no LOD line, just as PlaceLines gives them no interior.
    if (car) return lines;
    return lines + QStringLiteral("\n") + text(MapTextId::Lod) + QStringLiteral(" ") + LodText(points.lod[i], texts);
}

QString DescribeFolderPoint(const MapFolder& folder, std::size_t i, MenuLanguage language) {
    // The folder's arrays run parallel to its points, so one index serves for file, number and
    // LOD.
    const MapFolderFile& file = folder.files[folder.file[i]];
    const std::int32_t lod = folder.points.lod[i];
    // The stored number is captioned as a record for a stream file and as a line for others. The
    // LOD stays a bare index here, as no targets are looked up.
    return QString::fromStdString(file.place) + QStringLiteral(": ") +
           MapText(file.stream ? MapTextId::Record : MapTextId::Line, language, folder.number[i]) +
           PlaceLines(folder.points, i, &folder, language) + QStringLiteral("\n") + MapText(MapTextId::Lod, language) +
           QStringLiteral(" ") + (lod == -1 ? MapText(MapTextId::LodNone, language) : Whole(lod));
}

QString NameOthersHere(const MapPoints& points, const std::vector<std::uint32_t>& others, const MapFileTexts& texts) {
    if (others.empty()) return {};
    const auto text = [&](MapTextId id, long long count = 0) { return MapText(id, texts.language, count); };
    // The caption counts all the others, even those not listed: with 11 it says 11, names 8 and
    // ends with "…".
    QString lines = QStringLiteral("\n") + text(MapTextId::MoreHere, static_cast<long long>(others.size()));
    for (std::size_t k = 0; k < others.size() && k < kNamedHere; ++k) {
        const std::uint32_t i = others[k];
        const bool car = points.IsCar(i);
        const std::size_t number = car ? i - points.instances + 1 : i + 1;
        lines += QStringLiteral("\n") + text(car ? MapTextId::Car : MapTextId::Record, static_cast<long long>(number)) +
                 QStringLiteral(" (") + text(MapTextId::Line, static_cast<long long>(points.RowOf(i) + 1)) +
                 QStringLiteral("), ") + text(MapTextId::Model) + QStringLiteral(" ") +
                 ModelText(points.model[i], texts.folder);
    }
    if (others.size() > kNamedHere) lines += QStringLiteral("\n…");
    return lines;
}

QString NameFolderOthersHere(const MapFolder& folder, const std::vector<std::uint32_t>& others,
                             MenuLanguage language) {
    if (others.empty()) return {};
    QString lines = QStringLiteral("\n") + MapText(MapTextId::MoreHere, language, static_cast<long long>(others.size()));
    // The same limit as in NameOthersHere, but lines lead with the file's place, since points on
    // one spot may come from different files.
    for (std::size_t k = 0; k < others.size() && k < kNamedHere; ++k) {
        const std::uint32_t i = others[k];
        const MapFolderFile& file = folder.files[folder.file[i]];
        lines += QStringLiteral("\n") + QString::fromStdString(file.place) + QStringLiteral(": ") +
                 MapText(file.stream ? MapTextId::Record : MapTextId::Line, language, folder.number[i]) +
                 QStringLiteral(", ") + MapText(MapTextId::Model, language) + QStringLiteral(" ") +
                 ModelText(folder.points.model[i], &folder);
    }
    if (others.size() > kNamedHere) lines += QStringLiteral("\n…");
    return lines;
}

}  // namespace velmora
