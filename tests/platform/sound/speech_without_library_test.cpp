// Words where the voice's library cannot be loaded: the test runs with a
// folder first in the library path that holds an unloadable copy of one of
// its libraries (tests/platform/CMakeLists.txt). A word then has no voice:
// no sound, no crash, no wait; and files still play.
#include "platform/sound/Sound.h"
#include "support/PulseDaemon.h"

#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <string>

using vokabo::SpokenWord;
using vokabo::TSound;
using vokabo::test::MonitorRecorder;
using vokabo::test::PulseDaemon;

class SpeechWithoutLibraryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseDaemon> daemon_;

private slots:
    void initTestCase() {
        if (!PulseDaemon::Installed())
            QSKIP("pulseaudio is not installed");
        daemon_ = std::make_unique<PulseDaemon>();
        const QString failure = daemon_->StartAsTheServer();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase() { daemon_.reset(); }

    void wordsAreSilentAndFilesStillPlay() {
        TSound sound;
        MonitorRecorder recorder(*daemon_);
        QVERIFY(recorder.Start());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!TSound::CanSpeak(SpokenWord{"apple"}));
        QVERIFY(!sound.PlaySync(SpokenWord{"apple"}));
        sound.PlayAsync(SpokenWord{"look after"});
        QVERIFY(!sound.IsPlaying());
        QVERIFY(!sound.PlaySync(SpokenWord{"apple"}));
        QVERIFY(clock.elapsed() < 1000);
        QTest::qWait(200);
        QCOMPARE(recorder.Stop().peak, 0.0);
        QCOMPARE(sound.WordsRendered(), 0u);

        MonitorRecorder chime(*daemon_);
        QVERIFY(chime.Start());
        QVERIFY(sound.PlaySync(std::string(VOKABO_DATA_DIR) + "/Right.wav"));
        QTest::qWait(200);
        QVERIFY(chime.Stop().peak > 0.1);
    }
};

QTEST_GUILESS_MAIN(SpeechWithoutLibraryTest)
#include "speech_without_library_test.moc"
