// A PulseAudio daemon of the test's own, with one null sink, so that a test
// hears what the program plays without a sound card or a desktop: it runs in
// a private runtime folder (mode 700), answers on its own socket, and is
// stopped when the object goes. It runs as root too (CI does): pulseaudio
// then only warns that it is not meant for root.
// Its sink's monitor is recorded with parecord at low latency, because the
// null sink plays no faster than the smallest latency its clients ask for.
// Without any reader the idle null sink renders in blocks of two seconds and
// a new stream starts up to two seconds late, as a sink waking from suspend
// does. By default a low-latency reader of the monitor therefore runs beside
// the daemon from the start, so that a sound starts at once, as on a sound
// card, and tests can time it from the call; SinkReader::None leaves the sink
// slow to wake.
// SuspendSink() stops the sink itself: streams are made but never start.
// Freeze() stops the daemon (SIGSTOP) as a stalled server stops answering
// while its socket stays open; Thaw() lets it go on, and ThawAtEnd does so
// however a scope ends. StartAsTheServer() starts it for the players of the
// whole process; UsingServer points them at a server for one scope.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <sndfile.h>
#include <sys/types.h>
#include <vector>

namespace vokabo::test {

class PulseDaemon {
public:
    static constexpr const char* kSink = "vokabo_test";

    enum class SinkReader { Keep, None };

    explicit PulseDaemon(SinkReader reader = SinkReader::Keep) : reader_(reader) {}

    // Whether the daemon is installed at all.
    static bool Installed() {
        return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
    }

    ~PulseDaemon() {
        Thaw();
        Stop(keeper_);
        Stop(daemon_);
    }

    static void Stop(QProcess& process) {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }

    // Stops the daemon where it stands: clients stay connected and get no
    // answer. Also what a test must undo before it ends.
    bool Freeze() { return Signal(SIGSTOP); }
    bool Thaw() { return Signal(SIGCONT); }

    // Suspends the sink (or resumes it): the server goes on answering and
    // makes streams, but plays none until the sink is resumed.
    bool SuspendSink(bool suspend) {
        QProcess pactl;
        pactl.setProcessEnvironment(ClientEnvironment());
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("suspend-sink"), QLatin1String(kSink),
                                              suspend ? QStringLiteral("1") : QStringLiteral("0")});
        return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    }

    // Starts the daemon and waits until it answers; the reason when it does not.
    QString Start() {
        if (!dir_.isValid())
            return QStringLiteral("no temporary folder");
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        daemon_.setProcessEnvironment(env);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
             QStringLiteral("--log-level=error"), QStringLiteral("-n"), QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=%1").arg(kSink), QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1")
                 .arg(SocketPath())});
        if (!daemon_.waitForStarted(5000))
            return QStringLiteral("pulseaudio does not start: ") + daemon_.errorString();
        for (int i = 0; i < 100; ++i) {
            if (daemon_.state() == QProcess::NotRunning)
                return QStringLiteral("pulseaudio ended at once");
            if (QFile::exists(SocketPath()) && Answers())
                return reader_ == SinkReader::Keep ? StartKeeper() : QString();
            QThread::msleep(50);
        }
        return QStringLiteral("pulseaudio does not answer");
    }

    // Starts the daemon and makes it the server of every player this process
    // makes from now on (PULSE_SERVER); the reason when it does not start.
    QString StartAsTheServer() {
        QString failure = Start();
        if (failure.isEmpty())
            qputenv("PULSE_SERVER", Server().toUtf8());
        return failure;
    }

    // The address for PULSE_SERVER.
    QString Server() const { return QStringLiteral("unix:") + SocketPath(); }
    QString Folder() const { return dir_.path(); }

    // Environment for a client of this daemon.
    QProcessEnvironment ClientEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), Server());
        return env;
    }

private:
    QString SocketPath() const { return dir_.path() + QStringLiteral("/native"); }

    bool Signal(int signal) {
        const qint64 pid = daemon_.processId();
        return pid > 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
    }

    // Keeps the null sink at a sound card's latency (see above). It records
    // into a file, in the smallest format (8 kB a second), and is ready once
    // data arrives: the sink has then left its long idle block.
    QString StartKeeper() {
        const QString path = dir_.path() + QStringLiteral("/keeper.raw");
        keeper_.setProcessEnvironment(ClientEnvironment());
        keeper_.setStandardOutputFile(path);
        keeper_.start(QStringLiteral("pacat"),
                      {QStringLiteral("--record"), QStringLiteral("--raw"),
                       QStringLiteral("--format=u8"), QStringLiteral("--rate=8000"),
                       QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"),
                       QStringLiteral("-d"), QStringLiteral("%1.monitor").arg(kSink)});
        if (!keeper_.waitForStarted(5000))
            return QStringLiteral("pacat does not start: ") + keeper_.errorString();
        for (int i = 0; i < 500; ++i) {
            if (keeper_.state() == QProcess::NotRunning)
                return QStringLiteral("pacat ended at once");
            if (QFileInfo(path).size() > 0)
                return {};
            QThread::msleep(10);
        }
        return QStringLiteral("pacat records nothing");
    }

    bool Answers() const {
        QProcess info;
        info.setProcessEnvironment(ClientEnvironment());
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return info.waitForFinished(2000) && info.exitStatus() == QProcess::NormalExit &&
               info.exitCode() == 0;
    }

    SinkReader reader_;
    QTemporaryDir dir_;
    QProcess daemon_;
    QProcess keeper_;
};

