#include "weak/WeakWords.h"

#include "Random.h"
#include "dictionary/CommaText.h"
#include "entries/EntryLines.h"
#include "entries/LockedResave.h"
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"
#include "text/Cp932.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <unordered_set>

namespace vokabo {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string MarkFields(std::string_view dictionary, std::string_view word,
                       std::string_view meaning) {
    return EntryFields(dictionary, word, meaning);
}

std::string JoinedEntry(std::string_view word, std::string_view meaning) {
    return JoinCommaText({std::string(word), std::string(meaning)});
}

// A count field: 1 to 9 decimal digits.
bool ParseCount(std::string_view text, std::int32_t& count) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    return ec == std::errc() && end == text.data() + text.size();
}

using ReadResult = EntryFileRead;

ReadResult ReadMarksFile(const std::string& pathCp932, std::string& text) {
    return ReadEntryFile(pathCp932, text);
}

} // namespace

// --- The file's content ----------------------------------------------------

namespace {

std::uint32_t KeyHash(std::string_view dictionary, std::string_view word,
                      std::string_view meaning) {
    return EntryKeyHash(dictionary, word, meaning);
}

bool IsPlain(std::string_view line) {
    return IsPlainLine(line);
}

enum class LineKind { Foreign, Plain, Quoted };

// A mark line: exactly the four fields of a mark, a dictionary and a count of
// digits; anything else (a comment line beginning with '#' too) is Foreign.
LineKind ReadMarkLine(std::string_view line, std::string_view (&fields)[4], std::int32_t& count,
                      std::vector<std::string>& split) {
    if (line.starts_with('#') || line.size() >= UINT32_MAX)
        return LineKind::Foreign;
    LineKind kind = LineKind::Plain;
    if (!IsPlain(line)) {
        kind = LineKind::Quoted;
        if (!CutQuoted(line, fields, split))
            return LineKind::Foreign;
    } else if (!CutPlain(line, fields)) {
        return LineKind::Foreign;
    }
    return !fields[0].empty() && ParseCount(fields[3], count) ? kind : LineKind::Foreign;
}

// The line that holds text[at]: without its line end.
std::string_view LineAround(std::string_view text, std::size_t at, std::size_t& next) {
    const std::size_t before = text.rfind('\n', at);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    std::size_t end = text.find('\n', at);
    next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

std::string_view WeakMarkFile::Bytes(const Row& row) const {
    const std::string& from = row.kind == Kind::Added ? added_ : text_;
    return std::string_view(from).substr(row.start, row.length);
}

void WeakMarkFile::FieldsOf(const Row& row, std::string_view (&fields)[3], Scratch& scratch) const {
    const std::string_view bytes = Bytes(row);
    if (row.kind == Kind::Plain || (row.kind == Kind::Added && IsPlain(bytes))) {
        CutPlain(bytes, fields);
        return;
    }
    SplitCommaText(bytes, scratch.split);
    scratch.split.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        fields[i] = scratch.split[i];
}

std::size_t WeakMarkFile::FindSlot(std::uint32_t hash, std::string_view dictionary,
                                   std::string_view word, std::string_view meaning,
                                   Scratch& scratch) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == 0)
            return slot;
        const Row& row = rows_[slots_[slot] - 1];
        if (row.hash != hash)
            continue;
        std::string_view fields[3];
        FieldsOf(row, fields, scratch);
        if (fields[0] == dictionary && fields[1] == word && fields[2] == meaning)
            return slot;
    }
}

void WeakMarkFile::Rehash(std::size_t slots) {
    std::size_t size = 16;
    while (size < slots)
        size *= 2;
    slots_.assign(size, 0);
    Scratch scratch;
    Scratch probe;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].kind == Kind::Foreign)
            continue;
        std::string_view fields[3];
        FieldsOf(rows_[i], fields, scratch);
        // A mark taken away and added again has two rows: the later holds
        // the slot.
        const std::size_t slot = FindSlot(rows_[i].hash, fields[0], fields[1], fields[2], probe);
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

void WeakMarkFile::Parse(std::string&& text) {
    text_ = std::move(text);
    added_.clear();
    rows_ = {};
    slots_ = {};
    marks_ = 0;
    cut_ = false;
}

