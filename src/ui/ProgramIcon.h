#pragma once

#include <QIcon>

namespace velmora {

// The one 32 x 32 picture for the program and both of its windows.
QIcon ProgramIcon();

}  // namespace velmora
