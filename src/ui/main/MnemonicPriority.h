// Gives the window's push buttons the first claim on their Alt letters. Qt
// treats a letter shared by an enabled button and a menu title (" 中 止(&T)"
// and "環境設定(&T)") as ambiguous and only moves the focus on the first
// press; a learner expects Alt+T to stop the run while the stop button is
// enabled, and to open the menu otherwise.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QPushButton;

namespace vokabo {

class MnemonicPriority : public QObject {
public:
    // Watches the buttons and the rivals that share letters with them (the
    // menu bar).
    MnemonicPriority(const QList<QPushButton*>& buttons, QObject* parent);
    void Watch(QObject* rival);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QPushButton>> buttons_;
};

} // namespace vokabo
