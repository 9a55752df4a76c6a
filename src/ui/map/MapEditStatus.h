#pragma once

// What the map's status bar says about its edits.
//
//   SelectionText(3, 2, English)  -> "3 selected from 2 files"
//   LostLodsText(2, German)       -> "2 haben ihren LOD verloren"
//   ViewerText(English)           -> "View only: choose a game folder to edit (Extra › Model names from game folder)"

#include <cstddef>
#include <span>

#include <QString>

#include "MenuCaptions.h"
#include "edit/instances.h"

namespace velmora {

// "3 selected from 2 files", "1 ausgewählt aus 1 Datei".
QString SelectionText(std::size_t instances, std::size_t files, MenuLanguage language);
// "2 lost their LOD", "1 hat seinen LOD verloren".
QString LostLodsText(std::size_t lost, MenuLanguage language);
// Without a game folder the map only shows.
QString ViewerText(MenuLanguage language);

// How many files the instances come from.
std::size_t FilesOf(std::span<const edit::InstanceRef> instances);

}  // namespace velmora
