/*
 * Keeps a small journal file of what a run's end has yet to save: history records, weak-word marks
 * and review answers, each as one comma-text item under a version line. RunEnding and RunEndSaved
 * rewrite the file through Change, taking out the items this copy wrote before (written_) and
 * putting in what is pending now, so items of other copies stay. Recover reads a leftover journal
 * at start, checks every item with Apply(…, false) before handing any over with Apply(…, true),
 * saves, and then takes out what it took over. A journal that cannot be read is renamed by
 * SetAside, and Close saves once more before the window goes.
 */
#include "session/RunJournal.h"

#include "dictionary/CommaText.h"
#include "entries/EntryLines.h"
#include "io/Files.h"
#include "ports/Prompt.h"
#include "review/ReviewStates.h"
#include "text/Cp932.h"
#include "weak/WeakWords.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <unordered_set>

namespace vokabo {
namespace {

// JournalItems rejects any journal whose first non-empty line differs from this, so changing it
// makes every older journal count as unreadable and get set aside.
constexpr std::string_view kVersion = "vokabo journal,1";
constexpr std::string_view kLineEnd = "\r\n";

// The journal's lines after its version line; nothing when it is no journal
// of this version. An empty text is an empty journal.
std::optional<std::vector<std::string>> JournalItems(std::string_view text) {
    // Splits on LF and strips one trailing CR, so both CR LF and LF files read the same; blank
    // lines are skipped, so "v\r\n\r\nH,…" gives two lines.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.emplace_back(line);
        at = end + 1;
    }
    // A text that is empty or only blank lines is an empty journal, with no version line needed.
    if (lines.empty())
        return lines;
    if (lines.front() != kVersion)
        return std::nullopt;
    lines.erase(lines.begin());
    return lines;
}

// The whole field must be a non-negative decimal that fits in 32 bits: "3" gives 3, while "",
// "3x", "-1" and an overflowing number give nothing.
std::optional<std::int32_t> ParseCount(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// to_chars without a format writes the shortest text that reads back to the same double (0.9 gives
// "0.9"), which keeps an item equal to itself across a write and a read.
std::string FormatRetention(double retention) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, retention);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.9");
}

} // namespace

RunJournal::RunJournal(StudyHistory& history, Prompt& prompt)
    : history_(history), prompt_(prompt),
      fileName_(MakeJournalFileName(history.HistoryFileName())) {}

std::string RunJournal::MakeJournalFileName(const std::string& historyFileName) {
    return FileNameBeside(historyFileName, ".journal");
}

void RunJournal::Attach(WeakWords* weak, ReviewStates* review) {
    weak_ = weak;
    review_ = review;
}

// weak_ and review_ are null until Attach names them; then only the history's pending records
// count.
bool RunJournal::HasPending() const {
    return !history_.PendingRecords().empty() || (weak_ && weak_->HasUnsavedAnswers()) ||
           (review_ && review_->HasUnsavedAnswers());
}

// Items are compared as whole strings when Change drops them, so each item must be built the same
// way each time for this copy's earlier items to be found again.
std::vector<std::string> RunJournal::PendingItems(const HistoryRecord* record) const {
    std::vector<std::string> items;
    std::vector<std::string> fields;
    if (record) {
        fields.assign(record->begin(), record->end());
        // The tag plus the record's seven fields makes the eight fields that Apply checks for.
        fields.insert(fields.begin(), "H");
        items.push_back(JoinCommaText(fields));
    }
    for (const std::string& line : history_.PendingRecords()) {
        SplitCommaText(line, fields);
        fields.insert(fields.begin(), "H");
        items.push_back(JoinCommaText(fields));
    }
    if (weak_)
        for (const WeakWords::MarkValue& m : weak_->UnsavedMarks())
            items.push_back(
                JoinCommaText({"W", m.dictionary, m.word, m.meaning,
                               m.rightInARow ? std::to_string(*m.rightInARow) : std::string()}));
    if (review_)
        for (const ReviewStates::PendingAnswer& a : review_->UnsavedAnswers())
            items.push_back(JoinCommaText({"R", a.dictionary, a.word, a.meaning, FormatDay(a.day),
                                           std::to_string(static_cast<int>(a.rating)),
                                           FormatRetention(a.retention)}));
    return items;
}

