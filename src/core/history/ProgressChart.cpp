#include "history/ProgressChart.h"

#include "dictionary/CommaText.h"
#include "text/Cp932.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string_view>

namespace vokabo {
namespace {

bool TwoDigits(std::string_view s, std::size_t at, std::int32_t& value) {
    if (at + 2 > s.size())
        return false;
    const char a = s[at];
    const char b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return false;
    value = (a - '0') * 10 + (b - '0');
    return true;
}

bool IsLeapYear(std::int32_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

std::int32_t DaysInMonth(std::int32_t y, std::int32_t m) {
    static constexpr std::int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

enum class Count { Unreadable, Fits, TooBig };

// A count field: decimal digits only. However many there are, a value above
// what a run can count is a damaged record, never a sum's overflow.
Count ParseCount(const std::string& text, std::int64_t& value) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Count::Unreadable;
    const std::size_t first = text.find_first_not_of('0');
    value = 0;
    if (first == std::string::npos)
        return Count::Fits;
    if (text.size() - first > 10)
        return Count::TooBig;
    std::from_chars(text.data() + first, text.data() + text.size(), value);
    return value > MaxRunCount ? Count::TooBig : Count::Fits;
}

// The distinct names of a history, each once, with the records naming each:
// the bytes in one pool and an open-addressed table whose slots carry part
// of the hash, since a history may name a million dictionaries: a node and a
// string apiece, or a look at the entry for every slot probed, cost more
// than reading the records.
class NameTable {
public:
    // Room for as many names as there are records: address space only, that
    // a history of a name a record fills without moving its entries.
    explicit NameTable(std::size_t records) { entries_.reserve(records); }
    // The name's index, in the order first met.
    std::int32_t Find(std::string_view name) {
        if ((entries_.size() + 1) * 2 > slots_.size())
            Grow();
        const std::size_t hash = std::hash<std::string_view>()(name);
        const std::uint32_t tag = Tag(hash);
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash & mask;
        for (; slots_[at].index >= 0; at = (at + 1) & mask)
            if (slots_[at].tag == tag && Name(slots_[at].index) == name)
                return slots_[at].index;
        slots_[at] = {static_cast<std::int32_t>(entries_.size()), tag};
        entries_.push_back({pool_.size(), name.size(), 0});
        pool_.append(name);
        return slots_[at].index;
    }
    std::size_t Size() const { return entries_.size(); }
    std::string_view Name(std::int32_t i) const {
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        return std::string_view(pool_).substr(e.offset, e.size);
    }
    std::size_t Uses(std::int32_t i) const { return entries_[static_cast<std::size_t>(i)].uses; }
    void Use(std::int32_t i) { ++entries_[static_cast<std::size_t>(i)].uses; }

private:
    struct Entry {
        std::size_t offset;
        std::size_t size;
        std::size_t uses;
    };
    struct Slot {
        std::int32_t index; // -1: empty
        std::uint32_t tag;
    };
    static std::uint32_t Tag(std::size_t hash) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }
    void Grow() {
        slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), Slot{-1, 0});
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::int32_t index = static_cast<std::int32_t>(i);
            const std::size_t hash = std::hash<std::string_view>()(Name(index));
            std::size_t at = hash & mask;
            while (slots_[at].index >= 0)
                at = (at + 1) & mask;
            slots_[at] = {index, Tag(hash)};
        }
    }

    std::string pool_;
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
};

} // namespace

