// What a study run needs from the window: the controls it enables, the
// question and the answer, the progress bars, the two timers and the two
// dialogs. The main window implements it; tests implement it with a
// recorder, so that a whole run is driven without a window.
#pragma once

#include "history/StudyHistory.h"
#include "study/Choices.h"
#include "study/LineSound.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vokabo {

// Which answer controls a run enables.
enum class AnswerInput { None, Typed, Choices };

// The enabled state of the controls that a run locks or unlocks.
struct RunControls {
    bool start = true;           // BitBtn_Start
    bool enter = false;          // BitBtn_Enter
    bool stop = false;           // BitBtn_Stop
    bool selectors = true;       // Toolbar_ComboBox_Dictionary and ComboBox_AnserType
    bool blockSelectors = false; // Edit_BlockNo and UpDown_BlockNo
    bool menus = true;           // the seven menu items locked during a run (ApplyControls)
    bool problemDisplay = false; // the visible one of EditBox_Problem and Memo_Problem
    // Edit_Anser (enabled, editable, window colour; else disabled, read-only,
    // silver) or Panel_English4Taku.
    AnswerInput answer = AnswerInput::None;
    bool operator==(const RunControls&) const = default;
};

enum class ProgressDisplay { TimerWait, Section, RightAnserRate };

enum class FocusTarget { Answer, Enter, Start };

// The right answer as the wrong-answer dialog shows it.
struct WrongAnswerShown {
    std::string answer;             // Memo_Anser, lines separated by CR LF
    std::optional<LineSound> sound; // the word's sound; nothing disables the button
};

class StudyView {
public:
    virtual ~StudyView() = default;

    virtual void ApplyControls(const RunControls& controls) = 0;
    virtual void EnablePronunciation(bool enabled) = 0;
    virtual void Focus(FocusTarget target) = 0;

    // The question text: EditBox_Problem, copied as the one line of
    // Memo_Problem with the caret at its start.
    virtual void ShowQuestion(const std::string& text) = 0;
    // Paints the window at once (before a sound starts).
    virtual void RepaintNow() = 0;
    virtual void ShowChoices(const FourChoices& captions) = 0;

    // The typed answer (Edit_Anser) and the caption of the selected choice
    // (nothing while the hidden RadioButton_First holds the selection).
    virtual std::string AnswerText() const = 0;
    virtual std::optional<std::string> SelectedChoice() const = 0;
    virtual void ClearTypedAnswer() = 0;
    virtual void ClearChoiceSelection() = 0;

    virtual void ShowProgress(ProgressDisplay display, std::int32_t maximum, std::int32_t position,
                              const std::string& label) = 0;

    // Timer_Wait: a tick every second while enabled.
    virtual void SetTimerWait(bool enabled) = 0;
    // Timer_WaitNextWaveStudy: one tick after intervalMs; nothing disarms it.
    virtual void SetWaitNextWaveStudy(std::optional<std::int32_t> intervalMs) = 0;

    // Modal dialogs; each returns when the learner has closed it. Nothing
    // for the wrong-answer dialog keeps what its last showing held.
    virtual void ShowWrong(const std::optional<WrongAnswerShown>& shown) = 0;
    virtual void ShowFinish(bool lastBlock) = 0;

    // A record has been saved in the history file.
    virtual void HistoryRecordAdded(const HistoryRecord& record) = 0;
};

} // namespace vokabo
