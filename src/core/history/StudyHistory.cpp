#include "history/StudyHistory.h"

#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabo {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// How long a save waits for another running copy to finish its own save
// before it goes ahead without the lock. A save of a large history takes
// milliseconds; a copy that hangs while holding the lock must not hang this
// one too.
constexpr int kLockWaitMs = 2000;
constexpr int kLockPollMs = 2;

enum class FileState { Missing, Present, Unreadable };

// An exclusive advisory lock on the history file, held from the read before a
// save until the new file has replaced it, so that two running copies saving
// at the same moment cannot each put their record in front of the same old
// content and lose the other's. The lock sits on the file itself: every save
// replaces the file by a rename, so a lock won on the file that was just
// replaced is worthless, and the opening is tried again.
class HistoryLock {
public:
    HistoryLock() = default;
    ~HistoryLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    HistoryLock(const HistoryLock&) = delete;
    HistoryLock& operator=(const HistoryLock&) = delete;

    // A copy that replaces the file between our open and our lock makes us
    // open again, as often as it takes within the one wait: another copy
    // saving many records in a row may win the lock again and again, and
    // giving up after a count of tries would save unlocked and lose its
    // records.
    FileState Acquire(const std::string& systemPath) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
        for (int attempt = 0;; ++attempt) {
            // A name that keeps coming and going (a link to nothing does
            // that) cannot be read.
            if (attempt > 1000)
                return FileState::Unreadable;
            // Non-blocking, so that a named pipe in place of the file cannot
            // hold the program at its open.
            fd_ = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fd_ < 0 && errno == ENOENT) {
                // Two copies saving their first records must not both find no
                // file and each write one of its own: the file is made empty
                // here, by one of them, and locked like any other. An empty
                // file is an empty history, should the save then fail.
                fd_ = ::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
                if (fd_ < 0 && errno == EEXIST)
                    continue;
                if (fd_ < 0)
                    return FileState::Missing;
            }
            if (fd_ < 0)
                return FileState::Unreadable;
            if (!WaitForLock(deadline))
                return FileState::Present;
            struct stat held {};
            struct stat named {};
            if (::fstat(fd_, &held) == 0 && ::stat(systemPath.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return FileState::Present;
            if (std::chrono::steady_clock::now() >= deadline)
                return FileState::Present; // read what we hold, unlocked
            ::close(fd_);
            fd_ = -1;
        }
    }

    // The file opened by Acquire.
    int fd() const { return fd_; }

private:
    // False when the lock could not be had (taken too long, or the file
    // system has no locks); the save then goes on without it.
    bool WaitForLock(std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
                return true;
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= deadline)
                return false;
            timespec pause{0, kLockPollMs * 1'000'000L};
            ::nanosleep(&pause, nullptr);
        }
    }

    int fd_ = -1;
};

// Appends the records in order, each with its line end.
void AppendRecordLines(std::string& text, const std::vector<std::string>& records) {
    for (const std::string& r : records) {
        text += r;
        text += kLineEnd;
    }
}

// Appends the whole content of the regular file open at fd to text, read
// straight in behind the records: a history of years is megabytes, and every
// extra copy of it costs as much as the rest of the save. A last line without
// a line end gets one, since every line of the file ends in CR LF and more may
// follow it. False, with text as it was, when it is no regular file or cannot
// be read.
bool AppendOpenFile(int fd, std::string& text) {
    const std::size_t start = text.size();
    if (!AppendRegularFile(fd, text))
        return false;
    if (text.size() > start && text.back() != '\n' && text.back() != '\r')
        text += kLineEnd;
    return true;
}

} // namespace

std::string JoinHistoryRecord(const HistoryRecord& record) {
    return JoinCommaText(std::vector<std::string>(record.begin(), record.end()));
}

StudyHistory::StudyHistory(const TIniFileUnit& settings, Prompt& prompt)
    : historyFileName_(MakeHistoryFileName(settings)), prompt_(prompt) {}

std::string StudyHistory::MakeHistoryFileName(const TIniFileUnit& settings) {
    return settings.DataDir() + "/" + settings.ExeName + ".his";
}

void StudyHistory::LoadStudyHistory() {
    // What saves killed in an earlier run left beside the file goes at start.
    RemoveLeftoverTemporaries(historyFileName_);
    text_.clear();
    AppendRecordLines(text_, pending_);
    // Non-blocking, so that a named pipe in place of the file cannot hold the
    // program at its open; a file that cannot be read adds nothing.
    const int fd =
        ::open(ToSystemPath(historyFileName_).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        AppendOpenFile(fd, text_);
        ::close(fd);
    }
    linesCut_ = false;
}

const LineList& StudyHistory::Lines() const {
    if (!linesCut_) {
        CutLines(text_, lines_);
        linesCut_ = true;
    }
    return lines_;
}

bool StudyHistory::AddStudyHistory(const HistoryRecord& record) {
    std::vector<std::string> records;
    records.reserve(pending_.size() + 1);
    records.push_back(JoinHistoryRecord(record));
    records.insert(records.end(), pending_.begin(), pending_.end());

    // The file is read again right before it is replaced: another running
    // copy may have added records since our last look. A file that is there
    // but cannot be read is never replaced, as that would drop every record
    // it holds. The lock is let go before any message box, which waits for
    // the user.
    bool written = false;
    {
        HistoryLock lock;
        std::string& text = spare_;
        text.clear();
        AppendRecordLines(text, records);
        bool known = false;
        switch (lock.Acquire(ToSystemPath(historyFileName_))) {
        case FileState::Missing:
            known = true;
            break;
        case FileState::Present:
            known = AppendOpenFile(lock.fd(), text);
            break;
        case FileState::Unreadable:
            break;
        }
        if (known) {
            written = WriteFileAtomic(historyFileName_, text);
        } else {
            // What the file holds is unknown: the lines last seen stay, with
            // the new record in front.
            text.resize(records.front().size() + kLineEnd.size());
            text += text_;
        }
        text_.swap(spare_);
        linesCut_ = false;
    }
    if (!written) {
        pending_ = std::move(records);
        ShowSaveError();
        return false;
    }
    pending_.clear();
    return true;
}

void StudyHistory::ShowSaveError() {
    prompt_.Show(
        MessageKind::Error,
        Sjis("履歴ファイルの保存に失敗しました。このプログラムのあるディレクトリに書込み"
             "権限がないか、ディスクの容量が不足している可能性があります。\n履歴ファイル:") +
            historyFileName_);
}

} // namespace vokabo
