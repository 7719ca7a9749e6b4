#include "platform/sound/Sound.h"

#include "io/Files.h"
#include "platform/sound/SpeechCache.h"
#include "platform/sound/SpeechEngine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <pulse/channelmap.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace vokabo {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The server's buffer for a stream: small enough that a synchronous sound
// ends close to when it is heard to end, large enough that a busy machine does
// not starve it.
constexpr pa_usec_t kTargetLatency = 100'000;
// The worker writes this much at a time and looks between writes whether the
// sound has been given up.
constexpr int kChunksPerSecond = 50;

std::int64_t Ticks(Clock::time_point t) {
    return t.time_since_epoch().count();
}

// The sound libraries, loaded at the first sound rather than with the
// program: they and what they load (the decoders of FLAC, Vorbis, Opus and
// MP3, PulseAudio's client) are a fifth of the program's libraries, and a
// run without sound never needs them. The headers give the functions' types;
// the packages that hold the libraries are dependencies of the program's
// package all the same. A library that cannot be loaded means silence, as
// for any sound that cannot be played.
struct SoundLibraries {
    decltype(&sf_open) open = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_readf_short) readShort = nullptr;
    decltype(&pa_channel_map_init_extend) initChannelMap = nullptr;
    decltype(&pa_usec_to_bytes) usecToBytes = nullptr;
    decltype(&pa_simple_new) newStream = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_free) freeStream = nullptr;
};

template <typename Function> bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

std::optional<SoundLibraries> LoadSoundLibraries() {
    // Never closed: the worker may be inside them when the player goes.
    void* sndfile = ::dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    void* pulse = ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    void* simple = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!sndfile || !pulse || !simple)
        return std::nullopt;
    SoundLibraries l;
    if (!Resolve(sndfile, "sf_open", l.open) || !Resolve(sndfile, "sf_close", l.close) ||
        !Resolve(sndfile, "sf_readf_short", l.readShort) ||
        !Resolve(pulse, "pa_channel_map_init_extend", l.initChannelMap) ||
        !Resolve(pulse, "pa_usec_to_bytes", l.usecToBytes) ||
        !Resolve(simple, "pa_simple_new", l.newStream) ||
        !Resolve(simple, "pa_simple_write", l.write) ||
        !Resolve(simple, "pa_simple_drain", l.drain) ||
        !Resolve(simple, "pa_simple_free", l.freeStream))
        return std::nullopt;
    return l;
}

// The loaded libraries, or nothing when they cannot be had. Loaded once, at
// the first call, from whichever thread makes it.
const SoundLibraries* Libraries() {
    static const std::optional<SoundLibraries> libraries = LoadSoundLibraries();
    return libraries ? &*libraries : nullptr;
}

bool IsServerUnreachable(int error) {
    switch (error) {
    case PA_ERR_CONNECTIONREFUSED:
    case PA_ERR_CONNECTIONTERMINATED:
    case PA_ERR_TIMEOUT:
    case PA_ERR_INVALIDSERVER:
    case PA_ERR_ACCESS:
    case PA_ERR_PROTOCOL:
    case PA_ERR_VERSION:
    case PA_ERR_AUTHKEY:
    case PA_ERR_INTERNAL:
        return true;
    default:
        return false;
    }
}

// An opened sound file, closed when it goes.
struct OpenedFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};

    OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    OpenedFile(OpenedFile&& other) noexcept : file(other.file), info(other.info) {
        other.file = nullptr;
    }
    OpenedFile& operator=(OpenedFile&& other) noexcept {
        std::swap(file, other.file);
        std::swap(info, other.info);
        return *this;
    }
    ~OpenedFile() {
        // A file was opened only through the loaded libraries.
        if (file)
            Libraries()->close(file);
    }
};

