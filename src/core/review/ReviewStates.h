// The daily review (今日の復習): every entry answered in a run gets a memory
// state, and the schedule (Fsrs.h) says on which day it comes back. An entry
// is known as the weak words know it: the dictionary list's entry text, the
// word and the meaning, byte for byte.
//
// The first answer to an entry on a calendar day is its review (wrong: again,
// right: good); later answers that day leave the state as it is.
//
// The states live in a file beside the history file (its name with the
// extension ".review"), CP932 comma text with CR LF, one entry a line: the
// three names, then stability, difficulty, last review date, due date,
// reviews, lapses. Saved as the weak words' marks are: under the history's
// lock and then its own, read again, this session's answers applied to what
// it holds now, replaced through a temporary file; lines it does not
// understand are kept byte for byte; a file that is there but cannot be read
// is never replaced.
#pragma once

#include "dictionary/LineList.h"
#include "io/Files.h"
#include "review/Fsrs.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

class Clock;
class ProblemList;
class Prompt;
class RandomSource;
class StudyHistory;
class TIniFileUnit;

// The state's six fields as the file writes them, and back. A date is
// "yyyy/mm/dd"; a state that is no state (a difficulty outside 1 to 10, a
// date that is no date, a due date before the last review) reads as none.
std::string FormatMemoryState(const MemoryState& state);
std::optional<MemoryState> ParseMemoryState(const std::string_view (&fields)[6]);
std::string FormatDay(std::int32_t day);
std::optional<std::int32_t> ParseDay(std::string_view text);

// The file's lines: its bytes as read, and a small record per line.
class ReviewStateFile {
public:
    void Parse(std::string&& text);
    // The state of an entry, or none.
    const MemoryState* Find(std::string_view dictionary, std::string_view word,
                            std::string_view meaning) const;
    // Sets an entry's state, adding its line at the end when it has none.
    void Set(std::string_view dictionary, std::string_view word, std::string_view meaning,
             const MemoryState& state);
    // Whether a state was set since the parse.
    bool Changed() const { return changed_; }
    // The file's text: lines not changed as read, every line ended by CR LF.
    bool WriteText(const ContentWrite& write) const;
    std::string Text() const;
    // Calls f(word, meaning, state) for each entry of the dictionary.
    template <typename F> void ForEachOf(std::string_view dictionary, F f) const;
    // Calls f(dictionary, state) for each entry.
    template <typename F> void ForEach(F f) const;
    std::size_t size() const { return entries_; }

private:
    enum class Kind : std::uint8_t { Foreign, Plain, Quoted, Added };
    struct Row {
        std::uint64_t start = 0;  // in text_, or in added_ for an added row
        std::uint32_t length = 0; // the line, or the added row's names
        std::uint32_t names = 0;  // a plain row: the length of its three names
        std::uint32_t hash = 0;
        Kind kind = Kind::Foreign;
        bool changed = false;
        MemoryState state;
    };
    std::string_view Line(const Row& row) const;
    // The three names of an entry's row, views into its bytes or scratch.
    bool NamesOf(const Row& row, std::string_view (&names)[3],
                 std::vector<std::string>& scratch) const;
    std::size_t FindSlot(std::uint32_t hash, std::string_view dictionary, std::string_view word,
                         std::string_view meaning) const;
    void Index(std::size_t row);
    void Rehash(std::size_t slots);

    std::string text_;
    std::string added_;
    std::vector<Row> rows_;
    // Open addressing over the entries' rows: row number + 1, 0 for free.
    std::vector<std::uint32_t> slots_;
    std::size_t entries_ = 0;
    bool changed_ = false;
    mutable std::vector<std::string> scratch_;
};

class ReviewStates {
public:
    ReviewStates(const TIniFileUnit& settings, const StudyHistory& history, Prompt& prompt,
                 Clock& clock);

    // The history file's name with ".review" in place of its extension.
    static std::string MakeReviewFileName(const std::string& historyFileName);
    const std::string& FileName() const { return fileName_; }

    // Reads the file. A missing file is no state; one that cannot be read
    // holds this session's states only and is not written later.
    void Load();

