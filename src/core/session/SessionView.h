// What the study session shows in the window beyond what the tool bar and
// the start-up show (StudySetupView) and what a run shows (StudyView). The
// main window implements all three; tests implement them with recorders, so
// that the session runs without a window.
#pragma once

#include <optional>
#include <string>

namespace vokabo {

class StudySetupView;
class StudyView;

class SessionView {
public:
    virtual ~SessionView() = default;
    // Label_WeakWordCount's text; nothing hides it (no weak words attached).
    virtual void ShowWeakWordCount(const std::optional<std::string>& text) = 0;
    // Label_ReviewCount's text ("復習 N 語"); nothing hides it (no review
    // states attached).
    virtual void ShowReviewCount(const std::optional<std::string>& text) { (void)text; }
    // Something the next run's problem list depends on has changed, or a run
    // has ended: the window calls StudySession::BuildListAhead once it is
    // idle (its paint done), once for changes in a row.
    virtual void ListAheadWanted() = 0;
    // The start button was pressed in the search mode: the window calls
    // StudySession::SearchDictionary with the search field and its choice.
    virtual void SearchRequested() = 0;
};

// The window's three faces, as the session is given them.
struct SessionViews {
    StudySetupView& setup;
    StudyView& run;
    SessionView& session;
};

} // namespace vokabo
