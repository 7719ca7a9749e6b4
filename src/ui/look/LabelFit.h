// Labels sized from their text in the font in use. The windows' places are
// fixed in pixels, measured once in one font; another Japanese font (Noto
// Sans CJK in place of IPA P Gothic) sets the same text wider and its lines
// taller, and a fixed label then cuts it off.
#pragma once

class QLabel;
class QWidget;

namespace vokabo {

// The room the label's text needs, wrapped to the label's width when the
// label wraps: its width when it does not wrap, its height when it does.
int TextWidthNeeded(const QLabel& label);
int TextHeightNeeded(const QLabel& label, int width);

// Grows a label that is too small for its text, never shrinks one. A
// one-line label grows along its alignment (a right-aligned one to the left,
// a centred one both ways); a wrapped one first widens, as far as its left
// margin repeated on the right of its parent, and then grows downwards.
void FitLabelToText(QLabel* label);

// FitLabelToText for every label of the window that shows a text.
void FitLabelsToText(QWidget* window);

// Grows every check box and radio button of the window that is narrower than
// its text (they do not wrap), and returns how many pixels the window must
// widen so that each stays inside its parent with as much room on its right
// as on its left, up to 8 px (0 when all fit). Parents are measured as they
// are laid out now.
int FitCheckBoxesToText(QWidget* window);

} // namespace vokabo
