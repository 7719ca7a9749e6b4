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
// understand, and a second line of an entry (the first counts), are kept byte
// for byte; a file that is there but cannot be read is never replaced.
#pragma once

#include "dictionary/LineList.h"
#include "entries/EntryLineFile.h"
#include "io/Files.h"
#include "review/Fsrs.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
std::optional<MemoryState> ParseMemoryState(std::span<const std::string_view, 6> fields);
std::string FormatDay(std::int32_t day);
std::optional<std::int32_t> ParseDay(std::string_view text);

// A state's line after the entry's names: the six fields.
struct ReviewStateLine {
    using Value = MemoryState;
    static constexpr std::size_t kFields = 6;
    // A line whose state did not change is written as it was read.
    static constexpr bool kWriteEntriesAnew = false;
    static bool Read(std::span<const std::string_view, 6> fields, MemoryState& state);
    static void Write(const MemoryState& state, std::string& out);
};

// The file's lines: its bytes as read, and a small row per line.
using ReviewStateFile = EntryLineFile<ReviewStateLine>;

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

    // The state as the file can hold it and read back: counts and days kept
    // within the format's bounds.
    static MemoryState Readable(MemoryState state);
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

} // namespace vokabo
