/*
 * Builds the fixed-size version dialog: the 32-pixel program icon, the name and version labels
 * sized to their text, a sunken line, and a default OK button that accepts it; it then fits the
 * labels and centres the dialog on screen.
 */
#include "ui/main/AboutForm.h"

#include "ui/Version.h"
#include "ui/look/DialogLook.h"
#include "ui/look/Fonts.h"
#include "ui/look/LabelFit.h"
#include "ui/look/Resources.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace vokabo {

TForm_About::TForm_About(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form_About"));
    setWindowTitle(QStringLiteral("Vokabo のバージョン情報"));
    setFont(JapaneseFont(12));
    setFixedSize(331, 264);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(20, 32, 32, 32);
    image->setPixmap(ProgramIcon().pixmap(QSize(32, 32)));

    auto* name = new QLabel(QStringLiteral("Vokabo"), this);
    name->setObjectName(QStringLiteral("Label1"));
    name->move(106, 31);
    name->adjustSize();
    // VOKABO_ABOUT_VERSION must expand to a string literal, which joins the literal before it into
    // one.
    auto* version = new QLabel(QStringLiteral("Version " VOKABO_ABOUT_VERSION), this);
    version->setObjectName(QStringLiteral("Label_Version"));
    version->move(199, 31);
    version->adjustSize();

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Panel1"));
    line->setGeometry(40, 96, 237, 5);
    line->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(124, 227, 65, 25);
    // As the default button, OK is pressed by Enter anywhere in the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    FitLabelsToText(this);
    CenterOnScreen(this);
}

} // namespace vokabo
