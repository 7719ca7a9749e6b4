// Small helpers for windows laid out at fixed pixel places, as the program's
// windows are: a named control at its bounds, a label, a panel; the colours
// come from DialogLook.h.
#pragma once

#include "ui/DialogLook.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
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
// buttons: OK, cancel, help, the loudspeaker).
inline QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect bounds,
                               QStyle::StandardPixmap picture) {
    auto* button = Make<QPushButton>(parent, name, bounds);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(picture, nullptr, button));
    return button;
}

} // namespace vokabo
