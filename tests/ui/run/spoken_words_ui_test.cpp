// The hearing mode over a dictionary whose lines name no wave file, in the
// real main window on a real sound server (a PulseAudio daemon of the test's
// own with a null sink, its monitor recorded): each word is heard in the
// synthesized voice, the typed answers are judged and the run recorded as
// with wave files; with the setting off, or with the voice's library made
// unloadable (VOKABO_TEST_NO_VOICE, tests/ui/CMakeLists.txt), the lines are
// left to NGWaveAction as before, silently and without a box; and a server
// that stops answering holds no step longer than the word and a second.
#include "fakes/FakePrompt.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SpeechEngine.h"
#include "support/DialogCloser.h"
#include "support/ProgramHarness.h"
#include "support/PulseDaemon.h"
#include "text/Cp932.h"
#include "ui/main/MainForm.h"
#include "ui/run/FinishForm.h"
#include "ui/run/WrongForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace vokabo;
using vokabo::test::DialogCloser;
using vokabo::test::Heard;
using vokabo::test::MonitorRecorder;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;
using vokabo::test::PulseDaemon;
using vokabo::test::ThawAtEnd;

namespace {

// The length of a word in the voice, in seconds.
double SpokenSeconds(const std::string& word) {
    SpeechEngine* engine = SpeechEngine::Get();
    const auto wave = engine ? engine->Render(SpeakableText(word)) : nullptr;
    return wave ? static_cast<double>(wave->samples.size()) / wave->sampleRate : 0;
}

// Three words: one line without a wave field, one with an empty one, and a
// phrase that is spoken whole.
const char* const kWords[] = {"apple", "look after", "book"};
std::string WordsWithoutWaves() {
    return "apple," + Sjis("りんご") + "\r\n\"look after\"," + Sjis("世話をする") + ",\r\nbook," +
           Sjis("本") + "\r\n";
}

} // namespace

class SpokenWordsUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseDaemon> daemon_;
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<ProgramHarness> harness_;
    std::unique_ptr<DialogCloser> closer_;
    bool noVoice_ = false;

    TMainForm& Start(const QStringList& settings) {
        folder_->Write("Dictionary/d.csv", WordsWithoutWaves());
        QStringList lines{"DictionaryFileName=d.csv", "IsRandomProblem=0",    "IsAnserTime=0",
                          "IsDictionaryBlock=0",      "AnserType=6",          "IsSoundRight=0",
                          "IsSoundFailure=0",         "IsWavPlayWaveWrong=0", "NoAgeinInterval=1"};
        lines << settings;
        folder_->WriteSettings(lines);
        TMainForm& form = harness_->StartShown(*folder_);
        closer_ = std::make_unique<DialogCloser>();
        return form;
    }
    TMainForm& Form() { return harness_->Window(); }
    QString Question() { return harness_->Find<QLineEdit>("EditBox_Problem")->text(); }
    void Key(Qt::Key key) {
        if (QApplication::activeWindow() != &Form()) {
            QApplication::setActiveWindow(&Form());
            QTRY_COMPARE(QApplication::activeWindow(), &Form());
        }
        QTest::keyClick(Form().focusWidget() ? Form().focusWidget() : &Form(), key);
    }
    void Type(const QString& text) { QTest::keyClicks(Form().focusWidget(), text); }
    // Does step and records what the sink played meanwhile, until the
    // player is idle and a little after.
    Heard HearDuring(const std::function<void()>& step) {
        MonitorRecorder recorder(*daemon_);
        if (!recorder.Start())
            return Heard{-1, -1};
        step();
        QElapsedTimer clock;
        clock.start();
        while (harness_->sound.IsPlaying() && clock.elapsed() < 10000)
            QTest::qWait(10);
        QTest::qWait(300);
        return recorder.Stop();
    }
    QString History() const { return folder_->ReadUtf8("vokabo.his"); }

