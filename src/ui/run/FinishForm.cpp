/*
 * Builds the finish dialog's fixed layout once, with the last-block line hidden, and shows it
 * modally each time a run ends. The constructor makes every control; ShowFinished only sets that
 * line's visibility, the focus and the position, then runs the dialog's own loop.
 */
#include "ui/run/FinishForm.h"

#include "ui/look/DialogLook.h"
#include "ui/look/Fonts.h"
#include "ui/look/LabelFit.h"
#include "ui/look/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace vokabo {

TForm_Finish::TForm_Finish(QWidget* parent) : QDialog(parent, FixedDialogFlags) {
    setObjectName(QStringLiteral("Form_Finish"));
    setWindowTitle(QStringLiteral("学習終了"));
    setFont(JapaneseFont(12));
    setFixedSize(365, 199);

    Label1 =
        MakeLabel(this, "Label1", QStringLiteral("おめでとうございます。  学習が終了しました。"),
                  {32, 18, 293, 85});
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(JapaneseFont(27, true));
    SetTextColor(Label1, QPalette::WindowText, Blue);

    Label_FinishedLastBlock =
        MakeLabel(this, "Label_FinishedLastBlock", QStringLiteral("最終ブロックの学習終了"),
                  {86, 113, 176, 16});
    Label_FinishedLastBlock->setFont(JapaneseFont(16, true));
    SetTextColor(Label_FinishedLastBlock, QPalette::WindowText, Blue);
    Label_FinishedLastBlock->setVisible(false);

    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral(" OK"), {136, 144, 89, 41},
                         QStyle::SP_DialogOkButton);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Runs after every label has its text and font, so each can be sized to what it shows.
    FitLabelsToText(this);
}

void TForm_Finish::ShowFinished(bool lastBlock) {
    // Set on every call, because the reused dialog would otherwise keep the previous run's choice.
    Label_FinishedLastBlock->setVisible(lastBlock);
    BitBtn1->setFocus();
    CenterOnScreen(this);
    exec();
}

} // namespace vokabo
