#include "MenuCaptions.h"

#include <QLocale>

namespace velmora {

QString MenuCaptionOf(const QString& item, MenuLanguage language) {
    for (const MenuCaption& row : kMenuCaptions) {
        if (item == QLatin1String(row.item))
            return QString::fromUtf8(language == MenuLanguage::German ? row.german : row.english);
    }
    return {};
}

QString GroupedCount(long long count, MenuLanguage language) {
    const QLocale locale = language == MenuLanguage::German ? QLocale(QLocale::German, QLocale::Germany)
                                                            : QLocale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(count);
}

}  // namespace velmora