// Opens a file that can be played, or nothing. Only a non-empty regular file
// is opened: a FIFO would block the open, a device would never end.
std::optional<OpenedFile> OpenSoundFile(const std::string& pathCp932) {
    const SoundLibraries* libraries = Libraries();
    if (!libraries)
        return std::nullopt;
    const std::string path = ToSystemPath(pathCp932);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return std::nullopt;
    OpenedFile opened;
    opened.file = libraries->open(path.c_str(), SFM_READ, &opened.info);
    if (!opened.file)
        return std::nullopt;
    const SF_INFO& info = opened.info;
    if (info.frames <= 0 || info.channels < 1 ||
        info.channels > static_cast<int>(PA_CHANNELS_MAX) || info.samplerate < 1 ||
        static_cast<std::uint32_t>(info.samplerate) > PA_RATE_MAX)
        return std::nullopt;
    return opened;
}

// A sound to be played: a file opened, a word's samples in memory, or a word
// still to be rendered on the worker.
struct Job {
    std::optional<OpenedFile> file;
    std::shared_ptr<const SpeechWave> wave;
    std::string text;
};

// Where the sound in hand stands, which decides how long it may still take.
enum class Stage {
    // A word is being rendered: no server is involved yet, and the sound's
    // length is not known. Bounded by startWithin; the limits below count
    // from its end.
    Rendering,
    // The server has not answered yet: a frozen server looks like this, so
    // the sound may take its length and the grace from its request.
    Connecting,
    // The server has made the stream but takes no bytes beyond its buffer
    // yet: a sink that wakes slowly (from suspend, a Bluetooth headset, an
    // idle null sink) starts it seconds late. Given up only at startWithin,
    // and the server is not taken for absent then: it answered.
    Waiting,
    // The server takes bytes: the sound may take its length and the grace
    // from here.
    Playing,
};

// What the player and its worker thread share. The worker holds its own
// reference: a worker stuck inside the sound library, on a server that has
// stopped answering, can then be left behind when the player goes, and finish
// (or stay) without touching anything that has gone.
struct Shared {
    explicit Shared(const SoundLimits& l) : limits(l) {}

    const SoundLimits limits;
    std::atomic<bool> busy{false};
    // Until when requests are refused after the server failed or froze.
    std::atomic<std::int64_t> retryServerAt{0};

    std::mutex mutex;
    // The sound in hand: its length, its stage and by when it is to have
    // ended, and whether it has been given up. The deadline moves as the
    // server shows progress; the caller of PlaySync and the worker read it
    // under the mutex, so that both see the sound given up or neither does.
    Clock::duration length{};
    Stage stage = Stage::Connecting;
    Clock::time_point requested;
    Clock::time_point deadline;
    bool givenUp = false;
    std::condition_variable toWorker;
    std::condition_variable fromWorker;
    std::optional<Job> job;
    std::uint64_t jobsStarted = 0;
    std::uint64_t jobsEnded = 0;
    bool lastHeard = false;
    bool stopping = false;
    bool workerEnded = false;

    // Words rendered, served from memory afterwards; and how many were
    // rendered, and when the last sound's first samples were written.
    SpeechCache words;
    std::atomic<std::uint64_t> rendered{0};
    std::atomic<std::int64_t> firstWrite{0};

    void StartBackOff() { retryServerAt.store(Ticks(Clock::now() + limits.serverRetryAfter)); }

    // A new sound in hand, requested now. Under the mutex.
    void BeginJob(Clock::time_point now, Clock::duration soundLength) {
        length = soundLength;
        stage = Stage::Connecting;
        requested = now;
        deadline = now + std::min<Clock::duration>(length + limits.grace, limits.startWithin);
        givenUp = false;
    }

    // A word to be rendered, requested now. Under the mutex.
    void BeginRendering(Clock::time_point now) {
        stage = Stage::Rendering;
        requested = now;
        deadline = now + limits.startWithin;
        givenUp = false;
    }

    // The word has been rendered: from now on its sound is in hand as a
    // file's would be. False when it was given up meanwhile.
    bool Rendered(Clock::duration soundLength) {
        std::lock_guard lock(mutex);
        if (givenUp || stopping || Clock::now() >= deadline)
            return false;
        BeginJob(Clock::now(), soundLength);
        return true;
    }

