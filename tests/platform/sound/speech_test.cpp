// Words spoken by the synthesized voice: the text the voice is given, the
// memory of rendered words, and the words heard on a real sound server (a
// PulseAudio daemon of the test's own with a null sink, its monitor
// recorded), also when that server stops answering.
#include "platform/sound/Sound.h"
#include "platform/sound/SpeechCache.h"
#include "platform/sound/SpeechEngine.h"
#include "support/PulseDaemon.h"
#include "text/Cp932.h"

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using vokabo::SoundLimits;
using vokabo::SpeechCache;
using vokabo::SpeechEngine;
using vokabo::SpeechWave;
using vokabo::SpokenWord;
using vokabo::TSound;
using vokabo::test::Heard;
using vokabo::test::MonitorRecorder;
using vokabo::test::PulseDaemon;
using vokabo::test::ThawAtEnd;
using namespace std::chrono_literals;

namespace {

// A wave of the given number of samples (two bytes each).
std::shared_ptr<const SpeechWave> Wave(std::size_t samples) {
    auto wave = std::make_shared<SpeechWave>();
    wave->sampleRate = 16000;
    wave->samples.assign(samples, 1000);
    return wave;
}

double SecondsSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.elapsed()) / 1000;
}

// The length of the word's rendered sound, in seconds.
double SpokenSeconds(const std::string& wordCp932) {
    SpeechEngine* engine = SpeechEngine::Get();
    if (!engine)
        return 0;
    const auto wave = engine->Render(vokabo::SpeakableText(wordCp932));
    return wave ? static_cast<double>(wave->samples.size()) / wave->sampleRate : 0;
}

bool WaitIdle(const TSound& sound) {
    QElapsedTimer clock;
    clock.start();
    while (sound.IsPlaying() && clock.elapsed() < 10000)
        QTest::qWait(10);
    return !sound.IsPlaying();
}

} // namespace

class SpeechTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseDaemon> daemon_;

