// What the program's small fixed dialogs share: their frame, their colours and
// their place on the screen.
#pragma once

#include <QColor>
#include <QPalette>
#include <Qt>

class QWidget;

namespace vokabo {

inline const QColor Blue(0, 0, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Silver(192, 192, 192);

// A dialog frame: title bar with the close button only, no resizing.
constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint;

// Gives the role the colour in every state, so that a disabled control keeps
// it.
void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// Moves a window to the middle of the screen it will be shown on.
void CenterOnScreen(QWidget* window);

} // namespace vokabo
