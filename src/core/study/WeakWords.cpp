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
#include <new>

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

const WeakMark* WeakMarkFile::MarkOf(const std::string& dictionary, std::string_view word,
                                     std::string_view meaning) const {
    const auto it = index_.find(Key(dictionary, word, meaning));
    if (it == index_.end() || rows_[it->second].gone)
        return nullptr;
    return &rows_[it->second].mark;
}

bool WeakMarkFile::SameMarks(const WeakMarkFile& other) const {
    auto a = rows_.begin();
    auto b = other.rows_.begin();
    const auto isMark = [](const Row& r) { return r.isMark && !r.gone; };
    for (;;) {
        a = std::find_if(a, rows_.end(), isMark);
        b = std::find_if(b, other.rows_.end(), isMark);
        if (a == rows_.end() || b == other.rows_.end())
            return a == rows_.end() && b == other.rows_.end();
        if (!(a->mark == b->mark))
            return false;
        ++a;
        ++b;
    }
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
    indexMarksChanged_ = true;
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
    // The indexed lines follow the answer when it changes whether the entry
    // is weak; when they are to be matched again anyway, that will do.
    const bool follow = index_.IsOfDictionary(dictionary) && !indexMarksChanged_ &&
                        indexRightCount_ == RightCount();
    const bool wasWeak = follow && IsWeak(marks_.MarkOf(dictionary, word, meaning));
    Apply(marks_, pending_.back());
    if (follow) {
        const bool isWeak = IsWeak(marks_.MarkOf(dictionary, word, meaning));
        try {
            if (isWeak != wasWeak)
                index_.SetWeak(word, meaning, isWeak);
        } catch (const std::bad_alloc&) {
            // Built again, from the marks, at the next question.
            index_.Clear();
        }
    }
}

bool WeakWords::Save() {
    if (pending_.empty())
        return true;
    bool unreadable = false;
    bool written = false;
    {
        // Read again and replaced under the file's lock: another running copy
        // saves its marks before or after this one, on what the other wrote.
        // The marks change in step with the history's record, so the
        // history's lock is held too, taken first as every such pair is.
        // Both go before any message box.
        const LockedFile historyLock(history_.HistoryFileName());
        LockedFile file(fileName_);
        std::string text;
        if (!file.AppendContent(text)) {
            unreadable = true;
        } else {
            WeakMarkFile updated;
            updated.Parse(text);
            for (const PendingAnswer& a : pending_)
                Apply(updated, a);
            const std::string newText = updated.Text();
            written = newText == text || file.Replace(newText);
            if (written) {
                // Only another running copy's marks make the file differ from
                // what this one holds; the indexed lines follow this one's.
                if (!updated.SameMarks(marks_))
                    indexMarksChanged_ = true;
                marks_ = std::move(updated);
            }
        }
    }
    unreadable_ = unreadable;
    if (!written) {
        prompt_.Show(MessageKind::Error,
                     Sjis(unreadable ? "苦手な単語のファイルを読み込めないため、苦手な単語を"
                                       "保存できませんでした。"
                                     : "苦手な単語の保存に失敗しました。書込み権限がないか、"
                                       "ディスクの容量が不足している可能性があります。") +
                         Sjis("\n苦手な単語のファイル:") + fileName_);
        return false;
    }
    pending_.clear();
    return true;
}

bool WeakWords::IsWeak(const WeakMark* mark) const {
    return mark != nullptr && mark->rightInARow < RightCount();
}

WeakLineIndex::Entries WeakWords::WeakEntriesOf(const std::string& dictionary) const {
    WeakLineIndex::Entries entries;
    const std::int32_t rightCount = RightCount();
    for (const WeakMark& mark : marks_.Marks())
        if (mark.dictionary == dictionary && mark.rightInARow < rightCount)
            entries.Add(mark.word, mark.meaning);
    return entries;
}

const std::vector<std::int32_t>& WeakWords::IndexedLines(const std::string& dictionary,
                                                         const LineList& lines) {
    if (!index_.IsOf(dictionary, lines)) {
        index_.Build(dictionary, lines, WeakEntriesOf(dictionary));
    } else if (indexMarksChanged_ || indexRightCount_ != RightCount()) {
        index_.Rematch(WeakEntriesOf(dictionary));
    }
    indexMarksChanged_ = false;
    indexRightCount_ = RightCount();
    return index_.Lines();
}

std::vector<std::int32_t> WeakWords::WeakIndices(const std::string& dictionary,
                                                 const LineList& lines) {
    return IndexedLines(dictionary, lines);
}

void WeakWords::PrepareLines(const std::string& dictionary, const LineList& lines) {
    if (dictionary.empty())
        return;
    IndexedLines(dictionary, lines);
    try {
        index_.HashLines();
    } catch (const std::bad_alloc&) {
        index_.Clear();
    }
}

std::size_t WeakWords::WeakCount(const std::string& dictionary, const LineList& lines) {
    return IndexedLines(dictionary, lines).size();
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
