// The learner's weak words (苦手な単語): every wrong answer marks the entry
// weak for its dictionary, and a number of right answers in a row
// (WeakWordRightCount, 3 unless set) takes the mark away again. An entry is
// known by its dictionary entry's text, its word and its meaning, so that
// editing or reordering other lines of the dictionary keeps the marks.
//
// The marks live in a file of their own beside the history file (the history
// file's name with the extension ".weak"), CP932 comma text with CR LF, one
// weak entry a line: dictionary, word, meaning, right answers in a row so far.
// Lines that are no mark, and a second line of a marked entry (the first
// counts), are kept as they stand. A save locks the history file and then
// this one (LockedFile), reads it again, applies this session's answers to
// what it holds now, so that another running copy's marks are kept, and
// replaces it through a temporary file. A file that is there but
// cannot be read is never replaced.
#pragma once

#include "dictionary/LineList.h"
#include "entries/EntryLineFile.h"
#include "io/Files.h"
#include "weak/WeakLineIndex.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vokabo {

class ProblemList;
class Prompt;
class RandomSource;
class StudyHistory;
class TIniFileUnit;

// One weak entry as the file holds it.
struct WeakMark {
    std::string dictionary; // the dictionary list's entry text
    std::string word;
    std::string meaning;
    std::int32_t rightInARow = 0;
    bool operator==(const WeakMark&) const = default;
};

// A mark's line after the entry's names: the right answers in a row so far.
struct WeakMarkLine {
    using Value = std::int32_t;
    static constexpr std::size_t kFields = 1;
    // Every mark is written from its fields (its count as plain digits).
    static constexpr bool kWriteEntriesAnew = true;
    static bool Read(std::span<const std::string_view, 1> fields, std::int32_t& count) {
        return ParseCountField(fields[0], count);
    }
    static void Write(std::int32_t count, std::string& out);
};

// The marks file's content: marks and the lines that are none, in file order
// (EntryLineFile: the file's bytes and a small row per line, cut when first
// asked about).
class WeakMarkFile : public EntryLineFile<WeakMarkLine> {
public:
    // A wrong answer: the entry becomes weak, or its count starts again.
    void Wrong(std::string_view dictionary, std::string_view word, std::string_view meaning);
    // A right answer: counts toward knowing a weak entry; the mark goes when
    // the count reaches rightCount. Nothing for an entry that is not weak.
    void Right(std::string_view dictionary, std::string_view word, std::string_view meaning,
               std::int32_t rightCount);

    // The marks in file order (those taken away left out).
    std::vector<WeakMark> Marks() const;
    // Calls f(word, meaning, rightInARow) for each mark of the dictionary, in
    // file order, without copying the marks; the views last for the call.
    void ForEachMarkOf(
        std::string_view dictionary,
        const std::function<void(std::string_view, std::string_view, std::int32_t)>& f) const;
    // The marked (word, meaning) keys of one dictionary, each its comma-text
    // line of the two fields.
    std::unordered_map<std::string, std::int32_t> MarksOf(const std::string& dictionary) const;
    // The right answers in a row of the entry's mark, or none when it is not
    // marked.
    std::optional<std::int32_t> MarkOf(std::string_view dictionary, std::string_view word,
                                       std::string_view meaning) const;
    // A digest of the marks in file order (lines that are no mark and marks
    // taken away aside): two files with the same marks have the same digest.
    std::uint64_t MarksDigest() const;
};

class WeakWords {
public:
    // The marks file sits beside the history file and is named after it.
    WeakWords(const TIniFileUnit& settings, const StudyHistory& history, Prompt& prompt);

    // The history file's name with ".weak" in place of its extension.
    static std::string MakeWeakWordsFileName(const std::string& historyFileName);
    const std::string& FileName() const { return fileName_; }

    // Reads the marks file. A missing file is no mark; a file that cannot be
    // read shows this session's marks only and is not written later.
    void Load();

    // An answer of a run to the entry (word, meaning) of the dictionary.
    void Answer(const std::string& dictionary, std::string_view word, std::string_view meaning,
                bool right);

