/*
 * Looks up captions by exact item name in the fixed table and fills in counts. An unknown name
 * gives an empty string, not an error, so a mistyped one shows as a blank caption.
 */
#include "MenuCaptions.h"

#include <QLocale>

namespace velmora {

namespace {

const MenuCaption* RowOf(const QString& item) {
    for (const MenuCaption& row : kMenuCaptions)
        if (item == QLatin1String(row.item)) return &row;
    return nullptr;
}

}  // namespace

QString MenuCaptionOf(const QString& item, MenuLanguage language) {
    const MenuCaption* row = RowOf(item);
    if (!row) return {};
    return QString::fromUtf8(language == MenuLanguage::German ? row->german : row->english);
}

QString CountedCaption(const QString& item, MenuLanguage language, long long count) {
    const MenuCaption* row = RowOf(item);
    if (!row) return {};
    const bool german = language == MenuLanguage::German;
    const char* one = german ? row->german_one : row->english_one;
    QString text = QString::fromUtf8(count == 1 && one ? one : german ? row->german : row->english);
    // The rows for a count of 1 spell the number out and have no "%1" to fill. In "%1 selected
    // from %2" only "%1" is replaced, and "%2" is left to the caller.
    if (text.contains(QLatin1String("%1"))) text = text.arg(GroupedCount(count, language));
    return text;
}

QString GroupedCount(long long count, MenuLanguage language) {
    const QLocale locale = language == MenuLanguage::German ? QLocale(QLocale::German, QLocale::Germany)
                                                            : QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(count);
}

}  // namespace velmora
