// The program's embedded pictures.
#pragma once

#include <QIcon>

namespace vokabo {

// The program's icon in every size it is drawn in; empty when the build has
// no icon files. Its files are decoded at the first picture asked of it.
QIcon ProgramIcon();

} // namespace vokabo
