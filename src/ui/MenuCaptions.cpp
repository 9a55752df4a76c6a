#include "MenuCaptions.h"

namespace velmora {

QString MenuCaptionOf(const QString& item, MenuLanguage language) {
    for (const MenuCaption& row : kMenuCaptions) {
        if (item == QLatin1String(row.item))
            return QString::fromUtf8(language == MenuLanguage::German ? row.german : row.english);
    }
    return {};
}

}  // namespace velmora
