/*
 * Turns memory states into the review file's six text fields and back, holds one session's states,
 * feeds each run answer through the FSRS scheduler, and saves them by re-reading the file under
 * locks. Load parses the file and re-applies any pending answers. Answer turns a right or wrong
 * answer into Good or Again for today and queues it in pending_. SaveStates replays that queue
 * onto the freshly read file. Every change bumps version_, which invalidates the due-line cache
 * that DueLines keeps. FindDueLines finds the due entries among the dictionary's lines, and
 * BuildReviewProblemList orders them for a run.
 */
#include "review/ReviewStates.h"

#include "Random.h"
#include "dictionary/CommaText.h"
#include "entries/EntryLines.h"
#include "entries/LockedResave.h"
#include "history/ProgressChart.h"
#include "history/StudyHistory.h"
#include "io/Files.h"
#include "ports/Clock.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "study/ProblemList.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace vokabo {
namespace {

// Digits with at most one point between them: no sign, no exponent, nothing
// a locale would write otherwise.
bool ParseDecimal(std::string_view text, double& value) {
    // Text such as ".5", "5." or "1.2.3" is turned away before conversion, along with anything
    // over 32 characters; FormatDecimal never writes a leading or trailing point.
    if (text.empty() || text.size() > 32 || text.front() == '.' || text.back() == '.' ||
        std::count(text.begin(), text.end(), '.') > 1 ||
        !std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return false;
    // The conversion must use up the whole text, so "12" reads but a trailing byte would fail, and
    // a value too large for a double fails with an error code.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string FormatDecimal(double value) {
    char text[64];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    // If to_chars fails, the result is an empty string, and ParseDecimal refuses an empty string
    // when it is read back.
    std::string out(text, ec == std::errc() ? end : text);
    // Eight decimals hold every value the schedule makes exactly; the zeros
    // after the last digit that counts are left off.
    while (out.size() > 1 && out.back() == '0')
        out.pop_back();
    // For example, 2.5 is first written "2.50000000" and trimmed to "2.5", while zero trims down
    // to "0." and loses its point here, leaving "0".
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

} // namespace

// The day is written zero-padded as yyyy/mm/dd; ParseDay accepts only exactly ten characters,
// which is why Readable keeps days within the years 1900 to 9999.
std::string FormatDay(std::int32_t day) {
    const CivilDate date = DateOfDay(day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", static_cast<int>(date.year),
                  static_cast<int>(date.month), static_cast<int>(date.day));
    return text;
}

std::optional<std::int32_t> ParseDay(std::string_view text) {
    std::int32_t y = 0;
    std::int32_t m = 0;
    std::int32_t d = 0;
    if (text.size() != 10 || text[4] != '/' || text[7] != '/' ||
        !ParseCountField(text.substr(0, 4), y) || !ParseCountField(text.substr(5, 2), m) ||
        !ParseCountField(text.substr(8, 2), d) || y < 1900 || m < 1 || m > 12 || d < 1)
        return std::nullopt;
    // DayNumber carries an out-of-range day into the next month, so the 30th of month 2 comes back
    // as a different date and the round trip turns it away.
    const std::int32_t day = DayNumber(y, m, d);
    // The 31st of a month of 30 days is no date.
    if (DateOfDay(day) != CivilDate{y, m, d})
        return std::nullopt;
    return day;
}

// The field order here must match the indices ParseMemoryState reads: 0 stability, 1 difficulty, 2
// last day, 3 due day, 4 reviews, 5 lapses.
std::string FormatMemoryState(const MemoryState& s) {
    std::string out = FormatDecimal(s.stability);
    out += ',';
    out += FormatDecimal(s.difficulty);
    out += ',';
    out += FormatDay(s.lastDay);
    out += ',';
    out += FormatDay(s.dueDay);
    out += ',';
    out += std::to_string(s.reviews);
    out += ',';
    out += std::to_string(s.lapses);
    return out;
}

std::optional<MemoryState> ParseMemoryState(std::span<const std::string_view, 6> f) {
    MemoryState s;
    const std::optional<std::int32_t> last = ParseDay(f[2]);
    const std::optional<std::int32_t> due = ParseDay(f[3]);
    if (!ParseDecimal(f[0], s.stability) || !ParseDecimal(f[1], s.difficulty) || !last || !due ||
        !ParseCountField(f[4], s.reviews) || !ParseCountField(f[5], s.lapses))
        return std::nullopt;
    // Every stored state comes from at least one review, so reviews below 1 are rejected, and
    // stability must lie between 0.001 and 36500.
    if (s.stability < 0.001 || s.stability > 36500 || s.difficulty < 1 || s.difficulty > 10 ||
        *due < *last || s.reviews < 1)
        return std::nullopt;
    s.lastDay = *last;
    s.dueDay = *due;
    return s;
}

// --- The file's lines ------------------------------------------------------

bool ReviewStateLine::Read(std::span<const std::string_view, 6> fields, MemoryState& state) {
    // On a failed parse the state is left untouched, and the false result marks the line as one
    // that is not understood.
    const std::optional<MemoryState> s = ParseMemoryState(fields);
    if (s)
        state = *s;
    return s.has_value();
}

void ReviewStateLine::Write(const MemoryState& state, std::string& out) {
    out += FormatMemoryState(state);
}

// --- The states of a session ----------------------------------------------

ReviewStates::ReviewStates(const TIniFileUnit& settings, const StudyHistory& history,
                           Prompt& prompt, Clock& clock)
    : settings_(settings), history_(history), prompt_(prompt), clock_(clock),
      fileName_(MakeReviewFileName(history.HistoryFileName())) {}

std::string ReviewStates::MakeReviewFileName(const std::string& historyFileName) {
    return FileNameBeside(historyFileName, ".review");
}

void ReviewStates::Load() {
    RemoveLeftoverTemporaries(fileName_);
    std::string text;
    const EntryFileRead result = ReadEntryFile(fileName_, text);
    // Any read result other than Read parses as an empty file, so a missing file starts with no
    // states.
    states_.Parse(result == EntryFileRead::Read ? std::move(text) : std::string());
    // Answers that are not yet saved survive a reload this way, and Apply's same-day check stops
    // any of them from counting twice.
    for (const PendingAnswer& a : pending_)
        Apply(states_, a);
    ++version_;
}

std::int32_t ReviewStates::Today() const {
    const std::tm now = clock_.Now();
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to give a calendar date.
    return DayNumber(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

double ReviewStates::AimedRetention() const {
    // The setting is in percent and is clamped: 85 gives 0.85, 50 gives 0.70, and 120 gives 0.99.
    return std::clamp(settings_.ReviewRetention, 70, 99) / 100.0;
}

bool ReviewStates::Apply(ReviewStateFile& file, const PendingAnswer& a) {
    std::optional<MemoryState> before;
    // The held state is copied out before Set replaces that entry in the file.
    if (const MemoryState* held = file.Find(a.dictionary, a.word, a.meaning))
        before = *held;
    // Only the day's first answer reviews; a last review after today (the
    // clock turned back) is left as it is too.
    if (before && before->lastDay >= a.day)
        return false;
    // The scheduler is built from the retention stored with the answer, so replaying at save time
    // schedules as the answer was scheduled, even if the setting has changed since.
    file.Set(a.dictionary, a.word, a.meaning,
             Readable(FsrsScheduler(a.retention).Review(before, a.day, a.rating)));
    return true;
}

MemoryState ReviewStates::Readable(MemoryState s) {
    // What the file's reader takes back (ParseMemoryState): counts of nine
    // digits, days from 1900 to 9999. A count stops at its largest; a day
    // beyond the years the format writes stays at their edge, the due day
    // never before the last review.
    constexpr std::int32_t kMostCount = 999'999'999;
    const std::int32_t first = DayNumber(1900, 1, 1);
    const std::int32_t last = DayNumber(9999, 12, 31);
    s.reviews = std::min(s.reviews, kMostCount);
    s.lapses = std::min(s.lapses, kMostCount);
    s.lastDay = std::clamp(s.lastDay, first, last);
    // The due day is clamped from the already clamped last day, which keeps due no earlier than
    // last, as ParseMemoryState requires.
    s.dueDay = std::clamp(s.dueDay, s.lastDay, last);
    return s;
}

bool ReviewStates::Answer(const std::string& dictionary, std::string_view word,
                          std::string_view meaning, bool right) {
    // No dictionary selected: nothing to know the entry by.
    if (dictionary.empty())
        return false;
    // Only Good or Again arise from a run answer; Hard and Easy are never produced here.
    PendingAnswer a{dictionary,
                    std::string(word),
                    std::string(meaning),
                    Today(),
                    right ? ReviewRating::Good : ReviewRating::Again,
                    AimedRetention()};
    // When the entry was already reviewed today, nothing is queued, so a later save does not
    // replay the answer.
    if (!Apply(states_, a))
        return false;
    ++version_;
    pending_.push_back(std::move(a));
    return true;
}

void ReviewStates::AddUnsavedAnswer(const PendingAnswer& answer) {
    if (answer.dictionary.empty() || !Apply(states_, answer))
        return;
    ++version_;
    pending_.push_back(answer);
}

SaveOutcome ReviewStates::SaveStates() {
    // With nothing queued, the file is neither read nor written.
    if (pending_.empty())
        return SaveOutcome::Saved;
    // As the weak words' marks: another copy's states are read and ours
    // applied to them.
    const SaveOutcome outcome = ResaveUnderLocks(
        history_.HistoryFileName(), fileName_, states_,
        [&](ReviewStateFile& updated) {
            // Answers already in the re-read file, because an earlier save wrote them, fail
            // Apply's same-day check and change nothing.
            for (const PendingAnswer& a : pending_)
                Apply(updated, a);
        },
        [](const ReviewStateFile& updated) { return !updated.Changed(); });
    // Another running copy's states may have come with the read.
    if (outcome != SaveOutcome::Busy)
        ++version_;
    // Pending answers are dropped only after a successful save; after any other outcome they stay
    // for the next save.
    if (outcome == SaveOutcome::Saved)
        pending_.clear();
    return outcome;
}

std::string ReviewStates::SaveErrorText(SaveOutcome outcome) const {
    return ResaveErrorText(outcome, "復習の記録", fileName_);
}

const std::vector<ReviewStates::DueLine>& ReviewStates::DueLines(const std::string& dictionary,
                                                                 const LineList& lines) const {
    const std::int32_t today = Today();
    // The weak pointers alive mean the same list, not one made since at the
    // same address.
    if (due_.valid && due_.dictionary == dictionary && due_.size == lines.size() &&
        due_.today == today && due_.version == version_ && due_.text.lock() == lines.Buffer() &&
        due_.spans.lock() == lines.Spans())
        return due_.lines;
    // The cache is marked invalid before it is rebuilt, so a rebuild that stops part way never
    // leaves old lines passing as valid.
    due_.valid = false;
    due_.lines = FindDueLines(dictionary, lines, today);
    due_.dictionary = dictionary;
    due_.text = lines.Buffer();
    due_.spans = lines.Spans();
    due_.size = lines.size();
    due_.today = today;
    due_.version = version_;
    due_.valid = true;
    return due_.lines;
}

std::vector<ReviewStates::DueLine> ReviewStates::FindDueLines(const std::string& dictionary,
                                                              const LineList& lines,
                                                              std::int32_t today) const {
    std::vector<DueLine> due;
    if (dictionary.empty())
        return due;
    std::unordered_map<std::string, std::int32_t> dueEntries;
    // A bit per hash's low bits turns away nearly every line that is no due
    // entry with one test.
    constexpr std::uint32_t kBits = 1u << 20;
    // The filter of 2^20 bits, 16384 words, is allocated only once a due entry is found, so a
    // dictionary with nothing due costs no memory.
    std::vector<std::uint64_t> filter;
    states_.ForEachOf(dictionary,
                      [&](std::string_view word, std::string_view meaning, const MemoryState& s) {
                          if (s.dueDay > today)
                              return;
                          if (filter.empty())
                              filter.resize(kBits / 64);
                          dueEntries.emplace(EntryKey(word, meaning), s.dueDay);
                          // The hash picks one bit: h equal to 70, for example, sets bit 6 of word
                          // 1.
                          const std::uint32_t h = EntryHash(word, meaning) % kBits;
                          filter[h / 64] |= std::uint64_t{1} << (h % 64);
                      });
    if (dueEntries.empty())
        return due;
    std::string scratchWord;
    std::string scratchMeaning;
    // The count is capped at INT32_MAX because DueLine stores each line number as int32.
    const std::size_t n = std::min<std::size_t>(lines.size(), INT32_MAX);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view line = lines[i];
        // Lines without a second field have no meaning and are skipped; a line that has field 1
        // also has field 0, so the dereference below is sound.
        const std::optional<std::string_view> meaning = CommaTextField(line, 1, scratchMeaning);
        if (!meaning)
            continue;
        const std::string_view word = *CommaTextField(line, 0, scratchWord);
        const std::uint32_t h = EntryHash(word, *meaning) % kBits;
        // A clear bit means the entry is surely not due, while a set bit may be a collision that
        // the map lookup settles.
        if (!(filter[h / 64] >> (h % 64) & 1))
            continue;
        const auto found = dueEntries.find(EntryKey(word, *meaning));
        if (found != dueEntries.end())
            due.push_back({found->second, static_cast<std::int32_t>(i)});
    }
    // An earlier due day means more overdue, and the stable sort keeps lines in scan order, which
    // is dictionary order, when their days tie.
    std::stable_sort(due.begin(), due.end(),
                     [](const DueLine& a, const DueLine& b) { return a.dueDay < b.dueDay; });
    return due;
}

std::size_t ReviewStates::DueCount(const std::string& dictionary, const LineList& lines) const {
    return DueLines(dictionary, lines).size();
}

std::vector<std::int64_t> ReviewStates::Forecast(const std::optional<std::string>& dictionary,
                                                 std::int32_t days) const {
    // A negative number of days yields an empty vector.
    std::vector<std::int64_t> counts(static_cast<std::size_t>(std::max(days, 0)), 0);
    const std::int32_t today = Today();
    states_.ForEach(
        [&](std::string_view name, std::string_view, std::string_view, const MemoryState& s) {
            if (dictionary && name != *dictionary)
                return;
            // An overdue entry falls into slot 0, and one due five days from today falls into slot
            // 5 when days is greater than 5.
            const std::int64_t in = std::max<std::int64_t>(std::int64_t{s.dueDay} - today, 0);
            if (in < days)
                ++counts[static_cast<std::size_t>(in)];
        });
    return counts;
}

std::optional<double>
ReviewStates::ObservedRetention(const std::optional<std::string>& dictionary) const {
    std::int64_t reviews = 0;
    std::int64_t lapses = 0;
    states_.ForEach(
        [&](std::string_view name, std::string_view, std::string_view, const MemoryState& s) {
            if (dictionary && name != *dictionary)
                return;
            // An entry's first review is of nothing learnt yet, and no lapse.
            reviews += s.reviews - 1;
            lapses += s.lapses;
        });
    if (reviews <= 0)
        return std::nullopt;
    // For example, two entries with 3 and 5 reviews give 2 + 4 = 6 counted reviews; with 1 lapse
    // the share is 1 − 1/6 ≈ 0.83. The clamp keeps the result in [0, 1] even if lapses exceed
    // reviews.
    return std::clamp(1.0 - static_cast<double>(lapses) / static_cast<double>(reviews), 0.0, 1.0);
}

int BuildReviewProblemList(const std::vector<ReviewStates::DueLine>& due,
                           const TIniFileUnit& settings, RandomSource& random,
                           ProblemList& problems) {
    problems.clear();
    // An empty due list clears the problems and returns -1, meaning there is nothing to run.
    if (due.empty())
        return -1;
    std::vector<ReviewStates::DueLine> order = due;
    if (settings.IsRandomProblem != 0) {
        // Shuffled, then sorted again by due day without moving equals: the
        // entries of one day in a random order.
        for (std::size_t i = order.size() - 1; i > 0; --i) {
            // This is a Fisher–Yates step: j is drawn from 0 to i inclusive.
            const auto j = static_cast<std::size_t>(
                random.Below(static_cast<std::int32_t>(std::min<std::size_t>(i + 1, INT32_MAX))));
            std::swap(order[i], order[j]);
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const ReviewStates::DueLine& a, const ReviewStates::DueLine& b) {
                             return a.dueDay < b.dueDay;
                         });
    }
    // The problems are the dictionary line numbers, in the order just decided.
    std::vector<std::int32_t>& list = problems.Indices();
    list.reserve(order.size());
    for (const ReviewStates::DueLine& d : order)
        list.push_back(d.line);
    return static_cast<int>(list.size());
}

} // namespace vokabo
