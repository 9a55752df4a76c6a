#pragma once

// Failing checks print texts, not their bytes. Every test file that compares
// Qt texts includes this, or the linker may keep a byte-dumping printer made
// in a file that did not see these.

#include <ostream>

#include <QString>
#include <QStringList>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const QString& text : texts) *out << " \"" << text.toStdString() << '"';
    *out << " }";
}
