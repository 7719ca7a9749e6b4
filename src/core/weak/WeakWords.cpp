/*
 * Holds the marks read from the file together with this session's pending answers: each answer is
 * applied to the held marks at once and also kept, so a save can apply it again to the file as
 * read anew under the locks. A second list keeps each answered entry's resulting value for a run's
 * journal. The weak lines of the dictionary last asked about sit in a WeakLineIndex that follows
 * each answer and is matched again when marks are read anew or the right-answer count setting
 * changes.
 */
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

#include <algorithm>
#include <charconv>
#include <climits>
#include <functional>
#include <limits>
#include <new>
#include <unordered_set>

namespace vokabo {
namespace {

std::string JoinedEntry(std::string_view word, std::string_view meaning) {
    return JoinCommaText({std::string(word), std::string(meaning)});
}

} // namespace

// --- The file's content ----------------------------------------------------

void WeakMarkLine::Write(std::int32_t count, std::string& out) {
    // Sixteen chars hold any int32, which needs at most eleven with the sign.
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, count);
    out.append(digits, end);
}

void WeakMarkFile::Wrong(std::string_view dictionary, std::string_view word,
                         std::string_view meaning) {
    // Count 0 both creates a mark and restarts one.
    Set(dictionary, word, meaning, 0);
}

void WeakMarkFile::Right(std::string_view dictionary, std::string_view word,
                         std::string_view meaning, std::int32_t rightCount) {
    std::int32_t* count = Edit(dictionary, word, meaning);
    // An entry with no mark is not weak, so a right answer changes nothing.
    if (!count)
        return;
    // Example with rightCount 3: count 2 becomes 3 and the mark is removed; count 1 becomes 2 and
    // stays. Apply's INT32_MAX limit only raises the count.
    if (*count < rightCount)
        ++*count;
    if (*count >= rightCount)
        Remove(dictionary, word, meaning);
}

std::vector<WeakMark> WeakMarkFile::Marks() const {
    std::vector<WeakMark> marks;
    ForEach([&](std::string_view dictionary, std::string_view word, std::string_view meaning,
                std::int32_t count) {
        marks.push_back({std::string(dictionary), std::string(word), std::string(meaning), count});
    });
    return marks;
}

void WeakMarkFile::ForEachMarkOf(
    std::string_view dictionary,
    const std::function<void(std::string_view, std::string_view, std::int32_t)>& f) const {
    ForEachOf(dictionary, [&](std::string_view word, std::string_view meaning, std::int32_t count) {
        f(word, meaning, count);
    });
}

std::unordered_map<std::string, std::int32_t>
WeakMarkFile::MarksOf(const std::string& dictionary) const {
    std::unordered_map<std::string, std::int32_t> marks;
    ForEachOf(dictionary, [&](std::string_view word, std::string_view meaning, std::int32_t count) {
        // Should a key come twice, emplace keeps the first count.
        marks.emplace(JoinedEntry(word, meaning), count);
    });
    return marks;
}

std::optional<std::int32_t> WeakMarkFile::MarkOf(std::string_view dictionary, std::string_view word,
                                                 std::string_view meaning) const {
    if (const std::int32_t* count = Find(dictionary, word, meaning))
        return *count;
    return std::nullopt;
}

std::uint64_t WeakMarkFile::MarksDigest() const {
    return Digest([](std::int32_t count) { return static_cast<std::uint32_t>(count); });
}

// --- The marks of the program ----------------------------------------------

WeakWords::WeakWords(const TIniFileUnit& settings, const StudyHistory& history, Prompt& prompt)
    : settings_(settings), history_(history), prompt_(prompt),
      fileName_(MakeWeakWordsFileName(history.HistoryFileName())) {}

std::string WeakWords::MakeWeakWordsFileName(const std::string& historyFileName) {
    return FileNameBeside(historyFileName, ".weak");
}

std::int32_t WeakWords::RightCount() const {
    // A setting of 0 or below still needs one right answer.
    return std::max<std::int32_t>(settings_.WeakWordRightCount, 1);
}

void WeakWords::Load() {
    RemoveLeftoverTemporaries(fileName_);
    std::string text;
    const EntryFileRead result = ReadEntryFile(fileName_, text);
    unreadable_ = result == EntryFileRead::Unreadable;
    // A missing or unreadable file parses as no mark; only an unreadable one sets unreadable_.
    marks_.Parse(result == EntryFileRead::Read ? std::move(text) : std::string());
    // The read replaces the held marks, so the unsaved answers are applied again to keep them
    // included.
    for (const PendingAnswer& a : pending_)
        Apply(marks_, a);
    // Marks read anew make the next question match the indexed lines again.
    indexMarksChanged_ = true;
}

