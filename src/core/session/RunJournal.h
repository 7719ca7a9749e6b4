// The journal of a run's end (RunEndJournal): a small file beside the history
// (its name with the extension ".journal") that holds what a run's end has yet
// to write, so that neither a kill between its saves nor a close while a save
// fails loses the learner's record, marks or review states.
//
// Before the end's first save it holds the record, the marks its answers made
// and its reviews; once the history, the marks and the states are written it
// goes. Anything still pending (a busy or full disk) stays in it, and the next
// start hands it to the history, the weak words and the review, saves them
// under their locks and takes out what was saved. Handing it over twice does
// no harm: a record the history already holds is not added again, a mark is
// kept as its value rather than its answers, and a review counts once a day.
//
// The file is the program's own: CP932, CR LF, a version line first, then one
// comma-text item a line ("H" and a record's seven fields; "W", an entry's
// three names and its right answers in a row, empty for no mark; "R", an
// entry's three names, the day, the rating and the retention aimed for).
// Several running copies share it: each change is made under its lock, on
// what it holds then, taking out only what this copy put in. A journal that
// cannot be read is moved aside, never removed, and said once.
#pragma once

#include "history/StudyHistory.h"
#include "study/RunListener.h"

#include <string>
#include <vector>

namespace vokabo {

class Prompt;
class ReviewStates;
class WeakWords;

class RunJournal final : public RunEndJournal {
public:
    RunJournal(StudyHistory& history, Prompt& prompt);

    static std::string MakeJournalFileName(const std::string& historyFileName);
    const std::string& FileName() const { return fileName_; }

    // The features whose saves the journal keeps (none: not kept).
    void Attach(WeakWords* weak, ReviewStates* review);

    // The start: completes what a journal left over holds, with a box when
    // it cannot be read or its saves fail.
    void Recover();
    // The window closes: what is still pending is saved once more, and kept
    // in the journal when that fails too, which the box says.
    void Close();
    // Whether the history, the marks or the states hold unsaved changes.
    bool HasPending() const;

    // RunEndJournal.
    void RunEnding(const HistoryRecord& record) override;
    std::string RunEndSaved() override;

private:
    // The items of what is pending now, and of the record about to be saved.
    std::vector<std::string> PendingItems(const HistoryRecord* record) const;
    // Changes the file under its lock: drop taken out of what it holds, add
    // put in; the file goes when nothing is left. False when it could not be
    // written.
    bool Change(const std::vector<std::string>& drop, const std::vector<std::string>& add);
    // Hands an item to its feature; false for one that is no item.
    bool Apply(const std::vector<std::string>& fields, bool apply);
    // Moves an unreadable journal aside; its new name, or empty.
    std::string SetAside();
    std::string KeepFailedText() const;
    // Saves what the history, the marks and the states hold unsaved: the
    // error boxes' texts of those that failed, in one.
    std::string SavePending();

    StudyHistory& history_;
    Prompt& prompt_;
    WeakWords* weak_ = nullptr;
    ReviewStates* review_ = nullptr;
    std::string fileName_;
    // The items this copy has in the file.
    std::vector<std::string> written_;
    bool saidUnreadable_ = false;
};

} // namespace vokabo
