// The program's embedded pictures.
#pragma once

#include <QIcon>

namespace vokabo {

// The program's icon in every size it is drawn in; empty when the build has
// no icon files.
QIcon ProgramIcon();

} // namespace vokabo