private slots:
    void initTestCase() {
        if (!PulseDaemon::Installed())
            QSKIP("pulseaudio is not installed");
        QVERIFY2(SpeechEngine::Get(), "the voice's library (libflite1) cannot be loaded");
        daemon_ = std::make_unique<PulseDaemon>();
        const QString failure = daemon_->StartAsTheServer();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void cleanupTestCase() { daemon_.reset(); }

    void speakableText_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("a word") << "apple"
                                << "apple";
        QTest::newRow("a phrase, whole") << "look after"
                                         << "look after";
        QTest::newRow("blanks around and between") << "  look \t after "
                                                   << "look after";
        QTest::newRow("full-width letters") << QStringLiteral("ａｐｐｌｅ") << "apple";
        QTest::newRow("full-width blank") << QStringLiteral("look　after") << "look after";
        QTest::newRow("signs kept") << "T-shirt's"
                                    << "T-shirt's";
        QTest::newRow("Japanese beside the word") << QStringLiteral("りんご apple") << "apple";
        QTest::newRow("digits") << "24"
                                << "24";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("Japanese only") << QStringLiteral("りんご") << "";
        QTest::newRow("signs only") << "-?!"
                                    << "";
    }

    void speakableText() {
        QFETCH(QString, word);
        QFETCH(QString, spoken);
        const std::string cp932 = vokabo::Utf8ToCp932(word.toStdString());
        QCOMPARE(QString::fromStdString(vokabo::SpeakableText(cp932)), spoken);
        QCOMPARE(TSound::CanSpeak(SpokenWord{cp932}), !spoken.isEmpty());
    }

    void cacheKeepsWordsWithinItsBoundPuttingOutTheLeastRecentlyUsed() {
        // Each word costs its text and 100 bytes of samples: three fit.
        SpeechCache cache(3 * (1 + 100));
        cache.Add("a", Wave(50));
        cache.Add("b", Wave(50));
        cache.Add("c", Wave(50));
        QCOMPARE(cache.Words(), 3u);
        QCOMPARE(cache.Bytes(), 303u);
        // a used again: b is now the one used longest ago.
        QVERIFY(cache.Find("a"));
        cache.Add("d", Wave(50));
        QVERIFY(cache.Find("a"));
        QVERIFY(!cache.Find("b"));
        QVERIFY(cache.Find("c"));
        QVERIFY(cache.Find("d"));
        QCOMPARE(cache.Bytes(), 303u);
        // A large word puts out as many as it needs.
        cache.Add("e", Wave(150));
        QCOMPARE(cache.Words(), 1u);
        QVERIFY(cache.Find("e"));
        // A word added again replaces its wave rather than counting twice.
        cache.Add("e", Wave(50));
        QCOMPARE(cache.Bytes(), 101u);
        QCOMPARE(cache.Find("e")->samples.size(), 50u);
        // One larger than the whole bound is not kept, and puts out nothing.
        cache.Add("f", Wave(1000));
        QVERIFY(!cache.Find("f"));
        QVERIFY(cache.Find("e"));
        QCOMPARE(cache.Bytes(), 101u);
    }

    void spokenWordIsHeardForItsLengthAndTheSecondTimeComesFromMemory() {
        const std::string word = "look after";
        const double length = SpokenSeconds(word);
        QVERIFY2(length > 0.3 && length < 3.0, qPrintable(QString::number(length)));
        TSound sound;
        for (int time = 1; time <= 2; ++time) {
            MonitorRecorder recorder(*daemon_);
            QVERIFY(recorder.Start());
            QElapsedTimer clock;
            clock.start();
            QVERIFY(sound.PlaySync(SpokenWord{word}));
            const double took = SecondsSince(clock);
            QTest::qWait(300);
            const Heard heard = recorder.Stop();
            const QString what = QStringLiteral("time %1: heard %2 s of %3 s, peak %4, took %5 s")
                                     .arg(time)
                                     .arg(heard.seconds)
                                     .arg(length)
                                     .arg(heard.peak)
                                     .arg(took);
            // The voice's pauses at either end are quiet, not silent.
            QVERIFY2(heard.peak > 0.1, qPrintable(what));
            QVERIFY2(heard.seconds > length * 0.5 && heard.seconds < length + 0.2,
                     qPrintable(what));
            QVERIFY2(took > length * 0.8 && took < length + 1.0, qPrintable(what));
            QCOMPARE(sound.WordsRendered(), 1u);
        }
    }

    void wordsAreRefusedAsSoundsAre() {
        TSound sound;
        QElapsedTimer clock;
        clock.start();
        // Nothing to say: refused at once, nothing rendered.
        QVERIFY(!sound.PlaySync(SpokenWord{""}));
        QVERIFY(!sound.PlaySync(SpokenWord{vokabo::Sjis("りんご")}));
        sound.PlayAsync(SpokenWord{"   "});
        QVERIFY(!sound.IsPlaying());
        QCOMPARE(sound.WordsRendered(), 0u);
        QVERIFY(clock.elapsed() < 1000);
        // While a word plays, another word and a file are refused.
        sound.PlayAsync(SpokenWord{"vocabulary"});
        QVERIFY(sound.IsPlaying());
        QVERIFY(!sound.PlaySync(SpokenWord{"apple"}));
        QVERIFY(!sound.PlaySync(std::string(VOKABO_DATA_DIR) + "/Right.wav"));
        QVERIFY(WaitIdle(sound));
        QCOMPARE(sound.WordsRendered(), 1u);
        QVERIFY(sound.PlaySync(SpokenWord{"apple"}));
    }

    // A stopped server holds no spoken word longer than its length and a
    // second, whether it was stopped before the word or while it plays, and
    // the player, going, does not wait for it.
    void frozenServerHoldsNoSpokenWordLongerThanItsLengthAndASecond() {
        constexpr double kMargin = 1.0;
        const std::string word = "international cooperation";
        const double length = SpokenSeconds(word);
        SoundLimits limits;
        limits.serverRetryAfter = 2s;
        ThawAtEnd thaw(*daemon_);
        {
            TSound sound(limits);
            QVERIFY(daemon_->Freeze());
            QElapsedTimer clock;
            clock.start();
            const bool heard = sound.PlaySync(SpokenWord{word});
            const double took = SecondsSince(clock);
            daemon_->Thaw();
            QVERIFY(!heard);
            QVERIFY2(took < length + 1.0 + kMargin,
                     qPrintable(QStringLiteral("%1 s of %2 s").arg(took).arg(length)));
            QVERIFY(WaitIdle(sound));
        }
        {
            // Rendered and kept by this player first, so the freeze below
            // comes while the sound plays, not while it is rendered.
            TSound sound(limits);
            QVERIFY(sound.PlaySync(SpokenWord{word}));
            std::thread freezer([this] {
                std::this_thread::sleep_for(500ms);
                daemon_->Freeze();
            });
            QElapsedTimer clock;
            clock.start();
            const bool heard = sound.PlaySync(SpokenWord{word});
            const double took = SecondsSince(clock);
            freezer.join();
            QVERIFY(!heard);
            QVERIFY2(took < length + 1.0 + kMargin,
                     qPrintable(QStringLiteral("%1 s of %2 s").arg(took).arg(length)));
            // Still frozen: the next word is refused at once.
            clock.start();
            QVERIFY(!sound.PlaySync(SpokenWord{"apple"}));
            QVERIFY(SecondsSince(clock) < 0.5);
        }
        QElapsedTimer going;
        going.start();
        {
            TSound sound(limits);
            sound.PlayAsync(SpokenWord{"apple"});
            QTest::qWait(200);
            going.start();
        }
        QVERIFY2(going.elapsed() < 1000, qPrintable(QString::number(going.elapsed())));
        daemon_->Thaw();
        // After the back-off a new player speaks again.
        TSound sound(limits);
        QElapsedTimer clock;
        clock.start();
        bool played = false;
        while (!played && clock.elapsed() < 15000) {
            played = sound.PlaySync(SpokenWord{"apple"});
            if (!played)
                QTest::qWait(200);
        }
        QVERIFY(played);
    }
};

QTEST_GUILESS_MAIN(SpeechTest)
#include "speech_test.moc"
