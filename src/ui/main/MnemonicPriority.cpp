/*
 * Filters the shortcut events of the listed buttons and of each watched rival. When Qt reports a
 * shortcut as ambiguous, the first enabled, visible button whose text's mnemonic equals the key is
 * clicked and the event is consumed; otherwise the event passes on unchanged. Buttons are held by
 * QPointer, so a deleted one is skipped.
 */
#include "ui/main/MnemonicPriority.h"

#include <QEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcutEvent>

namespace vokabo {

MnemonicPriority::MnemonicPriority(const QList<QPushButton*>& buttons, QObject* parent)
    : QObject(parent) {
    for (QPushButton* button : buttons) {
        buttons_.append(button);
        button->installEventFilter(this);
    }
}

void MnemonicPriority::Watch(QObject* rival) {
    rival->installEventFilter(this);
}

bool MnemonicPriority::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut)
        return QObject::eventFilter(watched, event);
    auto* shortcut = static_cast<QShortcutEvent*>(event);
    if (!shortcut->isAmbiguous())
        return QObject::eventFilter(watched, event);
    // Buttons are tried in the order given to the constructor, so of two sharing a letter the
    // earlier one wins.
    for (const QPointer<QPushButton>& button : buttons_) {
        if (button && button->isEnabled() && button->isVisible() &&
            QKeySequence::mnemonic(button->text()) == shortcut->key()) {
            button->animateClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vokabo
