/*
 * Loads the program's icon from a picture in its Qt resources.
 */
#include "ProgramIcon.h"

namespace velmora {

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/velmora/velmora.png")); }

}  // namespace velmora
