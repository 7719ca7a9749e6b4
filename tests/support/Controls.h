// What the window tests share for reaching a window's controls: a control by
// its name, and a step run inside a modal dialog's own loop.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace vokabo::test {

// A control of parent by its objectName; a missing one ends the test program,
// naming the control, rather than failing later on a null pointer.
template <typename T = QWidget> T* Find(const QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Runs whileShown inside the dialog's modal loop once it is the active modal
// window; a dialog it leaves open is closed so that the test goes on.
inline void WhileShown(QDialog& dialog, std::function<void()> whileShown) {
    QTimer::singleShot(0, &dialog, [&dialog, whileShown] {
        if (QApplication::activeModalWidget() == &dialog)
            whileShown();
        if (dialog.isVisible())
            dialog.reject();
    });
}

} // namespace vokabo::test