// With apply false it only checks the item's shape, which lets Recover reject a whole journal
// before handing any part of it over.
bool RunJournal::Apply(const std::vector<std::string>& f, bool apply) {
    if (f.empty())
        return false;
    if (f[0] == "H" && f.size() == 8) {
        if (apply) {
            HistoryRecord record;
            std::copy(f.begin() + 1, f.end(), record.begin());
            history_.AddPendingRecord(record);
        }
        return true;
    }
    if (f[0] == "W" && f.size() == 5) {
        std::optional<std::int32_t> count;
        // An empty fifth field is a valid item meaning no mark; a non-empty one must parse as a
        // count, or the item is rejected.
        if (!f[4].empty() && !(count = ParseCount(f[4])))
            return false;
        // With no weak words attached the item is still counted as valid, but nothing receives it.
        if (apply && weak_)
            weak_->SetMark({f[1], f[2], f[3], count});
        return true;
    }
    if (f[0] == "R" && f.size() == 7) {
        const std::optional<std::int32_t> day = ParseDay(f[4]);
        const std::optional<std::int32_t> rating = ParseCount(f[5]);
        double retention = 0;
        const auto [end, error] =
            std::from_chars(f[6].data(), f[6].data() + f[6].size(), retention);
        // The rating must be 1 to 4 and the retention strictly between 0 and 1, with the whole
        // field read; 0.9 passes, while 1 or "0.9x" reject the item.
        if (!day || !rating || *rating < 1 || *rating > 4 || error != std::errc() ||
            end != f[6].data() + f[6].size() || !(retention > 0 && retention < 1))
            return false;
        if (apply && review_)
            review_->AddUnsavedAnswer(
                {f[1], f[2], f[3], *day, static_cast<ReviewRating>(*rating), retention});
        return true;
    }
    return false;
}

bool RunJournal::Change(const std::vector<std::string>& drop, const std::vector<std::string>& add) {
    // A copy that hung holding the journal is written past all the same: what
    // it would have written is in its memory, ours would be nowhere.
    LockedFile file(fileName_);
    std::string text;
    std::vector<std::string> items;
    // A file that exists but cannot be read, or is not this version, is renamed aside before
    // anything is written; if even the rename fails the file is left as it is.
    if (file.State() != LockedFile::Found::Missing) {
        std::optional<std::vector<std::string>> held;
        if (file.AppendContent(text))
            held = JournalItems(text);
        if (held)
            items = std::move(*held);
        else if (SetAside().empty())
            return false; // neither read nor moved: never written over
    }
    // Only items equal to ones in drop go; the items of other copies stay. An item in add that is
    // already there is not added twice, so the same record written by two copies stays single.
    const std::unordered_set<std::string> dropped(drop.begin(), drop.end());
    std::erase_if(items, [&](const std::string& item) { return dropped.count(item) != 0; });
    for (const std::string& item : add)
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(item);
    // When nothing is left the file is removed; a failed remove still counts as done when the file
    // no longer seems to be there.
    if (items.empty()) {
        if (file.State() == LockedFile::Found::Missing)
            return true;
        return std::remove(ToSystemPath(fileName_).c_str()) == 0 || !MayBeThere(fileName_);
    }
    // The whole file is rebuilt: the version line and then each item, each ended with CR LF.
    text.assign(kVersion);
    text += kLineEnd;
    for (const std::string& item : items) {
        text += item;
        text += kLineEnd;
    }
    return file.Replace(text);
}

std::string RunJournal::SetAside() {
    // Tries the name with ".unread", then ".unread2" up to ".unread999", skipping names that may
    // already exist; the first failed rename gives up with an empty name. The box shows only once
    // for each journal object.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = fileName_ + (n == 1 ? ".unread" : ".unread" + std::to_string(n));
        if (MayBeThere(aside))
            continue;
        if (std::rename(ToSystemPath(fileName_).c_str(), ToSystemPath(aside).c_str()) != 0)
            return {};
        if (!saidUnreadable_) {
            saidUnreadable_ = true;
            prompt_.Show(MessageKind::Error,
                         Sjis("保存しきれなかった学習の記録の控えを読み込めませんでした。"
                              "控えは消さずに別の名前で残しました。\n控え:") +
                             aside);
        }
        return aside;
    }
    return {};
}

