// A file of entry lines beside the history file, as the weak words' marks and
// the review's states are: CP932 comma text with CR LF, one entry a line, its
// three names (EntryFields) and then what the file keeps of it. Line says
// what that is:
//
//     struct Line {
//         using Value = ...;                       // what a line carries
//         static constexpr std::size_t kFields;    // its fields after the names
//         static constexpr bool kWriteEntriesAnew; // every entry line written
//                                                  // from its names and value,
//                                                  // or only those changed
//         static bool Read(std::span<const std::string_view, kFields>, Value&);
//         static void Write(const Value&, std::string& out);
//     };
//
// The file is held as the bytes read and a small row per line, so that a file
// of a million lines takes little more memory than its bytes and is read
// without cutting each line into strings; the lines are cut when first asked
// about, and one dictionary's entries are found in the bytes without cutting
// the others. What it does not understand it keeps byte for byte, whatever its
// length: lines that are no entry (a comment, too few fields, a value that is
// none) and a second line of an entry (the first counts), which a newer
// version or another copy may have written.
#pragma once

#include "dictionary/CommaText.h"
#include "entries/EntryLines.h"
#include "io/Files.h"
#include "text/Lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vokabo {

template <class Line> class EntryLineFile {
public:
    using Value = typename Line::Value;

    // Takes the file's text (lines CR LF or LF; the last may lack its end).
    void Parse(std::string&& text);
    void Parse(std::string_view text) { Parse(std::string(text)); }
    // The bytes Parse was given.
    const std::string& ReadBytes() const { return text_; }

    // The entry's value, or none.
    const Value* Find(std::string_view dictionary, std::string_view word,
                      std::string_view meaning) const;
    // The entry's value to change in place, or none.
    Value* Edit(std::string_view dictionary, std::string_view word, std::string_view meaning);
    // Sets the entry's value, adding its line at the end when it has none.
    void Set(std::string_view dictionary, std::string_view word, std::string_view meaning,
             const Value& value);
    // The entry's line goes at the next write; a Set brings it back at the end.
    void Remove(std::string_view dictionary, std::string_view word, std::string_view meaning);
    // Whether an entry was set, edited or removed since the parse.
    bool Changed() const { return changed_; }

    // Every line with CR LF: an entry as Line writes it, any other line as it
    // was read; entries removed leave no line. Given to write piece by piece
    // (some 64 KB, a long line as it stands), so that a save need not hold a
    // second copy of a large file. False when write gave up.
    bool WriteText(const ContentWrite& write) const;
    std::string Text() const;
    // Whether Text() is the bytes Parse was given, found without making it.
    bool TextIsReadBytes() const;

    // Calls f(word, meaning, value) for each entry of the dictionary, in file
    // order; the views last for the call. Before the lines are cut, only the
    // lines with the dictionary's name in them are.
    template <class F> void ForEachOf(std::string_view dictionary, F f) const;
    // Calls f(dictionary, word, meaning, value) for each entry, in file order.
    template <class F> void ForEach(F f) const;
    // The number of entries.
    std::size_t size() const;
    // A digest of the entries in file order, each by its names' hash and
    // bits(value): two files with the same entries have the same digest.
    template <class Bits> std::uint64_t Digest(Bits bits) const;

private:
    static constexpr std::size_t kAllFields = 3 + Line::kFields;
    // A foreign line of 4 GiB or more: its bytes are found again from its
    // start.
    static constexpr std::uint32_t kLongLine = UINT32_MAX;

    enum class Kind : std::uint8_t {
        Foreign, // kept as it was read
        Plain,   // an entry with no quote or blank
        Quoted,  // an entry cut by the comma-text rules
        Added,   // an entry of this session: its names in added_
    };
    struct Row {
        std::uint64_t start = 0;  // in text_, or in added_ for an added row
        std::uint32_t length = 0; // the line without its end, or the added names
        // The names' EntryKeyHash, so that a probe compares numbers first.
        std::uint32_t hash = 0;
        Kind kind = Kind::Foreign;
        bool changed = false;
        bool gone = false;
        Value value{};
    };

    // What a line of the file is: an entry, with its fields cut out, or not.
    static Kind ReadLine(std::string_view line, std::string_view (&fields)[kAllFields],
                         Value& value, std::vector<std::string>& split);
    // The line of text that holds text[at], and where the next one starts.
    static std::string_view LineAround(std::string_view text, std::size_t at, std::size_t& next);
    // Where the names of a plain line end: before its value's fields.
    static std::size_t NamesEnd(std::string_view line);

    std::string_view Bytes(const Row& row) const;
    [[gnu::noinline]] std::string_view LongLine(std::uint64_t start) const;
    // The three names of an entry's row: views into its bytes or into split.
    bool NamesOf(const Row& row, std::string_view (&names)[3],
                 std::vector<std::string>& split) const;
    void Cut() const;
    std::size_t FindSlot(std::uint32_t hash, std::string_view dictionary, std::string_view word,
                         std::string_view meaning, std::vector<std::string>& split) const;
    // The row of the entry, not removed, or none.
    Row* FindRow(std::string_view dictionary, std::string_view word,
                 std::string_view meaning) const;
    void Rehash(std::size_t atLeast);

    std::string text_;  // the bytes read
    std::string added_; // the names of the entries this session added
    bool changed_ = false;
    // Filled by Cut, which const readers call too.
    mutable bool cut_ = true;
    mutable std::vector<Row> rows_;
    // Open addressing over the entries' rows: row number + 1, 0 for a free
    // slot. A removed entry keeps its slot until the table grows, so that a
    // Set of it takes the slot over.
    mutable std::vector<std::uint32_t> slots_;
    mutable std::size_t inTable_ = 0; // rows with a slot
    mutable std::size_t entries_ = 0; // rows of entries not removed
};

