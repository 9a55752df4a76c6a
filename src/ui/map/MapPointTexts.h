#pragma once

// What the map's tooltip says about a point of the open file, and about a
// point of the game folder beneath it, in the window's language.
//
//   lae2_stream0.ipl: Record 3 (Line 6)
//   Model 4012 (pier)
//   Position 10, -3, 7
//   Interior 0
//   LOD 5 -> lae2.ipl Line 9 (4050, pierlod)

#include <cstddef>
#include <optional>
#include <vector>

#include <QString>

#include "desk/map_folder.h"
#include "desk/map_lod_targets.h"
#include "desk/map_points.h"
#include "MenuCaptions.h"

namespace velmora {

// What a description of the open file's points needs beside the points.
struct MapFileTexts {
    const QString& file_name;
    // The instances the LODs name (nothing: not known).
    const std::optional<std::vector<LodTarget>>& lods;
    const QString& lod_file_name;
    const MapFolder* folder;  // for model names; may be null
    MenuLanguage language;
};

QString DescribeMapPoint(const MapPoints& points, std::size_t point, const MapFileTexts& texts);
QString DescribeFolderPoint(const MapFolder& folder, std::size_t point, MenuLanguage language);

}  // namespace velmora
