// The main window's side of the daily review: the item "今日の復習" of the
// menu 学習(&G), the count of the loaded dictionary's entries due today at
// the right end of the menu bar (the button column has no free row: its one
// gap holds the weak words' count), and a timer that lets the session see a
// new day while the window stays open. The rules are the core's
// (StudySession, review/ReviewStates.h).
#include "session/StudySession.h"
#include "ui/look/QtText.h"
#include "ui/main/MainForm.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

namespace vokabo {

void TMainForm::WireReview() {
    connect(Menu_Study_Review, &QAction::triggered, this, &TMainForm::Menu_Study_ReviewClick);
    Label_ReviewCount = new QLabel(menuBar());
    Label_ReviewCount->setObjectName(QStringLiteral("Label_ReviewCount"));
    Label_ReviewCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_ReviewCount->setContentsMargins(0, 0, 10, 0);
    // The menu bar lays its corner out once: room for a count of six digits.
    Label_ReviewCount->setMinimumWidth(
        Label_ReviewCount->fontMetrics().horizontalAdvance(QStringLiteral("復習 999,999 語")) + 10);
    Label_ReviewCount->setToolTip(
        QStringLiteral("読み込んだ辞書で今日復習する単語の数（学習(G) → 今日の復習）"));
    menuBar()->setCornerWidget(Label_ReviewCount, Qt::TopRightCorner);
    Label_ReviewCount->hide();
    // A minute is soon enough for a count that changes at midnight, and
    // costs nothing between: the session looks at the day only.
    Timer_Day = new QTimer(this);
    Timer_Day->setObjectName(QStringLiteral("Timer_Day"));
    Timer_Day->setInterval(60 * 1000);
    connect(Timer_Day, &QTimer::timeout, this, [this] {
        if (session_)
            session_->DayTimer();
    });
    Timer_Day->start();
}

void TMainForm::ShowReviewCount(const std::optional<std::string>& text) {
    if (text)
        Label_ReviewCount->setText(ToQt(*text));
    Label_ReviewCount->setVisible(text.has_value());
    // Shown or hidden, the corner is laid out again.
    menuBar()->adjustSize();
}

void TMainForm::Menu_Study_ReviewClick() {
    session_->Menu_Study_ReviewClick();
}

} // namespace vokabo
