// The wrong-answer and finish dialogs as the study run uses them: their
// controls, the wrong-answer dialog's dead time, its answer field and its
// pronunciation button, and the finish dialog's last-block line.
#include "platform/sound/Sound.h"
#include "support/Controls.h"
#include "text/Cp932.h"
#include "ui/look/Application.h"
#include "ui/run/FinishForm.h"
#include "ui/run/WrongForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace vokabo;

namespace {

// The dialog with its sound requests recorded rather than played.
class RecordingWrongForm : public TForm_Wrong {
public:
    using TForm_Wrong::TForm_Wrong;
    // The paths the dialog asked to play, in the order of the requests.
    std::vector<std::string> played;

protected:
    // Recording instead of playing keeps the tests silent and lets them check the path, which
    // stays in CP932 bytes.
    void PlayWave(const std::string& pathCp932) override { played.push_back(pathCp932); }
};

using vokabo::test::Find;
using vokabo::test::WhileShown;

// Presses a key where the learner's key press would go: the dialog's focused
// control, from which an unhandled key goes on to the dialog.
void Press(QWidget* dialog, Qt::Key key) {
    // With nothing focused, the key goes to the dialog itself.
    QWidget* target = dialog->focusWidget();
    QTest::keyClick(target ? target : dialog, key);
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

    TSound sound_;

private slots:
    // Equal minimum and maximum sizes keep the dialog at 444 by 253, so it cannot be resized.
    void wrongDialogHasItsControls() {
        TForm_Wrong form(sound_);
        QCOMPARE(form.windowTitle(), QStringLiteral("不正解"));
        QCOMPARE(form.size(), QSize(444, 253));
        QCOMPARE(form.minimumSize(), form.maximumSize());

        const struct {
            const char* name;
            const char* text;
            QRect bounds;
        } labels[] = {{"Label_Wrong", "不正解", {158, 7, 99, 33}},
                      {"Label_TimeUp", "時間切れ", {153, 8, 132, 33}},
                      {"Label2", "正解は", {15, 48, 75, 24}}};
        for (const auto& l : labels) {
            auto* label = Find<QLabel>(&form, l.name);
            QCOMPARE(label->text(), QString::fromUtf8(l.text));
            QCOMPARE(label->geometry(), l.bounds);
            QVERIFY(label->font().bold());
        }
        QCOMPARE(Find<QLabel>(&form, "Label_Wrong")->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        QCOMPARE(Find<QLabel>(&form, "Label2")->palette().color(QPalette::WindowText),
                 QColor(Qt::blue));

        auto* memo = Find<QPlainTextEdit>(&form, "Memo_Anser");
        QCOMPARE(memo->geometry(), QRect(24, 80, 393, 97));
        QVERIFY(memo->isReadOnly());
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(memo->font().pixelSize(), 24);
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(192, 192, 192));

        auto* ok = Find<QPushButton>(&form, "BitBtn_OK");
        QCOMPARE(ok->text(), QStringLiteral(" OK"));
        QCOMPARE(ok->geometry(), QRect(136, 192, 85, 49));
        // As the default button, OK is what Enter presses once it is enabled.
        QVERIFY(ok->isDefault());
        auto* pronunciation = Find<QPushButton>(&form, "BitBtn_Pronunciation");
        QCOMPARE(pronunciation->text(), QStringLiteral(" 発 音(&Q)"));
        QCOMPARE(pronunciation->geometry(), QRect(229, 192, 83, 49));
        // Disabled until SetWaveFile gives a path.
        QVERIFY(!pronunciation->isEnabled());

        // The dead time: 500 ms, one shot, idle until the dialog is shown.
        auto* timer = Find<QTimer>(&form, "Timer_DeadKey");
        QCOMPARE(timer->interval(), 500);
        QVERIFY(timer->isSingleShot());
        QVERIFY(!timer->isActive());
    }

    void wrongDialogShowsTheWrongLabelWithOkDisabled() {
        TForm_Wrong form(sound_);
        // Each flag starts at the opposite of what is expected, so a body that never ran fails the
        // checks.
        bool wrongShown = false, timeUpShown = true, okEnabled = true, timerArmed = false;
        WhileShown(form, [&] {
            wrongShown = Find<QLabel>(&form, "Label_Wrong")->isVisible();
            timeUpShown = Find<QLabel>(&form, "Label_TimeUp")->isVisible();
            okEnabled = Find<QPushButton>(&form, "BitBtn_OK")->isEnabled();
            timerArmed = Find<QTimer>(&form, "Timer_DeadKey")->isActive();
        });
        // ShowWrong returns only once the dialog is closed, so the flags are read after the
        // showing.
        form.ShowWrong();
        QVERIFY(wrongShown);
        QVERIFY(!timeUpShown);
        QVERIFY(!okEnabled);
        QVERIFY(timerArmed);
        QVERIFY(!form.isVisible());
    }

    // Enter and a click at once fall into the dead time; Enter after it
    // closes. The same holds at the next showing of the same dialog.
    void enterClosesOnlyAfterTheDeadTime() {
        TForm_Wrong form(sound_);
        // Two showings, because the dead time must start again when the same dialog is shown a
        // second time.
        for (int showing = 0; showing < 2; ++showing) {
            bool openAfterEarlyEnter = false, openAfterEarlyClick = false;
            bool okGotFocus = false, closedByLateEnter = false;
            QString focusAtOnce;
            WhileShown(form, [&] {
                auto* ok = Find<QPushButton>(&form, "BitBtn_OK");
                if (QWidget* focus = form.focusWidget())
                    focusAtOnce = focus->objectName();
                // During the dead time OK is disabled, so neither Enter nor a click on it closes
                // the dialog.
                Press(&form, Qt::Key_Return);
                openAfterEarlyEnter = form.isVisible();
                QTest::mouseClick(ok, Qt::LeftButton);
                openAfterEarlyClick = form.isVisible();
                // 600 ms is more than the timer's 500 ms; qWaitFor then waits on, should the
                // timeout come later.
                QTest::qWait(600);
                QVERIFY(QTest::qWaitFor([&] { return ok->isEnabled(); }));
                // At the dead time's end OK is enabled and takes the focus, so the next Enter
                // presses it.
                okGotFocus = ok->hasFocus();
                Press(&form, Qt::Key_Return);
                closedByLateEnter = !form.isVisible();
            });
            form.ShowWrong();
            // Before that, the focus is on the answer field.
            QCOMPARE(focusAtOnce, QStringLiteral("Memo_Anser"));
            QVERIFY(openAfterEarlyEnter);
            QVERIFY(openAfterEarlyClick);
            QVERIFY(okGotFocus);
            QVERIFY(closedByLateEnter);
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
    }

    // Unlike Enter and OK, the close box and Esc are not held back by the dead time.
    void closeBoxAndEscapeCloseAtAnyTime() {
        const struct {
            const char* name;
            bool afterDeadTime;
            bool escape;
        } cases[] = {{"close box at once", false, false},
                     {"close box after the dead time", true, false},
                     {"Esc at once", false, true}};
        for (const auto& c : cases) {
            TForm_Wrong form(sound_);
            bool closed = false;
            WhileShown(form, [&] {
                if (c.afterDeadTime)
                    QTest::qWait(600);
                if (c.escape)
                    Press(&form, Qt::Key_Escape);
                else
                    form.close();
                closed = !form.isVisible();
            });
            form.ShowWrong();
            QVERIFY2(closed, c.name);
            // Whichever way the dialog was closed, the timer is left stopped.
            QVERIFY2(!Find<QTimer>(&form, "Timer_DeadKey")->isActive(), c.name);
        }
    }

    // The field is filled while the dialog is hidden, its caret and scroll
    // still at the end where the last long answer was read.
    void answerStartsAtItsFirstLine() {
        TForm_Wrong form(sound_);
        auto* memo = Find<QPlainTextEdit>(&form, "Memo_Anser");
        std::string longAnswer;
        // 30 lines and "last" make 31 blocks; with "apple" put before them, 32, with "意味の行1" as
        // block 1.
        for (int i = 1; i <= 30; ++i)
            longAnswer += Sjis("意味の行") + std::to_string(i) + "\r\n";
        longAnswer += "last";

        form.SetAnser(longAnswer);
        int scrolledTo = 0;
        WhileShown(form, [&] {
            // Scrolled to the end while shown, so a scroll value above 0 proves the next showing
            // has something to reset.
            memo->moveCursor(QTextCursor::End);
            memo->ensureCursorVisible();
            scrolledTo = memo->verticalScrollBar()->value();
        });
        form.ShowWrong();
        QVERIFY(scrolledTo > 0);

        form.SetAnser("apple\r\n" + longAnswer);
        int position = -1, scroll = -1;
        bool selected = true;
        QString firstLine;
        WhileShown(form, [&] {
            position = memo->textCursor().position();
            selected = memo->textCursor().hasSelection();
            scroll = memo->verticalScrollBar()->value();
            firstLine = memo->document()->firstBlock().text();
        });
        form.ShowWrong();
        // After a new SetAnser, the caret is back at the start with no selection and the field
        // scrolled to the top.
        QCOMPARE(position, 0);
        QVERIFY(!selected);
        QCOMPARE(scroll, 0);
        QCOMPARE(firstLine, QStringLiteral("apple"));
        QCOMPARE(memo->document()->blockCount(), 32);
        QCOMPARE(memo->document()->findBlockByNumber(1).text(), QStringLiteral("意味の行1"));
    }

    void answerLinesMayEndInLineFeedAlone() {
        TForm_Wrong form(sound_);
        // A lone line feed is kept as a line break, and the next SetAnser replaces the text.
        form.SetAnser(Sjis("apple\nりんご"));
        QCOMPARE(Find<QPlainTextEdit>(&form, "Memo_Anser")->toPlainText(),
                 QStringLiteral("apple\nりんご"));
        form.SetAnser("pear");
        QCOMPARE(Find<QPlainTextEdit>(&form, "Memo_Anser")->toPlainText(), QStringLiteral("pear"));
    }

    void pronunciationPlaysTheLastWaveFile() {
        RecordingWrongForm form(sound_);
        auto* pronunciation = Find<QPushButton>(&form, "BitBtn_Pronunciation");
        const std::string apple = Sjis("/wave/りんご.wav");

        form.SetWaveFile(apple);
        QVERIFY(pronunciation->isEnabled());
        // Pressed during the dead time: the word is spoken all the same.
        WhileShown(form, [&] { pronunciation->click(); });
        form.ShowWrong();
        QCOMPARE(form.played, std::vector<std::string>{apple});

        // A problem without a wave file: the button cannot be pressed, the
        // path of the last one is kept.
        form.SetWaveFile(std::nullopt);
        QVERIFY(!pronunciation->isEnabled());
        // A click on the disabled button plays nothing, so one request stays recorded.
        WhileShown(form, [&] { pronunciation->click(); });
        form.ShowWrong();
        QCOMPARE(form.played.size(), size_t(1));
        // Called directly, the slot still plays the kept path.
        form.BitBtn_PronunciationClick();
        QCOMPARE(form.played.back(), apple);

        // A new path enables the button again and replaces the kept one.
        form.SetWaveFile(std::string("/wave/pear.wav"));
        QVERIFY(pronunciation->isEnabled());
        pronunciation->click();
        QCOMPARE(form.played.back(), std::string("/wave/pear.wav"));
    }

    void finishDialogHasItsControls() {
        TForm_Finish form;
        QCOMPARE(form.windowTitle(), QStringLiteral("学習終了"));
        QCOMPARE(form.size(), QSize(365, 199));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        auto* label1 = Find<QLabel>(&form, "Label1");
        QCOMPARE(label1->text(), QStringLiteral("おめでとうございます。  学習が終了しました。"));
        QCOMPARE(label1->geometry(), QRect(32, 18, 293, 85));
        QVERIFY(label1->wordWrap());
        QCOMPARE(label1->font().pixelSize(), 27);
        QVERIFY(label1->font().bold());
        QCOMPARE(label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
        auto* last = Find<QLabel>(&form, "Label_FinishedLastBlock");
        QCOMPARE(last->text(), QStringLiteral("最終ブロックの学習終了"));
        QCOMPARE(last->geometry(), QRect(86, 113, 176, 16));
        QCOMPARE(last->font().pixelSize(), 16);
        // Hidden until ShowFinished asks for it.
        QVERIFY(last->isHidden());
        auto* ok = Find<QPushButton>(&form, "BitBtn1");
        QCOMPARE(ok->text(), QStringLiteral(" OK"));
        QCOMPARE(ok->geometry(), QRect(136, 144, 89, 41));
        QVERIFY(ok->isDefault());
    }

    // The last-block line shows on the last block only, and each way of
    // closing ends the showing.
    void finishDialogShowsTheLastBlockLineWhenAsked() {
        TForm_Finish form;
        auto* last = Find<QLabel>(&form, "Label_FinishedLastBlock");
        const struct {
            bool lastBlock;
            const char* close;
        } showings[] = {{true, "enter"}, {false, "button"}, {true, "close box"}, {false, "enter"}};
        for (const auto& s : showings) {
            // lineShown starts at the opposite of what is expected, so a body that never ran
            // fails.
            bool lineShown = !s.lastBlock, closed = false;
            WhileShown(form, [&] {
                lineShown = last->isVisible();
                const QByteArray how(s.close);
                if (how == "enter")
                    Press(&form, Qt::Key_Return);
                else if (how == "button")
                    QTest::mouseClick(Find<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
                else
                    form.close();
                closed = !form.isVisible();
            });
            // ShowFinished returns once the dialog is closed, by Enter, OK or the close box.
            form.ShowFinished(s.lastBlock);
            QCOMPARE(lineShown, s.lastBlock);
            QVERIFY2(closed, s.close);
        }
    }
};

// The program's own application object, so the dialogs are built with its look.
int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialogs_test.moc"
