#include "io/Files.h"

#include "io/TemporariesClock.h"
#include "ports/Clock.h"
#include "text/Cp932.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vokabo {
namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// What a temporary file's name adds to the name of the file it replaces,
// before the six letters and digits of mkstemp. Marked with the program's
// name so that no file of the user's (a "vokabo.ini.backup") looks like one.
constexpr std::string_view kTemporaryMark = ".vokabo-tmp.";
constexpr std::string_view kTemporaryLetters = "XXXXXX";
// A write locks its temporary file right after making it; one younger than
// this may be in that gap.
constexpr std::time_t kTemporaryGraceSeconds = 60;

std::atomic<Clock*>& ClockOfTemporaries() {
    static std::atomic<Clock*> clock{nullptr};
    return clock;
}

std::time_t NowForTemporaries() {
    if (Clock* clock = ClockOfTemporaries().load())
        return clock->Seconds();
    return std::time(nullptr);
}

// The system's name of the file a write to pathCp932 replaces: a link is
// followed (it stays a link). Nothing for a link to nothing.
std::optional<std::string> TargetPath(std::string_view pathCp932) {
    std::string path = ToSystemPath(pathCp932);
    // Followed here, on the system's name, because not every name the system
    // holds has a CP932 form that converts back to it.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr)
            return std::nullopt;
        path = resolved;
        std::free(resolved);
    }
    return path;
}

bool IsTemporaryNameOf(std::string_view entry, std::string_view base) {
    if (entry.size() != base.size() + kTemporaryMark.size() + kTemporaryLetters.size() ||
        !entry.starts_with(base) ||
        entry.substr(base.size(), kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (char c : entry.substr(base.size() + kTemporaryMark.size())) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit)
            return false;
    }
    return true;
}

// Opens name if it is a leftover: a plain file (or, for folder, a folder)
// of ours, old enough, not locked by a write in progress, and still the one
// the name stands for. The lock is held, through the descriptor returned,
// until it is gone; -1 when it is no leftover.
Fd LockedLeftover(int dirFd, const char* name, bool folder) {
    Fd fd(::openat(dirFd, name,
                   O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : O_NONBLOCK)));
    if (fd.get() < 0)
        return Fd(-1);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) ||
        st.st_uid != ::geteuid())
        return Fd(-1);
    if (NowForTemporaries() - st.st_mtime < kTemporaryGraceSeconds)
        return Fd(-1);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fd(-1);
    // The name must still be the one that was checked.
    struct stat now {};
    if (::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != st.st_dev ||
        now.st_ino != st.st_ino)
        return Fd(-1);
    return fd;
}

// Removes one leftover file if it is one.
void RemoveIfLeftover(int dirFd, const char* name) {
    if (LockedLeftover(dirFd, name, false).get() >= 0)
        ::unlinkat(dirFd, name, 0);
}

// RemoveLeftoverTemporaries for the file a write replaces, by its system name
// as TargetPath gives it.
void RemoveLeftoversOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty())
        return;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryNameOf(entry->d_name, base))
            RemoveIfLeftover(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
}

} // namespace

void RemoveLeftoverTemporaries(std::string_view pathCp932) {
    if (const std::optional<std::string> target = TargetPath(pathCp932))
        RemoveLeftoversOf(*target);
}

namespace {

// Whether entry is a temporary name of some file: a name, the mark, and
// the six letters and digits.
bool IsAnyTemporaryName(std::string_view entry) {
    const std::size_t tail = kTemporaryMark.size() + kTemporaryLetters.size();
    return entry.size() > tail && IsTemporaryNameOf(entry, entry.substr(0, entry.size() - tail));
}

// Removes a temporary folder that a killed write left: ours, old enough,
// not locked by a write in progress; the plain files in it first.
void RemoveFolderIfLeftover(int dirFd, const char* name) {
    const Fd fd = LockedLeftover(dirFd, name, true);
    if (fd.get() < 0)
        return;
    DIR* inside = ::fdopendir(::dup(fd.get()));
    if (inside == nullptr)
        return;
    while (const dirent* entry = ::readdir(inside)) {
        struct stat file {};
        if (::fstatat(::dirfd(inside), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(file.st_mode))
            ::unlinkat(::dirfd(inside), entry->d_name, 0);
    }
    ::closedir(inside);
    ::unlinkat(dirFd, name, AT_REMOVEDIR);
}

} // namespace

void RemoveLeftoverTemporariesIn(std::string_view folderCp932) {
    DIR* dir = ::opendir(ToSystemPath(folderCp932).c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsAnyTemporaryName(entry->d_name))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            RemoveFolderIfLeftover(::dirfd(dir), entry->d_name);
        else
            RemoveIfLeftover(::dirfd(dir), entry->d_name);
    }
    ::closedir(dir);
}

