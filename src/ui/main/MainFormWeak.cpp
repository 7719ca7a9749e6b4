// The main window's side of the weak words and the progress chart: the two
// items of the menu 学習(&G), and the count of the loaded dictionary's weak
// entries in the button column, between 発音 and 中止. The rules are the
// core's (StudySession, weak/WeakWords.h, history/ProgressChart.h).
#include "ui/history/ProgressChartForm.h"
#include "ui/look/QtText.h"
#include "ui/main/MainForm.h"

#include <QAction>
#include <QLabel>

namespace vokabo {

void TMainForm::WireWeakWords() {
    connect(Menu_Study_WeakWords, &QAction::triggered, this, &TMainForm::Menu_Study_WeakWordsClick);
    connect(Menu_Study_ProgressChart, &QAction::triggered, this,
            &TMainForm::Menu_Study_ProgressChartClick);
    Label_WeakWordCount = new QLabel(centralWidget());
    Label_WeakWordCount->setObjectName(QStringLiteral("Label_WeakWordCount"));
    Label_WeakWordCount->setGeometry(580, 253, 93, 22);
    Label_WeakWordCount->setAlignment(Qt::AlignCenter);
    Label_WeakWordCount->setToolTip(
        QStringLiteral("読み込んだ辞書の苦手な単語の数（学習(G) → 苦手な単語の学習）"));
    Label_WeakWordCount->hide();
}

void TMainForm::ShowWeakWordCount(const std::optional<std::string>& text) {
    Label_WeakWordCount->setVisible(text.has_value());
    if (text)
        Label_WeakWordCount->setText(ToQt(*text));
}

void TMainForm::Menu_Study_WeakWordsClick() {
    session_->Menu_Study_WeakWordsClick();
}

void TMainForm::Menu_Study_ProgressChartClick() {
    TForm_ProgressChart chart(history_, session_->Today(), this);
    chart.SetReviewStates(session_->Review());
    chart.exec();
}

} // namespace vokabo