    // Today as the clock port tells it, a local calendar day.
    std::int32_t Today() const;

    // An answer of a run to an entry: a review when it is the entry's first
    // answer today. Returns whether it was.
    bool Answer(const std::string& dictionary, std::string_view word, std::string_view meaning,
                bool right);

    // Writes this session's reviews into the file (read again, applied to
    // what it holds now). The error box's text is SaveErrorText's.
    SaveOutcome SaveStates();
    std::string SaveErrorText(SaveOutcome outcome) const;
    bool HasUnsavedAnswers() const { return !pending_.empty(); }

    // A review not yet saved: the day and rating it was given, and the
    // retention aimed for then. Applied twice it reviews once, as only the
    // day's first answer reviews.
    struct PendingAnswer {
        std::string dictionary;
        std::string word;
        std::string meaning;
        std::int32_t day;
        ReviewRating rating;
        double retention;
    };
    const std::vector<PendingAnswer>& UnsavedAnswers() const { return pending_; }
    // A review kept aside by a run's end (the journal): applied and saved
    // with the next save, unless the states already hold that day's.
    void AddUnsavedAnswer(const PendingAnswer& answer);

    // The dictionary's lines (after comment removal) whose entries are due
    // today or earlier, most overdue first, ties in dictionary order.
    struct DueLine {
        std::int32_t dueDay;
        std::int32_t line;
    };
    // Kept for the lines, day and states last asked about, so that the
    // count and the review run's start after an idle moment cost nothing.
    const std::vector<DueLine>& DueLines(const std::string& dictionary,
                                         const LineList& lines) const;
    std::size_t DueCount(const std::string& dictionary, const LineList& lines) const;

    // The entries of the dictionary (or of all, given none) falling due on
    // each of `days` days from today; those overdue count on today.
    std::vector<std::int64_t> Forecast(const std::optional<std::string>& dictionary,
                                       std::int32_t days) const;
    // Of the reviews of entries already reviewed before (every review but
    // an entry's first), the share answered right; none without one.
    std::optional<double> ObservedRetention(const std::optional<std::string>& dictionary) const;
    // The retention the schedule aims for, 0.70 to 0.99.
    double AimedRetention() const;

    const ReviewStateFile& States() const { return states_; }

private:
    // Whether the answer is a review of the state the file holds.
    static bool Apply(ReviewStateFile& file, const PendingAnswer& a);

    const TIniFileUnit& settings_;
    const StudyHistory& history_;
    Prompt& prompt_;
    Clock& clock_;
    std::string fileName_;
    ReviewStateFile states_;
    std::vector<PendingAnswer> pending_;
    // Counts every change of the states held, for the due lines kept.
    std::uint64_t version_ = 0;
    struct DueCache {
        std::string dictionary;
        std::weak_ptr<const std::string> text;
        std::weak_ptr<const std::vector<LineList::Span>> spans;
        std::size_t size = 0;
        std::int32_t today = 0;
        std::uint64_t version = 0;
        bool valid = false;
        std::vector<DueLine> lines;
    };
    mutable DueCache due_;
    std::vector<DueLine> FindDueLines(const std::string& dictionary, const LineList& lines,
                                      std::int32_t today) const;
};

// The problem list of a review run: the due lines in their order, entries
// due on the same day shuffled when IsRandomProblem is 1. Returns the number
// of problems, or -1 when there is none.
int BuildReviewProblemList(const std::vector<ReviewStates::DueLine>& due,
                           const TIniFileUnit& settings, RandomSource& random,
                           ProblemList& problems);

template <typename F> void ReviewStateFile::ForEachOf(std::string_view dictionary, F f) const {
    std::string_view names[3];
    for (const Row& row : rows_) {
        if (row.kind == Kind::Foreign || !NamesOf(row, names, scratch_) || names[0] != dictionary)
            continue;
        f(names[1], names[2], row.state);
    }
}

template <typename F> void ReviewStateFile::ForEach(F f) const {
    std::string_view names[3];
    for (const Row& row : rows_) {
        if (row.kind == Kind::Foreign || !NamesOf(row, names, scratch_))
            continue;
        f(names[0], row.state);
    }
}

} // namespace vokabo