TemporaryFolder::TemporaryFolder(std::string_view pathCp932) {
    std::string system = ToSystemPath(pathCp932);
    system += kTemporaryMark;
    system += kTemporaryLetters;
    if (::mkdtemp(system.data()) == nullptr)
        return;
    fd_.reset(::open(system.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd_.get() < 0 || ::flock(fd_.get(), LOCK_EX) != 0) {
        ::rmdir(system.c_str());
        fd_.reset(-1);
        return;
    }
    // mkdtemp makes it for its owner alone; the folder it becomes gets the
    // rights of one made the usual way.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_.get(), 0777 & ~mask);
    // The letters mkdtemp chose are ASCII, the same in either form.
    path_ = std::string(pathCp932) +
            system.substr(system.size() - kTemporaryMark.size() - kTemporaryLetters.size());
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty() || kept_)
        return;
    DIR* inside = ::fdopendir(::dup(fd_.get()));
    if (inside != nullptr) {
        while (const dirent* entry = ::readdir(inside)) {
            struct stat file {};
            if (::fstatat(::dirfd(inside), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(file.st_mode))
                ::unlinkat(::dirfd(inside), entry->d_name, 0);
        }
        ::closedir(inside);
    }
    ::rmdir(ToSystemPath(path_).c_str());
}

TemporariesClock::TemporariesClock(Clock& clock)
    : previous_(ClockOfTemporaries().exchange(&clock)) {}

TemporariesClock::~TemporariesClock() {
    ClockOfTemporaries().store(previous_);
}

namespace {

// The kept folders, one for each role: their CP932 form and their own bytes.
// Set at start-up, before any other thread runs.
struct Kept {
    std::string cp932;
    std::string system;
};

std::array<Kept, 3>& KeptFolders() {
    static std::array<Kept, 3> kept;
    return kept;
}

} // namespace

std::string KeepSystemFolder(std::string_view systemFolder, KeptFolder role) {
    std::string folder(systemFolder);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string cp932 = FromSystemPath(folder);
    Kept& kept = KeptFolders()[static_cast<std::size_t>(role)];
    if (Cp932ToUtf8(cp932) == folder) {
        kept = {};
    } else {
        kept.cp932 = cp932;
        kept.system = std::move(folder);
    }
    return cp932;
}

std::string ToSystemPath(std::string_view pathCp932) {
    const Kept* best = nullptr;
    for (const Kept& kept : KeptFolders()) {
        if (kept.cp932.empty() || !pathCp932.starts_with(kept.cp932))
            continue;
        const std::string_view rest = pathCp932.substr(kept.cp932.size());
        if ((rest.empty() || rest.front() == '/') &&
            (best == nullptr || kept.cp932.size() > best->cp932.size()))
            best = &kept;
    }
    if (best != nullptr)
        return best->system + Cp932ToUtf8(pathCp932.substr(best->cp932.size()));
    return Cp932ToUtf8(pathCp932);
}

std::string FromSystemPath(std::string_view systemPath) {
    return Utf8ToCp932(systemPath);
}

namespace {

// Non-blocking, so that a named pipe in place of a file cannot hold the
// program at its open; what is no regular file is refused when it is read.
int OpenToRead(const std::string& systemPath, int moreFlags = 0) {
    return ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | moreFlags, 0666);
}

bool AppendRegularFile(int fd, std::string& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::size_t start = out.size();
    // One allocation of the right size: the file is read straight into it.
    // The one byte to spare lets the read that finds the end happen without
    // growing the buffer, which would copy the whole file once more; two more
    // take the line end a caller may add.
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    out.reserve(start + size + 3);
    out.resize(start + size + 1);
    std::size_t got = start;
    for (;;) {
        if (got == out.size())
            out.resize(out.size() + 65536); // the file grew meanwhile
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.resize(start);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

} // namespace

bool AppendWholeFile(std::string_view pathCp932, std::string& out) {
    Fd fd(OpenToRead(ToSystemPath(pathCp932)));
    return fd.get() >= 0 && AppendRegularFile(fd.get(), out);
}

bool MayBeThere(std::string_view pathCp932) {
    struct stat st {};
    if (::lstat(ToSystemPath(pathCp932).c_str(), &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

std::optional<std::string> ReadWholeFile(std::string_view pathCp932) {
    std::string content;
    if (!AppendWholeFile(pathCp932, content))
        return std::nullopt;
    return content;
}

NewFileOutcome WriteNewFileAtomic(std::string_view pathCp932, std::string_view content) {
    const std::string path = ToSystemPath(pathCp932);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return NewFileOutcome::Exists;
    std::string tmpl = path;
    tmpl += kTemporaryMark;
    tmpl += kTemporaryLetters;
    Fd fd(::mkstemp(tmpl.data()));
    if (fd.get() < 0)
        return NewFileOutcome::Failed;
    Fd lock(::flock(fd.get(), LOCK_EX) == 0 ? ::dup(fd.get()) : -1);
    mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd.get(), 0666 & ~mask) == 0 && WriteAll(fd.get(), content) &&
              ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0;
    NewFileOutcome outcome = ok ? NewFileOutcome::Written : NewFileOutcome::Failed;
    if (ok && ::renameat2(AT_FDCWD, tmpl.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without the no-replace rename: a hard link refuses a
        // name that is taken just as well.
        if (errno == EINVAL || errno == ENOSYS)
            outcome = ::link(tmpl.c_str(), path.c_str()) == 0 ? NewFileOutcome::Written
                      : errno == EEXIST                       ? NewFileOutcome::Exists
                                                              : NewFileOutcome::Failed;
        else
            outcome = errno == EEXIST ? NewFileOutcome::Exists : NewFileOutcome::Failed;
        ::unlink(tmpl.c_str());
    } else if (!ok) {
        ::unlink(tmpl.c_str());
    }
    return outcome;
}

std::optional<std::string> ReadSystemFileUpTo(std::string_view systemPath, std::uint64_t limit,
                                              bool& tooLarge) {
    tooLarge = false;
    // Non-blocking, so that a named pipe put in the file's place cannot hold
    // the program at its open; it is refused as no regular file.
    Fd fd(::open(std::string(systemPath).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        tooLarge = true;
        return std::nullopt;
    }
    std::string content;
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A file that grows while it is read is read no further than the limit.
    for (;;) {
        if (got == content.size()) {
            if (content.size() >= limit) {
                char probe;
                if (::read(fd.get(), &probe, 1) > 0) {
                    tooLarge = true;
                    return std::nullopt;
                }
                break;
            }
            content.resize(std::min<std::uint64_t>(limit, content.size() + 65536));
        }
        const ssize_t n = ::read(fd.get(), content.data() + got, content.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    return content;
}

bool WriteFileAtomic(std::string_view pathCp932, std::string_view content) {
    return WriteFileAtomic(pathCp932,
                           [content](const ContentWrite& write) { return write(content); });
}

bool WriteFileAtomic(std::string_view pathCp932, const ContentProducer& produce) {
    // A link stays a link: the file it points to is the one replaced. A link
    // to nothing is refused rather than replaced.
    const std::optional<std::string> target = TargetPath(pathCp932);
    if (!target)
        return false;
    const std::string& path = *target;
    RemoveLeftoversOf(path);
    // The rename would replace a file even where writing into it is refused;
    // a file the user has made read-only is refused here as a write would be.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        return false;
    std::string tmpl = path;
    tmpl += kTemporaryMark;
    tmpl += kTemporaryLetters;
    Fd fd(::mkstemp(tmpl.data()));
    if (fd.get() < 0)
        return false;
    // Locked until it has been renamed, so that another copy of the program
    // cleaning up leftovers leaves it alone; the copy of the descriptor holds
    // the lock past the checked close.
    Fd lock(::flock(fd.get(), LOCK_EX) == 0 ? ::dup(fd.get()) : -1);
    // Keep the old file's permissions; a new file gets the usual 0644 less umask.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const int out = fd.get();
    bool ok = ::fchmod(out, mode) == 0 &&
              produce([out](std::string_view piece) { return WriteAll(out, piece); }) &&
              ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0 &&
              ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(tmpl.c_str());
    return ok;
}

namespace {

// A holder that shows no sign of work for this long is taken to hang. A save
// of even a large file is never this still: it runs, reads or writes, or
// waits for the disk throughout.
constexpr auto kStillForHung = std::chrono::seconds(2);
// No one holder is waited for longer than this, at work or not, so that a
// holder stuck for good waiting for a disk cannot freeze this copy.
constexpr auto kLongestHold = std::chrono::seconds(60);
constexpr long kLockPollNs = 2'000'000;
constexpr auto kLookEvery = std::chrono::milliseconds(20);
// A name that keeps coming and going (a link to nothing does that, as the
// making of the file finds it there and the opening does not) cannot be read.
constexpr int kMostOpenings = 1000;

// Reads a small file of /proc whole; empty when it cannot.
std::string ReadProcFile(const char* path) {
    std::string text;
    Fd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// The process holding the flock of the file (dev, ino) as /proc/locks tells
// it, or 0 when it cannot be told (no /proc, a holder in another pid space).
pid_t FlockHolder(dev_t dev, ino_t ino) {
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(dev), minor(dev),
                  static_cast<unsigned long long>(ino));
    const std::string locks = ReadProcFile("/proc/locks");
    std::size_t pos = 0;
    while (pos < locks.size()) {
        std::size_t end = locks.find('\n', pos);
        if (end == std::string::npos)
            end = locks.size();
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5309277 0 EOF"; a waiter's
        // line has "->" after the number.
        std::array<std::string_view, 6> words{};
        std::size_t count = 0;
        std::string_view line(locks.data() + pos, end - pos);
        while (count < words.size()) {
            const std::size_t a = line.find_first_not_of(' ');
            if (a == std::string_view::npos)
                break;
            const std::size_t b = std::min(line.find(' ', a), line.size());
            words[count++] = line.substr(a, b - a);
            line.remove_prefix(b);
        }
        pos = end + 1;
        if (count == words.size() && words[1] == "FLOCK" && words[5] == id) {
            long pid = 0;
            for (char c : words[4]) {
                if (c < '0' || c > '9' || pid > 1'000'000'000L)
                    return 0;
                pid = pid * 10 + (c - '0');
            }
            return static_cast<pid_t>(pid);
        }
    }
    return 0;
}

// A process as /proc/<pid>/stat shows it: its state letter and the processor
// time it has had. False when it is gone.
bool LookAtProcess(pid_t pid, char& state, unsigned long long& cpu) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const std::string stat = ReadProcFile(path);
    // The name in parentheses may hold anything; the fields follow the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return false;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    if (std::sscanf(stat.c_str() + close + 1,
                    " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &utime,
                    &stime) != 3)
        return false;
    cpu = utime + stime;
    return true;
}

// Sizes and times of the temporary files of writes to the file (by its
// system name as TargetPath gives it) folded into one number: a write in
// progress changes it as its file grows.
std::uint64_t TemporariesSignature(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::uint64_t signature = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return signature;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (!IsTemporaryNameOf(entry->d_name, base) ||
            ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        std::uint64_t h = std::hash<std::string_view>{}(entry->d_name);
        h ^= static_cast<std::uint64_t>(st.st_size) * 0x9e3779b97f4a7c15ULL;
        h ^= static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000ULL +
             static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
        signature += h;
    }
    ::closedir(dir);
    return signature;
}

} // namespace

// Tells a holder at work from one that hangs, by looking at it now and then
// while the lock is waited for.
class LockedFile::HolderWatch {
public:
    explicit HolderWatch(const std::string& pathCp932) {
        const std::optional<std::string> target = TargetPath(pathCp932);
        target_ = target ? *target : ToSystemPath(pathCp932);
        const auto now = std::chrono::steady_clock::now();
        lastWork_ = now;
        holderSince_ = now;
    }

    // False once the holder of the lock on fd is to be given up on.
    bool WorthWaiting(int fd) {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextLook_)
            return true;
        nextLook_ = now + kLookEvery;
        bool working = false;
        struct stat st {};
        const pid_t pid = ::fstat(fd, &st) == 0 ? FlockHolder(st.st_dev, st.st_ino) : 0;
        if (pid != pid_) {
            // Another holder: the queue moves.
            pid_ = pid;
            holderSince_ = now;
            working = true;
        }
        if (pid > 0) {
            char state = 0;
            unsigned long long cpu = 0;
            if (!LookAtProcess(pid, state, cpu)) {
                working = true; // gone: the lock goes with it
            } else {
                working = working || state == 'R' || state == 'D' || cpu != cpu_;
                cpu_ = cpu;
            }
        }
        const std::uint64_t temporaries = TemporariesSignature(target_);
        working = working || temporaries != temporaries_;
        temporaries_ = temporaries;
        if (working)
            lastWork_ = now;
        return now - lastWork_ < kStillForHung && now - holderSince_ < kLongestHold;
    }

private:
    std::string target_;
    std::chrono::steady_clock::time_point lastWork_;
    std::chrono::steady_clock::time_point holderSince_;
    std::chrono::steady_clock::time_point nextLook_{};
    pid_t pid_ = -1;
    unsigned long long cpu_ = 0;
    std::uint64_t temporaries_ = 0;
};

LockedFile::LockedFile(std::string_view pathCp932)
    : path_(pathCp932), systemPath_(ToSystemPath(pathCp932)) {
    Acquire();
}

// Closing the file lets go of the lock.
LockedFile::~LockedFile() {
    DiscardMade();
}

Fd::~Fd() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Keeps errno, so that a caller may reset to what an open returned and then
// ask why it failed.
void Fd::reset(int fd) {
    const int error = errno;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    errno = error;
}

// A copy that replaces the file between our open and our lock makes us open
// again, as often as it takes within the one wait: another copy saving many
// times in a row may win the lock again and again, and giving up after a
// count of tries would change the file unlocked and lose its changes.
void LockedFile::Acquire() {
    HolderWatch watch(path_);
    for (int opening = 0;; ++opening) {
        if (opening > kMostOpenings) {
            found_ = Found::Unreadable;
            return;
        }
        made_ = false;
        fd_.reset(OpenToRead(systemPath_));
        if (fd_.get() < 0 && errno == ENOENT) {
            fd_.reset(OpenToRead(systemPath_, O_CREAT | O_EXCL));
            if (fd_.get() < 0 && errno == EEXIST)
                continue; // another copy made it first: lock that one
            if (fd_.get() < 0) {
                found_ = Found::Missing; // cannot be made; the replace will say
                return;
            }
            made_ = true;
        }
        if (fd_.get() < 0) {
            found_ = Found::Unreadable;
            return;
        }
        found_ = made_ ? Found::Missing : Found::Present;
        if (!WaitForLock(watch)) {
            if (gaveUp_) {
                // What we hold is read, unlocked; it is not ours to take away.
                made_ = false;
                found_ = Found::Present;
            }
            return;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd_.get(), &held) == 0 && ::stat(systemPath_.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return;
        fd_.reset(-1);
    }
}

// False when the lock could not be had: the holder was given up on
// (gaveUp_), or the file system has no locks; the change may then go on
// without it.
bool LockedFile::WaitForLock(HolderWatch& watch) {
    for (;;) {
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (!watch.WorthWaiting(fd_.get())) {
            gaveUp_ = true;
            return false;
        }
        timespec pause{0, kLockPollNs};
        ::nanosleep(&pause, nullptr);
    }
}

bool LockedFile::AppendContent(std::string& out) const {
    switch (found_) {
    case Found::Missing:
        return true;
    case Found::Present:
        return AppendRegularFile(fd_.get(), out);
    case Found::Unreadable:
        break;
    }
    return false;
}

bool LockedFile::Replace(std::string_view content) {
    return Replace([content](const ContentWrite& write) { return write(content); });
}

bool LockedFile::Replace(const ContentProducer& produce) {
    struct stat st {};
    if (found_ == Found::Unreadable ||
        (found_ == Found::Present && (::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode))))
        return false;
    if (!WriteFileAtomic(path_, produce))
        return false;
    made_ = false; // the file made for the lock has been replaced
    return true;
}

// A copy waiting for the lock on the file taken away then finds the name
// gone and opens again, as after a replace.
void LockedFile::DiscardMade() {
    if (!made_ || fd_.get() < 0)
        return;
    made_ = false;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_.get(), &held) == 0 && held.st_size == 0 &&
        ::lstat(systemPath_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        ::unlink(systemPath_.c_str());
}

std::string ProgramFilePath() {
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0)
        return {};
    const std::string_view path(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return FromSystemPath(path);
    // In the root folder the folder is "/", which converts as it stands.
    std::string folder = KeepSystemFolder(path.substr(0, slash == 0 ? 1 : slash));
    if (slash == 0)
        folder.clear();
    return folder + "/" + FromSystemPath(path.substr(slash + 1));
}

} // namespace vokabo
