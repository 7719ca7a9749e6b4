#include "study/WeakWords.h"

#include "Random.h"
#include "dictionary/CommaText.h"
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"
#include "text/Cp932.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace vokabo {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string Key(std::string_view dictionary, std::string_view word, std::string_view meaning) {
    return JoinCommaText({std::string(dictionary), std::string(word), std::string(meaning)});
}

std::string EntryKey(std::string_view word, std::string_view meaning) {
    return JoinCommaText({std::string(word), std::string(meaning)});
}

// A count field: 1 to 9 decimal digits.
bool ParseCount(const std::string& text, std::int32_t& count) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    return ec == std::errc() && end == text.data() + text.size();
}

enum class ReadResult { Missing, Read, Unreadable };

ReadResult ReadMarksFile(const std::string& pathCp932, std::string& text) {
    text.clear();
    if (!MayBeThere(pathCp932))
        return ReadResult::Missing;
    return AppendWholeFile(pathCp932, text) ? ReadResult::Read : ReadResult::Unreadable;
}

} // namespace

// --- The file's content ----------------------------------------------------

void WeakMarkFile::Parse(std::string_view text) {
    rows_.clear();
    index_.clear();
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = next;

        Row row;
        SplitCommaText(line, fields);
        std::int32_t count = 0;
        // Exactly the four fields of a mark; anything else (a comment line
        // beginning with '#' too) is kept as it is.
        if (!line.starts_with('#') && fields.size() == 4 && !fields[0].empty() &&
            ParseCount(fields[3], count)) {
            const std::string key = Key(fields[0], fields[1], fields[2]);
            // A second line for the same entry (an edit by hand) is merged
            // into the first.
            if (index_.contains(key))
                continue;
            row.isMark = true;
            row.mark = {fields[0], fields[1], fields[2], count};
            index_.emplace(key, rows_.size());
        } else {
            row.raw = std::string(line);
        }
        rows_.push_back(std::move(row));
    }
}

std::string WeakMarkFile::Text() const {
    std::string text;
    for (const Row& row : rows_) {
        if (row.gone)
            continue;
        if (row.isMark)
            text += JoinCommaText({row.mark.dictionary, row.mark.word, row.mark.meaning,
                                   std::to_string(row.mark.rightInARow)});
        else
            text += row.raw;
        text += kLineEnd;
    }
    return text;
}

WeakMarkFile::Row* WeakMarkFile::Find(const std::string& dictionary, std::string_view word,
                                      std::string_view meaning) {
    const auto it = index_.find(Key(dictionary, word, meaning));
    if (it == index_.end() || rows_[it->second].gone)
        return nullptr;
    return &rows_[it->second];
}

void WeakMarkFile::Wrong(const std::string& dictionary, std::string_view word,
                         std::string_view meaning) {
    if (Row* row = Find(dictionary, word, meaning)) {
        row->mark.rightInARow = 0;
        return;
    }
    Row row;
    row.isMark = true;
    row.mark = {dictionary, std::string(word), std::string(meaning), 0};
    index_[Key(dictionary, word, meaning)] = rows_.size();
    rows_.push_back(std::move(row));
}

void WeakMarkFile::Right(const std::string& dictionary, std::string_view word,
                         std::string_view meaning, std::int32_t rightCount) {
    Row* row = Find(dictionary, word, meaning);
    if (!row)
        return;
    if (row->mark.rightInARow < rightCount)
        ++row->mark.rightInARow;
    if (row->mark.rightInARow >= rightCount)
        row->gone = true;
}

std::vector<WeakMark> WeakMarkFile::Marks() const {
    std::vector<WeakMark> marks;
    for (const Row& row : rows_)
        if (row.isMark && !row.gone)
            marks.push_back(row.mark);
    return marks;
}

std::unordered_map<std::string, std::int32_t>
WeakMarkFile::MarksOf(const std::string& dictionary) const {
    std::unordered_map<std::string, std::int32_t> marks;
    for (const Row& row : rows_)
        if (row.isMark && !row.gone && row.mark.dictionary == dictionary)
            marks.emplace(EntryKey(row.mark.word, row.mark.meaning), row.mark.rightInARow);
    return marks;
}

// --- The marks of the program ----------------------------------------------

WeakWords::WeakWords(const TIniFileUnit& settings, const StudyHistory& history, Prompt& prompt)
    : settings_(settings), history_(history), prompt_(prompt),
      fileName_(MakeWeakWordsFileName(history.HistoryFileName())) {}

std::string WeakWords::MakeWeakWordsFileName(const std::string& historyFileName) {
    const std::size_t slash = historyFileName.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = historyFileName.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return historyFileName + ".weak";
    return historyFileName.substr(0, dot) + ".weak";
}

std::int32_t WeakWords::RightCount() const {
    return std::max<std::int32_t>(settings_.WeakWordRightCount, 1);
}

