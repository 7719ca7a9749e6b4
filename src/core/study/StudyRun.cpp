/*
 * Drives one study run at a time: it builds or takes the problem list, asks each problem in order,
 * judges answers, handles wrong answers and the hearing mode's pause, and ends with a history
 * record and the listeners' saves. Control runs StartRun, InitStudy, NextProblem and ShowProblem,
 * then EnterAnser leads either to WrongAnser or to EndOfPause and back to NextProblem. state_
 * separates idle, asking and the hearing-mode pause. A non-empty StudyStartTime marks a run that
 * still has a record to write. The dictionary's Fields() is scratch space that other splits
 * overwrite, so steps split the problem line again before reading it.
 */
#include "study/StudyRun.h"

#include "Random.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "history/StudyHistory.h"
#include "ports/Clock.h"
#include "ports/Prompt.h"
#include "ports/SoundPlayer.h"
#include "settings/IniFileUnit.h"
#include "study/Blocks.h"
#include "study/Judge.h"
#include "study/ModeLayout.h"
#include "study/ProblemList.h"
#include "study/StudyMode.h"
#include "study/StudyView.h"
#include "text/Cp932.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <new>

namespace vokabo {
namespace {

// The warning text with "(Error No=n)" appended: 1 when InitStudy gets no problems, 2 when
// NextProblem finds the list empty.
std::string NoProblemMessage(int no) {
    return Sjis("辞書データに異常がある為、問題を作成できませんでした。\n"
                "存在しない辞書ファイルが指定されているか、\n"
                "辞書ファイルのフォーマットが不正な可能性があります。\n"
                "辞書ファイルの確認をしてください。\n(Error No=") +
           std::to_string(no) + ")";
}

// Seconds(5) is "5" followed by the seconds suffix, converted by Sjis.
std::string Seconds(std::int32_t n) {
    return std::to_string(n) + Sjis(" 秒");
}

} // namespace

StudyRun::StudyRun(TIniFileUnit& settings, Dictionary& dictionary,
                   const DictionarySelector& selector, ProblemList& problems, RandomSource& random,
                   Prompt& prompt, Clock& clock, SoundPlayer& sound, StudyHistory& history,
                   StudyView& view)
    : settings_(settings), dictionary_(dictionary), selector_(selector), problems_(problems),
      random_(random), prompt_(prompt), clock_(clock), sound_(sound), history_(history),
      view_(view), ahead_(settings, random, problems) {}

// --- Handlers -------------------------------------------------------------

void StudyRun::BitBtn_StartClick(std::optional<StudyMode> mode) {
    // A running run ignores another press, and neither "no mode" nor the search mode starts a run.
    if (InRun() || !mode || *mode == atSearch)
        return;
    StartRun(*mode, nullptr);
}

void StudyRun::StartChosenRun(StudyMode mode, ChosenList& list) {
    if (InRun())
        return;
    StartRun(mode, &list);
}

void StudyRun::StartRun(StudyMode mode, ChosenList* chosen) {
    mode_ = mode;
    chosen_ = chosen;
    if (InitStudy() < 0)
        return;
    // InitStudy cleared StudyStartTime, so EndStudy here leaves no record and no block is moved
    // on.
    if (NextProblem() < 0) {
        // Nothing was asked, so there is no run to record.
        EndStudy();
        return;
    }
    // Set only once the first problem is on screen; from here on, stop, close and completion each
    // write a record.
    RecordStudyStartTime();
}

void StudyRun::BitBtn_EnterClick() {
    if (InRun())
        EnterAnser();
}

void StudyRun::BitBtn_StopClick() {
    if (!InRun())
        return;
    // The record is written before EndStudy, which clears StudyStartTime and would turn the write
    // into nothing.
    WriteHistoryRecord(Sjis("中止"));
    EndStudy();
}

void StudyRun::RadioButton_English4TakuClick() {
    // When auto-enter is set, picking a choice judges it at once.
    if (InRun() && settings_.AutoEnter_4Taku == 1)
        EnterAnser();
}

void StudyRun::Timer_WaitTimer() {
    // A tick queued before the countdown stopped is not one of this countdown.
    if (!InRun() || !timerWaitArmed_)
        return;
    // The countdown settings may change while a countdown runs; turning them off stops it at the
    // next tick.
    if (settings_.TimerWait <= 0 || settings_.IsAnserTime == 0) {
        StopTimerWait();
        return;
    }
    // With TimerWait 10, ticks 1 to 9 show 9 to 1 seconds left, and the 10th judges whatever
    // answer is in place.
    ++TimerWaitCount;
    if (TimerWaitCount >= settings_.TimerWait) {
        EnterAnser();
        return;
    }
    const std::int32_t left = settings_.TimerWait - TimerWaitCount;
    view_.ShowProgress(ProgressDisplay::TimerWait, settings_.TimerWait, left, Seconds(left));
}

void StudyRun::Timer_WaitNextWaveStudyTimer() {
    // Pause-timer ticks outside the pause are ignored.
    if (state_ == RunState::ShowingMeaning)
        EndOfPause();
}

void StudyRun::FormClose() {
    // This writes nothing when no run has begun, because StudyStartTime is then empty.
    WriteHistoryRecord(Sjis("中止"));
    // The window may close while an answer step waits for its sound: that
    // step must not go on to the next problem or leave a second record.
    StudyStartTime.clear();
    state_ = RunState::Idle;
}

// Uses the same guards as the start button; the ahead object rebuilds only when its last list no
// longer matches.
void StudyRun::PrepareProblemList(std::optional<StudyMode> mode) {
    if (InRun() || !mode || *mode == atSearch)
        return;
    ahead_.Build(dictionary_.Lines());
}

// --- Listeners ----------------------------------------------------------------

void StudyRun::AddListener(RunListener& listener) {
    // Kept as a raw pointer: a listener must be removed before it is destroyed, and one added
    // twice is told twice.
    listeners_.push_back(&listener);
}

void StudyRun::RemoveListener(RunListener& listener) {
    // std::erase removes every copy of the pointer.
    std::erase(listeners_, &listener);
}

void StudyRun::ReportAnswer(bool right, bool judgedAgain) {
    // Fields() still holds the current problem, split by IsRightAnser just before.
    const std::vector<std::string>& f = dictionary_.Fields();
    const std::string dictionary = selector_.SelectedText();
    // The answer refers into f and into the local text, so it is valid only during each
    // AnswerJudged call.
    const JudgedAnswer answer{dictionary, f[1], f[2], right, IsWrongCounted, judgedAgain};
    for (RunListener* listener : listeners_)
        listener->AnswerJudged(answer);
}

// --- Start and next problem -----------------------------------------------

int StudyRun::InitStudy() {
    // A chosen list is never the one built ahead, which is forgotten all the
    // same.
    if (chosen_)
        ahead_.Forget();
    // Only a run over its own list takes the ahead list; Take also applies the generator and block
    // range.
    const bool taken = !chosen_ && ahead_.Take(dictionary_.Lines());
    // A taken list is already in problems_, so its size is the count.
    const int built = taken ? static_cast<int>(problems_.size())
                      : chosen_
                          ? chosen_->Build(settings_, random_, problems_)
                          : BuildProblemList(dictionary_.Lines(), settings_, random_, problems_);
    // Both 0 and -1 mean there is nothing to ask.
    if (built < 1) {
        StartProblemCount = 0;
        prompt_.Show(MessageKind::Warning, NoProblemMessage(1));
        return -1;
    }
    // Clamped so a list longer than the int32 range is recorded as 2147483647.
    StartProblemCount = static_cast<std::int32_t>(
        std::min<std::size_t>(problems_.size(), std::numeric_limits<std::int32_t>::max()));
    // The search mode never gets here: its start button searches.
    RunControls c;
    c.start = false;
    c.enter = true;
    c.selectors = false;
    c.stop = true;
    // The search mode is neither a choice mode nor a typed mode, so it gets no answer input.
    c.answer = IsChoiceMode(mode_)  ? AnswerInput::Choices
               : IsTypedMode(mode_) ? AnswerInput::Typed
                                    : AnswerInput::None;
    c.menus = false;
    c.problemDisplay = true;
    view_.ApplyControls(c);
    if (IsTypedMode(mode_))
        view_.Focus(FocusTarget::Answer);
    // Because NextProblem increments before asking, the first problem asked is index 0.
    ProblemNo = -1;
    WrongAnserCount = 0;
    // Cleared so that a failure before the first problem leaves no record.
    StudyStartTime.clear();
    state_ = RunState::Asking;
    return 0;
}

int StudyRun::NextProblem() {
    ResetAnserInput();
    if (problems_.empty()) {
        prompt_.Show(MessageKind::Warning, NoProblemMessage(2));
        return -1;
    }
    // A new problem has not been answered wrong yet, so a right answer to it counts.
    IsWrongCounted = false;
    // Problems for which ShowProblem returns -2 are skipped, and ProblemNo advances past each one.
    for (;;) {
        ++ProblemNo;
        UpdateProgress();
        // With 20 problems, ProblemNo 20 ends the list; the progress updated just before shows 100
        // %. A return of -2 tells EndOfPause to record completion.
        if (static_cast<std::size_t>(ProblemNo) >= problems_.size()) {
            // A run over a chosen list studies no block.
            view_.ShowFinish(!chosen_ && IsLastBlock(settings_, BlockCount()));
            return -2;
        }
        const int shown = ShowProblem();
        if (shown == -1)
            return -1;
        if (shown == 0)
            break;
    }
    // The choices have split other lines since the problem's own.
    view_.EnablePronunciation(SplitProblemLine(dictionary_, problems_, ProblemNo) == 0 &&
                              WordSound(dictionary_.Fields()).has_value());
    // The countdown restarts for every problem.
    StartTimerWait();
    return ProblemNo;
}

int StudyRun::ShowProblem() {
    // A -1 here makes NextProblem fail, and EndOfPause then records an error.
    if (SplitProblemLine(dictionary_, problems_, ProblemNo) != 0)
        return -1;
    // The choices split other lines into the same scratch list.
    const std::vector<std::string> fields = dictionary_.Fields();
    const std::optional<LineSound> wave = WordSound(fields);
    switch (mode_) {
    case atTangoInput:
        view_.ShowQuestion(fields[2]);
        break;
    case atTango4Taku:
        view_.ShowQuestion(fields[2]);
        view_.ShowChoices(Make4Taku(ChoiceKind::Word, dictionary_, problems_, ProblemNo, random_));
        break;
    case atSpell4Taku:
        view_.ShowQuestion(fields[2]);
        view_.ShowChoices(MakeSpell4Taku(dictionary_, problems_, ProblemNo, random_));
        break;
    case atMeanInput:
    case atMeanFreeInput:
        view_.ShowQuestion(fields[1]);
        break;
    case atMean4Taku:
        view_.ShowQuestion(fields[1]);
        view_.ShowChoices(
            Make4Taku(ChoiceKind::Meaning, dictionary_, problems_, ProblemNo, random_));
        break;
    case atWave:
        // With no sound in the hearing mode, NGWaveAction 1 skips the problem; any other value
        // shows fields[2] as a question to type.
        if (!wave) {
            if (settings_.NGWaveAction == 1)
                return -2;
            view_.ShowQuestion(fields[2]);
            return 0;
        }
        // The number shown is 1-based, so ProblemNo 0 shows as 1; the int64 keeps the +1 from
        // overflowing.
        view_.ShowQuestion(std::to_string(static_cast<std::int64_t>(ProblemNo) + 1) +
                           Sjis(" 問目（単語を読上げます）"));
        // The number is on screen before the word is heard.
        view_.RepaintNow();
        // Returns before the start-sound step below, so the word is played only once.
        PlayAsync(sound_, *wave);
        return 0;
    default:
        return 0;
    }
    // Speaking the word as the problem is shown, when the learner asked for it.
    if (wave &&
        WordSoundSetting(settings_.IsWavPlayTangoStart, settings_.IsWavPlayMeanStart, 0) == 1)
        PlayAsync(sound_, *wave);
    return 0;
}

// --- The answer step ------------------------------------------------------

int StudyRun::EnterAnser() {
    // Enter during the pause judges the answer already counted once again.
    const bool judgedAgain = state_ == RunState::ShowingMeaning;
    // Both timers are stopped before judging, so neither can start a second judgment while this
    // step runs.
    StopTimerWait();
    SetPause(std::nullopt);
    // A problem line that no longer splits ends the run with an error record.
    if (SplitProblemLine(dictionary_, problems_, ProblemNo) != 0) {
        WriteHistoryRecord(Sjis("エラー"));
        EndStudy();
        return -1;
    }
    const bool right = IsRightAnser();
    // The answer is reported only when some listener is attached.
    if (!listeners_.empty())
        ReportAnswer(right, judgedAgain);
    if (!right) {
        // PlaySync blocks, and the window can close meanwhile; FormClose then sets Idle, which the
        // next line checks.
        if (settings_.IsSoundFailure == 1)
            sound_.PlaySync(settings_.FromProgramDir(settings_.FailureWaveName));
        if (!InRun())
            return 0; // the window closed during the sound
        // The same problem is asked again with a fresh countdown.
        WrongAnser();
        StartTimerWait();
        return 0;
    }
    const std::vector<std::string> fields = dictionary_.Fields();
    if (mode_ == atWave && settings_.IsShowMean == 1)
        view_.ShowQuestion(fields[2]);
    if (const std::optional<LineSound> wave = WordSound(fields);
        wave && WordSoundSetting(settings_.IsWavPlayTangoRight, settings_.IsWavPlayMeanRight,
                                 settings_.IsWavPlayWaveRight) == 1)
        PlaySync(sound_, *wave);
    // The right-answer sound is skipped if the window closed during the word's sound.
    if (settings_.IsSoundRight == 1 && InRun())
        sound_.PlaySync(settings_.FromProgramDir(settings_.RightWaveName));
    if (!InRun())
        return 0; // the window closed during a sound
    if (mode_ == atWave && settings_.IsShowMean == 1) {
        // The setting is in seconds: 3 gives 3000 ms, a negative value gives 0, and the product is
        // computed in int64 and capped at the int32 maximum.
        const std::int64_t ms =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(settings_.ShowMeanTime) * 1000, 0,
                                     std::numeric_limits<std::int32_t>::max());
        // The pause ends through Timer_WaitNextWaveStudyTimer; an Enter press before that judges
        // the answer again, with judgedAgain set.
        SetPause(static_cast<std::int32_t>(ms));
        return 0;
    }
    EndOfPause();
    return 0;
}

