// The daily review's side of the study runs, attached to a run by whoever
// owns both (StudySession): the first answer to an entry each day reviews it
// and the states are saved with the run's record (RunListener), and the menu
// item "今日の復習" starts a run over the loaded dictionary's entries due
// today, most overdue first (ChosenList), its record's block field "復習".
#pragma once

#include "study/RunListener.h"
#include "study/StudyMode.h"

#include <optional>
#include <string>

namespace vokabo {

class Dictionary;
class DictionarySelector;
class Prompt;
class ReviewStates;
class StudyRun;

class ReviewRuns final : public RunListener, public ChosenList {
public:
    // The loaded dictionary and its list entry, as the run has them.
    ReviewRuns(ReviewStates& review, const DictionarySelector& selector,
               const Dictionary& dictionary, Prompt& prompt);

    // The menu item: a run in mode over the entries due, or a box when no
    // mode (or the search mode) is chosen or none is due. Nothing during a
    // run.
    void Menu_Study_ReviewClick(StudyRun& run, std::optional<StudyMode> mode);
    // Whether run is now a run over the entries due.
    bool IsReviewRun(const StudyRun& run) const;

    // RunListener.
    void AnswerJudged(const JudgedAnswer& answer) override;
    SaveStep RunRecorded(const HistoryRecord& record) override;
    // ChosenList.
    int Build(const TIniFileUnit& settings, RandomSource& random, ProblemList& problems) override;
    std::string BlockText() const override;

private:
    ReviewStates& review_;
    const DictionarySelector& selector_;
    const Dictionary& dictionary_;
    Prompt& prompt_;
};

} // namespace vokabo
