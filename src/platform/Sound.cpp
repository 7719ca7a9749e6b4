#include "platform/Sound.h"

#include "io/Files.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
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

// How long the player takes the server for absent after failing to reach it.
// Trying costs little (a refused connection fails in about 2 ms), but at every
// sound of a run it would add up.
constexpr auto kServerRetryAfter = 5s;
// The server's buffer for a stream: small enough that a synchronous sound
// ends close to when it is heard to end, large enough that a busy machine does
// not starve it.
constexpr pa_usec_t kTargetLatency = 100'000;
// The worker writes this much at a time and looks between writes whether the
// player is being destroyed.
constexpr int kChunksPerSecond = 50;

std::int64_t Ticks(Clock::time_point t) {
    return t.time_since_epoch().count();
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
        if (file)
            sf_close(file);
    }
};

// Opens a file that can be played, or nothing. Only a non-empty regular file
// is opened: a FIFO would block the open, a device would never end.
std::optional<OpenedFile> OpenSoundFile(const std::string& pathCp932) {
    const std::string path = ToSystemPath(pathCp932);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return std::nullopt;
    OpenedFile opened;
    opened.file = sf_open(path.c_str(), SFM_READ, &opened.info);
    if (!opened.file)
        return std::nullopt;
    const SF_INFO& info = opened.info;
    if (info.frames <= 0 || info.channels < 1 ||
        info.channels > static_cast<int>(PA_CHANNELS_MAX) || info.samplerate < 1 ||
        static_cast<std::uint32_t>(info.samplerate) > PA_RATE_MAX)
        return std::nullopt;
    return opened;
}

} // namespace

class TSound::Player {
public:
    ~Player() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        toWorker_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    // Starts the file on the worker; the number of its job, or nothing when
    // it was refused.
    std::optional<std::uint64_t> Start(const std::string& pathCp932) {
        if (busy_.load() || Ticks(Clock::now()) < retryServerAt_.load())
            return std::nullopt;
        std::optional<OpenedFile> opened = OpenSoundFile(pathCp932);
        if (!opened)
            return std::nullopt;
        bool idle = false;
        if (!busy_.compare_exchange_strong(idle, true))
            return std::nullopt;
        std::lock_guard lock(mutex_);
        if (!worker_.joinable())
            worker_ = std::thread([this] { Run(); });
        job_ = std::move(opened);
        const std::uint64_t number = ++jobsStarted_;
        toWorker_.notify_one();
        return number;
    }

    // Waits until job number has ended; true when it was heard. On the event
    // loop's thread the loop goes on meanwhile, without input and timers.
    bool WaitFor(std::uint64_t number) {
        QCoreApplication* app = QCoreApplication::instance();
        const bool onEventLoop = app && QThread::currentThread() == app->thread();
        std::unique_lock lock(mutex_);
        while (jobsEnded_ < number) {
            if (onEventLoop) {
                lock.unlock();
                // Timers are held back as well as input: the window's timers
                // drive the study run, which must not move on while the
                // learner still hears the sound.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                                QEventLoop::X11ExcludeTimers);
                lock.lock();
                if (jobsEnded_ >= number)
                    break;
            }
            fromWorker_.wait_for(lock, 10ms);
        }
        return lastHeard_;
    }

    bool IsPlaying() const { return busy_.load(); }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            toWorker_.wait(lock, [this] { return stopping_ || job_.has_value(); });
            if (stopping_)
                return;
            OpenedFile file = std::move(*job_);
            job_.reset();
            lock.unlock();
            const bool heard = Play(file);
            file = OpenedFile();
            lock.lock();
            lastHeard_ = heard;
            ++jobsEnded_;
            busy_.store(false);
            fromWorker_.notify_all();
        }
    }

    bool Stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    bool Play(const OpenedFile& opened) {
        const SF_INFO& info = opened.info;
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16NE;
        spec.rate = static_cast<std::uint32_t>(info.samplerate);
        spec.channels = static_cast<std::uint8_t>(info.channels);
        pa_channel_map map{};
        // Beyond the usual layouts the extra channels become auxiliary ones
        // rather than a refused stream.
        if (!pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT))
            return false;
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatency, &spec));
        buffer.prebuf = static_cast<std::uint32_t>(-1);
        buffer.minreq = static_cast<std::uint32_t>(-1);
        buffer.fragsize = static_cast<std::uint32_t>(-1);

        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "Vokabo", PA_STREAM_PLAYBACK, nullptr, "sound",
                                          &spec, &map, &buffer, &error);
        if (!stream) {
            if (IsServerUnreachable(error))
                retryServerAt_.store(Ticks(Clock::now() + kServerRetryAfter));
            return false;
        }

        const sf_count_t chunkFrames = std::max(1, info.samplerate / kChunksPerSecond);
        std::vector<short> samples(static_cast<std::size_t>(chunkFrames * info.channels));
        bool wrote = false;
        bool failed = false;
        for (;;) {
            if (Stopping()) {
                failed = true;
                break;
            }
            const sf_count_t frames = sf_readf_short(opened.file, samples.data(), chunkFrames);
            if (frames <= 0)
                break;
            const auto bytes = static_cast<std::size_t>(frames * info.channels) * sizeof(short);
            if (pa_simple_write(stream, samples.data(), bytes, &error) < 0) {
                failed = true;
                break;
            }
            wrote = true;
        }
        if (failed)
            pa_simple_flush(stream, &error);
        else if (wrote && pa_simple_drain(stream, &error) < 0)
            failed = true;
        pa_simple_free(stream);
        if (failed && IsServerUnreachable(error))
            retryServerAt_.store(Ticks(Clock::now() + kServerRetryAfter));
        return wrote && !failed;
    }

    std::atomic<bool> busy_{false};
    std::atomic<std::int64_t> retryServerAt_{0};

    std::mutex mutex_;
    std::condition_variable toWorker_;
    std::condition_variable fromWorker_;
    std::optional<OpenedFile> job_;
    std::uint64_t jobsStarted_ = 0;
    std::uint64_t jobsEnded_ = 0;
    bool lastHeard_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

TSound::TSound() : player_(std::make_unique<Player>()) {}

TSound::~TSound() = default;

bool TSound::PlaySync(const std::string& pathCp932) {
    const std::optional<std::uint64_t> job = player_->Start(pathCp932);
    return job && player_->WaitFor(*job);
}

void TSound::PlayAsync(const std::string& pathCp932) {
    player_->Start(pathCp932);
}

bool TSound::IsPlaying() const {
    return player_->IsPlaying();
}

} // namespace vokabo