    // Writes this session's unsaved answers into the file: read again, the
    // answers applied to what it holds now, replaced whole when that changed
    // anything. Returns false after showing the error box, keeping the
    // answers for the next save.
    bool Save();
    // The same without the error box, for a run's end, which shows one box
    // for the record and the marks together (SaveErrorText).
    SaveOutcome SaveMarks();
    // The error box's text for a failed save: why, and the file.
    std::string SaveErrorText(SaveOutcome outcome) const;

    // The dictionary indices (lines after comment removal) whose entries are
    // weak in the dictionary named by its list entry, in dictionary order.
    // Kept for the list last asked about and updated by the answers, so that
    // asking again costs nothing that grows with the dictionary.
    std::vector<std::int32_t> WeakIndices(const std::string& dictionary, const LineList& lines);
    // Their number.
    std::size_t WeakCount(const std::string& dictionary, const LineList& lines);
    // Indexes the lines, their entries hashed even when none is weak yet, so
    // that an answer that makes one weak finds its lines at once. For an
    // idle moment; without the memory it leaves that to the answer.
    void PrepareLines(const std::string& dictionary, const LineList& lines);

    // The right answers in a row that take a mark away (at least 1).
    std::int32_t RightCount() const;

    const WeakMarkFile& Marks() const { return marks_; }
    bool HasUnsavedAnswers() const { return !pending_.empty(); }

    // What the unsaved answers made of their entries, as the marks stood
    // when each was answered: each entry once, in the order first answered,
    // with its right answers in a row, or no count where the answers took
    // the mark away or never made one. A run's end keeps these aside (the
    // journal) rather than the answers: set again, a value is the same
    // however often it is set, where an answer given twice counts twice.
    // Kept apart from the marks held, which a failed save may read anew.
    struct MarkValue {
        std::string dictionary;
        std::string word;
        std::string meaning;
        std::optional<std::int32_t> rightInARow;
    };
    const std::vector<MarkValue>& UnsavedMarks() const { return unsaved_; }
    // Sets an entry's mark as a value kept aside says, to be saved with the
    // next save as an answer is.
    void SetMark(const MarkValue& value);

private:
    struct PendingAnswer {
        std::string dictionary;
        std::string word;
        std::string meaning;
        bool right = false;
        // A mark set to a value (SetMark) rather than answered.
        bool sets = false;
        std::optional<std::int32_t> rightInARow;
    };
    void Apply(WeakMarkFile& file, const PendingAnswer& a) const;
    // Notes the entry's mark as it now stands among the unsaved values;
    // countOnFile: a right answer, whose value counts on the mark read.
    void KeepValue(const std::string& dictionary, std::string_view word, std::string_view meaning,
                   bool countOnFile);
    // The weak lines of these lines, indexed when they are not yet.
    const std::vector<std::int32_t>& IndexedLines(const std::string& dictionary,
                                                  const LineList& lines);
    WeakLineIndex::Entries WeakEntriesOf(const std::string& dictionary) const;
    bool IsWeak(std::optional<std::int32_t> rightInARow) const;

    const TIniFileUnit& settings_;
    const StudyHistory& history_;
    Prompt& prompt_;
    std::string fileName_;
    // The file as last read or written, with the unsaved answers applied.
    WeakMarkFile marks_;
    std::vector<PendingAnswer> pending_;
    std::vector<MarkValue> unsaved_;
    std::unordered_map<std::string, std::size_t> unsavedIndex_;
    // The file was there but could not be read: it is never replaced.
    bool unreadable_ = false;
    // The weak lines of the dictionary last asked about. They follow each
    // answer; marks read from the file, or a changed count setting, match
    // the lines again at the next question.
    WeakLineIndex index_;
    std::int32_t indexRightCount_ = 0;
    bool indexMarksChanged_ = false;
};

// The problem list of a weak-word run: the given dictionary indices, in
// dictionary order or shuffled when IsRandomProblem is 1. Returns the number
// of problems, or -1 when there is none.
int BuildWeakProblemList(const std::vector<std::int32_t>& indices, const TIniFileUnit& settings,
                         RandomSource& random, ProblemList& problems);

} // namespace vokabo
