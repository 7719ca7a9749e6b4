// The program's embedded pictures.
#pragma once

#include <QIcon>
#include <functional>

namespace vokabo {

// The program's icon in every size it is drawn in; empty when the build has
// no icon files. Its files are decoded at the first picture asked of it.
QIcon ProgramIcon();

// The icon handed to the window system for the program's windows: the
// program's icon in the two sizes desktops draw a window's icon at (32 and
// 64 pixels), so that a window's making decodes only those.
QIcon WindowIcon();

// An icon that is made by make at the first call that needs it (a picture,
// its sizes, whether it is null) and then draws as the icon made. notNull:
// the icon made is known not to be null, so that asking does not make it.
QIcon LazyIcon(std::function<QIcon()> make, bool notNull = false);

} // namespace vokabo
