// The ports a benchmarked run needs and that do nothing: no sound, and a
// window that shows nothing and answers with what the benchmark put in
// `right` (nothing: an empty field, no choice picked). The clock that stands
// still is the tests' (support/TestClock.h).
#pragma once

#include "ports/SoundPlayer.h"
#include "study/StudyView.h"

#include <benchmark/benchmark.h>
#include <optional>
#include <string>

namespace vokabo::bench {

class Silence : public SoundPlayer {
public:
    bool PlaySync(const std::string&) override { return false; }
    void PlayAsync(const std::string&) override {}
};

class QuietView : public StudyView {
public:
    void ApplyControls(const RunControls&) override {}
    void EnablePronunciation(bool) override {}
    void Focus(FocusTarget) override {}
    void ShowQuestion(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void RepaintNow() override {}
    void ShowChoices(const FourChoices& c) override { benchmark::DoNotOptimize(c[0].data()); }
    std::string AnswerText() const override { return right.value_or(std::string()); }
    std::optional<std::string> SelectedChoice() const override { return right; }
    void ClearTypedAnswer() override {}
    void ClearChoiceSelection() override {}
    void ShowProgress(ProgressDisplay, std::int32_t, std::int32_t, const std::string&) override {}
    void SetTimerWait(bool) override {}
    void SetWaitNextWaveStudy(std::optional<std::int32_t>) override {}
    void ShowWrong(const std::optional<WrongAnswerShown>&) override {}
    void ShowFinish(bool) override {}
    void HistoryRecordAdded(const HistoryRecord&) override {}
    std::optional<std::string> right;
};

} // namespace vokabo::bench