void WeakMarkFile::Cut() const {
    if (cut_)
        return;
    cut_ = true;
    const std::string_view all(text_);
    std::size_t lines = 0;
    for (const char* p = all.data();
         (p = static_cast<const char*>(std::memchr(
              p, '\n', static_cast<std::size_t>(all.data() + all.size() - p)))) != nullptr;
         ++p)
        ++lines;
    rows_.reserve(lines + 1);
    std::size_t size = 16;
    while (size < 2 * (lines + 1))
        size *= 2;
    slots_.assign(size, 0);

    Scratch scratch;
    Scratch probe;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        Row row;
        row.start = pos;
        row.length = static_cast<std::uint32_t>(line.size());
        pos = next;
        std::string_view fields[4];
        const LineKind kind = ReadMarkLine(line, fields, row.count, scratch.split);
        if (kind == LineKind::Foreign) {
            row.count = 0;
            rows_.push_back(row);
            continue;
        }
        row.kind = kind == LineKind::Plain ? Kind::Plain : Kind::Quoted;
        if (row.kind == Kind::Plain)
            row.length = static_cast<std::uint32_t>(fields[3].data() - 1 - line.data());
        row.hash = KeyHash(fields[0], fields[1], fields[2]);
        // The fields may be views into scratch: the probe cuts into its own.
        const std::size_t slot = FindSlot(row.hash, fields[0], fields[1], fields[2], probe);
        // A second line for the same entry (an edit by hand) is merged into
        // the first.
        if (slots_[slot] != 0)
            continue;
        slots_[slot] = static_cast<std::uint32_t>(rows_.size() + 1);
        ++marks_;
        rows_.push_back(row);
    }
}

bool WeakMarkFile::WriteText(const ContentWrite& write) const {
    Cut();
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::string piece;
    piece.reserve(kPiece + 256);
    const auto flush = [&] {
        const bool ok = piece.empty() || write(piece);
        piece.clear();
        return ok;
    };
    Scratch scratch;
    for (const Row& row : rows_) {
        if (row.gone)
            continue;
        switch (row.kind) {
        case Kind::Foreign:
            // A long line goes as it stands rather than through the piece.
            if (row.length >= kPiece) {
                if (!flush() || !write(Bytes(row)))
                    return false;
            } else {
                piece += Bytes(row);
            }
            break;
        case Kind::Plain:
        case Kind::Added:
            piece += Bytes(row);
            piece += ',';
            piece += std::to_string(row.count);
            break;
        case Kind::Quoted: {
            std::string_view fields[3];
            FieldsOf(row, fields, scratch);
            piece += MarkFields(fields[0], fields[1], fields[2]);
            piece += ',';
            piece += std::to_string(row.count);
            break;
        }
        }
        piece += kLineEnd;
        if (piece.size() >= kPiece && !flush())
            return false;
    }
    return flush();
}