// Days from civil, after H. Hinnant's public-domain algorithm.
std::int32_t DayNumber(std::int32_t y, std::int32_t m, std::int32_t d) {
    y -= m <= 2 ? 1 : 0;
    const std::int32_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int32_t yoe = y - era * 400;
    const std::int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate DateOfDay(std::int32_t z) {
    z += 719468;
    const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int32_t doe = z - era * 146097;
    const std::int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int32_t mp = (5 * doy + 2) / 153;
    const std::int32_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int32_t m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool ParseRecordDay(std::string_view field, std::int32_t thisYear, std::int32_t& dayNumber) {
    std::int32_t yy = 0;
    std::int32_t mm = 0;
    std::int32_t dd = 0;
    if (!TwoDigits(field, 0, yy) || field.size() < 8 || field[2] != '/' ||
        !TwoDigits(field, 3, mm) || field[5] != '/' || !TwoDigits(field, 6, dd))
        return false;
    // Nothing but the time may follow.
    if (field.size() > 8 && field[8] != ' ')
        return false;
    // The year ending in yy within (thisYear - 90, thisYear + 10].
    std::int32_t year = thisYear - thisYear % 100 + yy;
    if (year > thisYear + 10)
        year -= 100;
    else if (year <= thisYear - 90)
        year += 100;
    if (mm < 1 || mm > 12 || dd < 1 || dd > DaysInMonth(year, mm))
        return false;
    dayNumber = DayNumber(year, mm, dd);
    return true;
}

std::int32_t RightPercent(std::int64_t right, std::int64_t problems) {
    if (problems <= 0)
        return 0;
    return static_cast<std::int32_t>(right * 100 / problems);
}

std::vector<ProgressDay> GroupDays(const std::vector<ProgressDay>& days, std::size_t per) {
    if (per <= 1)
        return days;
    std::vector<ProgressDay> groups;
    groups.reserve(days.size() / per + 1);
    std::size_t i = 0;
    std::size_t size = days.size() % per == 0 ? per : days.size() % per;
    while (i < days.size()) {
        ProgressDay g;
        g.day = days[i].day;
        for (std::size_t k = i; k < i + size; ++k) {
            g.runs += days[k].runs;
            g.problems += days[k].problems;
            g.right += days[k].right;
        }
        groups.push_back(g);
        i += size;
        size = per;
    }
    return groups;
}

void ProgressHistory::Load(const LineList& lines, std::int32_t thisYear, std::size_t listed) {
    records_.clear();
    dictionaries_.clear();
    unlisted_ = 0;
    unreadable_ = 0;
    records_.reserve(lines.size());
    static const std::string kFinished = Sjis("完了");
    NameTable names(lines.size());
    std::vector<std::string> fields;
    std::int32_t last = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue; // an empty line is no record
        SplitCommaText(line, fields);
        Record r{};
        std::int64_t words = 0;
        std::int64_t wrongs = 0;
        if (fields.size() < 5 || !ParseRecordDay(fields[0], thisYear, r.day)) {
            ++unreadable_;
            continue;
        }
        const Count wordCount = ParseCount(fields[3], words);
        const Count wrongCount = ParseCount(fields[4], wrongs);
        if (wordCount == Count::Unreadable || wrongCount == Count::Unreadable) {
            ++unreadable_;
            continue;
        }
        if (wordCount == Count::TooBig || wrongCount == Count::TooBig) {
            r.kind = Kind::Damaged;
        } else if (fields[1] == kFinished) {
            r.kind = Kind::Finished;
            r.problems = static_cast<std::int32_t>(words);
            r.right = static_cast<std::int32_t>(words - std::min(words, wrongs));
        } else {
            r.kind = Kind::EndedEarly;
        }
        static const std::string kNone;
        const std::string& name = fields.size() > 6 ? fields[6] : kNone;
        // Runs in a row mostly share their dictionary.
        if (last < 0 || names.Name(last) != name)
            last = names.Find(name);
        r.dictionary = last;
        names.Use(last);
        records_.push_back(r);
    }
    // The most used names when they are too many to list, then the list in
    // the locale order (ties in the order met); the records follow their
    // names, and those of names not listed count for every dictionary only.
    std::vector<std::int32_t> order(names.Size());
    std::iota(order.begin(), order.end(), 0);
    if (order.size() > listed) {
        const auto moreUsed = [&](std::int32_t a, std::int32_t b) {
            const std::size_t ua = names.Uses(a);
            const std::size_t ub = names.Uses(b);
            return ua != ub ? ua > ub : a < b;
        };
        std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(listed),
                         order.end(), moreUsed);
        order.resize(listed);
    }
    unlisted_ = names.Size() - order.size();
    struct Listed {
        std::string key;
        std::int32_t index;
    };
    std::vector<Listed> sorted;
    sorted.reserve(order.size());
    for (std::int32_t i : order)
        sorted.push_back({LocaleSortKeyIgnoreCase(names.Name(i)), i});
    std::sort(sorted.begin(), sorted.end(), [](const Listed& a, const Listed& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    std::vector<std::int32_t> position(names.Size(), -1);
    dictionaries_.reserve(sorted.size());
    for (const Listed& l : sorted) {
        position[static_cast<std::size_t>(l.index)] =
            static_cast<std::int32_t>(dictionaries_.size());
        dictionaries_.emplace_back(names.Name(l.index));
    }
    for (Record& r : records_)
        r.dictionary = position[static_cast<std::size_t>(r.dictionary)];
}

ProgressSeries ProgressHistory::Series(std::int32_t today, std::int32_t days,
                                       std::int32_t dictionary) const {
    ProgressSeries s;
    const auto chosen = [&](const Record& r) {
        return dictionary < 0 || r.dictionary == dictionary;
    };
    // A damaged record's day may be as wrong as its counts: it places
    // nothing.
    const auto counted = [&](const Record& r) { return r.kind != Kind::Damaged && chosen(r); };
    std::int32_t first = today;
    std::int32_t last = today;
    if (days > 0) {
        first = today - days + 1;
    } else {
        for (const Record& r : records_)
            if (counted(r)) {
                first = std::min(first, r.day);
                last = std::max(last, r.day); // a clock set back leaves later days
            }
    }
    s.firstDay = first;
    s.lastDay = last;
    s.days.resize(static_cast<std::size_t>(last - first + 1));
    for (std::size_t i = 0; i < s.days.size(); ++i)
        s.days[i].day = first + static_cast<std::int32_t>(i);

    // Every studied day of the dictionaries chosen up to today, for the days
    // in a row.
    std::int32_t earliest = today;
    for (const Record& r : records_) {
        if (!chosen(r))
            continue;
        const bool shown = r.day >= first && r.day <= last;
        if (r.kind == Kind::Damaged) {
            if (shown || days == 0)
                ++s.totals.damaged;
            continue;
        }
        earliest = std::min(earliest, r.day);
        if (!shown)
            continue;
        ProgressDay& d = s.days[static_cast<std::size_t>(r.day - first)];
        ++d.runs;
        d.problems += r.problems;
        d.right += r.right;
        if (r.kind == Kind::EndedEarly)
            ++s.totals.endedEarly;
    }
    std::vector<bool> studied(static_cast<std::size_t>(today - earliest + 1), false);
    for (const Record& r : records_)
        if (counted(r) && r.day <= today)
            studied[static_cast<std::size_t>(r.day - earliest)] = true;
    for (const ProgressDay& d : s.days) {
        s.totals.runs += d.runs;
        s.totals.problems += d.problems;
        s.totals.right += d.right;
        if (d.runs > 0)
            ++s.totals.studiedDays;
    }
    std::int32_t day = studied.back() ? today : today - 1;
    while (day >= earliest && studied[static_cast<std::size_t>(day - earliest)]) {
        ++s.totals.daysInARow;
        --day;
    }
    return s;
}

} // namespace vokabo
