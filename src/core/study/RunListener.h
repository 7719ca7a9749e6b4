// What a study run tells the parts that follow its answers (the weak words,
// the daily review, and whatever comes next) and what it asks of a list
// chosen outside it. The run knows these interfaces only: whoever owns the
// run and the feature (StudySession) attaches one to the other.
#pragma once

#include "history/StudyHistory.h"
#include "io/Files.h"

#include <string>
#include <string_view>

namespace vokabo {

class ProblemList;
class RandomSource;
class TIniFileUnit;

// An answer the run has judged, with the entry it was given to.
struct JudgedAnswer {
    // The dictionary list's entry text of the loaded dictionary.
    const std::string& dictionary;
    std::string_view word;
    std::string_view meaning;
    bool right = false;
    // The problem was answered wrong before: its wrong-answer dialog has
    // shown the answer, so a right one now was copied.
    bool afterWrong = false;
    // Enter during the hearing mode's pause judged the answer once more.
    bool judgedAgain = false;

    // Whether the answer says what the learner knows: neither copied after
    // the wrong-answer dialog nor judged a second time.
    bool Counts() const { return !judgedAgain && !(right && afterWrong); }
};

// One save at a run's end: its outcome and, when it failed, the error box's
// text for it. The run shows every failed save of its end in one box, the
// history's first, then its listeners' in the order they were attached.
struct SaveStep {
    SaveOutcome outcome = SaveOutcome::Saved;
    std::string errorText;
    bool Failed() const { return outcome != SaveOutcome::Saved; }
};

class RunListener {
public:
    virtual ~RunListener() = default;
    // Every answer judged, counted or not (JudgedAnswer::Counts).
    virtual void AnswerJudged(const JudgedAnswer& answer) = 0;
    // A run's record has just been given to the history (whose own save is
    // the end's first step): the listener saves what the run gave it and
    // says how that went. Runs that leave no record (nothing asked) call
    // nothing here.
    virtual SaveStep RunRecorded(const HistoryRecord& record) = 0;
};

// Makes a run's end one unit: before its first save it keeps the record and
// whatever the listeners are yet to save in a file of its own, and after the
// last it takes out what was saved, so that a start after a kill completes
// the end that was cut short.
class RunEndJournal {
public:
    virtual ~RunEndJournal() = default;
    // Before the history's save of the record.
    virtual void RunEnding(const HistoryRecord& record) = 0;
    // After the listeners' saves: the error box's text when what is still
    // pending could not be kept, else empty.
    virtual std::string RunEndSaved() = 0;
};

// The problem list of a run that a feature chooses (the weak entries, the
// entries due). The run builds it where it would build its own list, never
// takes the list built ahead for it and moves no block after it.
class ChosenList {
public:
    virtual ~ChosenList() = default;
    // Builds the list into problems, as BuildProblemList builds its own:
    // the number of problems, or -1 when there is none.
    virtual int Build(const TIniFileUnit& settings, RandomSource& random,
                      ProblemList& problems) = 0;
    // The block field of the run's record ("苦手", "復習"), in CP932; asked
    // for when the record is written.
    virtual std::string BlockText() const = 0;
};

} // namespace vokabo