    // The server has made the stream: from now on it only has to start it.
    void StreamMade() {
        std::lock_guard lock(mutex);
        if (givenUp || stage != Stage::Connecting)
            return;
        stage = Stage::Waiting;
        deadline = requested + limits.startWithin;
    }

    // The server has taken the first bytes beyond the stream's buffer: the
    // sound plays, and its time counts from here.
    void Started() {
        std::lock_guard lock(mutex);
        if (givenUp || stage != Stage::Waiting)
            return;
        stage = Stage::Playing;
        deadline = Clock::now() + length + limits.grace;
    }

    // The sound in hand is given up: the player is going, or it has not
    // ended in its time.
    bool GivenUp() {
        std::lock_guard lock(mutex);
        if (!givenUp && Clock::now() >= deadline)
            givenUp = true;
        return givenUp || stopping;
    }
};

// The samples of a sound, read a chunk at a time.
struct SoundFormat {
    int samplerate = 0;
    int channels = 0;
};

// Plays what read gives (frames of 16-bit samples, 0 at the end).
template <typename Reader> bool Play(Shared& shared, SoundFormat info, Reader read) {
    // Loaded: a sound is in hand only once they were.
    const SoundLibraries& l = *Libraries();
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<std::uint32_t>(info.samplerate);
    spec.channels = static_cast<std::uint8_t>(info.channels);
    pa_channel_map map{};
    // Beyond the usual layouts the extra channels become auxiliary ones
    // rather than a refused stream.
    if (!l.initChannelMap(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT))
        return false;
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(l.usecToBytes(kTargetLatency, &spec));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);

    int error = 0;
    pa_simple* stream = l.newStream(nullptr, "Vokabo", PA_STREAM_PLAYBACK, nullptr, "sound", &spec,
                                    &map, &buffer, &error);
    if (!stream) {
        if (IsServerUnreachable(error))
            shared.StartBackOff();
        return false;
    }
    shared.StreamMade();
    // The server takes no more than the buffer asked for (less, in fact: its
    // share of the latency goes to the sink) until it plays: a write beyond
    // that returns only once the stream has started.
    const std::size_t buffered = l.usecToBytes(kTargetLatency, &spec);
    std::size_t written = 0;

    const std::int64_t chunkFrames = std::max(1, info.samplerate / kChunksPerSecond);
    std::vector<short> samples(static_cast<std::size_t>(chunkFrames * info.channels));
    bool wrote = false;
    bool failed = false;
    for (;;) {
        // Also after a server that froze has come back: a sound given up
        // is not heard late.
        if (shared.GivenUp()) {
            failed = true;
            break;
        }
        const std::int64_t frames = read(samples.data(), chunkFrames);
        if (frames <= 0)
            break;
        const auto bytes = static_cast<std::size_t>(frames * info.channels) * sizeof(short);
        if (l.write(stream, samples.data(), bytes, &error) < 0) {
            failed = true;
            break;
        }
        if (!wrote)
            shared.firstWrite.store(Ticks(Clock::now()));
        wrote = true;
        const bool beyondBuffer = written <= buffered && written + bytes > buffered;
        written += bytes;
        if (beyondBuffer)
            shared.Started();
    }
    if (!failed && wrote && l.drain(stream, &error) < 0)
        failed = true;
    // Freeing the stream disconnects it, which drops what it still holds; no
    // flush, which would wait for an answer from the server.
    l.freeStream(stream);
    if (failed && IsServerUnreachable(error))
        shared.StartBackOff();
    return wrote && !failed;
}

bool PlayFile(Shared& shared, const OpenedFile& opened) {
    const SoundLibraries& l = *Libraries();
    return Play(shared, {opened.info.samplerate, opened.info.channels},
                [&](short* samples, std::int64_t frames) {
                    return static_cast<std::int64_t>(l.readShort(opened.file, samples, frames));
                });
}