void WeakWords::Apply(WeakMarkFile& file, const PendingAnswer& a) const {
    if (a.sets) {
        // Built from answers: a wrong one starts the count again, right ones
        // with no end raise it, one right answer that ends at 1 takes it away.
        const std::int32_t rightCount = RightCount();
        // Example with rightCount 3 and a value of 2: Wrong sets 0, then two Right calls with no
        // limit raise it to 2.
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
    // Pushed first so Apply and a later save both work on the same stored answer.
    pending_.push_back({dictionary, std::string(word), std::string(meaning), right, false, {}});
    // The indexed lines follow the answer when it changes whether the entry
    // is weak; when they are to be matched again anyway, that will do.
    const bool follow = index_.IsOfDictionary(dictionary) && !indexMarksChanged_ &&
                        indexRightCount_ == RightCount();
    // Read before Apply, so a change of weakness can be seen.
    const bool wasWeak = follow && IsWeak(marks_.MarkOf(dictionary, word, meaning));
    Apply(marks_, pending_.back());
    KeepValue(dictionary, word, meaning, right);
    if (follow) {
        const bool isWeak = IsWeak(marks_.MarkOf(dictionary, word, meaning));
        try {
            // Only a change between weak and not weak moves lines in or out of the index.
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
    // A count that reaches RightCount means the mark is gone, so the value is no count.
    if (count && *count >= RightCount())
        count.reset();
    std::string key = JoinCommaText({dictionary, std::string(word), std::string(meaning)});
    // An entry answered before keeps its place and takes the newest value.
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
    // sets = true makes Apply treat rightInARow as a value rather than an answer.
    PendingAnswer a{value.dictionary, value.word, value.meaning, false, true, value.rightInARow};
    Apply(marks_, a);
    pending_.push_back(std::move(a));
    KeepValue(value.dictionary, value.word, value.meaning, false);
    // The index does not follow a set value, so it is matched again at the next question.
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
    // With nothing pending the file is neither locked nor read.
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
    // Any outcome other than Unreadable resets unreadable_.
    unreadable_ = outcome == SaveOutcome::Unreadable;
    // Any other outcome keeps the pending answers and values for the next save.
    if (outcome == SaveOutcome::Saved) {
        pending_.clear();
        unsaved_.clear();
        unsavedIndex_.clear();
    }
    return outcome;
}

std::string WeakWords::SaveErrorText(SaveOutcome outcome) const {
    return ResaveErrorText(outcome, "苦手な単語", fileName_);
}

bool WeakWords::IsWeak(std::optional<std::int32_t> rightInARow) const {
    // No mark, or a count at or above RightCount, is not weak.
    return rightInARow && *rightInARow < RightCount();
}

WeakLineIndex::Entries WeakWords::WeakEntriesOf(const std::string& dictionary) const {
    WeakLineIndex::Entries entries;
    const std::int32_t rightCount = RightCount();
    marks_.ForEachMarkOf(
        dictionary, [&](std::string_view word, std::string_view meaning, std::int32_t rightInARow) {
            // A mark whose count meets the setting is not weak: lowering the setting from 5 to 3
            // leaves a count 4 mark in the file but off the weak list.
            if (rightInARow < rightCount)
                entries.Add(word, meaning);
        });
    return entries;
}

const std::vector<std::int32_t>& WeakWords::IndexedLines(const std::string& dictionary,
                                                         const LineList& lines) {
    // Another list, even of the same dictionary, is indexed from scratch.
    if (!index_.IsOf(dictionary, lines)) {
        index_.Build(dictionary, lines, WeakEntriesOf(dictionary));
    } else if (indexMarksChanged_ || indexRightCount_ != RightCount()) {
        index_.Rematch(WeakEntriesOf(dictionary));
    }
    // Either way the index now matches the held marks and the count setting.
    indexMarksChanged_ = false;
    indexRightCount_ = RightCount();
    return index_.Lines();
}

std::vector<std::int32_t> WeakWords::WeakIndices(const std::string& dictionary,
                                                 const LineList& lines) {
    return IndexedLines(dictionary, lines);
}

void WeakWords::PrepareLines(const std::string& dictionary, const LineList& lines) {
    // With no dictionary no mark can apply.
    if (dictionary.empty())
        return;
    IndexedLines(dictionary, lines);
    try {
        // IndexedLines hashes only when some entry is weak; this call hashes regardless.
        index_.HashLines();
    } catch (const std::bad_alloc&) {
        // Cleared so the next IndexedLines builds the index anew.
        index_.Clear();
    }
}

std::size_t WeakWords::WeakCount(const std::string& dictionary, const LineList& lines) {
    return IndexedLines(dictionary, lines).size();
}

int BuildWeakProblemList(const std::vector<std::int32_t>& indices, const TIniFileUnit& settings,
                         RandomSource& random, ProblemList& problems) {
    // Cleared first, so no weak entry leaves an empty list with -1.
    problems.clear();
    if (indices.empty())
        return -1;
    std::vector<std::int32_t>& list = problems.Indices();
    list = indices;
    if (settings.IsRandomProblem != 0) {
        // Fisher–Yates from the end: with three problems, i = 2 swaps with j from Below(3), then i
        // = 1 with j from Below(2).
        for (std::size_t i = list.size() - 1; i > 0; --i) {
            const auto j = static_cast<std::size_t>(
                random.Below(static_cast<std::int32_t>(std::min<std::size_t>(i + 1, INT32_MAX))));
            std::swap(list[i], list[j]);
        }
    }
    return static_cast<int>(list.size());
}

} // namespace vokabo
