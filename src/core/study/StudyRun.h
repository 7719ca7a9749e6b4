// A study run: the problems of the problem list asked one after another, each
// judged, wrong ones re-asked later, under an optional countdown, until the
// list is used up, the learner stops, the window closes or a step fails.
// The run owns its state and drives a passive window through StudyView; the
// window's timers and buttons only call the handlers below. What follows its
// answers (the weak words, the daily review) listens (RunListener.h): the run
// knows none of them.
#pragma once

#include "Random.h"
#include "study/Choices.h"
#include "study/LineSound.h"
#include "study/ProblemListAhead.h"
#include "study/RunListener.h"
#include "study/StudyMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vokabo {

class Clock;
class Dictionary;
class DictionarySelector;
class ProblemList;
class Prompt;
class SoundPlayer;
class StudyHistory;
class StudyView;
class TIniFileUnit;

// What a run hands back to whoever routes between it and the other parts
// (StudySession): the moments after which something else moves on.
class RunEvents {
public:
    virtual ~RunEvents() = default;
    // A finished run moved the block on to number (counted from 1).
    virtual void BlockMovedOn(std::int32_t number) = 0;
    // A record has been written and the listeners' saves that go with it
    // are done: what counts the records and the listeners' files may count
    // again.
    virtual void RecordWritten() = 0;
    // The run has ended and the window is idle again.
    virtual void RunEnded() = 0;
};

class StudyRun {
public:
    StudyRun(TIniFileUnit& settings, Dictionary& dictionary, const DictionarySelector& selector,
             ProblemList& problems, RandomSource& random, Prompt& prompt, Clock& clock,
             SoundPlayer& sound, StudyHistory& history, StudyView& view);

    // Who hears of a run's moments (nothing when none is set).
    void SetEvents(RunEvents* events) { events_ = events; }

    // Handlers. mode is the selected study mode (nothing when none); it
    // cannot change during a run. Start in the search mode
    // does nothing here: the window searches instead.
    void BitBtn_StartClick(std::optional<StudyMode> mode);
    void BitBtn_EnterClick();
    void BitBtn_StopClick();
    // A choice was picked (click or digit key).
    void RadioButton_English4TakuClick();
    void Timer_WaitTimer();
    void Timer_WaitNextWaveStudyTimer();
    // The main window closes: an unfinished run is recorded as stopped.
    void FormClose();

    // The parts that follow the answers (RunListener.h): each hears every
    // answer judged and saves with each record, in the order attached. A
    // listener stays attached until removed and must outlive the run's use.
    void AddListener(RunListener& listener);
    void RemoveListener(RunListener& listener);
    // The journal of the run's end (none: the saves go unjournaled).
    void SetJournal(RunEndJournal* journal) { journal_ = journal; }

    // Starts a run in mode over a list a feature chose (the weak entries,
    // the entries due) instead of the dictionary or its block; nothing during
    // a run. The list is built where the run builds its own and must last
    // until the run ends; the record's block field is its BlockText.
    void StartChosenRun(StudyMode mode, ChosenList& list);
    // The chosen list of the run now, or nothing (no run, or a run over the
    // dictionary).
    const ChosenList* Chosen() const { return InRun() ? chosen_ : nullptr; }

    // Between InitStudy and EndStudy (or the window's close): the handlers
    // act. Wider than IsStudying, which counts from the first problem shown.
    bool InRun() const { return state_ != RunState::Idle; }

    // Builds, while the window is idle, the problem list that the start
    // button would build now over the loaded dictionary (or its block), and
    // the generator's state after it, without drawing from the generator.
    // The next run takes that list if nothing it depends on has changed (the
    // line count, the block and order settings, the generator's state), and
    // builds its own otherwise. Nothing in the search mode or during a run.
    void PrepareProblemList(std::optional<StudyMode> mode);

    // The steps, with the program's return codes.
    int InitStudy();
    int NextProblem();
    int ShowProblem();
    int EnterAnser();
    bool IsRightAnser();
    void WrongAnser();
    void EndStudy();
    void RecordStudyStartTime();
    void WriteHistoryRecord(const std::string& status);
    void StartTimerWait();
    void StopTimerWait();
    void UpdateProgress();
    void ResetAnserInput();
    // The word's sound of the problem now shown (BitBtn_Pronunciation), or
    // nothing when its line has none or cannot be split.
    std::optional<LineSound> PronunciationSound();
    // Moves the block number on after a finished run.
    void NextBlock();

    // A run has begun to count: its first problem has been shown, so stopping
    // it or closing the window leaves a record. (A run in set-up is already
    // open to the handlers but not yet counted.)
    bool IsStudying() const { return !StudyStartTime.empty(); }
    // Whether each timer is armed, as the window mirrors it.
    bool TimerWaitArmed() const { return timerWaitArmed_; }
    bool WaitNextWaveStudyArmed() const { return state_ == RunState::ShowingMeaning; }
    // The mode of the run now or of the last one.
    StudyMode Mode() const { return mode_; }

    // Run state, readable by the window and tests.
    std::int32_t ProblemNo = 0;
    bool IsWrongCounted = false;
    std::int32_t TimerWaitCount = 0;
    std::int32_t WrongAnserCount = 0;
    std::string StudyStartTime;
    std::int32_t StartProblemCount = 0;

private:
    void EndOfPause();
    void ShowWrongDialog();
    void SetPause(std::optional<std::int32_t> intervalMs);
    // The word's sound of the problem whose fields are given, when it has one.
    std::optional<LineSound> WordSound(const std::vector<std::string>& fields) const;
    // The setting of the current mode among the three word-sound settings of
    // one moment (modes 0-2, 3-5 and the hearing mode).
    std::int32_t WordSoundSetting(std::int32_t tango, std::int32_t mean, std::int32_t wave) const;
    std::int32_t BlockCount() const;

    TIniFileUnit& settings_;
    Dictionary& dictionary_;
    const DictionarySelector& selector_;
    ProblemList& problems_;
    RandomSource& random_;
    Prompt& prompt_;
    Clock& clock_;
    SoundPlayer& sound_;
    StudyHistory& history_;
    StudyView& view_;
    RunEvents* events_ = nullptr;

    enum class RunState {
        // No run: the window's handlers do nothing.
        Idle,
        // From InitStudy on: a problem is shown, or being set up, and waits
        // for its answer.
        Asking,
        // The hearing mode after a right answer: the meaning stays shown until
        // the pause timer ends it (or Enter judges the answer again).
        ShowingMeaning,
    };
    StudyMode mode_ = atTangoInput;
    RunState state_ = RunState::Idle;
    // The answer countdown, armed only while asking and only when the
    // countdown is on (IsAnserTime, TimerWait): not a state of the run.
    bool timerWaitArmed_ = false;
    // The sound of the wrong-answer dialog's last showing.
    std::optional<LineSound> lastWrongWave_;

    // Starts a run in mode over the dictionary (or its block) or, given one,
    // over a chosen list; a run that asks nothing is not recorded.
    void StartRun(StudyMode mode, ChosenList* chosen);
    // Tells the listeners of an answer judged.
    void ReportAnswer(bool right, bool judgedAgain);

    ProblemListAhead ahead_;

    std::vector<RunListener*> listeners_;
    RunEndJournal* journal_ = nullptr;
    // The list of the run now, or of the last run; none for the dictionary.
    ChosenList* chosen_ = nullptr;
};

} // namespace vokabo
