/*
 * Keeps a mark for each entry of a dictionary that was answered wrong: the dictionary, word,
 * meaning and a count of right answers in a row, stored one per line in a file beside the history
 * file. WeakMarkFile parses that text into rows, keeps lines that are not marks byte for byte,
 * finds marks through an open-addressing table keyed on their three fields, and writes the text
 * back. WeakWords holds each answer as pending and applies it at once to the held marks and to the
 * index of weak dictionary lines. On a save it reads the file again under lock, applies the
 * pending answers to that text and replaces the file. A wrong answer sets the count to zero, and
 * right answers raise it until RightCount takes the mark away.
 */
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
#include <cstring>
#include <functional>
#include <new>

namespace vokabo {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The key of the maps MarksOf returns: word and meaning joined as comma text, so a comma inside
// either cannot make two entries collide.
std::string EntryKey(std::string_view word, std::string_view meaning) {
    return JoinCommaText({std::string(word), std::string(meaning)});
}

// A count field: 1 to 9 decimal digits.
bool ParseCount(const std::string& text, std::int32_t& count) {
    // At most 9 digits, so the largest count, 999999999, always fits an int32 and from_chars
    // cannot overflow.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    return ec == std::errc() && end == text.data() + text.size();
}

enum class ReadResult { Missing, Read, Unreadable };

// The text is cleared first, so a missing or unreadable file leaves the caller with nothing stale.
ReadResult ReadMarksFile(const std::string& pathCp932, std::string& text) {
    text.clear();
    if (!MayBeThere(pathCp932))
        return ReadResult::Missing;
    return AppendWholeFile(pathCp932, text) ? ReadResult::Read : ReadResult::Unreadable;
}

} // namespace

// --- The file's content ----------------------------------------------------

namespace {

// Mixes the three field hashes in order, so swapping word and meaning gives a different key.
// FindSlot always compares the fields as well, so a collision only costs extra probing.
std::size_t KeyHash(std::string_view dictionary, std::string_view word, std::string_view meaning) {
    const std::hash<std::string_view> hash;
    std::size_t h = hash(dictionary);
    h = h * 0x9e3779b97f4a7c15ULL ^ hash(word);
    return h * 0x9e3779b97f4a7c15ULL ^ hash(meaning);
}

// A line the comma-text rules cut at its commas alone: no quote, no blank
// (control bytes and the space), no empty field. Written back by those
// rules it is the same bytes.
bool IsPlain(std::string_view line) {
    // Bytes above 127 pass, so multibyte text stays plain. Byte 0 is allowed too, since only 1 to
    // 32 counts as blank.
    if (line.empty() || line.front() == ',' || line.back() == ',')
        return false;
    char before = ',';
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || (u >= 1 && u <= 32) || (c == ',' && before == ','))
            return false;
        before = c;
    }
    return true;
}

// Cuts a plain line at its commas: false unless it has exactly n fields.
template <std::size_t n> bool CutPlain(std::string_view line, std::string_view (&fields)[n]) {
    // The check at the top of the loop comes before storing, so a line with more than n fields
    // returns false rather than writing past the array.
    std::size_t i = 0;
    for (;;) {
        const std::size_t comma = line.find(',');
        if (i == n)
            return false;
        fields[i++] = line.substr(0, comma);
        if (comma == std::string_view::npos)
            return i == n;
        line.remove_prefix(comma + 1);
    }
}

} // namespace

// Rows added this session point into added_, and every other row points into the text as read, so
// rows stay offsets and Parse copies no line.
std::string_view WeakMarkFile::Bytes(const Row& row) const {
    const std::string& from = row.kind == Kind::Added ? added_ : text_;
    return std::string_view(from).substr(row.start, row.length);
}

// Plain bytes are cut into views of the buffer itself. Any other row is split into scratch, so its
// views last only until scratch is reused. A row with fewer than three fields gets empty ones from
// the resize.
void WeakMarkFile::FieldsOf(const Row& row, std::string_view (&fields)[3],
                            std::vector<std::string>& scratch) const {
    const std::string_view bytes = Bytes(row);
    if (row.kind == Kind::Plain || (row.kind == Kind::Added && IsPlain(bytes))) {
        CutPlain(bytes, fields);
        return;
    }
    SplitCommaText(bytes, scratch);
    scratch.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        fields[i] = scratch[i];
}