bool StudyRun::IsRightAnser() {
    if (SplitProblemLine(dictionary_, problems_, ProblemNo) != 0)
        return false;
    // Modes that are neither choice nor typed pass no answer.
    std::optional<std::string> answer;
    if (IsChoiceMode(mode_))
        answer = view_.SelectedChoice();
    else if (IsTypedMode(mode_))
        answer = view_.AnswerText();
    return vokabo::IsRightAnser(mode_, dictionary_.Fields(), answer, settings_.IsCompareIC);
}

void StudyRun::WrongAnser() {
    // Only the first wrong answer to a problem counts and adds re-asked copies; later wrong tries
    // only show the dialog.
    if (!IsWrongCounted) {
        ++WrongAnserCount;
        // The re-asked copies change the list's size, so progress is redrawn.
        if (settings_.NoAgeinInterval == 0)
            AddAgeinProblems(problems_, ProblemNo, settings_);
        UpdateProgress();
    }
    ShowWrongDialog();
    ResetAnserInput();
    // Set after the dialog, so the next wrong try of this problem is not counted again.
    IsWrongCounted = true;
}

void StudyRun::ShowWrongDialog() {
    std::optional<WrongAnswerShown> shown;
    // When the line does not split, the dialog is shown without an answer.
    if (SplitProblemLine(dictionary_, problems_, ProblemNo) == 0) {
        const std::vector<std::string>& f = dictionary_.Fields();
        shown.emplace();
        // Word-asking modes show the word, meaning-asking modes show the meaning, and the hearing
        // mode shows both on two lines.
        if (AsksWord(mode_))
            shown->answer = f[1];
        else if (AsksMeaning(mode_))
            shown->answer = f[2];
        else if (mode_ == atWave)
            shown->answer = f[1] + "\r\n" + f[2];
        shown->sound = WordSound(f);
        if (shown->sound &&
            WordSoundSetting(settings_.IsWavPlayTangoWrong, settings_.IsWavPlayMeanWrong,
                             settings_.IsWavPlayWaveWrong) == 1)
            PlayAsync(sound_, *shown->sound);
        lastWrongWave_ = shown->sound;
    }
    view_.ShowWrong(shown);
    // The hearing mode speaks the word again before it is typed anew.
    if (lastWrongWave_ && mode_ == atWave)
        PlayAsync(sound_, *lastWrongWave_);
}