// --- Reading ----------------------------------------------------------------

template <class Line>
typename EntryLineFile<Line>::Kind
EntryLineFile<Line>::ReadLine(std::string_view line, std::string_view (&fields)[kAllFields],
                              Value& value, std::vector<std::string>& split) {
    if (line.size() >= kLongLine || line.starts_with('#'))
        return Kind::Foreign;
    Kind kind = Kind::Plain;
    if (IsPlainLine(line)) {
        if (!CutPlainLine(line, fields, kAllFields))
            return Kind::Foreign;
    } else {
        kind = Kind::Quoted;
        if (!CutQuotedLine(line, fields, kAllFields, split))
            return Kind::Foreign;
    }
    if (fields[0].empty() ||
        !Line::Read(std::span<const std::string_view, Line::kFields>(fields + 3, Line::kFields),
                    value))
        return Kind::Foreign;
    return kind;
}

template <class Line>
std::string_view EntryLineFile<Line>::LineAround(std::string_view text, std::size_t at,
                                                 std::size_t& next) {
    const std::size_t before = text.rfind('\n', at);
    next = before == std::string_view::npos ? 0 : before + 1;
    return NextLine(text, next);
}

template <class Line> std::size_t EntryLineFile<Line>::NamesEnd(std::string_view line) {
    std::size_t end = line.size();
    for (std::size_t i = 0; i < Line::kFields; ++i)
        end = line.rfind(',', end - 1);
    return end;
}

template <class Line> std::string_view EntryLineFile<Line>::Bytes(const Row& row) const {
    if (row.length == kLongLine) [[unlikely]]
        return LongLine(row.start);
    const std::string& from = row.kind == Kind::Added ? added_ : text_;
    return std::string_view(from.data() + row.start, row.length);
}

template <class Line> std::string_view EntryLineFile<Line>::LongLine(std::uint64_t start) const {
    std::size_t at = start;
    return NextLine(text_, at);
}

