// The program's Japanese sans-serif font at the pixel sizes of its windows.
#pragma once

#include <QFont>

namespace vokabo {

QFont JapaneseFont(int pixelSize, bool bold = false);

// Whether the desktop has a font that draws Japanese. Without one Qt shows
// empty boxes and says nothing.
bool HasJapaneseFont();

// Makes the program's font the application's font and says on standard error
// when no Japanese font is installed.
void SetUpApplicationFont();

} // namespace vokabo
