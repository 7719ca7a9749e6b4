// Stands in for the main window and the sound player in a study run, and
// hears the run's moments: records, in order, what the run shows, plays and
// asks and where it moves the block, as readable UTF-8 lines, and holds the
// answer a test types or picks. The dialogs return at once (a test may act
// inside them through onWrong).
#pragma once

#include "ports/SoundPlayer.h"
#include "study/StudyRun.h"
#include "study/StudyView.h"
#include "text/Cp932.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vokabo::testing {

class FakeStudyView : public StudyView, public SoundPlayer, public RunEvents {
public:
    void ApplyControls(const RunControls& c) override {
        controls = c;
        Log(c.start ? "controls idle" : "controls run");
    }
    void EnablePronunciation(bool enabled) override { pronunciation = enabled; }
    void Focus(FocusTarget target) override { focus = target; }
    void ShowQuestion(const std::string& text) override {
        question = Cp932ToUtf8(text);
        if (!question.empty())
            Log("question " + question);
    }
    void RepaintNow() override { Log("repaint"); }
    void ShowChoices(const FourChoices& captions) override {
        std::string line;
        for (std::size_t k = 0; k < 4; ++k) {
            choices[k] = Cp932ToUtf8(captions[k]);
            line += (k ? "|" : "") + choices[k];
        }
        Log("choices " + line);
    }
    std::string AnswerText() const override { return Utf8ToCp932(answer); }
    std::optional<std::string> SelectedChoice() const override {
        if (selected < 1 || selected > 4)
            return std::nullopt;
        return Utf8ToCp932(choices[static_cast<std::size_t>(selected - 1)]);
    }
    void ClearTypedAnswer() override { answer.clear(); }
    void ClearChoiceSelection() override { selected = 0; }
    void ShowProgress(ProgressDisplay display, std::int32_t maximum, std::int32_t position,
                      const std::string& label) override {
        const std::size_t i = static_cast<std::size_t>(display);
        labels[i] = Cp932ToUtf8(label);
        maxima[i] = maximum;
        positions[i] = position;
        if (display == ProgressDisplay::Section)
            sectionLabels.push_back(labels[i]);
        if (display == ProgressDisplay::TimerWait)
            timerLabels.push_back(labels[i]);
    }
    void SetTimerWait(bool enabled) override { timerWait = enabled; }
    void SetWaitNextWaveStudy(std::optional<std::int32_t> intervalMs) override {
        pause = intervalMs;
        if (intervalMs)
            Log("pause " + std::to_string(*intervalMs));
    }
    bool PlaySync(const std::string& path) override {
        playedPaths.push_back(path);
        Log("play sync " + Base(path));
        if (onPlaySync)
            onPlaySync();
        return true;
    }
    void PlayAsync(const std::string& path) override {
        playedPaths.push_back(path);
        Log("play async " + Base(path));
    }
    // A voice only when the test gives one; an empty word has nothing to say.
    bool CanSpeak(const std::string& word) override {
        ++voiceAsked;
        return voice && !word.empty();
    }
    bool PlayWordSync(const std::string& word) override {
        spokenWords.push_back(word);
        Log("speak sync " + Cp932ToUtf8(word));
        if (onPlaySync)
            onPlaySync();
        return true;
    }
    void PlayWordAsync(const std::string& word) override {
        spokenWords.push_back(word);
        Log("speak async " + Cp932ToUtf8(word));
    }
    void ShowWrong(const std::optional<WrongAnswerShown>& shown) override {
        // Neither timer runs while the dialog is open.
        Log(std::string("wrong ") + (shown ? Cp932ToUtf8(shown->answer) : "(as before)") +
            (shown && shown->sound ? " [" + Shown(*shown->sound) + "]" : "") +
            (timerWait || pause ? " TIMER ON" : ""));
        if (onWrong)
            onWrong();
    }
    void ShowFinish(bool lastBlock) override {
        Log(std::string("finish") + (lastBlock ? " last block" : "") + " at " +
            labels[static_cast<std::size_t>(ProgressDisplay::Section)] +
            (timerWait || pause ? " TIMER ON" : ""));
    }
    void BlockMovedOn(std::int32_t number) override { Log("block " + std::to_string(number)); }
    void RecordWritten() override { ++recordsWritten; }
    void RunEnded() override { ++runsEnded; }
    void HistoryRecordAdded(const HistoryRecord& record) override {
        Log("history " + Cp932ToUtf8(record[1]));
    }

    // The events of kind prefix ("play", "wrong", ...), in order.
    std::vector<std::string> Events(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }
    const std::string& Label(ProgressDisplay d) const {
        return labels[static_cast<std::size_t>(d)];
    }

    std::vector<std::string> log;
    // Every sound asked for, with its whole path.
    std::vector<std::string> playedPaths;
    // Every word asked of the voice (CP932).
    std::vector<std::string> spokenWords;
    // The player can make the voice.
    bool voice = false;
    // How often the run asked whether the voice can be made.
    int voiceAsked = 0;
    RunControls controls;
    bool pronunciation = false;
    std::optional<FocusTarget> focus;
    std::string question;
    std::array<std::string, 4> choices;
    std::string answer; // UTF-8, as typed
    int selected = 0;   // 1..4, 0: none
    std::array<std::string, 3> labels;
    std::array<std::int32_t, 3> maxima{};
    std::array<std::int32_t, 3> positions{};
    std::vector<std::string> sectionLabels;
    std::vector<std::string> timerLabels;
    int recordsWritten = 0;
    int runsEnded = 0;
    bool timerWait = false;
    std::optional<std::int32_t> pause;
    std::function<void()> onWrong;
    // Runs while a sound plays to its end (the window may close meanwhile).
    std::function<void()> onPlaySync;

private:
    void Log(std::string line) { log.push_back(std::move(line)); }
    static std::string Shown(const LineSound& line) {
        return line.kind == LineSound::Kind::Voice ? "voice " + Cp932ToUtf8(line.textCp932)
                                                   : Base(line.textCp932);
    }
    static std::string Base(const std::string& path) {
        const std::string utf8 = Cp932ToUtf8(path);
        const auto slash = utf8.rfind('/');
        return slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
    }
};

} // namespace vokabo::testing
