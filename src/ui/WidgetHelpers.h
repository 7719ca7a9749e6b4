// Small helpers for windows laid out at fixed pixel places, as the program's
// windows are: a named control at its bounds, a label, a panel, a colour that
// stays when the control is disabled, and the program's colours.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QString>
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

// The colour of role, in the enabled and the disabled state alike.
inline void SetColor(QWidget* w, QPalette::ColorRole role, QColor color) {
    QPalette p = w->palette();
    p.setColor(role, color);
    p.setColor(QPalette::Disabled, role, color);
    w->setPalette(p);
}

inline const QColor Blue(0, 0, 255);
inline const QColor Red(255, 0, 0);
inline const QColor Silver(192, 192, 192);

} // namespace vokabo
