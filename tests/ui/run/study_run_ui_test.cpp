// Study runs in the real main window with its real dialogs, under the
// offscreen platform, driven from the keyboard: a typed run with a wrong
// answer, four choices by digits, spellings, the hearing mode's pause,
// Japanese from an input method, and closing the window during a run. The
// history file is read back from the temporary program folder.
#include "fakes/FakePrompt.h"
#include "platform/sound/Sound.h"
#include "study/ModeLayout.h"
#include "support/DialogCloser.h"
#include "support/ProgramHarness.h"
#include "support/PulseDaemon.h"
#include "text/Cp932.h"
#include "ui/look/Application.h"
#include "ui/main/MainForm.h"
#include "ui/run/FinishForm.h"
#include "ui/run/WrongForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace vokabo;
using vokabo::test::DialogCloser;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;
using vokabo::testing::FakePrompt;

namespace {

class StudyRunUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder_;
    ProgramHarness harness_;
    FakePrompt& prompt_ = harness_.prompt;
    TMainForm* form_ = nullptr;
    std::unique_ptr<DialogCloser> closer_;

    QString Path(const QString& rel) const { return folder_->Path(rel); }
    void Write(const QString& rel, const std::string& bytes) const { folder_->Write(rel, bytes); }
    QString HistoryUtf8() const { return folder_->ReadUtf8("vokabo.his"); }