private slots:
    void initTestCase() {
        if (!PulseDaemon::Installed())
            QSKIP("pulseaudio is not installed");
        noVoice_ = qEnvironmentVariableIsSet("VOKABO_TEST_NO_VOICE");
        // The voice is there, or made unloadable, as this run was told.
        QCOMPARE(TSound::CanSpeak(SpokenWord{"apple"}), !noVoice_);
        daemon_ = std::make_unique<PulseDaemon>();
        const QString failure = daemon_->StartAsTheServer();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { daemon_.reset(); }
    void init() {
        folder_ = std::make_unique<ProgramFolder>();
        harness_ = std::make_unique<ProgramHarness>();
    }
    void cleanup() {
        closer_.reset();
        harness_.reset();
        folder_.reset();
    }

    void eachProblemIsHeardAndTheRunJudgedAndRecordedAsDesigned() {
        if (noVoice_)
            QSKIP("the voice's library is made unloadable in this run");
        Start({"NGWaveAction=1", "IsShowMean=0"});
        // The first word is heard as the run starts, each next one as the
        // right answer to the one before moves on.
        const QString typed[] = {"apple", "look after", "book"};
        for (int i = 0; i < 3; ++i) {
            const double length = SpokenSeconds(kWords[i]);
            QVERIFY(length > 0.2 && length < 3.0);
            const Heard heard = HearDuring([&] {
                if (i == 0) {
                    Key(Qt::Key_Return);
                    QTRY_VERIFY(Form().Run().IsStudying());
                } else {
                    Type(typed[i - 1]);
                    Key(Qt::Key_Return);
                }
            });
            const QString what = QStringLiteral("%1: heard %2 s of %3 s, peak %4")
                                     .arg(kWords[i])
                                     .arg(heard.seconds)
                                     .arg(length)
                                     .arg(heard.peak);
            QVERIFY2(heard.peak > 0.1, qPrintable(what));
            QVERIFY2(heard.seconds > length * 0.5 && heard.seconds < length + 0.2,
                     qPrintable(what));
            QCOMPARE(Question(), QStringLiteral("%1 問目（単語を読上げます）").arg(i + 1));
            QVERIFY(harness_->Find<QPushButton>("BitBtn_Pronunciation")->isEnabled());
            if (i == 1) {
                // A wrong answer: the dialog, then the word once more.
                const Heard again = HearDuring([&] {
                    Type("look");
                    Key(Qt::Key_Return);
                });
                QCOMPARE(closer_->wrongShown, 1);
                QVERIFY2(again.peak > 0.1 && again.seconds > length * 0.5,
                         qPrintable(QString::number(again.seconds)));
                QCOMPARE(Form().Run().ProblemNo, 1);
            }
        }
        // The pronunciation button speaks the problem's word again.
        const Heard button =
            HearDuring([&] { harness_->Find<QPushButton>("BitBtn_Pronunciation")->click(); });
        QVERIFY(button.peak > 0.1);
        Type("book");
        Key(Qt::Key_Return);
        QTRY_COMPARE(closer_->finishShown, 1);
        QTRY_VERIFY(!Form().Run().IsStudying());
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^\"\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d\",完了,単語発音,3,1,"
                                    "全,d\\.csv\\r\\n$"))
                     .match(History())
                     .hasMatch(),
                 qPrintable(History()));
        QVERIFY(harness_->prompt.messages.empty());
    }

    // NGWaveAction as designed wherever the voice is not heard: with the
    // setting off, or (in the run without the library) with it on.
    void withoutTheVoiceNGWaveActionDecides_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("ngWaveAction");
        for (int setting : {0, 1})
            for (int ng : {0, 1})
                QTest::addRow("setting %d, NGWaveAction %d", setting, ng) << setting << ng;
    }
    void withoutTheVoiceNGWaveActionDecides() {
        QFETCH(int, setting);
        QFETCH(int, ngWaveAction);
        if (setting == 1 && !noVoice_)
            QSKIP("the voice speaks in this run");
        Start({QStringLiteral("IsSpeakWithoutWave=%1").arg(setting),
               QStringLiteral("NGWaveAction=%1").arg(ngWaveAction), "IsShowMean=0"});
        QElapsedTimer clock;
        clock.start();
        const Heard heard = HearDuring([&] { Key(Qt::Key_Return); });
        QCOMPARE(heard.peak, 0.0);
        if (ngWaveAction == 1) {
            // Every problem passed over: the finish dialog, and no record.
            QTRY_COMPARE(closer_->finishShown, 1);
            QTRY_VERIFY(!Form().Run().IsStudying());
            QCOMPARE(History(), QString());
        } else {
            QVERIFY(Form().Run().IsStudying());
            QCOMPARE(Question(), QStringLiteral("りんご"));
            QVERIFY(!harness_->Find<QPushButton>("BitBtn_Pronunciation")->isEnabled());
            const Heard answered = HearDuring([&] {
                Type("apple");
                Key(Qt::Key_Return);
            });
            QCOMPARE(answered.peak, 0.0);
            QCOMPARE(Form().Run().ProblemNo, 1);
            QCOMPARE(Question(), QStringLiteral("世話をする"));
        }
        QVERIFY(harness_->prompt.messages.empty());
    }

    // A server that stops answering: the right answer's word, played to its
    // end before the run goes on, holds the step no longer than the word and
    // a second; the program then ends within a second.
    void aFrozenServerHoldsNoStepLongerThanTheWordAndASecond() {
        if (noVoice_)
            QSKIP("the voice's library is made unloadable in this run");
        constexpr double kMargin = 0.5;
        Start({"NGWaveAction=1", "IsShowMean=0", "IsWavPlayWaveRight=1"});
        const double length = SpokenSeconds("apple");
        const Heard first = HearDuring([&] {
            Key(Qt::Key_Return);
            QTRY_VERIFY(Form().Run().IsStudying());
        });
        QVERIFY(first.peak > 0.1);
        ThawAtEnd thaw(*daemon_);
        QVERIFY(daemon_->Freeze());
        Type("apple");
        QElapsedTimer clock;
        clock.start();
        Key(Qt::Key_Return);
        const double took = static_cast<double>(clock.elapsed()) / 1000;
        QVERIFY2(took < length + 1.0 + kMargin,
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(took).arg(length)));
        QCOMPARE(Form().Run().ProblemNo, 1);
        // The next word is asked of the frozen server; going must not wait.
        clock.start();
        closer_.reset();
        harness_.reset();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_MAIN(SpokenWordsUiTest)
#include "spoken_words_ui_test.moc"
