// What the program's small fixed dialogs share: their frame, their colours and
// their place on the screen.
#pragma once

#include <QColor>
#include <QPalette>
#include <Qt>

class QAbstractButton;
class QFont;
class QString;
class QWidget;

namespace vokabo {

// The windows' own colours as they are under a light palette. Under a dark
// one they give way to colours derived from the palette (ReadableOn,
// FieldColor), so that no text needs a light background to be read.
inline const QColor Blue(0, 0, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Silver(192, 192, 192);

// The least contrast a text may have against its background (WCAG AA).
// Large text (24 pixels, or 19 bold) may have 3:1; the design's red
// headings, 3.5:1 on a light window, keep their colour by that rule under a
// light palette, while under a dark one every text is held to 4.5:1.
constexpr double MinTextContrast = 4.5;
constexpr double MinLargeTextContrast = 3.0;

bool IsLargeText(const QFont& font);
// The least contrast for a text in this font under this palette.
double LeastContrast(const QFont& font, const QPalette& palette);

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

// `wanted` where it reads against `background` at `least`; else the same hue
// lightened (on a dark background) or darkened (on a light one) until it
// does.
QColor ReadableOn(const QColor& wanted, const QColor& background, double least = MinTextContrast);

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
