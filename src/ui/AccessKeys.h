#pragma once

// Access keys for menu captions that carry no marks of their own, given as
// a menu bar gives them by itself: each caption, in order, gets its first
// letter or digit that no sibling before it took (letter case ignored),
// marked with "&" so the style underlines it and the menu answers to it.
//
//   {"File", "Extra", "Help"}   -> {"&File", "&Extra", "&Help"}
//   {"Save", "Show"}            -> {"&Save", "S&how"}
//   {"Öffnen", "Beenden"}       -> {"&Öffnen", "&Beenden"}
//   {"Zeige ...", "Konverter"}  -> {"&Zeige ...", "&Konverter"}
//   {"Ab", "ba", "AB"}          -> {"&Ab", "&ba", "AB"}   (no letter left: no key)
//   {"R&D"}                     -> {"&R&&D"}              (a "&" of the caption is doubled)

#include <QString>
#include <QStringList>

namespace velmora {

QStringList WithAccessKeys(const QStringList& captions);

// The caption as designed, without its mark: "S&how" -> "Show",
// "&R&&D" -> "R&D".
QString WithoutAccessKey(const QString& marked);

}  // namespace velmora