bool PlayWave(Shared& shared, const SpeechWave& wave) {
    std::size_t next = 0;
    return Play(shared, {wave.sampleRate, 1}, [&](short* samples, std::int64_t frames) {
        const std::size_t n =
            std::min(wave.samples.size() - next, static_cast<std::size_t>(frames));
        std::copy_n(wave.samples.data() + next, n, samples);
        next += n;
        return static_cast<std::int64_t>(n);
    });
}

Clock::duration LengthOf(std::int64_t frames, int samplerate) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / samplerate));
}

// Plays a job on the worker, rendering its word first where it has one.
bool PlayJob(Shared& shared, Job& job) {
    if (job.file)
        return PlayFile(shared, *job.file);
    if (!job.wave) {
        SpeechEngine* engine = SpeechEngine::Get();
        job.wave = engine ? engine->Render(job.text) : nullptr;
        if (!job.wave)
            return false;
        ++shared.rendered;
        shared.words.Add(job.text, job.wave);
        const auto length =
            LengthOf(static_cast<std::int64_t>(job.wave->samples.size()), job.wave->sampleRate);
        if (!shared.Rendered(length))
            return false;
    }
    return PlayWave(shared, *job.wave);
}

// The worker: plays one job after another until the player goes.
void RunWorker(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->toWorker.wait(lock, [&] { return shared->stopping || shared->job.has_value(); });
        if (shared->stopping)
            break;
        std::optional<Job> job = std::move(shared->job);
        shared->job.reset();
        lock.unlock();
        const bool heard = PlayJob(*shared, *job);
        job.reset();
        lock.lock();
        shared->lastHeard = heard;
        ++shared->jobsEnded;
        shared->busy.store(false);
        shared->fromWorker.notify_all();
    }
    shared->workerEnded = true;
    shared->fromWorker.notify_all();
}

} // namespace

class TSound::Player {
public:
    ~Player() {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->stopping = true;
        }
        shared_->toWorker.notify_all();
        if (!worker_.joinable())
            return;
        bool ended = false;
        {
            std::unique_lock lock(shared_->mutex);
            ended = shared_->fromWorker.wait_for(lock, shared_->limits.leaveWorkerAfter,
                                                 [this] { return shared_->workerEnded; });
        }
        // A worker inside a call of the sound library that waits for a frozen
        // server cannot be woken: it is left to end with the process.
        if (ended)
            worker_.join();
        else
            worker_.detach();
    }

    explicit Player(const SoundLimits& limits) : shared_(std::make_shared<Shared>(limits)) {}

    // Starts the file on the worker; the number of its job, or nothing when
    // it was refused.
    std::optional<std::uint64_t> Start(const std::string& pathCp932) {
        const Clock::time_point requested = Clock::now();
        if (!MayStart(requested))
            return std::nullopt;
        std::optional<OpenedFile> opened = OpenSoundFile(pathCp932);
        if (!opened)
            return std::nullopt;
        const auto length = LengthOf(opened->info.frames, opened->info.samplerate);
        return Begin(requested, length, Job{std::move(opened), nullptr, {}});
    }

    std::optional<std::uint64_t> Start(const SpokenWord& word) {
        const Clock::time_point requested = Clock::now();
        if (!MayStart(requested) || !Libraries() || !SpeechEngine::Get())
            return std::nullopt;
        std::string text = SpeakableText(word.textCp932);
        if (text.empty())
            return std::nullopt;
        if (auto wave = shared_->words.Find(text)) {
            const auto length =
                LengthOf(static_cast<std::int64_t>(wave->samples.size()), wave->sampleRate);
            return Begin(requested, length, Job{std::nullopt, std::move(wave), {}});
        }
        return Begin(requested, std::nullopt, Job{std::nullopt, nullptr, std::move(text)});
    }

    std::uint64_t WordsRendered() const { return shared_->rendered.load(); }

    std::optional<Clock::time_point> LastFirstWrite() const {
        const std::int64_t t = shared_->firstWrite.load();
        if (t == 0)
            return std::nullopt;
        return Clock::time_point(Clock::duration(t));
    }

