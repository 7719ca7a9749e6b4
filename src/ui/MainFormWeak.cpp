// The main window's side of the weak words and the progress chart: the two
// items of the menu 学習(&G), and the count of the loaded dictionary's weak
// entries in the button column, between 発音 and 中止. The rules are the
// core's (study/WeakWords.h, history/ProgressChart.h).
#include "dictionary/DictionarySelector.h"
#include "history/ProgressChart.h"
#include "ports/Clock.h"
#include "study/WeakWords.h"
#include "ui/MainForm.h"
#include "ui/ProgressChartForm.h"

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

void TMainForm::SetWeakWords(WeakWords* weak) {
    weak_ = weak;
    run_.SetWeakWords(weak);
    Label_WeakWordCount->setVisible(weak != nullptr);
    ShowWeakWordCount();
}

void TMainForm::ShowWeakWordCount() {
    if (!weak_)
        return;
    const std::size_t n = weak_->WeakCount(selector_.SelectedText(), dictionary_.Lines());
    Label_WeakWordCount->setText(QStringLiteral("苦手 %1 語").arg(n));
}

void TMainForm::WeakWordsChanged() {
    ShowWeakWordCount();
}

void TMainForm::Menu_Study_WeakWordsClick() {
    run_.Menu_Study_WeakWordsClick(setup_.Mode());
}

void TMainForm::Menu_Study_ProgressChartClick() {
    const std::tm local = clock_.Now();
    TForm_ProgressChart chart(
        history_, DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), this);
    chart.exec();
}

} // namespace vokabo