void StudyRun::EndOfPause() {
    SetPause(std::nullopt);
    const int next = NextProblem();
    // -2 means the list is done: the run records completion and, for its own list only, moves on a
    // block. -1 records an error, and any other value means a problem is shown.
    if (next == -2) {
        WriteHistoryRecord(Sjis("完了"));
        EndStudy();
        // Called after EndStudy, so the block moves on only once the run is idle.
        if (!chosen_)
            NextBlock();
    } else if (next == -1) {
        WriteHistoryRecord(Sjis("エラー"));
        EndStudy();
    }
}

// --- End of a run ---------------------------------------------------------

void StudyRun::EndStudy() {
    // Cleared first, so a later stop or close writes no second record.
    StudyStartTime.clear();
    RunControls c; // idle
    // A default RunControls is the idle layout; the block selectors are enabled only in block
    // mode.
    c.blockSelectors = settings_.IsDictionaryBlock == 1;
    view_.EnablePronunciation(false);
    // DisableAnserInput: the answer controls are emptied as they are locked.
    if (IsChoiceMode(mode_))
        view_.ShowChoices(FourChoices{});
    else if (IsTypedMode(mode_))
        view_.ClearTypedAnswer();
    view_.ApplyControls(c);
    view_.ShowQuestion(std::string());
    view_.ShowProgress(ProgressDisplay::Section, 100, 0, Sjis("0 %"));
    StopTimerWait();
    SetPause(std::nullopt);
    view_.Focus(FocusTarget::Start);
    state_ = RunState::Idle;
    // Told last, once the run is idle.
    if (events_)
        events_->RunEnded();
}

