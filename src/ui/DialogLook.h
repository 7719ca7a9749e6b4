// What the program's small fixed dialogs share: their frame, their colours and
// their place on the screen.
#pragma once

#include <QColor>
#include <QPalette>
#include <Qt>

class QAbstractButton;
class QString;
class QWidget;

namespace vokabo {

// The windows' own colours as they are under a light palette. Under a dark
// one they give way to colours derived from the palette (ReadableOn,
// FieldColor), so that no text needs a light background to be read.
inline const QColor Blue(0, 0, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Silver(192, 192, 192);

// The least contrast a text may have against its background (WCAG AA for
// body text; the program's coloured headings are held to it too).
constexpr double MinTextContrast = 4.5;

// A dialog frame: title bar with the close button only, no resizing.
constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint;

// Gives the role the colour in every state, so that a disabled control keeps
// it.
void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// The contrast ratio of two colours as WCAG defines it, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The colour a fraction t of the way from `from` to `to`.
QColor Blend(const QColor& from, const QColor& to, double t);

// Whether the palette is a dark scheme: its windows darker than their text.
bool IsDarkPalette(const QPalette& palette);

// `wanted` where it reads against `background` at MinTextContrast; else the
// same hue lightened (on a dark background) or darkened (on a light one)
// until it does.
QColor ReadableOn(const QColor& wanted, const QColor& background);

// The grey of the read-only fields: silver under a light palette; under a
// dark one a grey a little lighter than the palette's base, on which the
// palette's text still reads.
QColor FieldColor(const QPalette& palette);

// A text in `wanted` (a label's WindowText, a field's Text) made readable on
// the widget's background in its palette.
void SetTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& wanted);

// The read-only field's grey as its base, with its text readable on it.
void SetFieldColor(QWidget* widget);

// A button's name for a screen reader: its caption without the layout's
// spaces between Japanese characters and without the mnemonic "(&K)", which
// the reader announces as the shortcut.
QString ButtonName(const QString& caption);
void NameAfterCaption(QAbstractButton* button);

// Moves a window to the middle of the screen it will be shown on.
void CenterOnScreen(QWidget* window);

} // namespace vokabo
