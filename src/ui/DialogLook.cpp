/*
 * Applies colour roles across every palette state and places windows in the middle of their
 * screen.
 */
#include "ui/DialogLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vokabo {

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Active, role, color);
    p.setColor(QPalette::Inactive, role, color);
    p.setColor(QPalette::Disabled, role, color);
    widget->setPalette(p);
}

void CenterOnScreen(QWidget* window) {
    // A window with no screen yet uses the primary one; with no screen at all it stays where it
    // is.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The screen area's centre minus the window's local centre gives its top-left position.
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace vokabo