template <class Line>
bool EntryLineFile<Line>::NamesOf(const Row& row, std::string_view (&names)[3],
                                  std::vector<std::string>& split) const {
    const std::string_view bytes = Bytes(row);
    switch (row.kind) {
    case Kind::Plain:
        return CutPlain(bytes.substr(0, NamesEnd(bytes)), names);
    case Kind::Quoted: {
        std::string_view fields[kAllFields];
        if (!CutQuotedLine(bytes, fields, kAllFields, split))
            return false;
        std::copy_n(fields, 3, names);
        return true;
    }
    case Kind::Added:
        if (IsPlainLine(bytes))
            return CutPlain(bytes, names);
        // An empty meaning leaves the names ending in their last comma,
        // which the comma-text rules read as no field at all: it is the
        // third name, empty.
        if (bytes.ends_with(',')) {
            SplitCommaText(bytes, split);
            if (split.size() == 2)
                split.emplace_back();
            if (split.size() != 3)
                return false;
            std::copy(split.begin(), split.end(), names);
            return true;
        }
        return CutQuoted(bytes, names, split);
    case Kind::Foreign:
        break;
    }
    return false;
}

template <class Line> void EntryLineFile<Line>::Parse(std::string&& text) {
    text_ = std::move(text);
    added_.clear();
    changed_ = false;
    rows_ = {};
    slots_ = {};
    inTable_ = 0;
    entries_ = 0;
    cut_ = false;
}

template <class Line> void EntryLineFile<Line>::Cut() const {
    if (cut_)
        return;
    cut_ = true;
    const std::string_view all(text_);
    std::size_t lines = 0;
    for (const char* p = all.data();
         (p = static_cast<const char*>(std::memchr(
              p, '\n', static_cast<std::size_t>(all.data() + all.size() - p)))) != nullptr;
         ++p)
        ++lines;
    rows_.reserve(lines + 1);
    std::size_t size = 16;
    while (size < 2 * (lines + 1))
        size *= 2;
    slots_.assign(size, 0);

    std::vector<std::string> split;
    std::vector<std::string> probe;
    std::size_t pos = 0;
    while (pos < all.size()) {
        Row row;
        row.start = pos;
        const std::string_view line = NextLine(all, pos);
        row.length = static_cast<std::uint32_t>(std::min<std::size_t>(line.size(), kLongLine));
        std::string_view fields[kAllFields];
        const Kind kind = ReadLine(line, fields, row.value, split);
        if (kind != Kind::Foreign) {
            row.hash = EntryKeyHash(fields[0], fields[1], fields[2]);
            // The fields may be views into split: the probe cuts into its own.
            const std::size_t slot = FindSlot(row.hash, fields[0], fields[1], fields[2], probe);
            // A second line of an entry stays as it was read.
            if (slots_[slot] == 0) {
                row.kind = kind;
                slots_[slot] = static_cast<std::uint32_t>(rows_.size() + 1);
                ++inTable_;
                ++entries_;
            }
        }
        rows_.push_back(row);
    }
}

// --- Finding and changing ---------------------------------------------------

template <class Line>
std::size_t EntryLineFile<Line>::FindSlot(std::uint32_t hash, std::string_view dictionary,
                                          std::string_view word, std::string_view meaning,
                                          std::vector<std::string>& split) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t at = slots_[slot];
        if (at == 0)
            return slot;
        const Row& row = rows_[at - 1];
        if (row.hash != hash)
            continue;
        std::string_view names[3];
        if (NamesOf(row, names, split) && names[0] == dictionary && names[1] == word &&
            names[2] == meaning)
            return slot;
    }
}

template <class Line> void EntryLineFile<Line>::Rehash(std::size_t atLeast) {
    std::size_t size = 16;
    while (size < atLeast)
        size *= 2;
    slots_.assign(size, 0);
    inTable_ = 0;
    const std::size_t mask = size - 1;
    // The rows of entries not removed are one for each entry: no names need
    // comparing.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].kind == Kind::Foreign || rows_[r].gone)
            continue;
        std::size_t slot = rows_[r].hash & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(r + 1);
        ++inTable_;
    }
}

