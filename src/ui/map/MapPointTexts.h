#pragma once

// What the map's tooltip says about a point of the open file, and about a
// point of the game folder beneath it, in the window's language.
//
//   lae2_stream0.ipl: Record 3 (Line 6)
//   Model 4012 (pier)
//   Position 10.00000, -3.00000, 7.00000       (numbers as the listing writes them)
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

// The other points on the spot a tooltip describes, a line each after
// "and 2 more here:", the first kNamedHere of them, then "…":
//   "\nand 2 more here:\nrecord 4 (line 7), Model 4012 (pier)\nrecord 9 (line 12), Model 4013"
// Nothing when there are none.
inline constexpr std::size_t kNamedHere = 8;
QString NameOthersHere(const MapPoints& points, const std::vector<std::uint32_t>& others, const MapFileTexts& texts);
QString NameFolderOthersHere(const MapFolder& folder, const std::vector<std::uint32_t>& others,
                             MenuLanguage language);

}  // namespace velmora
