#include "history/StudyHistory.h"

#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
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
// A copy that replaces the file between our open and our lock makes us
// open again; past this many times we go ahead without the lock.
constexpr int kLockAttempts = 20;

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

    FileState Acquire(const std::string& systemPath) {
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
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
            if (!WaitForLock())
                return FileState::Present;
            struct stat held {};
            struct stat named {};
            if (::fstat(fd_, &held) == 0 && ::stat(systemPath.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return FileState::Present;
            ::close(fd_);
            fd_ = -1;
        }
        return FileState::Present;
    }

private:
    // False when the lock could not be had (taken too long, or the file
    // system has no locks); the save then goes on without it.
    bool WaitForLock() {
        for (int waited = 0;; waited += kLockPollMs) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
                return true;
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kLockWaitMs)
                return false;
            timespec pause{0, kLockPollMs * 1'000'000L};
            ::nanosleep(&pause, nullptr);
        }
    }

    int fd_ = -1;
};

// The records in order, each with its line end, then the file's bytes as they
// stand; a last line without a line end gets one, since it no longer ends the
// file's text for good and every line of the file ends in CR LF.
std::string ComposeHistoryText(const std::vector<std::string>& records, std::string_view file) {
    std::size_t size = file.size() + kLineEnd.size();
    for (const std::string& r : records)
        size += r.size() + kLineEnd.size();
    std::string text;
    text.reserve(size);
    for (const std::string& r : records) {
        text += r;
        text += kLineEnd;
    }
    text += file;
    if (!file.empty() && file.back() != '\n' && file.back() != '\r')
        text += kLineEnd;
    return text;
}

} // namespace

std::string JoinHistoryRecord(const HistoryRecord& record) {
    return JoinCommaText(std::vector<std::string>(record.begin(), record.end()));
}

StudyHistory::StudyHistory(const TIniFileUnit& settings, Prompt& prompt)
    : historyFileName_(MakeHistoryFileName(settings)), prompt_(prompt) {}

std::string StudyHistory::MakeHistoryFileName(const TIniFileUnit& settings) {
    return settings.ProgramDir() + "/" + settings.ExeName + ".his";
}

void StudyHistory::LoadStudyHistory() {
    std::optional<std::string> file = ReadWholeFile(historyFileName_);
    CutLines(ComposeHistoryText(pending_, file ? std::string_view(*file) : std::string_view()),
             lines_);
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
        std::optional<std::string> file;
        switch (lock.Acquire(ToSystemPath(historyFileName_))) {
        case FileState::Missing:
            file.emplace();
            break;
        case FileState::Present:
            file = ReadWholeFile(historyFileName_);
            break;
        case FileState::Unreadable:
            break;
        }
        if (file) {
            std::string text = ComposeHistoryText(records, *file);
            file.reset();
            written = WriteFileAtomic(historyFileName_, text);
            CutLines(std::move(text), lines_);
        } else {
            // What the file holds is unknown: the lines last seen stay, with
            // the new record in front.
            LineList lines;
            lines.push_back(records.front());
            for (std::size_t i = 0; i < lines_.size(); ++i)
                lines.push_back(lines_[i]);
            lines_ = std::move(lines);
        }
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