void StudyRun::NextBlock() {
    // The number is 1-based and stored 0-based, so block 3 is stored as 2; when no number is
    // given, nothing changes.
    if (auto next = NextBlockNumber(settings_, BlockCount())) {
        settings_.DictionaryBlockNo = *next - 1;
        if (events_)
            events_->BlockMovedOn(*next);
    }
}

void StudyRun::RecordStudyStartTime() {
    const std::tm now = clock_.Now();
    char text[32];
    // Two-digit year, month, day, hour and minute make 14 characters, which fit the buffer.
    std::strftime(text, sizeof text, "%y/%m/%d %H:%M", &now);
    StudyStartTime = text;
}

void StudyRun::WriteHistoryRecord(const std::string& status) {
    // With no start time, no problem was asked or this run has already been recorded.
    if (StudyStartTime.empty())
        return;
    // A block number is recorded only in block mode with two or more blocks; a chosen list's own
    // text comes first.
    const bool blocks = settings_.IsDictionaryBlock == 1 && settings_.DictionaryBlockCount >= 2;
    const HistoryRecord record{
        StudyStartTime,
        status,
        AnserTypeName(mode_),
        std::to_string(StartProblemCount),
        std::to_string(WrongAnserCount),
        chosen_  ? chosen_->BlockText()
        : blocks ? std::to_string(static_cast<std::int64_t>(settings_.DictionaryBlockNo) + 1)
                 : Sjis("全"),
        selector_.SelectedText(),
    };
    // The run's end is a row of saves, the record's first, each saying how
    // it went. One box for all that failed: where the folder cannot be
    // written the listeners' files fail with the record, and a box for each
    // would follow the first after every run.
    std::string message;
    // Each failed step's text is added, separated by a blank line, so all of them appear in one
    // box.
    const auto failed = [&message](const SaveStep& step) {
        if (!step.Failed())
            return;
        if (!message.empty())
            message += "\n\n";
        message += step.errorText;
    };
    // The journal is told before the history's save.
    if (journal_)
        journal_->RunEnding(record);
    SaveStep recordStep;
    recordStep.outcome = history_.SaveStudyHistory(record);
    // The view gets the record only when the save succeeded.
    if (recordStep.Failed())
        recordStep.errorText = history_.SaveErrorText(recordStep.outcome);
    else
        view_.HistoryRecordAdded(record);
    failed(recordStep);
    // Every listener is called in the order it was attached, even if the history's save failed.
    for (RunListener* listener : listeners_)
        failed(listener->RunRecorded(record));
    if (journal_) {
        SaveStep kept;
        kept.errorText = journal_->RunEndSaved();
        // A non-empty text means what was still pending could not be kept; it is marked Refused so
        // that it joins the box.
        if (!kept.errorText.empty())
            kept.outcome = SaveOutcome::Refused;
        failed(kept);
    }
    // The counts that follow the records and the listeners' files are shown
    // again before any box about the saves.
    if (events_)
        events_->RecordWritten();
    if (!message.empty())
        prompt_.Show(MessageKind::Error, message);
}