// Linear probing over a power-of-two table. A slot holds a row number plus one, and 0 marks it
// empty. The search ends only at an empty slot or a match, so the table must never fill up; Parse
// and Wrong keep it at most half full.
std::size_t WeakMarkFile::FindSlot(std::size_t hash, std::string_view dictionary,
                                   std::string_view word, std::string_view meaning,
                                   std::vector<std::string>& scratch) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (slots_[slot] == 0)
            return slot;
        std::string_view fields[3];
        FieldsOf(rows_[slots_[slot] - 1], fields, scratch);
        if (fields[0] == dictionary && fields[1] == word && fields[2] == meaning)
            return slot;
    }
}

// The fields are copied before probing because FieldsOf may leave them as views into scratch,
// which FindSlot overwrites while it compares. Taken-away rows are hashed again too, so a later
// Wrong for the same entry finds and reuses their slot.
void WeakMarkFile::Rehash(std::size_t slots) {
    std::size_t size = 16;
    while (size < slots)
        size *= 2;
    slots_.assign(size, 0);
    std::vector<std::string> scratch;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].kind == Kind::Foreign)
            continue;
        std::string_view fields[3];
        FieldsOf(rows_[i], fields, scratch);
        const std::string owned[3] = {std::string(fields[0]), std::string(fields[1]),
                                      std::string(fields[2])};
        const std::size_t slot =
            FindSlot(KeyHash(owned[0], owned[1], owned[2]), owned[0], owned[1], owned[2], scratch);
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

// Counting the newlines first sizes rows_ and the table once. For example, 100 newlines give up to
// 101 rows and a 256-slot table, the first power of two that is at least 202.
void WeakMarkFile::Parse(std::string&& text) {
    text_ = std::move(text);
    added_.clear();
    rows_.clear();
    marks_ = 0;
    const std::string_view all(text_);
    std::size_t lines = 0;
    for (const char* p = all.data();
         (p = static_cast<const char*>(std::memchr(
              p, '\n', static_cast<std::size_t>(all.data() + all.size() - p)))) != nullptr;
         ++p)
        ++lines;
    rows_.reserve(lines + 1);
    slots_.clear();
    std::size_t size = 16;
    while (size < 2 * (lines + 1))
        size *= 2;
    slots_.assign(size, 0);

    std::vector<std::string> scratch;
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
        // Exactly the four fields of a mark; anything else (a comment line
        // beginning with '#' too) is kept as it is.
        std::string_view fields[4];
        bool mark = false;
        // Lengths are stored as 32 bits, so a longer line stays as it is. A '#' line is never
        // parsed as a mark.
        if (!line.starts_with('#') && line.size() < UINT32_MAX) {
            if (IsPlain(line)) {
                mark = CutPlain(line, fields);
                row.kind = Kind::Plain;
            } else {
                SplitCommaText(line, scratch);
                mark = scratch.size() == 4;
                if (mark)
                    for (std::size_t i = 0; i < 4; ++i)
                        fields[i] = scratch[i];
                row.kind = Kind::Quoted;
            }
            // A mark needs a dictionary name; the word and meaning may be empty.
            mark = mark && !fields[0].empty() && ParseCount(std::string(fields[3]), row.count);
        }
        if (!mark) {
            row.kind = Kind::Foreign;
            row.count = 0;
            rows_.push_back(row);
            continue;
        }
        // A plain row is cut back to its three key fields so that Text can append the new count.
        // For "d,w,m,3" the count field starts at offset 6, so the length becomes 5, covering
        // "d,w,m".
        if (row.kind == Kind::Plain)
            row.length = static_cast<std::uint32_t>(fields[3].data() - 1 - line.data());
        // The fields may be views into scratch, which the probe reuses.
        std::vector<std::string> probe;
        // Slot 0 is checked after probing: a hit means an earlier line holds this entry. This line
        // is then left out of rows_ entirely, so its count is ignored and Text does not write it
        // back.
        const std::size_t slot =
            FindSlot(KeyHash(fields[0], fields[1], fields[2]), fields[0], fields[1], fields[2],
                     row.kind == Kind::Plain ? scratch : probe);
        // A second line for the same entry (an edit by hand) is merged into
        // the first.
        if (slots_[slot] != 0)
            continue;
        slots_[slot] = static_cast<std::uint32_t>(rows_.size() + 1);
        ++marks_;
        rows_.push_back(row);
    }
}

