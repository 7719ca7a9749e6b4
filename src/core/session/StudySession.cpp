/*
 * Connects the window's events to the study setup, the run, the journal, the dictionary search and
 * the optional weak-word and review features. The constructor gives the run and the setup this
 * session to report to, and the run the journal it writes a run's end through. Tool bar changes go
 * to the setup and ask the view for ListAheadWanted, so that BuildListAhead later prepares the
 * next problem list and the review count while the window is idle. Weak words and review states
 * can be attached, replaced or detached at any time; Listen then registers their listeners with
 * the run again. In the search mode the start and pronunciation buttons work on search_ instead of
 * a run.
 */
#include "session/StudySession.h"

#include "Random.h"
#include "history/ProgressChart.h"
#include "ports/Clock.h"
#include "ports/Prompt.h"
#include "ports/SoundPlayer.h"
#include "review/ReviewRuns.h"
#include "review/ReviewStates.h"
#include "session/SessionView.h"
#include "settings/IniFileUnit.h"
#include "study/LineSound.h"
#include "study/StudyMode.h"
#include "study/StudyView.h"
#include "text/Cp932.h"
#include "weak/WeakWordRuns.h"
#include "weak/WeakWords.h"

namespace vokabo {

namespace {

// A result row's sound, by the rule of a run's line: its word (column 0) and
// its wave-file name. Where the voice is not heard, a line without a wave
// field keeps the search's own rule: its cell shows a blank, which names a
// file (that plays nothing) and so enables the button.
std::optional<LineSound> SearchRowSound(const DictionarySearch& search, std::size_t row,
                                        const TIniFileUnit& settings, SoundPlayer& sound) {
    // The run's own rule is tried first, with the row's word and its wave field as they stand in
    // the line.
    if (std::optional<LineSound> line =
            LineSoundOf(search.Cell(row, 0), search.WaveName(row), settings, sound))
        return line;
    // Cell 2 is a single blank when the line has no field 2, so it is empty only when field 2
    // exists but is empty; that row then has no sound and disables the button.
    const std::string cell = search.Cell(row, 2);
    if (cell.empty())
        return std::nullopt;
    return LineSound{LineSound::Kind::WaveFile, settings.WaveFilePath(cell)};
}

} // namespace

StudySession::StudySession(TIniFileUnit& settings, Prompt& prompt, Clock& clock, SoundPlayer& sound,
                           StudyHistory& history, const SessionViews& views)
    : settings_(settings), clock_(clock), sound_(sound), view_(views.session), runView_(views.run),
      journal_(history, prompt), dictionary_(settings, prompt), selector_(settings, dictionary_),
      run_(settings, dictionary_, selector_, problems_, Random(), prompt, clock, sound, history,
           views.run),
      setup_(settings, dictionary_, selector_, prompt, views.setup), prompt_(prompt) {
    // The run and the setup get this session to report to, and the run gets the journal it writes
    // a run's end through.
    run_.SetEvents(this);
    run_.SetJournal(&journal_);
    setup_.SetEvents(this);
}

StudySession::~StudySession() = default;

void StudySession::FormCreate() {
    // The seed is the clock's seconds, so two starts within the same second draw the same
    // sequence.
    Random().Seed(static_cast<std::uint32_t>(clock_.Seconds()));
    setup_.FormCreate();
}

void StudySession::AttachWeakWords(WeakWords* weak) {
    // The run holds the old listener by reference, so it is removed before the unique pointer
    // replaces it and destroys it. A null pointer detaches the feature.
    if (weakRuns_)
        run_.RemoveListener(*weakRuns_);
    weak_ = weak;
    weakRuns_ =
        weak ? std::make_unique<WeakWordRuns>(*weak, selector_, dictionary_, prompt_) : nullptr;
    Listen();
    ShowCounts();
}

void StudySession::AttachReviewStates(ReviewStates* review) {
    if (reviewRuns_)
        run_.RemoveListener(*reviewRuns_);
    review_ = review;
    reviewRuns_ =
        review ? std::make_unique<ReviewRuns>(*review, selector_, dictionary_, prompt_) : nullptr;
    Listen();
    ShowCounts();
}

void StudySession::Listen() {
    // The journal is told which features are attached now, so it keeps saves only for those.
    journal_.Attach(weak_, review_);
    // The weak words' marks are saved before the review's states, whichever
    // was attached first.
    if (weakRuns_)
        run_.RemoveListener(*weakRuns_);
    if (reviewRuns_)
        run_.RemoveListener(*reviewRuns_);
    if (weakRuns_)
        run_.AddListener(*weakRuns_);
    if (reviewRuns_)
        run_.AddListener(*reviewRuns_);
}

// --- The tool bar -------------------------------------------------------------

void StudySession::ComboBox_AnserTypeChange(std::optional<StudyMode> mode) {
    setup_.ComboBox_AnserTypeChange(mode);
    // The mode decides which problem list a run builds, so the list ahead is wanted again.
    view_.ListAheadWanted();
}

void StudySession::Toolbar_ComboBox_DictionaryChange(int index) {
    setup_.Toolbar_ComboBox_DictionaryChange(index);
}

void StudySession::Edit_BlockNoChange(const std::string& text) {
    setup_.Edit_BlockNoChange(text);
    view_.ListAheadWanted();
}

void StudySession::Menu_File_ReReadDictionaryClick() {
    setup_.Menu_File_ReReadDictionaryClick();
}

void StudySession::SettingsConfirmed() {
    setup_.ApplySetEnv();
    // The block settings may have changed the list a run builds.
    view_.ListAheadWanted();
}

bool StudySession::DictionaryImported(const std::string& pathCp932) {
    return setup_.DictionaryAdded(pathCp932);
}

// The weak and review counts depend on the dictionary's lines, so they are recounted before the
// list ahead is rebuilt.
void StudySession::DictionaryLoaded() {
    ShowCounts();
    view_.ListAheadWanted();
}

// --- A run ----------------------------------------------------------------------

void StudySession::BitBtn_StartClick() {
    // The search mode searches the dictionary instead of starting a run.
    if (setup_.Mode() == atSearch) {
        // The window reads the search field and its choice and calls SearchDictionary.
        view_.SearchRequested();
        return;
    }
    run_.BitBtn_StartClick(setup_.Mode());
}

void StudySession::BitBtn_EnterClick() {
    run_.BitBtn_EnterClick();
}

void StudySession::BitBtn_StopClick() {
    run_.BitBtn_StopClick();
}

void StudySession::RadioButton_English4TakuClick() {
    run_.RadioButton_English4TakuClick();
}

void StudySession::Timer_WaitTimer() {
    run_.Timer_WaitTimer();
}

void StudySession::Timer_WaitNextWaveStudyTimer() {
    run_.Timer_WaitNextWaveStudyTimer();
}

void StudySession::Menu_Study_WeakWordsClick() {
    if (weakRuns_)
        weakRuns_->Menu_Study_WeakWordsClick(run_, setup_.Mode());
}

void StudySession::Menu_Study_ReviewClick() {
    if (reviewRuns_)
        reviewRuns_->Menu_Study_ReviewClick(run_, setup_.Mode());
}

bool StudySession::IsWeakRun() const {
    return weakRuns_ && weakRuns_->IsWeakRun(run_);
}

bool StudySession::IsReviewRun() const {
    return reviewRuns_ && reviewRuns_->IsReviewRun(run_);
}

void StudySession::DayTimer() {
    // Recounts only when review states are attached and the day has changed since the last count,
    // so the due count moves on past midnight.
    if (review_ && Today() != countDay_)
        ShowCounts();
}

void StudySession::BitBtn_PronunciationClick(std::optional<std::size_t> selectedRow) {
    if (setup_.Mode() == atSearch) {
        // The row is checked against the current result count, since the window's selection can
        // come from an earlier list.
        if (selectedRow && *selectedRow < search_.RowCount())
            if (const std::optional<LineSound> line =
                    SearchRowSound(search_, *selectedRow, settings_, sound_))
                PlayAsync(sound_, *line);
        return;
    }
    if (const std::optional<LineSound> line = run_.PronunciationSound())
        PlayAsync(sound_, *line);
}

void StudySession::RecoverJournal() {
    journal_.Recover();
    ShowCounts();
}

void StudySession::FormClose() {
    // The run is closed before the journal saves what is still pending.
    run_.FormClose();
    journal_.Close();
}

// --- Other programs -------------------------------------------------------------

EditorCommand StudySession::Menu_File_NewDictionaryClick() const {
    return {settings_.EditProgram, selector_.NewDictionaryArgument()};
}

EditorCommand StudySession::Menu_File_OpenDictionaryClick() const {
    return {settings_.EditProgram, selector_.OpenDictionaryArgument()};
}

EditorCommand StudySession::Menu_File_ViewSampleClick() const {
    return {settings_.EditProgram, selector_.ViewSampleArgument()};
}

void StudySession::EditorNotStarted(const std::string& program) {
    prompt_.Show(MessageKind::Error, program + Sjis(" を起動できません"));
}

std::string StudySession::Menu_Help_HelpClick() const {
    return settings_.HelpFileName;
}

void StudySession::BuildListAhead() {
    // Weak words: the lines' entries hashed now rather than at the run's
    // first wrong answer, which needs them to find the entry's lines.
    const std::optional<StudyMode> mode = setup_.Mode();
    // Prepared only outside a run and in a study mode, not in the search mode.
    if (weak_ && !run_.InRun() && mode && *mode != atSearch)
        weak_->PrepareLines(selector_.SelectedText(), dictionary_.Lines());
    run_.PrepareProblemList(mode);
    // ShowCounts only sets the wish. The review count is shown here once no run is studying, and
    // while one is, the wish waits for a later BuildListAhead.
    if (reviewCountWanted_ && !run_.IsStudying()) {
        reviewCountWanted_ = false;
        view_.ShowReviewCount(ReviewCountText());
    }
}

void StudySession::BlockMovedOn(std::int32_t number) {
    setup_.SetBlockNumber(number);
}

void StudySession::RecordWritten() {
    AfterRecord();
}

void StudySession::RunEnded() {
    // The next run's list is built while the window waits.
    view_.ListAheadWanted();
}

void StudySession::AfterRecord() {
    // Every count that a record changes is shown again here.
    ShowCounts();
}

void StudySession::ShowCounts() {
    view_.ShowWeakWordCount(WeakWordCountText());
    if (review_) {
        // countDay_ is the day the count was taken, which DayTimer compares with today.
        countDay_ = Today();
        reviewCountWanted_ = true;
        view_.ListAheadWanted();
    }
}

std::optional<std::string> StudySession::WeakWordCountText() const {
    if (!weak_)
        return std::nullopt;
    // Counts only within the selected text and the loaded dictionary's lines.
    const std::size_t n = weak_->WeakCount(selector_.SelectedText(), dictionary_.Lines());
    return Sjis("苦手 ") + std::to_string(n) + Sjis(" 語");
}

std::optional<std::string> StudySession::ReviewCountText() const {
    if (!review_)
        return std::nullopt;
    const std::size_t n = review_->DueCount(selector_.SelectedText(), dictionary_.Lines());
    return Sjis("復習 ") + std::to_string(n) + Sjis(" 語");
}

// --- The search mode ------------------------------------------------------------

std::optional<std::size_t> StudySession::SearchDictionary(const std::string& text,
                                                          SearchFields fields) {
    search_.SearchDictionary(text, fields);
    // With no rows, the button is turned off here, since no row selection will come to change it.
    if (search_.RowCount() == 0) {
        // Nothing is left to play.
        runView_.EnablePronunciation(false);
        return std::nullopt;
    }
    // The button follows the first row from here, not from the list's
    // signal when the window selects it.
    SearchRowChanged(0);
    return 0;
}

std::optional<SearchSortShown> StudySession::SortSearch(int column,
                                                        std::optional<std::size_t> selectedRow) {
    // Any column outside 0 to 2 gives nothing, and the rows stay as they are.
    if (column < 0 || column >= SearchColumnCount)
        return std::nullopt;
    // The selected entry stays selected wherever the sort puts it.
    std::size_t follow = selectedRow.value_or(0);
    search_.ListView_SearchColumnClick(column, &follow);
    SearchSortShown shown;
    // The column's direction after the click: its first click sets 1, so ascending is true.
    shown.ascending = search_.SearchSortOrder[static_cast<std::size_t>(column)] == 1;
    if (selectedRow && search_.RowCount() != 0)
        shown.select = follow;
    return shown;
}

void StudySession::SearchRowChanged(std::size_t row) {
    if (row < search_.RowCount())
        runView_.EnablePronunciation(SearchRowSound(search_, row, settings_, sound_).has_value());
}

// tm_year counts from 1900 and tm_mon from 0, so both are turned into the calendar year and month
// before DayNumber.
std::int32_t StudySession::Today() {
    const std::tm local = clock_.Now();
    return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace vokabo
