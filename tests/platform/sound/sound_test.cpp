// The sound player on a real sound server: a PulseAudio daemon of the test's
// own with a null sink, whose monitor is recorded to hear what came out.
#include "platform/sound/Sound.h"
#include "support/PulseDaemon.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <memory>
#include <sndfile.h>
#include <string>
#include <thread>
#include <vector>

using vokabo::SoundLimits;
using vokabo::TSound;
using namespace std::chrono_literals;
using vokabo::test::Heard;
using vokabo::test::MonitorRecorder;
using vokabo::test::PulseDaemon;
using vokabo::test::ThawAtEnd;
using vokabo::test::UsingServer;

namespace {

const std::string kDataDir = VOKABO_DATA_DIR;
const std::string kRight = kDataDir + "/Right.wav";

double Seconds(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return 0;
    sf_close(file);
    return static_cast<double>(info.frames) / info.samplerate;
}

// A 440 Hz tone of the given length, in the given libsndfile format.
void WriteTone(const std::string& path, double seconds, int format) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    QVERIFY(file);
    std::vector<float> samples(static_cast<std::size_t>(seconds * info.samplerate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            0.5f *
            static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(i) / info.samplerate));
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

void WriteBytes(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Receives posted events, noting whether a sound was playing then.
class Receiver : public QObject {
public:
    explicit Receiver(const TSound& sound) : sound_(sound) {}
    bool deliveredWhilePlaying = false;
    int delivered = 0;

protected:
    void customEvent(QEvent*) override {
        ++delivered;
        deliveredWhilePlaying = deliveredWhilePlaying || sound_.IsPlaying();
    }

private:
    const TSound& sound_;
};

// The moments at which the server is stopped.
enum class Moment { Idle, WhileAsyncPlays, DuringLongSync };

// Suspends the test's sink for the rest of a scope.
class SuspendedSink {
public:
    explicit SuspendedSink(PulseDaemon& daemon) : daemon_(daemon) {}
    ~SuspendedSink() { Resume(); }
    SuspendedSink(const SuspendedSink&) = delete;
    SuspendedSink& operator=(const SuspendedSink&) = delete;
    bool Suspend() { return suspended_ = daemon_.SuspendSink(true); }
    bool Resume() {
        const bool resumed = !suspended_ || daemon_.SuspendSink(false);
        suspended_ = false;
        return resumed;
    }

private:
    PulseDaemon& daemon_;
    bool suspended_ = false;
};

double SecondsSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.elapsed()) / 1000;
}

} // namespace

Q_DECLARE_METATYPE(Moment)

class SoundTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseDaemon> daemon_;
    QTemporaryDir files_;

    std::string File(const char* name) const {
        return (files_.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
    }

    // Waits, with the event loop running, until the player is idle.
    static bool WaitIdle(const TSound& sound) {
        QElapsedTimer clock;
        clock.start();
        while (sound.IsPlaying() && clock.elapsed() < 10000)
            QTest::qWait(10);
        return !sound.IsPlaying();
    }

private slots:
    void initTestCase() {
        if (!PulseDaemon::Installed())
            QSKIP("pulseaudio is not installed");
        daemon_ = std::make_unique<PulseDaemon>();
        const QString failure = daemon_->StartAsTheServer();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(files_.isValid());
        WriteTone(File("tone1s.wav"), 1.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        WriteTone(File("tone3s.wav"), 3.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        // A FLAC file under a WAV name: the content decides.
        WriteTone(File("flac.wav"), 0.5, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        QVERIFY(Seconds(kRight) > 0.2);
    }

    void cleanupTestCase() { daemon_.reset(); }

    void chimeComesOutAndSyncReturnsWhenItEnds() {
        TSound sound;
        MonitorRecorder recorder(*daemon_);
        QVERIFY(recorder.Start());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(sound.PlaySync(kRight));
        const double took = static_cast<double>(clock.elapsed()) / 1000;
        QVERIFY(!sound.IsPlaying());
        QTest::qWait(300);
        const Heard heard = recorder.Stop();

        const double length = Seconds(kRight);
        QVERIFY2(heard.peak > 0.1, qPrintable(QString::number(heard.peak)));
        QVERIFY2(heard.seconds > length * 0.7 && heard.seconds < length + 0.2,
                 qPrintable(QStringLiteral("heard %1 s of %2 s").arg(heard.seconds).arg(length)));
        // Generous: it waits for the end, and not much longer.
        QVERIFY2(took > length * 0.8 && took < length + 1.0,
                 qPrintable(QStringLiteral("returned after %1 s of %2 s").arg(took).arg(length)));
    }

    void anyDecodableFilePlays() {
        const std::string files[] = {File("flac.wav"), kDataDir + "/Failure.wav",
                                     kDataDir + "/Wave/apple.wav"};
        TSound sound;
        for (const std::string& path : files) {
            MonitorRecorder recorder(*daemon_);
            QVERIFY(recorder.Start());
            QVERIFY2(sound.PlaySync(path), path.c_str());
            QTest::qWait(200);
            const Heard heard = recorder.Stop();
            QVERIFY2(heard.peak > 0.05 && heard.seconds > Seconds(path) * 0.5, path.c_str());
        }
    }

    void unplayableFilesAreSilentAndReturnAtOnce() {
        WriteBytes(File("empty.wav"), {});
        WriteBytes(File("text.wav"), "apple,banana,cherry\r\n");
        QFile right(QString::fromStdString(kRight));
        QVERIFY(right.open(QIODevice::ReadOnly));
        WriteBytes(File("cut.wav"), right.read(30));
        QVERIFY(QDir(files_.path()).mkpath(QStringLiteral("folder.wav")));
        const std::string paths[] = {File("missing.wav"),
                                     File("empty.wav"),
                                     File("text.wav"),
                                     File("cut.wav"),
                                     File("folder.wav"),
                                     files_.path().toStdString(),
                                     files_.path().toStdString() + "/"};

        TSound sound;
        MonitorRecorder recorder(*daemon_);
        QVERIFY(recorder.Start());
        QElapsedTimer clock;
        clock.start();
        for (const std::string& path : paths) {
            QVERIFY2(!sound.PlaySync(path), path.c_str());
            sound.PlayAsync(path);
            QVERIFY2(!sound.IsPlaying(), path.c_str());
        }
        QVERIFY(clock.elapsed() < 1000);
        QTest::qWait(200);
        QCOMPARE(recorder.Stop().peak, 0.0);
        // Nothing was left busy: a good file plays after them.
        QVERIFY(sound.PlaySync(kRight));
    }

    void requestWhilePlayingIsRefusedAndTheSoundGoesOn() {
        TSound sound;
        MonitorRecorder recorder(*daemon_);
        QVERIFY(recorder.Start());
        sound.PlayAsync(File("tone1s.wav"));
        QVERIFY(sound.IsPlaying());
        QVERIFY(!sound.PlaySync(kRight));
        sound.PlayAsync(kRight);
        sound.PlayAsync(File("tone3s.wav"));
        QVERIFY(WaitIdle(sound));
        QTest::qWait(200);
        const Heard heard = recorder.Stop();
        // One second of tone, neither cut off nor followed by the refused ones.
        QVERIFY2(heard.seconds > 0.8 && heard.seconds < 1.2,
                 qPrintable(QString::number(heard.seconds)));
        QVERIFY(sound.PlaySync(kRight));
    }

    void syncPlayDeliversPostedEventsButNoTimerTick() {
        TSound sound;
        Receiver receiver(sound);
        int ticksWhilePlaying = 0;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            if (sound.IsPlaying())
                ++ticksWhilePlaying;
        });
        timer.start();
        // Posted meanwhile, as a window posts its repaints.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QVERIFY(sound.PlaySync(kRight));
        QCOMPARE(receiver.delivered, 1);
        QVERIFY(receiver.deliveredWhilePlaying);
        QCOMPARE(ticksWhilePlaying, 0);
        // The held-back ticks come once the sound has ended.
        QTRY_VERIFY(ticks > 0);
    }

    void destroyingThePlayerStopsItsSound() {
        QElapsedTimer clock;
        {
            TSound sound;
            sound.PlayAsync(File("tone3s.wav"));
            QVERIFY(sound.IsPlaying());
            QTest::qWait(100);
            clock.start();
        }
        QVERIFY(clock.elapsed() < 2000);
    }

    // A server that is there but does not answer (stopped with SIGSTOP, as
    // a stalled one is) used to hold a synchronous sound about 30 s, and
    // forever a sound it froze in the middle of.
    void frozenServerHoldsNoSoundLongerThanItsLengthAndASecond_data() {
        QTest::addColumn<Moment>("moment");
        QTest::newRow("idle") << Moment::Idle;
        QTest::newRow("while an asynchronous sound plays") << Moment::WhileAsyncPlays;
        QTest::newRow("during a long synchronous sound") << Moment::DuringLongSync;
    }

    void frozenServerHoldsNoSoundLongerThanItsLengthAndASecond() {
        QFETCH(Moment, moment);
        // Hang bounds, far from the 30 s they were: a second beyond the
        // goal for a loaded machine.
        constexpr double kMargin = 1.0;
        constexpr double kAtOnce = 0.5;
        // The program's limits, but a shorter back-off to wait out at the
        // end; still far longer than the checks made within it take.
        SoundLimits limits;
        limits.serverRetryAfter = 2s;
        TSound sound(limits);
        ThawAtEnd frozen(*daemon_);
        QElapsedTimer clock;
        switch (moment) {
        case Moment::Idle: {
            QVERIFY(frozen.Freeze());
            clock.start();
            QVERIFY(!sound.PlaySync(File("tone1s.wav")));
            const double took = SecondsSince(clock);
            QVERIFY2(took < 1.0 + 1.0 + kMargin, qPrintable(QString::number(took)));
            break;
        }
        case Moment::WhileAsyncPlays:
            sound.PlayAsync(File("tone1s.wav"));
            QVERIFY(sound.IsPlaying());
            QTest::qWait(300);
            QVERIFY(frozen.Freeze());
            // Past the sound's end while the server stays frozen.
            QTest::qWait(2000);
            break;
        case Moment::DuringLongSync: {
            // No timer of this thread ticks during the sound.
            std::thread freezer([&frozen] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                frozen.Freeze();
            });
            clock.start();
            const bool heard = sound.PlaySync(File("tone3s.wav"));
            const double took = SecondsSince(clock);
            freezer.join();
            QVERIFY(!heard);
            QVERIFY2(took < 3.0 + 1.0 + kMargin, qPrintable(QString::number(took)));
            break;
        }
        }

        // While the server stays frozen, every request is refused at once.
        clock.start();
        QVERIFY(!sound.PlaySync(kRight));
        sound.PlayAsync(kRight);
        QVERIFY(!sound.PlaySync(File("tone3s.wav")));
        QVERIFY2(SecondsSince(clock) < kAtOnce, qPrintable(QString::number(SecondsSince(clock))));

        frozen.Thaw();
        // The stuck call returns; the sound given up is not finished late.
        QVERIFY(WaitIdle(sound));
        if (moment != Moment::WhileAsyncPlays) {
            // A server that froze is not tried again at once, as one that
            // could not be reached.
            clock.start();
            QVERIFY(!sound.PlaySync(kRight));
            QVERIFY(SecondsSince(clock) < kAtOnce);
        }
        // And after the back-off it plays again.
        clock.start();
        bool played = false;
        while (!played && clock.elapsed() < 15000) {
            played = sound.PlaySync(kRight);
            if (!played)
                QTest::qWait(200);
        }
        QVERIFY(played);
    }

    // The program used to stay alive after its window closed, its player
    // waiting for a worker stuck in a call to the frozen server.
    void destroyingThePlayerReturnsWhateverTheServerDoes_data() {
        QTest::addColumn<Moment>("moment");
        QTest::newRow("a sound is starting") << Moment::Idle;
        QTest::newRow("a sound is playing") << Moment::WhileAsyncPlays;
    }

    void destroyingThePlayerReturnsWhateverTheServerDoes() {
        QFETCH(Moment, moment);
        ThawAtEnd frozen(*daemon_);
        QElapsedTimer clock;
        {
            TSound sound;
            if (moment == Moment::WhileAsyncPlays) {
                sound.PlayAsync(File("tone3s.wav"));
                QTest::qWait(300);
                QVERIFY(frozen.Freeze());
            } else {
                QVERIFY(frozen.Freeze());
                sound.PlayAsync(File("tone3s.wav"));
            }
            QVERIFY(sound.IsPlaying());
            QTest::qWait(200);
            clock.start();
        }
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // The worker left behind ends on its own once the server answers; a
        // new player plays.
        frozen.Thaw();
        TSound sound;
        QVERIFY(sound.PlaySync(kRight));
    }

    // A sink that wakes slowly (from suspend, a Bluetooth headset; here the
    // null sink with no reader, which renders in blocks of two seconds)
    // starts a stream up to two seconds late. The player used to give such a
    // chime up a second after its length from the call and then take the
    // server for absent, so that the next chimes were refused too: two of six
    // were heard.
    void everyChimeOfARunPlaysOnASinkThatWakesSlowly() {
        PulseDaemon slow(PulseDaemon::SinkReader::None);
        const QString failure = slow.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        UsingServer server(slow.Server());
        // The program's own limits.
        TSound sound;
        constexpr int kChimes = 6;
        int played = 0;
        QStringList took;
        for (int i = 0; i < kChimes; ++i) {
            // Half a second apart, as a learner answering quickly: the sink
            // has gone back to its long blocks and wakes late each time.
            if (i > 0)
                QTest::qWait(500);
            QElapsedTimer clock;
            clock.start();
            if (sound.PlaySync(kRight))
                ++played;
            took << QString::number(SecondsSince(clock), 'f', 2);
        }
        qInfo("chimes played on a sink without a reader: %d of %d (seconds each: %s)", played,
              kChimes, qPrintable(took.join(QLatin1Char(' '))));
        QCOMPARE(played, kChimes);
    }

    // A server that makes the stream but never starts it (its sink stays
    // suspended) answers: the sound is given up at the start limit, not at
    // its length and the grace, and the server is not taken for absent.
    void streamThatNeverStartsIsGivenUpWithoutTakingTheServerForAbsent() {
        SoundLimits limits;
        limits.startWithin = 2500ms;
        TSound sound(limits);
        SuspendedSink suspended(*daemon_);
        QVERIFY(suspended.Suspend());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!sound.PlaySync(kRight));
        const double took = SecondsSince(clock);
        const double frozenDeadline = Seconds(kRight) + 1.0;
        // Past the deadline a frozen server gets, and not much beyond the
        // start limit (a margin for a loaded machine).
        QVERIFY2(took > frozenDeadline + 0.3 && took < 2.5 + 1.0,
                 qPrintable(QString::number(took)));

        QVERIFY(suspended.Resume());
        // The stream given up goes once the sink takes its bytes; the next
        // chime plays at once, where an absent server would be refused for
        // the back-off's 5 s.
        QVERIFY(WaitIdle(sound));
        QVERIFY(sound.PlaySync(kRight));
    }

    void noServerIsSilenceWithoutWaiting() {
        const UsingServer none(QStringLiteral("unix:") + files_.path() + "/no-server");
        {
            TSound sound;
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < 20; ++i) {
                QVERIFY(!sound.PlaySync(kRight));
                sound.PlayAsync(kRight);
                QVERIFY(WaitIdle(sound));
            }
            QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        }
    }
};

QTEST_GUILESS_MAIN(SoundTest)
#include "sound_test.moc"