// Taken-away rows are left out, which is how a mark that reached the right count leaves the file.
// Every line, including the last, ends in CR LF.
std::string WeakMarkFile::Text() const {
    std::string text;
    // The count may grow by a digit and every line end by a CR.
    text.reserve(text_.size() + added_.size() + 4 * rows_.size());
    std::vector<std::string> scratch;
    for (const Row& row : rows_) {
        if (row.gone)
            continue;
        switch (row.kind) {
        case Kind::Foreign:
            text += Bytes(row);
            break;
        case Kind::Plain:
        case Kind::Added:
            text += Bytes(row);
            text += ',';
            text += std::to_string(row.count);
            break;
        // Quoted rows are joined again from their fields, since their stored bytes also hold the
        // old count.
        case Kind::Quoted: {
            std::string_view fields[3];
            FieldsOf(row, fields, scratch);
            text += JoinCommaText({std::string(fields[0]), std::string(fields[1]),
                                   std::string(fields[2]), std::to_string(row.count)});
            break;
        }
        }
        text += kLineEnd;
    }
    return text;
}

// A taken-away row counts as absent here, even though its slot stays filled.
WeakMarkFile::Row* WeakMarkFile::Find(std::string_view dictionary, std::string_view word,
                                      std::string_view meaning) {
    if (slots_.empty())
        return nullptr;
    std::vector<std::string> scratch;
    const std::size_t slot =
        FindSlot(KeyHash(dictionary, word, meaning), dictionary, word, meaning, scratch);
    if (slots_[slot] == 0 || rows_[slots_[slot] - 1].gone)
        return nullptr;
    return &rows_[slots_[slot] - 1];
}

// The table grows to four times the marks before it can pass half full, which keeps FindSlot's
// empty slot. Only the three key fields go into added_; Text appends the count.
void WeakMarkFile::Wrong(const std::string& dictionary, std::string_view word,
                         std::string_view meaning) {
    if (Row* row = Find(dictionary, word, meaning)) {
        row->count = 0;
        return;
    }
    if (2 * (marks_ + 1) > slots_.size())
        Rehash(4 * (marks_ + 1));
    std::vector<std::string> scratch;
    const std::size_t slot =
        FindSlot(KeyHash(dictionary, word, meaning), dictionary, word, meaning, scratch);
    const std::string fields = JoinCommaText({dictionary, std::string(word), std::string(meaning)});
    Row row;
    row.kind = Kind::Added;
    row.start = added_.size();
    row.length = static_cast<std::uint32_t>(fields.size());
    added_ += fields;
    // A mark taken away earlier keeps its slot; the new one takes it over.
    slots_[slot] = static_cast<std::uint32_t>(rows_.size() + 1);
    ++marks_;
    rows_.push_back(row);
}

// With a right count of 3, a mark goes 0, 1, 2 and is taken away on the third right answer in a
// row. An entry without a mark is left unmarked.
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
    std::vector<WeakMark> marks;
    std::vector<std::string> scratch;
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

std::unordered_map<std::string, std::int32_t>
WeakMarkFile::MarksOf(const std::string& dictionary) const {
    std::unordered_map<std::string, std::int32_t> marks;
    std::vector<std::string> scratch;
    for (const Row& row : rows_) {
        if (row.kind == Kind::Foreign || row.gone)
            continue;
        std::string_view fields[3];
        FieldsOf(row, fields, scratch);
        if (fields[0] == dictionary)
            marks.emplace(EntryKey(fields[1], fields[2]), row.count);
    }
    return marks;
}

std::optional<std::int32_t> WeakMarkFile::MarkOf(std::string_view dictionary,
                                                 std::string_view word,
                                                 std::string_view meaning) const {
    if (slots_.empty())
        return std::nullopt;
    std::vector<std::string> scratch;
    const std::size_t slot =
        FindSlot(KeyHash(dictionary, word, meaning), dictionary, word, meaning, scratch);
    if (slots_[slot] == 0 || rows_[slots_[slot] - 1].gone)
        return std::nullopt;
    return rows_[slots_[slot] - 1].count;
}

// Depends on the order of the live marks and on each one's key and count. SaveMarks compares two
// digests to tell whether the file now holds other marks than the ones kept.
std::uint64_t WeakMarkFile::MarksDigest() const {
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    std::vector<std::string> scratch;
    for (const Row& row : rows_) {
        if (row.kind == Kind::Foreign || row.gone)
            continue;
        std::string_view fields[3];
        FieldsOf(row, fields, scratch);
        const std::uint64_t mark = KeyHash(fields[0], fields[1], fields[2]) ^
                                   (static_cast<std::uint64_t>(row.count) * 0x9e3779b97f4a7c15ULL);
        digest = (digest ^ mark) * 0x100000001b3ULL;
        digest ^= digest >> 29;
    }
    return digest;
}

// --- The marks of the program ----------------------------------------------

WeakWords::WeakWords(const TIniFileUnit& settings, const StudyHistory& history, Prompt& prompt)
    : settings_(settings), history_(history), prompt_(prompt),
      fileName_(MakeWeakWordsFileName(history.HistoryFileName())) {}

