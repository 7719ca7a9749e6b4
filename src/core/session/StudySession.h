// One learner's session behind the main window: the loaded dictionary and its
// selector, the tool bar's steps, the run, the search, the weak words and the
// daily review. It owns the controllers and routes between them (the mode the
// tool bar holds handed to the run, the block a finished run moved on to
// handed back, the counts after a record, when the next run's list is built
// ahead), so the window only hands each event to one call here and shows what
// it is told through SessionView.
//
// The run knows neither the weak words nor the review: the session attaches
// each feature's side of the runs (WeakWordRuns, ReviewRuns) to it as a
// listener, and their menu items start the run over the list they choose.
// The next feature that follows answers attaches the same way (Listen); a
// count that follows records goes into AfterRecord.
#pragma once

#include "dictionary/Dictionary.h"
#include "dictionary/DictionarySelector.h"
#include "search/DictionarySearch.h"
#include "session/RunJournal.h"
#include "study/ProblemList.h"
#include "study/StudyRun.h"
#include "study/StudySetup.h"
#include "study/StudySetupView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vokabo {

class Clock;
class Prompt;
class SessionView;
struct SessionViews;
class SoundPlayer;
class StudyHistory;
class TIniFileUnit;
class ReviewRuns;
class ReviewStates;
class WeakWordRuns;
class WeakWords;

// How the result list shows after a click on a column's header.
struct SearchSortShown {
    bool ascending = true;
    // The row to select: where the sort put the entry selected before.
    std::optional<std::size_t> select;
};

// A program to start for a command of the file menu: the editor as the
// settings name it (EditProgram, CP932) and the argument it is given.
struct EditorCommand {
    std::string program;
    std::optional<std::string> argument;
};

class StudySession : private RunEvents, private SetupEvents {
public:
    StudySession(TIniFileUnit& settings, Prompt& prompt, Clock& clock, SoundPlayer& sound,
                 StudyHistory& history, const SessionViews& views);
    ~StudySession() override;
    StudySession(const StudySession&) = delete;
    StudySession& operator=(const StudySession&) = delete;

    // The start-up steps: the random source seeded from the clock, then the
    // window's creation steps (StudySetup::FormCreate).
    void FormCreate();
    // Weak words, read after the dialogs are made: the runs' answers mark
    // them and the window shows their count. Without them the count is
    // hidden and the weak-word run does nothing.
    void AttachWeakWords(WeakWords* weak);
    // The daily review's states, read likewise: answers review them, the
    // window shows the count of entries due, and "今日の復習" runs them.
    void AttachReviewStates(ReviewStates* review);

    // The tool bar, the file menu's re-read and the settings dialog's OK.
    // mode: the mode the learner chose (nothing: no item); index: the
    // dictionary list's item (-1: none).
    void ComboBox_AnserTypeChange(std::optional<StudyMode> mode);
    void Toolbar_ComboBox_DictionaryChange(int index);
    void Edit_BlockNoChange(const std::string& text);
    void Menu_File_ReReadDictionaryClick();
    void SettingsConfirmed();
    // A word list brought in as a new dictionary (its CP932 path, in the
    // dictionary folder): it joins the list and is selected and loaded as if
    // chosen there. False when the folder's listing does not offer it.
    bool DictionaryImported(const std::string& pathCp932);

    // The buttons, the choices and the timers of a run. Start in the search
    // mode asks the window for a search instead (SessionView::SearchRequested).
    void BitBtn_StartClick();
    void BitBtn_EnterClick();
    void BitBtn_StopClick();
    void RadioButton_English4TakuClick();
    void Timer_WaitTimer();
    void Timer_WaitNextWaveStudyTimer();
    void Menu_Study_WeakWordsClick();
    void Menu_Study_ReviewClick();
    // The window's clock tick while it is open: a new day shows its count.
    void DayTimer();
    // Speaks the current problem's word, or in the search mode the word of
    // the selected result row.
    void BitBtn_PronunciationClick(std::optional<std::size_t> selectedRow);
    // After the features are attached at start: completes a run's end that
    // a kill cut short or a close could not save (RunJournal).
    void RecoverJournal();
    // The main window closes: a run going on is recorded, and what is still
    // unsaved is saved once more or kept in the journal.
    void FormClose();

    // The file menu's editor commands and the help page: what the window
    // starts; an editor that did not start is told here, by the program
    // that failed.
    EditorCommand Menu_File_NewDictionaryClick() const;
    EditorCommand Menu_File_OpenDictionaryClick() const;
    EditorCommand Menu_File_ViewSampleClick() const;
    void EditorNotStarted(const std::string& program);
    std::string Menu_Help_HelpClick() const;

    // Builds the next run's problem list while the window is idle.
    void BuildListAhead();

    // The search mode: a search with the field's text. The row to select
    // (the first), with the pronunciation button set from it; nothing when
    // the search found nothing, and the button is then disabled.
    std::optional<std::size_t> SearchDictionary(const std::string& text, SearchFields fields);
    // A click on a column's header, with the row selected before (if any);
    // nothing for a column the list does not have.
    std::optional<SearchSortShown> SortSearch(int column, std::optional<std::size_t> selectedRow);
    // A row became selected, or else stopped being so: the pronunciation
    // button follows its wave-file name.
    void SearchRowChanged(std::size_t row);

    // The progress chart's today: the clock's local date as a day number.
    std::int32_t Today();

    // The weak-word count's text for the loaded dictionary; nothing without
    // weak words.
    std::optional<std::string> WeakWordCountText() const;
    // The due count's text for the loaded dictionary; nothing without
    // review states.
    std::optional<std::string> ReviewCountText() const;

    const Dictionary& DictionaryData() const { return dictionary_; }
    const DictionarySelector& Selector() const { return selector_; }
    const StudySetup& Setup() const { return setup_; }
    const StudyRun& Run() const { return run_; }
    // Whether the run now goes over the weak entries, or the entries due.
    bool IsWeakRun() const;
    bool IsReviewRun() const;
    const ReviewStates* Review() const { return review_; }
    const DictionarySearch& Search() const { return search_; }

private:
    // RunEvents.
    void BlockMovedOn(std::int32_t number) override;
    void RecordWritten() override;
    void RunEnded() override;
    // SetupEvents.
    void DictionaryLoaded() override;

    // What follows a record or a load: the counts shown.
    void AfterRecord();
    void ShowCounts();
    // Attaches the features' sides of the runs to the run, in the order their
    // saves come after the record's (and their boxes' texts in the one box).
    void Listen();

    TIniFileUnit& settings_;
    Clock& clock_;
    SoundPlayer& sound_;
    SessionView& view_;
    // The pronunciation button, which the search mode sets too.
    StudyView& runView_;
    WeakWords* weak_ = nullptr;
    ReviewStates* review_ = nullptr;
    std::unique_ptr<WeakWordRuns> weakRuns_;
    std::unique_ptr<ReviewRuns> reviewRuns_;
    // Keeps a run's end whole: the record, the marks and the states.
    RunJournal journal_;
    // The due count waits for an idle moment (BuildListAhead): it reads the
    // whole dictionary, which must not hold up the first paint.
    bool reviewCountWanted_ = false;
    std::int32_t countDay_ = 0;

    // The hidden lists: the loaded dictionary with its split fields, the
    // problem list of a run, and the dictionary folder's listing.
    Dictionary dictionary_;
    ProblemList problems_;
    DictionarySelector selector_;
    StudyRun run_;
    StudySetup setup_;
    DictionarySearch search_{dictionary_};
    // The box for an editor that did not start.
    Prompt& prompt_;
};

} // namespace vokabo