void RunJournal::Recover() {
    RemoveLeftoverTemporaries(fileName_);
    const std::optional<std::string> text = ReadWholeFile(fileName_);
    // A file that exists but cannot be read is set aside; a missing file means there is nothing to
    // recover.
    if (!text) {
        if (MayBeThere(fileName_))
            SetAside();
        return;
    }
    std::optional<std::vector<std::string>> items = JournalItems(*text);
    std::vector<std::vector<std::string>> fields;
    // One bad item drops the whole list, so the journal is set aside rather than handed over in
    // part.
    if (items) {
        for (const std::string& item : *items) {
            fields.push_back(SplitCommaText(item));
            if (!Apply(fields.back(), false)) {
                items.reset();
                break;
            }
        }
    }
    if (!items) {
        SetAside();
        return;
    }
    if (items->empty())
        return;
    // The second pass hands over the items already checked, in file order.
    for (const std::vector<std::string>& f : fields)
        Apply(f, true);
    std::string message = SavePending();
    // What this start took over is its own now: it goes from the file, and
    // what is still pending stays as this copy's.
    std::vector<std::string> drop = std::move(*items);
    drop.insert(drop.end(), written_.begin(), written_.end());
    std::vector<std::string> add = PendingItems(nullptr);
    if (!Change(drop, add))
        message += (message.empty() ? "" : "\n\n") + KeepFailedText();
    else
        written_ = std::move(add);
    if (!message.empty())
        prompt_.Show(MessageKind::Error, message);
}

// Saves in the order history, marks, states, and joins the texts of failed saves with blank lines.
std::string RunJournal::SavePending() {
    std::string message;
    const auto failed = [&message](SaveOutcome outcome, const std::string& why) {
        if (outcome == SaveOutcome::Saved)
            return;
        if (!message.empty())
            message += "\n\n";
        message += why;
    };
    SaveOutcome outcome = history_.SavePendingRecords();
    failed(outcome, history_.SaveErrorText(outcome));
    if (weak_) {
        outcome = weak_->SaveMarks();
        failed(outcome, weak_->SaveErrorText(outcome));
    }
    if (review_) {
        outcome = review_->SaveStates();
        failed(outcome, review_->SaveErrorText(outcome));
    }
    return message;
}

void RunJournal::Close() {
    if (!HasPending())
        return;
    std::string message = SavePending();
    const std::string kept = RunEndSaved();
    // The box appears only when a save failed or the journal could not be kept; a kept journal's
    // name is added to the message.
    if (message.empty() && kept.empty())
        return;
    message += "\n\n";
    message += kept.empty() ? Sjis("保存できなかった学習の記録は控えのファイルに残しました。"
                                   "次に起動したときに書き込みます。\n控え:") +
                                  fileName_
                            : kept;
    prompt_.Show(MessageKind::Error, message);
}

// Before the end's first save, the file gets the record and all pending items in place of what
// this copy wrote before.
void RunJournal::RunEnding(const HistoryRecord& record) {
    std::vector<std::string> add = PendingItems(&record);
    if (Change(written_, add))
        written_ = std::move(add);
}

// After the saves, only what is still pending stays; when nothing is left and no other copy has
// items, Change removes the file.
std::string RunJournal::RunEndSaved() {
    std::vector<std::string> add = PendingItems(nullptr);
    if (!Change(written_, add))
        return KeepFailedText();
    written_ = std::move(add);
    return {};
}

std::string RunJournal::KeepFailedText() const {
    // With nothing pending the failure was only in removing or rewriting the file, which the next
    // start tidies; otherwise the unsaved records are in neither place, which the second text
    // warns of.
    if (!HasPending())
        return Sjis("学習の記録の控えのファイルを消せませんでした。次に起動したときに片付けます。"
                    "\n控え:") +
               fileName_;
    return Sjis("保存できなかった学習の記録の控えも書き込めませんでした。"
                "このまま終了すると記録が失われます。ディスクの空きを確かめてください。\n控え:") +
           fileName_;
}

} // namespace vokabo