// "h/hist.csv" gives "h/hist.weak". "h/.hist" and "h.d/hist" have no extension in the name, so
// ".weak" is appended.
std::string WeakWords::MakeWeakWordsFileName(const std::string& historyFileName) {
    const std::size_t slash = historyFileName.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = historyFileName.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return historyFileName + ".weak";
    return historyFileName.substr(0, dot) + ".weak";
}

// A setting of zero or below still needs one right answer to take a mark away, so IsWeak and Right
// agree.
std::int32_t WeakWords::RightCount() const {
    return std::max<std::int32_t>(settings_.WeakWordRightCount, 1);
}

// Pending answers not yet saved are applied again over the file as read, so reloading loses none
// of them. The index is then matched again from the new marks.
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
    if (a.right)
        file.Right(a.dictionary, a.word, a.meaning, RightCount());
    else
        file.Wrong(a.dictionary, a.word, a.meaning);
}

// The index is changed for this one entry only when it already reflects the marks. Otherwise
// IndexedLines matches it again from all the marks.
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

// Failures show one message box and leave the answers pending for the next save.
bool WeakWords::Save() {
    const SaveOutcome outcome = SaveMarks();
    if (outcome == SaveOutcome::Saved)
        return true;
    prompt_.Show(MessageKind::Error, SaveErrorText(outcome));
    return false;
}

// With nothing pending, the file is neither locked nor read.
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
            // The marks held are the file as last seen: let them go before
            // the file as it is now is held twice, read and written.
            const std::uint64_t heldMarks = marks_.MarksDigest();
            marks_ = WeakMarkFile();
            WeakMarkFile updated;
            updated.Parse(std::move(text));
            for (const PendingAnswer& a : pending_)
                Apply(updated, a);
            const std::string newText = updated.Text();
            // An unchanged text is not written again. If Replace fails, the outcome stays Refused
            // and the answers stay pending. The next save reads the file afresh and applies them
            // once more, so nothing is counted twice.
            if (newText == updated.ReadBytes() || file.Replace(newText))
                outcome = SaveOutcome::Saved;
            // Only another running copy's marks make the file differ from what
            // this one holds; the indexed lines follow this one's.
            if (updated.MarksDigest() != heldMarks)
                indexMarksChanged_ = true;
            // Saved or not, the file as it is now with this session's answers.
            marks_ = std::move(updated);
        }
    }
    unreadable_ = outcome == SaveOutcome::Unreadable;
    if (outcome == SaveOutcome::Saved)
        pending_.clear();
    return outcome;
}

// One text per outcome; any outcome other than Unreadable and Busy gets the first. Each ends with
// the file's name.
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

// An entry without a mark is not weak, and neither is one whose count has reached the right count.
bool WeakWords::IsWeak(std::optional<std::int32_t> rightInARow) const {
    return rightInARow && *rightInARow < RightCount();
}

WeakLineIndex::Entries WeakWords::WeakEntriesOf(const std::string& dictionary) const {
    WeakLineIndex::Entries entries;
    const std::int32_t rightCount = RightCount();
    for (const WeakMark& mark : marks_.Marks())
        if (mark.dictionary == dictionary && mark.rightInARow < rightCount)
            entries.Add(mark.word, mark.meaning);
    return entries;
}

// The index is built from scratch for another dictionary or other lines, matched again when the
// marks or the right count have changed, and reused otherwise. The returned reference points into
// index_ and changes with it.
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

// A copy, so it outlives later changes to the index.
std::vector<std::int32_t> WeakWords::WeakIndices(const std::string& dictionary,
                                                 const LineList& lines) {
    return IndexedLines(dictionary, lines);
}

// A failed HashLines clears the index, so the next IndexedLines builds it again.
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

// Returns -1 when there are no weak lines, otherwise the number of problems. The list is cleared
// first in both cases.
int BuildWeakProblemList(const std::vector<std::int32_t>& indices, const TIniFileUnit& settings,
                         RandomSource& random, ProblemList& problems) {
    problems.clear();
    if (indices.empty())
        return -1;
    std::vector<std::int32_t>& list = problems.Indices();
    list = indices;
    if (settings.IsRandomProblem != 0) {
        // Shuffles from the last position down, swapping each with one drawn by Below(i+1). The
        // bound is capped at INT32_MAX because Below takes an int32.
        for (std::size_t i = list.size() - 1; i > 0; --i) {
            const auto j = static_cast<std::size_t>(
                random.Below(static_cast<std::int32_t>(std::min<std::size_t>(i + 1, INT32_MAX))));
            std::swap(list[i], list[j]);
        }
    }
    return static_cast<int>(list.size());
}

} // namespace vokabo