private:
    bool MayStart(Clock::time_point requested) const {
        // A worker still inside a call to a frozen server is busy too.
        return !shared_->busy.load() && Ticks(requested) >= shared_->retryServerAt.load();
    }

    // Hands the job to the worker; its length where it is known, or nothing
    // for a word still to be rendered.
    std::optional<std::uint64_t> Begin(Clock::time_point requested,
                                       std::optional<Clock::duration> length, Job job) {
        bool idle = false;
        if (!shared_->busy.compare_exchange_strong(idle, true))
            return std::nullopt;
        std::lock_guard lock(shared_->mutex);
        if (length)
            shared_->BeginJob(requested, *length);
        else
            shared_->BeginRendering(requested);
        if (!worker_.joinable())
            worker_ = std::thread([shared = shared_] { RunWorker(shared); });
        shared_->job = std::move(job);
        const std::uint64_t number = ++shared_->jobsStarted;
        shared_->toWorker.notify_one();
        return number;
    }

public:
    // Waits until job number has ended, or its deadline has passed; true when
    // it was heard. On the event loop's thread the loop goes on meanwhile,
    // without input and timers. A sound not ended by its deadline counts as
    // failed, and the server as absent for a while unless it had made the
    // stream and only not started it.
    bool WaitFor(std::uint64_t number) {
        QCoreApplication* app = QCoreApplication::instance();
        const bool onEventLoop = app && QThread::currentThread() == app->thread();
        std::unique_lock lock(shared_->mutex);
        while (shared_->jobsEnded < number) {
            if (shared_->givenUp || Clock::now() >= shared_->deadline) {
                shared_->givenUp = true;
                // A word not rendered in time says nothing of the server.
                const bool absent =
                    shared_->stage == Stage::Connecting || shared_->stage == Stage::Playing;
                lock.unlock();
                if (absent)
                    shared_->StartBackOff();
                return false;
            }
            if (onEventLoop) {
                lock.unlock();
                // Timers are held back as well as input: the window's timers
                // drive the study run, which must not move on while the
                // learner still hears the sound.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                                QEventLoop::X11ExcludeTimers);
                lock.lock();
                if (shared_->jobsEnded >= number)
                    break;
            }
            shared_->fromWorker.wait_for(lock, 10ms);
        }
        return shared_->lastHeard;
    }

    bool IsPlaying() const { return shared_->busy.load(); }

private:
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

TSound::TSound() : TSound(SoundLimits{}) {}

TSound::TSound(const SoundLimits& limits) : player_(std::make_unique<Player>(limits)) {}

TSound::~TSound() = default;

bool TSound::PlaySync(const std::string& pathCp932) {
    const auto job = player_->Start(pathCp932);
    return job && player_->WaitFor(*job);
}

void TSound::PlayAsync(const std::string& pathCp932) {
    player_->Start(pathCp932);
}

bool TSound::PlaySync(const SpokenWord& word) {
    const auto job = player_->Start(word);
    return job && player_->WaitFor(*job);
}

void TSound::PlayAsync(const SpokenWord& word) {
    player_->Start(word);
}

bool TSound::CanSpeak(const SpokenWord& word) {
    return SpeechEngine::Get() && !SpeakableText(word.textCp932).empty();
}

bool TSound::CanSpeak(const std::string& wordCp932) {
    return CanSpeak(SpokenWord{wordCp932});
}

bool TSound::PlayWordSync(const std::string& wordCp932) {
    return PlaySync(SpokenWord{wordCp932});
}

void TSound::PlayWordAsync(const std::string& wordCp932) {
    PlayAsync(SpokenWord{wordCp932});
}

bool TSound::IsPlaying() const {
    return player_->IsPlaying();
}

std::uint64_t TSound::WordsRendered() const {
    return player_->WordsRendered();
}

std::optional<std::chrono::steady_clock::time_point> TSound::LastFirstWrite() const {
    return player_->LastFirstWrite();
}

} // namespace vokabo