// --- Countdown and progress -----------------------------------------------

void StudyRun::StartTimerWait() {
    // A countdown runs only with a positive TimerWait and IsAnserTime set.
    if (settings_.TimerWait <= 0 || settings_.IsAnserTime == 0) {
        StopTimerWait();
        return;
    }
    view_.ShowProgress(ProgressDisplay::TimerWait, settings_.TimerWait, settings_.TimerWait,
                       Seconds(settings_.TimerWait));
    TimerWaitCount = 0;
    timerWaitArmed_ = true;
    view_.SetTimerWait(true);
}

void StudyRun::StopTimerWait() {
    timerWaitArmed_ = false;
    view_.SetTimerWait(false);
    view_.ShowProgress(ProgressDisplay::TimerWait, 999, 0, Seconds(0));
    TimerWaitCount = 0;
}

void StudyRun::UpdateProgress() {
    // An empty list draws nothing and avoids a division by zero.
    const auto n = static_cast<std::int64_t>(problems_.size());
    if (n == 0)
        return;
    const auto max = static_cast<std::int32_t>(
        std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
    char label[64];
    // 3 wrong answers in a 40-problem list show "3/40".
    std::snprintf(label, sizeof label, "%d/%d", WrongAnserCount, max);
    view_.ShowProgress(ProgressDisplay::RightAnserRate, max, WrongAnserCount, label + Sjis(" 個"));
    // ProblemNo 10 of 40 gives 25 %; the product is computed in int64 so it cannot overflow.
    const std::int64_t percent = static_cast<std::int64_t>(ProblemNo) * 100 / n;
    view_.ShowProgress(ProgressDisplay::Section, max, ProblemNo, std::to_string(percent) + " %");
}

void StudyRun::ResetAnserInput() {
    if (IsChoiceMode(mode_)) {
        view_.ClearChoiceSelection();
        view_.Focus(FocusTarget::Enter);
    } else if (IsTypedMode(mode_)) {
        view_.ClearTypedAnswer();
        view_.Focus(FocusTarget::Answer);
    }
}

// Used by the pronunciation button; gives nothing when idle or when the line does not split.
std::optional<LineSound> StudyRun::PronunciationSound() {
    if (!InRun())
        return std::nullopt;
    if (SplitProblemLine(dictionary_, problems_, ProblemNo) != 0)
        return std::nullopt;
    return WordSound(dictionary_.Fields());
}

// --- Helpers --------------------------------------------------------------

void StudyRun::SetPause(std::optional<std::int32_t> intervalMs) {
    // A pause sets the pause state; ending one returns to asking only from the pause, so Idle
    // stays Idle.
    if (intervalMs)
        state_ = RunState::ShowingMeaning;
    else if (state_ == RunState::ShowingMeaning)
        state_ = RunState::Asking;
    view_.SetWaitNextWaveStudy(intervalMs);
}

std::optional<LineSound> StudyRun::WordSound(const std::vector<std::string>& fields) const {
    // A problem line's fields: its index, then the dictionary line's.
    if (fields.size() < 3)
        return std::nullopt;
    // A fourth field, when present, is passed as the sound's name.
    std::optional<std::string_view> waveName;
    if (fields.size() >= 4)
        waveName = fields[3];
    return LineSoundOf(fields[1], waveName, settings_, sound_);
}

std::int32_t StudyRun::WordSoundSetting(std::int32_t tango, std::int32_t mean,
                                        std::int32_t wave) const {
    // Chooses the word, meaning or hearing setting by mode; any other mode gets 0, which no check
    // here treats as on.
    return AsksWord(mode_) ? tango : AsksMeaning(mode_) ? mean : mode_ == atWave ? wave : 0;
}

std::int32_t StudyRun::BlockCount() const {
    return DictionaryBlockCountOf(dictionary_, settings_);
}

} // namespace vokabo
