/*
 * Measures a label's text with QFontMetrics using the flags QLabel draws with, plus the label's
 * frame, margins and indent. It then enlarges the label's geometry only when that is too small,
 * and does the same for check boxes and radio buttons from their size hints. Plain-text labels are
 * measured; rich text and pixmaps are left alone. Sizes depend on the current font and parent
 * widths, so the window should be laid out first.
 */
#include "ui/look/LabelFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

namespace vokabo {
namespace {

int TextFlags(const QLabel& label) {
    // The alignment bits and text flags share one int, as boundingRect takes them.
    int flags = static_cast<int>(label.alignment());
    flags |= label.wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    // A label with a buddy underlines its mnemonic; without one it shows
    // the "&" as it stands.
    if (label.buddy())
        flags |= Qt::TextShowMnemonic;
    return flags;
}

// What the label takes from its rectangle before the text: frame, margins,
// indent.
QSize Chrome(const QLabel& label) {
    const QRect inner = label.contentsRect();
    // Width minus contents width gives the frame and contents margins; margin() adds the same on
    // both sides.
    int w = label.width() - inner.width() + 2 * label.margin();
    if (label.indent() > 0)
        w += label.indent();
    return {w, label.height() - inner.height() + 2 * label.margin()};
}

bool ShowsText(const QLabel& label) {
    return !label.text().isEmpty() && label.pixmap().isNull() &&
           label.textFormat() != Qt::RichText &&
           !(label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

} // namespace

int TextWidthNeeded(const QLabel& label) {
    const QFontMetrics fm(label.font());
    // A 2^20-pixel square is room enough that the text is never cut while it is measured.
    return fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), TextFlags(label), label.text()).width() +
           Chrome(label).width();
}

int TextHeightNeeded(const QLabel& label, int width) {
    const QFontMetrics fm(label.font());
    // At least 1, so a label narrower than its chrome still measures with a positive width.
    const int inner = std::max(1, width - Chrome(label).width());
    return fm.boundingRect(QRect(0, 0, inner, 1 << 20), TextFlags(label), label.text()).height() +
           Chrome(label).height();
}

void FitLabelToText(QLabel* label) {
    if (!ShowsText(*label))
        return;
    QRect r = label->geometry();
    const QWidget* parent = label->parentWidget();
    if (!label->wordWrap()) {
        const int need = TextWidthNeeded(*label);
        if (need > r.width()) {
            const int grow = need - r.width();
            const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
            // Example: 100 wide, needs 130, so grow is 30; right-aligned, the left edge moves 30
            // left. Centred with grow 31, it gains 15 on the left and 16 on the right.
            if (h & Qt::AlignRight)
                r.setLeft(r.left() - grow);
            else if (h & Qt::AlignHCenter)
                r.adjust(-grow / 2, 0, grow - grow / 2, 0);
            else
                r.setWidth(need);
            // Moves the whole rectangle, so the width just gained is kept.
            if (parent && r.left() < 0)
                r.moveLeft(0);
        }
    } else if (TextHeightNeeded(*label, r.width()) > r.height()) {
        // Wider first, while the label stays clear of its parent's right
        // edge by as much as it stands from the left one; a line more only
        // when that is not enough.
        const int widest = parent ? parent->width() - 2 * r.left() : r.width();
        // Widths are tried one pixel at a time; with left 20 in a 400-wide parent, widest is 360.
        for (int w = r.width() + 1; w <= widest; ++w)
            if (TextHeightNeeded(*label, w) <= r.height()) {
                r.setWidth(w);
                break;
            }
        // No width fits, so the label takes the widest width and the height it needs there.
        if (TextHeightNeeded(*label, r.width()) > r.height()) {
            if (widest > r.width())
                r.setWidth(widest);
            r.setHeight(TextHeightNeeded(*label, r.width()));
        }
    }
    // Geometry is set only when it changed, so an unchanged label gets no move or resize.
    if (r != label->geometry())
        label->setGeometry(r);
}

void FitLabelsToText(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>())
        FitLabelToText(label);
}

int FitCheckBoxesToText(QWidget* window) {
    int wider = 0;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Push buttons and buttons without text are skipped.
        if (button->text().isEmpty() ||
            (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)))
            continue;
        const int need = button->sizeHint().width();
        if (need > button->width())
            button->resize(need, button->height());
        if (const QWidget* parent = button->parentWidget()) {
            // Example: x 12, width 200, parent 210: right is 12+200+8 = 220, so wider is 10.
            const int right = button->x() + button->width() + std::clamp(button->x(), 0, 8);
            wider = std::max(wider, right - parent->width());
        }
    }
    return wider;
}

} // namespace vokabo
