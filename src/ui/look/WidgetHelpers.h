// Small helpers for windows laid out at fixed pixel places, as the program's
// windows are: a named control at its bounds, a label, a panel; the colours
// come from DialogLook.h.
#pragma once

#include "ui/look/DialogLook.h"
#include "ui/look/Resources.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QWidget>

namespace vokabo {

template <typename T> T* Make(QWidget* parent, const char* name, QRect bounds) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(bounds);
    return w;
}

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect bounds) {
    auto* label = Make<QLabel>(parent, name, bounds);
    label->setText(text);
    return label;
}

inline QFrame* MakePanel(QWidget* parent, const char* name, QRect bounds, int shape) {
    auto* panel = Make<QFrame>(parent, name, bounds);
    panel->setFrameStyle(shape);
    return panel;
}

// A button with a picture of the desktop's style (the program's picture
// buttons, all on dialogs: OK, cancel, help, the loudspeaker). The style's
// icon is asked for when the button first needs it (its first paint): the
// dialogs are made hidden at the start, and a style's icon decodes its files
// when it is made.
inline QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect bounds,
                               QStyle::StandardPixmap picture) {
    auto* button = Make<QPushButton>(parent, name, bounds);
    button->setText(text);
    NameAfterCaption(button);
    button->setIcon(LazyIcon([style = QPointer<QStyle>(parent->style()),
                              widget = QPointer<QPushButton>(button), picture] {
        return style ? style->standardIcon(picture, nullptr, widget.data()) : QIcon();
    }));
    return button;
}

} // namespace vokabo
