// The history file: one comma-text record per study run, newest first, CP932,
// CR LF, beside the program file. Every save replaces the file whole, locked
// against other running copies from the read to the replace (LockedFile), and
// puts the new record in front of what the file holds at that moment, so that
// records saved meanwhile by another running copy of the program are kept.
#pragma once

#include "dictionary/LineList.h"
#include "io/Files.h"

#include <array>
#include <string>
#include <vector>

namespace vokabo {

class Prompt;
class TIniFileUnit;

// The seven fields of a record, CP932: start "yy/mm/dd hh:nn", status, mode
// caption, words, wrongs, block, dictionary entry.
using HistoryRecord = std::array<std::string, 7>;

// The record's line (without CR LF): the fields joined by the comma-text rules.
std::string JoinHistoryRecord(const HistoryRecord& record);

class StudyHistory {
public:
    StudyHistory(const TIniFileUnit& settings, Prompt& prompt);

    // The data folder (the program folder, or the learner's in the installed
    // layout), "/", the program file's base name and ".his".
    static std::string MakeHistoryFileName(const TIniFileUnit& settings);
    const std::string& HistoryFileName() const { return historyFileName_; }

    // Reads the history file (a missing or unreadable file is an empty
    // history). ListBox_FInOut afterwards holds its lines.
    void LoadStudyHistory();

    // Stores a record: in front of the file's current lines (and of any
    // record still pending from a failed save), written whole. The bytes the
    // file already holds are kept as they are. Returns true when the file was
    // written. On failure shows the history error box and keeps the record
    // pending for the next save.
    bool AddStudyHistory(const HistoryRecord& record);
    // The same without the error box, for a run's end, which shows one box
    // for the record and the weak-word marks together (SaveErrorText).
    SaveOutcome SaveStudyHistory(const HistoryRecord& record);
    // Writes the records still pending, if any, as a save with a new record
    // would (Saved when none is).
    SaveOutcome SavePendingRecords();
    // A record a run's end kept aside (the journal), to be written with the
    // next save behind those pending. A record pending from before a save is
    // left out of it when the file already holds a record whose fields are
    // all the same: that is the same run's, saved before the journal went.
    void AddPendingRecord(const HistoryRecord& record);
    // The error box's text for a failed save: why, and the file.
    std::string SaveErrorText(SaveOutcome outcome) const;

    // ListBox_FInOut: the file's lines as last read or written, newest first,
    // with pending records in front. Cut when asked for: the window reads
    // them once at start-up, and a save need not cut a history of years.
    const LineList& Lines() const;

    // Records that a failed save left to be written with the next one,
    // newest first.
    const std::vector<std::string>& PendingRecords() const { return pending_; }

private:
    SaveOutcome SaveRecords(const std::string* newRecord);

    std::string historyFileName_;
    // The learner's data folder holds the history (the installed layout),
    // not the program's folder: the error box names that folder.
    std::string dataFolder_;
    Prompt& prompt_;
    std::vector<std::string> pending_;
    // The text behind Lines(): the pending records, each with CR LF, then
    // the file's bytes. Moved into lines_ when they are cut.
    mutable std::string text_;
    // The buffer of the save before, kept so that the next save reads the
    // file into memory already in use instead of megabytes of fresh pages.
    std::string spare_;
    mutable LineList lines_;
    mutable bool linesCut_ = false;
};

} // namespace vokabo
