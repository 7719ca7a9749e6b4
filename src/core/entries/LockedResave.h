// The save shared by the files that change in step with the history (the weak
// words' marks, the review states): read again and replaced under the
// history's lock and then the file's own, so that another running copy saves
// before or after this one, on what the other wrote.
#pragma once

#include "io/Files.h"

#include <string>
#include <string_view>
#include <utility>

namespace vokabo {

// The error box's text for a save that did not happen: why, and the file.
// what is the file's name for the learner ("苦手な単語"), UTF-8; fileName is
// the path, CP932. The text is CP932.
std::string ResaveErrorText(SaveOutcome outcome, std::string_view what,
                            const std::string& fileName);

// held: the file as this copy last saw it, replaced by the file as it is now
// with this session's answers (applyPending) applied, saved or not; it is let
// go before the file is read again, so that a large file is not held twice.
// unchanged(file) says the answers left the read bytes as they were, which
// need no write. Busy: a lock was given up on, and held is left as it was.
// Both locks are let go before this returns: the caller's box comes after.
template <class File, class ApplyPending, class Unchanged>
SaveOutcome ResaveUnderLocks(const std::string& historyFileName, const std::string& fileName,
                             File& held, ApplyPending applyPending, Unchanged unchanged) {
    const LockedFile historyLock(historyFileName);
    LockedFile file(fileName);
    if (historyLock.GaveUp() || file.GaveUp())
        return SaveOutcome::Busy;
    // Moved out, not assigned over: a string assigned an empty one keeps its
    // buffer.
    { const File drop = std::move(held); }
    File updated;
    std::string text;
    const bool read = file.AppendContent(text);
    // A file that cannot be read is taken as empty: this session's answers
    // only, kept for the next save.
    if (!read)
        text.clear();
    updated.Parse(std::move(text));
    applyPending(updated);
    SaveOutcome outcome = read ? SaveOutcome::Refused : SaveOutcome::Unreadable;
    // Written piece by piece: a large file is not held twice.
    if (read && (unchanged(updated) ||
                 file.Replace([&](const ContentWrite& write) { return updated.WriteText(write); })))
        outcome = SaveOutcome::Saved;
    held = std::move(updated);
    return outcome;
}

} // namespace vokabo