template <class Line>
typename EntryLineFile<Line>::Row* EntryLineFile<Line>::FindRow(std::string_view dictionary,
                                                                std::string_view word,
                                                                std::string_view meaning) const {
    Cut();
    if (slots_.empty())
        return nullptr;
    std::vector<std::string> split;
    const std::uint32_t at =
        slots_[FindSlot(EntryKeyHash(dictionary, word, meaning), dictionary, word, meaning, split)];
    if (at == 0 || rows_[at - 1].gone)
        return nullptr;
    return &rows_[at - 1];
}

template <class Line>
const typename EntryLineFile<Line>::Value*
EntryLineFile<Line>::Find(std::string_view dictionary, std::string_view word,
                          std::string_view meaning) const {
    const Row* row = FindRow(dictionary, word, meaning);
    return row ? &row->value : nullptr;
}

template <class Line>
typename EntryLineFile<Line>::Value* EntryLineFile<Line>::Edit(std::string_view dictionary,
                                                               std::string_view word,
                                                               std::string_view meaning) {
    Row* row = FindRow(dictionary, word, meaning);
    if (!row)
        return nullptr;
    row->changed = true;
    changed_ = true;
    return &row->value;
}

template <class Line>
void EntryLineFile<Line>::Set(std::string_view dictionary, std::string_view word,
                              std::string_view meaning, const Value& value) {
    if (Value* held = Edit(dictionary, word, meaning)) {
        *held = value;
        return;
    }
    changed_ = true;
    if (2 * (inTable_ + 1) > slots_.size())
        Rehash(4 * (inTable_ + 1));
    std::vector<std::string> split;
    const std::uint32_t hash = EntryKeyHash(dictionary, word, meaning);
    const std::size_t slot = FindSlot(hash, dictionary, word, meaning, split);
    const std::string names = EntryFields(dictionary, word, meaning);
    Row row;
    row.kind = Kind::Added;
    row.start = added_.size();
    row.length = static_cast<std::uint32_t>(names.size());
    row.hash = hash;
    row.changed = true;
    row.value = value;
    added_ += names;
    // An entry removed earlier keeps its slot; its new row takes it over.
    if (slots_[slot] == 0)
        ++inTable_;
    slots_[slot] = static_cast<std::uint32_t>(rows_.size() + 1);
    ++entries_;
    rows_.push_back(row);
}

template <class Line>
void EntryLineFile<Line>::Remove(std::string_view dictionary, std::string_view word,
                                 std::string_view meaning) {
    if (Row* row = FindRow(dictionary, word, meaning)) {
        row->gone = true;
        changed_ = true;
        --entries_;
    }
}

// --- Writing ----------------------------------------------------------------

template <class Line> bool EntryLineFile<Line>::WriteText(const ContentWrite& write) const {
    Cut();
    // Lines are gathered into pieces: a write a line would be a system call a
    // line.
    constexpr std::size_t kPiece = std::size_t{1} << 16;
    std::string piece;
    piece.reserve(kPiece + 256);
    const auto flush = [&] {
        const bool ok = piece.empty() || write(piece);
        piece.clear();
        return ok;
    };
    constexpr std::string_view kLineEnd = "\r\n";
    std::vector<std::string> split;
    for (const Row& row : rows_) {
        if (row.gone)
            continue;
        if (row.kind == Kind::Foreign || (!Line::kWriteEntriesAnew && !row.changed)) {
            const std::string_view bytes = Bytes(row);
            // A long line goes as it stands rather than through the piece.
            if (bytes.size() >= kPiece) {
                if (!flush() || !write(bytes))
                    return false;
            } else {
                piece += bytes;
            }
        } else {
            if (row.kind == Kind::Quoted) {
                std::string_view names[3];
                NamesOf(row, names, split);
                piece += EntryFields(names[0], names[1], names[2]);
            } else {
                const std::string_view bytes = Bytes(row);
                piece += row.kind == Kind::Plain ? bytes.substr(0, NamesEnd(bytes)) : bytes;
            }
            piece += ',';
            Line::Write(row.value, piece);
        }
        piece += kLineEnd;
        if (piece.size() >= kPiece && !flush())
            return false;
    }
    return flush();
}