    // A program folder with the dictionary d.csv, settings lines, and the
    // program made as start-up makes it, its window shown and active.
    TMainForm& Start(const std::string& dictionary, const QStringList& settings) {
        Write("Dictionary/d.csv", dictionary);
        // File order, no countdown, no blocks, unless the test says otherwise.
        // No voice either: these runs hear the design's sounds, and a word
        // spoken with no server here would keep the player from the server
        // a later test starts (spoken_words_ui_test hears the voice).
        QStringList lines{"DictionaryFileName=d.csv"};
        for (const char* key :
             {"IsRandomProblem", "IsAnserTime", "IsDictionaryBlock", "IsSpeakWithoutWave"})
            if (settings.filter(QRegularExpression(QStringLiteral("^%1=").arg(key))).isEmpty())
                lines << QStringLiteral("%1=0").arg(key);
        lines << settings;
        folder_->WriteSettings(lines);
        form_ = &harness_.StartShown(*folder_);
        closer_ = std::make_unique<DialogCloser>();
        return *form_;
    }
    template <typename T> T* Find(const char* name) { return harness_.Find<T>(name); }
    QString Question() { return Find<QLineEdit>("EditBox_Problem")->text(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The window's own focus: offscreen, no window manager gives the
        // activation back when a dialog closes.
        // Offscreen, the closed dialog may stay the application's active
        // window (and the window may still call itself active): shortcuts
        // and mnemonics need the main window to be the active one.
        if (QApplication::activeWindow() != form_) {
            QApplication::setActiveWindow(form_);
            QTRY_COMPARE(QApplication::activeWindow(), form_);
        }
        QWidget* target = form_->focusWidget() ? form_->focusWidget() : form_;
        QTest::keyClick(target, key, modifiers);
    }
    // Latin text as key presses; Japanese as an input method commits it
    // (QTest cannot type beyond Latin-1).
    void Type(const QString& text) {
        bool latin1 = true;
        for (QChar c : text)
            latin1 = latin1 && c.unicode() < 0x100;
        if (latin1) {
            QTest::keyClicks(form_->focusWidget(), text);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(form_->focusWidget(), &commit);
    }
    // The word of the meaning 意味n now asked.
    QString WordAsked() { return "word" + Question().mid(2); }

private slots:
    void init() {
        folder_ = std::make_unique<ProgramFolder>();
        prompt_.messages.clear();
    }
    void cleanup() {
        closer_.reset();
        harness_.Stop();
        form_ = nullptr;
        folder_.reset();
    }

    void aTypedRunWithOneWrongAnswerFromTheKeyboard() {
        Start("word0," + Sjis("意味0") + "\r\nword1," + Sjis("意味1") + "\r\n",
              {"AnserType=0", "IsCompareIC=0"});
        // The answer field is grey while it waits for a run, and has the
        // colour of a text field (not of the panel) while it takes answers.
        const auto answerColour = [&] {
            return Find<QLineEdit>("Edit_Anser")->palette().color(QPalette::Base);
        };
        const QColor textField =
            QApplication::palette(Find<QLineEdit>("Edit_Anser")).color(QPalette::Base);
        QVERIFY(textField != form_->palette().color(QPalette::Window));
        QCOMPARE(answerColour(), QColor(192, 192, 192));
        Key(Qt::Key_S, Qt::AltModifier); // スタート(&S)
        QTRY_VERIFY(form_->Run().IsStudying());
        QCOMPARE(Question(), QStringLiteral("意味0"));
        QCOMPARE(form_->focusWidget(), Find<QWidget>("Edit_Anser"));
        QCOMPARE(answerColour(), textField);
        QVERIFY(!Find<QWidget>("BitBtn_Start")->isEnabled());
        Type("wrong");
        Key(Qt::Key_Return); // the wrong-answer dialog, closed by the closer
        QCOMPARE(closer_->wrongShown, 1);
        QVERIFY(!closer_->earlyEnterClosed);
        QCOMPARE(closer_->wrongAnswers, QStringList{"word0"});
        QCOMPARE(Find<QLabel>("Label_ProgressRightAnserRate")->text(), QStringLiteral("1/3 個"));
        QCOMPARE(Question(), QStringLiteral("意味0"));
        Type("WORD0"); // IsCompareIC 0: case is ignored
        Key(Qt::Key_Return);
        QCOMPARE(Question(), QStringLiteral("意味1"));
        QCOMPARE(Find<QLabel>("Label_ProgressSection")->text(), QStringLiteral("33 %"));
        for (int i = 0; i < 2; ++i) {
            Type(WordAsked());
            Key(Qt::Key_Return);
        }
        QCOMPARE(closer_->finishShown, 1);
        QVERIFY(!form_->Run().IsStudying());
        QVERIFY(Find<QWidget>("BitBtn_Start")->isEnabled());
        QCOMPARE(answerColour(), QColor(192, 192, 192));
        QCOMPARE(Find<QLabel>("Label_ProgressSection")->text(), QStringLiteral("0 %"));
        QVERIFY(HistoryUtf8().endsWith(QStringLiteral(",完了,単語の入力,2,1,全,d.csv\r\n")));
        QCOMPARE(HistoryUtf8().count("\r\n"), 1);
    }

    void fourChoicesAndSpellingsPickedWithDigitKeys_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        const std::pair<const char*, Qt::KeyboardModifiers> keys[] = {
            {"digit", Qt::NoModifier}, {"Alt+digit", Qt::AltModifier}};
        for (const auto& [name, modifiers] : keys)
            for (int mode :
                 {ModeIndex(atTango4Taku), ModeIndex(atSpell4Taku), ModeIndex(atMean4Taku)})
                QTest::addRow("%s mode %d", name, mode) << mode << modifiers;
    }
    void fourChoicesAndSpellingsPickedWithDigitKeys() {
        QFETCH(int, mode);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Start("apple," + Sjis("りんご") + "\r\nbook," + Sjis("本") + "\r\ncat," + Sjis("猫") +
                  "\r\ndog," + Sjis("犬") + "\r\negg," + Sjis("卵") + "\r\n",
              {QStringLiteral("AnserType=%1").arg(mode), "AutoEnter_4Taku=1"});
        Key(Qt::Key_Return); // presses the enabled start button
        QTRY_VERIFY(form_->Run().IsStudying());
        QCOMPARE(form_->focusWidget(), Find<QWidget>("BitBtn_Enter"));
        const QString right = mode == ModeIndex(atMean4Taku) ? QStringLiteral("りんご") : "apple";
        int rightKey = 0, wrongKey = 0;
        for (int k = 1; k <= 4; ++k) {
            const QString caption =
                Find<QRadioButton>(
                    QStringLiteral("RadioButton_English4Taku%1").arg(k).toLatin1().constData())
                    ->text();
            (caption == right ? rightKey : wrongKey) = k;
        }
        QVERIFY2(rightKey && wrongKey, qPrintable(QString::number(mode)));
        // answers at once: wrong
        Key(static_cast<Qt::Key>(Qt::Key_0 + wrongKey), modifiers);
        QCOMPARE(closer_->wrongShown, 1);
        QCOMPARE(form_->Run().ProblemNo, 0);
        Key(static_cast<Qt::Key>(Qt::Key_0 + rightKey), modifiers);
        QCOMPARE(form_->Run().ProblemNo, 1);
        Key(Qt::Key_T, Qt::AltModifier); // 中 止(&T)
        QTRY_VERIFY(!form_->Run().IsStudying());
        for (int k = 1; k <= 4; ++k)
            QVERIFY(Find<QRadioButton>(
                        QStringLiteral("RadioButton_English4Taku%1").arg(k).toLatin1().constData())
                        ->text()
                        .isEmpty());
        QVERIFY(HistoryUtf8().contains(QStringLiteral(",中止,")));
    }

    void theHearingModePausesWithTheMeaning() {
        Start("apple," + Sjis("りんご") + ",apple.wav\r\nbook," + Sjis("本") + ",book.wav\r\n",
              {"AnserType=6", "IsShowMean=1", "ShowMeanTime=1"});
        Key(Qt::Key_Return);
        QTRY_VERIFY(form_->Run().IsStudying());
        QCOMPARE(Question(), QStringLiteral("1 問目（単語を読上げます）"));
        QVERIFY(Find<QWidget>("BitBtn_Pronunciation")->isEnabled());
        Type("apple");
        Key(Qt::Key_Return);
        QCOMPARE(Question(), QStringLiteral("りんご"));
        QCOMPARE(form_->Run().ProblemNo, 0);
        QTRY_COMPARE(Question(), QStringLiteral("2 問目（単語を読上げます）"));
    }

    void thePronunciationButtonSpeaksTheProblemsWord() {
        if (!test::PulseDaemon::Installed())
            QSKIP("pulseaudio is not installed");
        test::PulseDaemon daemon;
        const QString failure = daemon.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const test::UsingServer server(daemon.Server());
        QVERIFY(QDir(folder_->Path()).mkpath("Wave"));
        QVERIFY(QFile::copy(VOKABO_DATA_DIR "/Wave/apple.wav", Path("Wave/apple.wav")));
        Start("apple," + Sjis("りんご") + ",apple.wav\r\nbook," + Sjis("本") + "\r\n",
              {"AnserType=0", "IsWavPlayTangoRight=0", "IsSoundRight=0"});
        Key(Qt::Key_Return);
        QTRY_VERIFY(form_->Run().IsStudying());
        auto* button = Find<QPushButton>("BitBtn_Pronunciation");
        QVERIFY(button->isEnabled());
        button->click();
        QVERIFY(harness_.sound.IsPlaying());
        QTRY_VERIFY(!harness_.sound.IsPlaying());

        // The next problem names no wave file: the button plays nothing.
        Type("apple");
        Key(Qt::Key_Return);
        QCOMPARE(form_->Run().ProblemNo, 1);
        QVERIFY(!button->isEnabled());
        form_->BitBtn_PronunciationClick();
        QVERIFY(!harness_.sound.IsPlaying());
    }

    void japaneseComesFromTheInputMethod() {
        Start("apple," + Sjis("りんご") + "\r\n", {"AnserType=3"});
        Key(Qt::Key_Return);
        QTRY_VERIFY(form_->Run().IsStudying());
        auto* answer = Find<QLineEdit>("Edit_Anser");
        QVERIFY(answer->testAttribute(Qt::WA_InputMethodEnabled));
        QInputMethodEvent preedit(QStringLiteral("りんご"), {});
        QApplication::sendEvent(answer, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("りんご"));
        QApplication::sendEvent(answer, &commit);
        QCOMPARE(answer->text(), QStringLiteral("りんご"));
        Key(Qt::Key_Return);
        QCOMPARE(closer_->wrongShown, 0);
        QCOMPARE(closer_->finishShown, 1);
        QVERIFY(HistoryUtf8().contains(QStringLiteral(",完了,意味の入力,1,0,")));
    }

    void closingTheWindowDuringARunRecordsItStopped() {
        Start("apple," + Sjis("りんご") + "\r\n", {"AnserType=0"});
        form_->close(); // idle: nothing
        QCOMPARE(HistoryUtf8(), QString());
        form_->show();
        Key(Qt::Key_Return);
        QTRY_VERIFY(form_->Run().IsStudying());
        QVERIFY(!Find<QWidget>("ComboBox_AnserType")->isEnabled());
        form_->close();
        QVERIFY(HistoryUtf8().contains(QStringLiteral(",中止,単語の入力,1,0,全,d.csv\r\n")));
    }

    void theLastBlockSaysSoInTheFinishDialog() {
        Start("a," + Sjis("あ") + "\r\nb," + Sjis("い") + "\r\nc," + Sjis("う") + "\r\n",
              {"AnserType=3", "IsDictionaryBlock=1", "DictionaryBlockCount=2"});
        for (int block = 1; block <= 2; ++block) {
            QCOMPARE(Find<QLineEdit>("Edit_BlockNo")->text(), QString::number(block));
            Key(Qt::Key_S, Qt::AltModifier);
            QTRY_VERIFY(form_->Run().IsStudying());
            while (form_->Run().IsStudying()) {
                const QString word = Question();
                Type(word == "a" ? QStringLiteral("あ") : word == "b" ? "い" : "う");
                Key(Qt::Key_Return);
            }
        }
        QCOMPARE(closer_->finishLabels, (QStringList{QString(), "最終ブロックの学習終了"}));
    }

    void aStoredBlockSizeBelowOneStudiesTheBlocksItShows() {
        // Only a hand-edited file holds such a size; it counts as one line a
        // block for the count shown and for the run alike.
        Start("a," + Sjis("あ") + "\r\nb," + Sjis("い") + "\r\nc," + Sjis("う") + "\r\n",
              {"AnserType=3", "IsDictionaryBlock=1", "DictionaryBlockCount=0",
               "DictionaryBlockNo=1"});
        QCOMPARE(Find<QLabel>("Label_MaxBlockNo")->text(), QStringLiteral("3"));
        QCOMPARE(Find<QLineEdit>("Edit_BlockNo")->text(), QStringLiteral("2"));
        Key(Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(form_->Run().IsStudying());
        QCOMPARE(Question(), QStringLiteral("b"));
        QVERIFY(prompt_.messages.empty());
    }
};

} // namespace

int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    StudyRunUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "study_run_ui_test.moc"