// Lets the daemon go on however a scope ends, frozen through this or through
// the daemon itself: the tests after it share the daemon. (SIGCONT to a
// daemon that runs does nothing.)
class ThawAtEnd {
public:
    explicit ThawAtEnd(PulseDaemon& daemon) : daemon_(daemon) {}
    ~ThawAtEnd() { daemon_.Thaw(); }
    ThawAtEnd(const ThawAtEnd&) = delete;
    ThawAtEnd& operator=(const ThawAtEnd&) = delete;
    bool Freeze() { return daemon_.Freeze(); }
    bool Thaw() { return daemon_.Thaw(); }

private:
    PulseDaemon& daemon_;
};

// Sends the players made in a scope to another server (a daemon's Server(),
// or an address where none answers), and the later ones back to the one
// before.
class UsingServer {
public:
    explicit UsingServer(const QString& server) : saved_(qgetenv("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", server.toUtf8());
    }
    ~UsingServer() { qputenv("PULSE_SERVER", saved_); }
    UsingServer(const UsingServer&) = delete;
    UsingServer& operator=(const UsingServer&) = delete;

private:
    QByteArray saved_;
};

// What parecord heard on the sink's monitor.
struct Heard {
    double peak = 0;    // the loudest sample, 0 to 1
    double seconds = 0; // from the first to the last 10 ms window above silence
};

// Records the null sink's monitor into a WAV file until stopped.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const PulseDaemon& daemon) : daemon_(daemon) {}

    ~MonitorRecorder() {
        if (recorder_.state() != QProcess::NotRunning) {
            recorder_.kill();
            recorder_.waitForFinished(3000);
        }
    }

    // Starts recording and returns once sound data arrives.
    bool Start() {
        path_ = daemon_.Folder() + QStringLiteral("/heard-%1.wav").arg(++Count());
        recorder_.setProcessEnvironment(daemon_.ClientEnvironment());
        recorder_.start(QStringLiteral("parecord"),
                        {QStringLiteral("--latency-msec=20"), QStringLiteral("-d"),
                         QStringLiteral("%1.monitor").arg(PulseDaemon::kSink),
                         QStringLiteral("--file-format=wav"), path_});
        if (!recorder_.waitForStarted(5000))
            return false;
        // The null sink, idle, renders in long blocks and takes a new
        // client's low latency only at the next one: sound data arriving
        // means the recorder is connected and the sink runs at low latency.
        for (int i = 0; i < 500; ++i) {
            if (recorder_.state() == QProcess::NotRunning)
                return false;
            if (QFileInfo(path_).size() > 8192)
                return true;
            QThread::msleep(10);
        }
        return false;
    }

    // Stops recording (parecord completes its file on SIGTERM) and measures
    // what it heard.
    Heard Stop() {
        recorder_.terminate();
        recorder_.waitForFinished(5000);
        return Measure(path_);
    }

    static Heard Measure(const QString& path) {
        Heard heard;
        SF_INFO info{};
        SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        if (!file)
            return heard;
        const sf_count_t window = std::max(1, info.samplerate / 100);
        std::vector<float> samples(static_cast<std::size_t>(window * info.channels));
        sf_count_t index = 0;
        sf_count_t first = -1;
        sf_count_t last = -1;
        for (sf_count_t frames; (frames = sf_readf_float(file, samples.data(), window)) > 0;
             ++index) {
            double sum = 0;
            for (sf_count_t k = 0; k < frames * info.channels; ++k) {
                const double v = samples[static_cast<std::size_t>(k)];
                sum += v * v;
                heard.peak = std::max(heard.peak, std::abs(v));
            }
            // -40 dBFS: far above the silence of a null sink (exact zeros).
            if (std::sqrt(sum / static_cast<double>(frames * info.channels)) > 0.01) {
                if (first < 0)
                    first = index;
                last = index;
            }
        }
        sf_close(file);
        if (first >= 0)
            heard.seconds = static_cast<double>(last - first + 1) * 0.01;
        return heard;
    }

private:
    const PulseDaemon& daemon_;
    QProcess recorder_;
    QString path_;

    static int& Count() {
        static int count = 0;
        return count;
    }
};

} // namespace vokabo::test