std::string WeakMarkFile::Text() const {
    std::string text;
    // The count may grow by a digit and every line end by a CR.
    text.reserve(text_.size() + added_.size() + 4 * rows_.size());
    WriteText([&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

bool WeakMarkFile::TextIsReadBytes() const {
    std::size_t at = 0;
    const bool same = WriteText([&](std::string_view piece) {
        if (std::string_view(text_).substr(at, piece.size()) != piece)
            return false;
        at += piece.size();
        return true;
    });
    return same && at == text_.size();
}

WeakMarkFile::Row* WeakMarkFile::Find(std::string_view dictionary, std::string_view word,
                                      std::string_view meaning) {
    Cut();
    if (slots_.empty())
        return nullptr;
    Scratch scratch;
    const std::size_t slot =
        FindSlot(KeyHash(dictionary, word, meaning), dictionary, word, meaning, scratch);
    if (slots_[slot] == 0 || rows_[slots_[slot] - 1].gone)
        return nullptr;
    return &rows_[slots_[slot] - 1];
}

void WeakMarkFile::Wrong(const std::string& dictionary, std::string_view word,
                         std::string_view meaning) {
    if (Row* row = Find(dictionary, word, meaning)) {
        row->count = 0;
        return;
    }
    if (2 * (marks_ + 1) > slots_.size())
        Rehash(4 * (marks_ + 1));
    Scratch scratch;
    const std::uint32_t hash = KeyHash(dictionary, word, meaning);
    const std::size_t slot = FindSlot(hash, dictionary, word, meaning, scratch);
    const std::string fields = MarkFields(dictionary, word, meaning);
    Row row;
    row.kind = Kind::Added;
    row.start = added_.size();
    row.length = static_cast<std::uint32_t>(fields.size());
    row.hash = hash;
    added_ += fields;
    // A mark taken away earlier keeps its slot; the new one takes it over.
    slots_[slot] = static_cast<std::uint32_t>(rows_.size() + 1);
    ++marks_;
    rows_.push_back(row);
}

void WeakMarkFile::Right(const std::string& dictionary, std::string_view word,
                         std::string_view meaning, std::int32_t rightCount) {
    Row* row = Find(dictionary, word, meaning);
    if (!row)
        return;
    if (row->count < rightCount)
        ++row->count;
    if (row->count >= rightCount)
        row->gone = true;
}

std::vector<WeakMark> WeakMarkFile::Marks() const {
    Cut();
    std::vector<WeakMark> marks;
    Scratch scratch;
    for (const Row& row : rows_) {
        if (row.kind == Kind::Foreign || row.gone)
            continue;
        std::string_view fields[3];
        FieldsOf(row, fields, scratch);
        marks.push_back(
            {std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), row.count});
    }
    return marks;
}

void WeakMarkFile::ForEachMarkOf(
    std::string_view dictionary,
    const std::function<void(std::string_view, std::string_view, std::int32_t)>& f) const {
    // No mark has an empty dictionary. A quote in the name is doubled in the
    // file, so its bytes need not stand there as they are.
    if (dictionary.empty())
        return;
    if (cut_ || dictionary.find('"') != std::string_view::npos) {
        Cut();
        Scratch scratch;
        for (const Row& row : rows_) {
            if (row.kind == Kind::Foreign || row.gone)
                continue;
            std::string_view fields[3];
            FieldsOf(row, fields, scratch);
            if (fields[0] == dictionary)
                f(fields[1], fields[2], row.count);
        }
        return;
    }
    // Not cut yet: only lines with the dictionary's name in them can be its
    // marks, and only those are cut. A second line of one entry is merged
    // into the first, as Cut does.
    const std::string_view all(text_);
    std::unordered_multimap<std::uint32_t, std::size_t> seen; // KeyHash -> line start
    Scratch scratch;
    Scratch other;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = all.find(dictionary, pos);
        if (at == std::string_view::npos)
            return;
        std::size_t next = 0;
        const std::string_view line = LineAround(all, at, next);
        pos = next;
        std::string_view fields[4];
        std::int32_t count = 0;
        if (ReadMarkLine(line, fields, count, scratch.split) == LineKind::Foreign ||
            fields[0] != dictionary)
            continue;
        const std::uint32_t hash = KeyHash(fields[0], fields[1], fields[2]);
        const auto [from, to] = seen.equal_range(hash);
        const bool merged = std::any_of(from, to, [&](const auto& same) {
            std::size_t ignored = 0;
            std::string_view first[4];
            std::int32_t firstCount = 0;
            ReadMarkLine(LineAround(all, same.second, ignored), first, firstCount, other.split);
            return first[1] == fields[1] && first[2] == fields[2];
        });
        if (merged)
            continue;
        seen.emplace(hash, static_cast<std::size_t>(line.data() - all.data()));
        f(fields[1], fields[2], count);
    }
}

std::unordered_map<std::string, std::int32_t>
WeakMarkFile::MarksOf(const std::string& dictionary) const {
    std::unordered_map<std::string, std::int32_t> marks;
    ForEachMarkOf(dictionary,
                  [&](std::string_view word, std::string_view meaning, std::int32_t count) {
                      marks.emplace(JoinedEntry(word, meaning), count);
                  });
    return marks;
}

std::optional<std::int32_t> WeakMarkFile::MarkOf(std::string_view dictionary, std::string_view word,
                                                 std::string_view meaning) const {
    Cut();
    if (slots_.empty())
        return std::nullopt;
    Scratch scratch;
    const std::size_t slot =
        FindSlot(KeyHash(dictionary, word, meaning), dictionary, word, meaning, scratch);
    if (slots_[slot] == 0 || rows_[slots_[slot] - 1].gone)
        return std::nullopt;
    return rows_[slots_[slot] - 1].count;
}

std::uint64_t WeakMarkFile::MarksDigest() const {
    Cut();
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const Row& row : rows_) {
        if (row.kind == Kind::Foreign || row.gone)
            continue;
        const std::uint64_t mark =
            (static_cast<std::uint64_t>(row.hash) << 32 ^ static_cast<std::uint32_t>(row.count)) *
            0x9e3779b97f4a7c15ULL;
        digest = (digest ^ mark) * 0x100000001b3ULL;
        digest ^= digest >> 29;
    }
    return digest;
}

// --- The marks of the program ----------------------------------------------

WeakWords::WeakWords(const TIniFileUnit& settings, const StudyHistory& history, Prompt& prompt)
    : settings_(settings), history_(history), prompt_(prompt),
      fileName_(MakeWeakWordsFileName(history.HistoryFileName())) {}

std::string WeakWords::MakeWeakWordsFileName(const std::string& historyFileName) {
    return FileNameBeside(historyFileName, ".weak");
}

std::int32_t WeakWords::RightCount() const {
    return std::max<std::int32_t>(settings_.WeakWordRightCount, 1);
}