template <class Line> std::string EntryLineFile<Line>::Text() const {
    std::string text;
    Cut();
    text.reserve(text_.size() + added_.size() + 4 * rows_.size());
    WriteText([&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

template <class Line> bool EntryLineFile<Line>::TextIsReadBytes() const {
    std::size_t at = 0;
    const bool same = WriteText([&](std::string_view piece) {
        if (std::string_view(text_).substr(at, piece.size()) != piece)
            return false;
        at += piece.size();
        return true;
    });
    return same && at == text_.size();
}

// --- Going over the entries ---------------------------------------------

template <class Line>
template <class F>
void EntryLineFile<Line>::ForEachOf(std::string_view dictionary, F f) const {
    // No entry has an empty dictionary. A quote in the name is doubled in the
    // file, so its bytes need not stand there as they are.
    if (dictionary.empty())
        return;
    if (cut_ || dictionary.find_first_of("\"\r\n") != std::string_view::npos) {
        Cut();
        std::vector<std::string> split;
        for (const Row& row : rows_) {
            std::string_view names[3];
            if (row.kind == Kind::Foreign || row.gone || !NamesOf(row, names, split) ||
                names[0] != dictionary)
                continue;
            f(names[1], names[2], row.value);
        }
        return;
    }
    // Not cut yet: only lines with the dictionary's name in them can be its
    // entries, and only those are cut. A second line of an entry is passed
    // over, as Cut leaves it.
    const std::string_view all(text_);
    std::unordered_multimap<std::uint32_t, std::size_t> seen; // hash -> line start
    std::vector<std::string> split;
    std::vector<std::string> other;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = all.find(dictionary, pos);
        if (at == std::string_view::npos)
            return;
        const std::string_view line = LineAround(all, at, pos);
        std::string_view fields[kAllFields];
        Value value{};
        if (ReadLine(line, fields, value, split) == Kind::Foreign || fields[0] != dictionary)
            continue;
        const std::uint32_t hash = EntryKeyHash(fields[0], fields[1], fields[2]);
        const auto [from, to] = seen.equal_range(hash);
        const bool second = std::any_of(from, to, [&](const auto& same) {
            std::size_t ignored = 0;
            std::string_view first[kAllFields];
            Value firstValue{};
            ReadLine(LineAround(all, same.second, ignored), first, firstValue, other);
            return first[1] == fields[1] && first[2] == fields[2];
        });
        if (second)
            continue;
        seen.emplace(hash, static_cast<std::size_t>(line.data() - all.data()));
        f(fields[1], fields[2], static_cast<const Value&>(value));
    }
}

template <class Line> template <class F> void EntryLineFile<Line>::ForEach(F f) const {
    Cut();
    std::vector<std::string> split;
    for (const Row& row : rows_) {
        std::string_view names[3];
        if (row.kind == Kind::Foreign || row.gone || !NamesOf(row, names, split))
            continue;
        f(names[0], names[1], names[2], row.value);
    }
}

template <class Line> std::size_t EntryLineFile<Line>::size() const {
    Cut();
    return entries_;
}

template <class Line>
template <class Bits>
std::uint64_t EntryLineFile<Line>::Digest(Bits bits) const {
    Cut();
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const Row& row : rows_) {
        if (row.kind == Kind::Foreign || row.gone)
            continue;
        const std::uint64_t entry =
            (static_cast<std::uint64_t>(row.hash) << 32 ^ bits(row.value)) * 0x9e3779b97f4a7c15ULL;
        digest = (digest ^ entry) * 0x100000001b3ULL;
        digest ^= digest >> 29;
    }
    return digest;
}

} // namespace vokabo
