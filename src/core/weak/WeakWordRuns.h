// The weak words' side of the study runs, attached to a run by whoever owns
// both (StudySession): every answer that counts marks its entry and the marks
// are saved with the run's record (RunListener), and the menu item
// "苦手な単語の学習" starts a run over the weak entries of the loaded
// dictionary (ChosenList), its record's block field "苦手".
#pragma once

#include "study/RunListener.h"
#include "study/StudyMode.h"

#include <optional>
#include <string>

namespace vokabo {

class Dictionary;
class DictionarySelector;
class Prompt;
class StudyRun;
class WeakWords;

class WeakWordRuns final : public RunListener, public ChosenList {
public:
    // The loaded dictionary and its list entry, as the run has them.
    WeakWordRuns(WeakWords& weak, const DictionarySelector& selector, const Dictionary& dictionary,
                 Prompt& prompt);

    // The menu item: a run in mode over the weak entries, or a box when no
    // mode (or the search mode) is chosen or the dictionary has none.
    // Nothing during a run.
    void Menu_Study_WeakWordsClick(StudyRun& run, std::optional<StudyMode> mode);
    // Whether run is now a run over the weak entries.
    bool IsWeakRun(const StudyRun& run) const;

    // RunListener.
    void AnswerJudged(const JudgedAnswer& answer) override;
    SaveStep RunRecorded(const HistoryRecord& record) override;
    // ChosenList.
    int Build(const TIniFileUnit& settings, RandomSource& random, ProblemList& problems) override;
    std::string BlockText() const override;

private:
    WeakWords& weak_;
    const DictionarySelector& selector_;
    const Dictionary& dictionary_;
    Prompt& prompt_;
};

} // namespace vokabo
