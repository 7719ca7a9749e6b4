#include "history/StudyHistory.h"

#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

#include <algorithm>

namespace vokabo {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Appends the records in order, each with its line end.
void AppendRecordLines(std::string& text, const std::vector<std::string>& records) {
    for (const std::string& r : records) {
        text += r;
        text += kLineEnd;
    }
}

// Gives the file's bytes, appended to text from start on, a line end after a
// last line that has none, since every line of the file ends in CR LF and more
// may follow it.
void EndLastLine(std::string& text, std::size_t start) {
    if (text.size() > start && text.back() != '\n' && text.back() != '\r')
        text += kLineEnd;
}

// Whether the file's text holds a line with the fields of the record line:
// every line that has the record's first field (its start time) is looked at.
bool HoldsRecord(std::string_view file, const std::string& line) {
    const std::vector<std::string> fields = SplitCommaText(line);
    if (fields.empty() || fields.front().empty())
        return false;
    std::vector<std::string> scratch;
    for (std::size_t at = file.find(fields.front()); at != std::string_view::npos;
         at = file.find(fields.front(), at + 1)) {
        const std::size_t begin = file.find_last_of("\r\n", at) + 1; // npos + 1 is 0
        std::size_t end = file.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = file.size();
        const std::string_view candidate = file.substr(begin, end - begin);
        if (candidate == line)
            return true;
        SplitCommaText(candidate, scratch);
        if (scratch == fields)
            return true;
        at = end;
    }
    return false;
}

} // namespace

std::string JoinHistoryRecord(const HistoryRecord& record) {
    return JoinCommaText(std::vector<std::string>(record.begin(), record.end()));
}

StudyHistory::StudyHistory(const TIniFileUnit& settings, Prompt& prompt)
    : historyFileName_(MakeHistoryFileName(settings)),
      dataFolder_(settings.DataDir() != settings.ProgramDir() ? settings.DataDir() : ""),
      prompt_(prompt) {}

std::string StudyHistory::MakeHistoryFileName(const TIniFileUnit& settings) {
    return settings.DataDir() + "/" + settings.ExeName + ".his";
}

void StudyHistory::LoadStudyHistory() {
    // What saves killed in an earlier run left beside the file goes at start.
    RemoveLeftoverTemporaries(historyFileName_);
    text_.clear();
    AppendRecordLines(text_, pending_);
    // A file that cannot be read adds nothing.
    const std::size_t fileStart = text_.size();
    if (AppendWholeFile(historyFileName_, text_))
        EndLastLine(text_, fileStart);
    linesCut_ = false;
}

const LineList& StudyHistory::Lines() const {
    if (!linesCut_) {
        // The lines take the text over rather than a copy of it: the text
        // is the history file, megabytes after years of use.
        CutLines(std::move(text_), lines_);
        text_.clear();
        linesCut_ = true;
    }
    return lines_;
}

bool StudyHistory::AddStudyHistory(const HistoryRecord& record) {
    const SaveOutcome outcome = SaveStudyHistory(record);
    if (outcome == SaveOutcome::Saved)
        return true;
    prompt_.Show(MessageKind::Error, SaveErrorText(outcome));
    return false;
}

SaveOutcome StudyHistory::SaveStudyHistory(const HistoryRecord& record) {
    const std::string line = JoinHistoryRecord(record);
    return SaveRecords(&line);
}

SaveOutcome StudyHistory::SavePendingRecords() {
    if (pending_.empty())
        return SaveOutcome::Saved;
    return SaveRecords(nullptr);
}

void StudyHistory::AddPendingRecord(const HistoryRecord& record) {
    std::string line = JoinHistoryRecord(record);
    if (std::find(pending_.begin(), pending_.end(), line) != pending_.end())
        return;
    // Older than anything this session ran: behind the others. The lines
    // shown get it with the save.
    pending_.push_back(std::move(line));
}

SaveOutcome StudyHistory::SaveRecords(const std::string* newRecord) {
    std::vector<std::string> records;
    records.reserve(pending_.size() + 1);
    if (newRecord)
        records.push_back(*newRecord);
    records.insert(records.end(), pending_.begin(), pending_.end());

    // The file is read again right before it is replaced: another running
    // copy may have added records since our last look. A file that is there
    // but cannot be read is never replaced, as that would drop every record
    // it holds. The lock is let go before any message box, which waits for
    // the user.
    SaveOutcome outcome = SaveOutcome::Refused;
    {
        LockedFile file(historyFileName_);
        // Read straight in behind the records: a history of years is
        // megabytes, and every extra copy of it costs as much as the rest of
        // the save.
        std::string& text = spare_;
        text.clear();
        AppendRecordLines(text, records);
        const std::size_t fileStart = text.size();
        // A copy that hung holding the lock may yet write what it read
        // before our record: ours stays pending rather than be lost so.
        if (!file.GaveUp() && file.AppendContent(text)) {
            EndLastLine(text, fileStart);
            // A record pending from before may be in the file already: a
            // run's end kept it aside and was cut short after writing it.
            const std::size_t fresh = newRecord ? 1 : 0;
            if (records.size() > fresh) {
                const std::string_view held = std::string_view(text).substr(fileStart);
                const auto written = [&](const std::string& r) { return HoldsRecord(held, r); };
                const auto gone = std::remove_if(records.begin() + fresh, records.end(), written);
                if (gone != records.end()) {
                    records.erase(gone, records.end());
                    std::string front;
                    AppendRecordLines(front, records);
                    text.replace(0, fileStart, front);
                }
            }
            if (file.Replace(text))
                outcome = SaveOutcome::Saved;
        } else {
            outcome = file.GaveUp() ? SaveOutcome::Busy : SaveOutcome::Refused;
            // What the file holds is unknown: the lines last seen stay, with
            // the new record in front.
            text.resize(newRecord ? newRecord->size() + kLineEnd.size() : 0);
            text += linesCut_ ? std::string_view(*lines_.Buffer()) : std::string_view(text_);
        }
        text_.swap(spare_);
        linesCut_ = false;
    }
    if (outcome != SaveOutcome::Saved) {
        pending_ = std::move(records);
        return outcome;
    }
    pending_.clear();
    return outcome;
}

std::string StudyHistory::SaveErrorText(SaveOutcome outcome) const {
    std::string text = Sjis("履歴ファイルの保存に失敗しました。");
    if (outcome == SaveOutcome::Busy)
        text += Sjis("同時に起動しているこのプログラムが履歴ファイルを使ったまま応答しません。"
                     "記録は次の保存で書き込みます。");
    else if (!dataFolder_.empty())
        text += Sjis("データのディレクトリ ") + dataFolder_ +
                Sjis(" に書込み権限がないか、ディスクの容量が不足している可能性があります。");
    else
        text += Sjis("このプログラムのあるディレクトリに書込み権限がないか、ディスクの容量が"
                     "不足している可能性があります。");
    return text + Sjis("\n履歴ファイル:") + historyFileName_;
}

} // namespace vokabo
