#include "history/StudyHistory.h"

#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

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
    std::vector<std::string> records;
    records.reserve(pending_.size() + 1);
    records.push_back(JoinHistoryRecord(record));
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
            if (file.Replace(text))
                outcome = SaveOutcome::Saved;
        } else {
            outcome = file.GaveUp() ? SaveOutcome::Busy : SaveOutcome::Refused;
            // What the file holds is unknown: the lines last seen stay, with
            // the new record in front.
            text.resize(records.front().size() + kLineEnd.size());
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
