/*
 * Builds the program's Japanese font at a pixel size and makes its 12-pixel form the application's
 * font, warning on standard error when no installed family supports Japanese.
 */
#include "ui/look/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <cstdio>

namespace vokabo {

QFont JapaneseFont(int pixelSize, bool bold) {
    QFont font;
    // Qt uses the first family in this list that is installed.
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans JP")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

bool HasJapaneseFont() {
    return !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
}

void SetUpApplicationFont() {
    QApplication::setFont(JapaneseFont(12));
    if (!HasJapaneseFont())
        std::fputs("vokabo: no Japanese font is installed; Japanese text will show as empty "
                   "boxes. Install fonts-ipafont-gothic (IPA P Gothic) or Noto Sans CJK JP.\n",
                   stderr);
}

} // namespace vokabo