void WeakWords::Load() {
    RemoveLeftoverTemporaries(fileName_);
    std::string text;
    const ReadResult result = ReadMarksFile(fileName_, text);
    unreadable_ = result == ReadResult::Unreadable;
    marks_.Parse(result == ReadResult::Read ? text : std::string_view());
    for (const PendingAnswer& a : pending_)
        Apply(marks_, a);
}

void WeakWords::Apply(WeakMarkFile& file, const PendingAnswer& a) const {
    if (a.right)
        file.Right(a.dictionary, a.word, a.meaning, RightCount());
    else
        file.Wrong(a.dictionary, a.word, a.meaning);
}

void WeakWords::Answer(const std::string& dictionary, std::string_view word,
                       std::string_view meaning, bool right) {
    // No dictionary selected: nothing to know the entry by.
    if (dictionary.empty())
        return;
    pending_.push_back({dictionary, std::string(word), std::string(meaning), right});
    Apply(marks_, pending_.back());
}

bool WeakWords::Save() {
    const SaveOutcome outcome = SaveMarks();
    if (outcome == SaveOutcome::Saved)
        return true;
    prompt_.Show(MessageKind::Error, SaveErrorText(outcome));
    return false;
}

SaveOutcome WeakWords::SaveMarks() {
    if (pending_.empty())
        return SaveOutcome::Saved;
    SaveOutcome outcome = SaveOutcome::Refused;
    {
        // Read again and replaced under the file's lock: another running copy
        // saves its marks before or after this one, on what the other wrote.
        // The marks change in step with the history's record, so the
        // history's lock is held too, taken first as every such pair is.
        // Both go before any message box. A copy that hung holding either
        // may yet write the marks it read: ours stay pending then.
        const LockedFile historyLock(history_.HistoryFileName());
        LockedFile file(fileName_);
        std::string text;
        if (historyLock.GaveUp() || file.GaveUp()) {
            outcome = SaveOutcome::Busy;
        } else if (!file.AppendContent(text)) {
            outcome = SaveOutcome::Unreadable;
        } else {
            WeakMarkFile updated;
            updated.Parse(text);
            for (const PendingAnswer& a : pending_)
                Apply(updated, a);
            const std::string newText = updated.Text();
            if (newText == text || file.Replace(newText)) {
                outcome = SaveOutcome::Saved;
                marks_ = std::move(updated);
            }
        }
    }
    unreadable_ = outcome == SaveOutcome::Unreadable;
    if (outcome == SaveOutcome::Saved)
        pending_.clear();
    return outcome;
}

std::string WeakWords::SaveErrorText(SaveOutcome outcome) const {
    const char* why = "苦手な単語の保存に失敗しました。書込み権限がないか、ディスクの容量が"
                      "不足している可能性があります。";
    if (outcome == SaveOutcome::Unreadable)
        why = "苦手な単語のファイルを読み込めないため、苦手な単語を保存できませんでした。";
    else if (outcome == SaveOutcome::Busy)
        why = "苦手な単語の保存に失敗しました。同時に起動しているこのプログラムがファイルを"
              "使ったまま応答しません。苦手な単語は次の保存で書き込みます。";
    return Sjis(why) + Sjis("\n苦手な単語のファイル:") + fileName_;
}

std::vector<std::int32_t> WeakWords::WeakIndices(const std::string& dictionary,
                                                 const LineList& lines) const {
    std::vector<std::int32_t> indices;
    const std::unordered_map<std::string, std::int32_t> marks = marks_.MarksOf(dictionary);
    if (marks.empty())
        return indices;
    const std::int32_t rightCount = RightCount();
    std::vector<std::string> fields;
    const std::size_t n = std::min<std::size_t>(lines.size(), INT32_MAX);
    for (std::size_t i = 0; i < n; ++i) {
        if (!HasTwoFields(lines[i]))
            continue;
        SplitCommaText(lines[i], fields);
        const auto it = marks.find(EntryKey(fields[0], fields[1]));
        if (it != marks.end() && it->second < rightCount)
            indices.push_back(static_cast<std::int32_t>(i));
    }
    return indices;
}

int BuildWeakProblemList(const std::vector<std::int32_t>& indices, const TIniFileUnit& settings,
                         RandomSource& random, ProblemList& problems) {
    problems.clear();
    if (indices.empty())
        return -1;
    std::vector<std::int32_t>& list = problems.Indices();
    list = indices;
    if (settings.IsRandomProblem != 0) {
        for (std::size_t i = list.size() - 1; i > 0; --i) {
            const auto j = static_cast<std::size_t>(
                random.Below(static_cast<std::int32_t>(std::min<std::size_t>(i + 1, INT32_MAX))));
            std::swap(list[i], list[j]);
        }
    }
    return static_cast<int>(list.size());
}

} // namespace vokabo