void WeakWords::Load() {
    RemoveLeftoverTemporaries(fileName_);
    std::string text;
    const ReadResult result = ReadMarksFile(fileName_, text);
    unreadable_ = result == ReadResult::Unreadable;
    marks_.Parse(result == ReadResult::Read ? std::move(text) : std::string());
    for (const PendingAnswer& a : pending_)
        Apply(marks_, a);
    indexMarksChanged_ = true;
}

void WeakWords::Apply(WeakMarkFile& file, const PendingAnswer& a) const {
    if (a.sets) {
        // Built from answers: a wrong one starts the count again, right ones
        // with no end raise it, one right answer that ends at 1 takes it away.
        const std::int32_t rightCount = RightCount();
        if (a.rightInARow && *a.rightInARow < rightCount) {
            file.Wrong(a.dictionary, a.word, a.meaning);
            for (std::int32_t i = 0; i < *a.rightInARow; ++i)
                file.Right(a.dictionary, a.word, a.meaning,
                           std::numeric_limits<std::int32_t>::max());
        } else if (file.MarkOf(a.dictionary, a.word, a.meaning)) {
            file.Wrong(a.dictionary, a.word, a.meaning);
            file.Right(a.dictionary, a.word, a.meaning, 1);
        }
        return;
    }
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
    pending_.push_back({dictionary, std::string(word), std::string(meaning), right, false, {}});
    // The indexed lines follow the answer when it changes whether the entry
    // is weak; when they are to be matched again anyway, that will do.
    const bool follow = index_.IsOfDictionary(dictionary) && !indexMarksChanged_ &&
                        indexRightCount_ == RightCount();
    const bool wasWeak = follow && IsWeak(marks_.MarkOf(dictionary, word, meaning));
    Apply(marks_, pending_.back());
    KeepValue(dictionary, word, meaning, right);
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

void WeakWords::KeepValue(const std::string& dictionary, std::string_view word,
                          std::string_view meaning, bool countOnFile) {
    std::optional<std::int32_t> count = marks_.MarkOf(dictionary, word, meaning);
    if (count && *count >= RightCount())
        count.reset();
    std::string key = JoinCommaText({dictionary, std::string(word), std::string(meaning)});
    const auto found = unsavedIndex_.find(key);
    if (found != unsavedIndex_.end()) {
        unsaved_[found->second].rightInARow = count;
        return;
    }
    // Right answers to marks that could not be read found nothing to count
    // on: "no mark" then says nothing of the file, and set later it would
    // take away a mark the file holds.
    if (countOnFile && unreadable_ && !count)
        return;
    unsavedIndex_.emplace(std::move(key), unsaved_.size());
    unsaved_.push_back({dictionary, std::string(word), std::string(meaning), count});
}

void WeakWords::SetMark(const MarkValue& value) {
    if (value.dictionary.empty())
        return;
    PendingAnswer a{value.dictionary, value.word, value.meaning, false, true, value.rightInARow};
    Apply(marks_, a);
    pending_.push_back(std::move(a));
    KeepValue(value.dictionary, value.word, value.meaning, false);
    indexMarksChanged_ = true;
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
    // The marks change in step with the history's record. A copy that hung
    // holding either lock may yet write the marks it read: ours stay pending
    // then.
    const std::uint64_t heldMarks = marks_.MarksDigest();
    const SaveOutcome outcome = ResaveUnderLocks(
        history_.HistoryFileName(), fileName_, marks_,
        [&](WeakMarkFile& updated) {
            for (const PendingAnswer& a : pending_)
                Apply(updated, a);
        },
        [](const WeakMarkFile& updated) { return updated.TextIsReadBytes(); });
    // Only another running copy's marks make the file differ from what this
    // one held; the indexed lines follow this one's.
    if (outcome != SaveOutcome::Busy && marks_.MarksDigest() != heldMarks)
        indexMarksChanged_ = true;
    unreadable_ = outcome == SaveOutcome::Unreadable;
    if (outcome == SaveOutcome::Saved) {
        pending_.clear();
        unsaved_.clear();
        unsavedIndex_.clear();
    }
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

bool WeakWords::IsWeak(std::optional<std::int32_t> rightInARow) const {
    return rightInARow && *rightInARow < RightCount();
}

WeakLineIndex::Entries WeakWords::WeakEntriesOf(const std::string& dictionary) const {
    WeakLineIndex::Entries entries;
    const std::int32_t rightCount = RightCount();
    marks_.ForEachMarkOf(
        dictionary, [&](std::string_view word, std::string_view meaning, std::int32_t rightInARow) {
            if (rightInARow < rightCount)
                entries.Add(word, meaning);
        });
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
