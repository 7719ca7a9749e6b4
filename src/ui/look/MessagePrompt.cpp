/*
 * Shows a modal message box whose icon and title follow the kind, the text as plain text and one
 * OK button. That button is both the default and the escape button, and exec blocks until it is
 * pressed.
 */
#include "ui/look/MessagePrompt.h"

#include "text/Cp932.h"
#include "ui/look/QtText.h"

#include <QMessageBox>
#include <QPushButton>

namespace vokabo {

QString MessagePrompt::Title(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("警告");
    case MessageKind::Error:
        return QStringLiteral("ｴﾗｰ");
    case MessageKind::Information:
        return QStringLiteral("情報");
    case MessageKind::Confirmation:
        return QStringLiteral("確認");
    }
    // Reached only for a value outside the four kinds: the title is then empty.
    return {};
}

void MessagePrompt::Show(MessageKind kind, const std::string& textCp932) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    // parent_ is null once its widget is destroyed, and the box then has no parent.
    QMessageBox box(icon, Title(kind), ToQt(textCp932), QMessageBox::NoButton, parent_);
    box.setObjectName(QStringLiteral("MessageBox"));
    // The message is shown literally, never read as rich text.
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Escape and the close button end the box as OK does.
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace vokabo
