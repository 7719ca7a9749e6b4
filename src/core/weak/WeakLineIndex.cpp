/*
 * Keeps, for one loaded line list, a hash of each line's entry (its first two comma-text fields)
 * and the ascending numbers of the lines whose entry is weak. Build records the list through weak
 * pointers and calls Rematch, which hashes the lines only once some entry is weak, screens them
 * with a bit table and confirms each candidate by its key. SetWeak then moves one entry's lines in
 * or out. Every method that reads lines first takes strong pointers through Locked.
 */
#include "weak/WeakLineIndex.h"

#include "dictionary/CommaText.h"
#include "entries/EntryLines.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace vokabo {
namespace {

std::string_view LineOf(const std::string& text, const LineList::Span& s) {
    return std::string_view(text.data() + s.first, s.second);
}

// The first two fields as SplitCommaText cuts them, without cutting the rest.
bool EntryOf(std::string_view line, std::string_view& word, std::string_view& meaning,
             std::string& scratchWord, std::string& scratchMeaning) {
    // Field 1 is read first: a line without a second field is no entry, and field 0 is then taken
    // to exist.
    const std::optional<std::string_view> m = CommaTextField(line, 1, scratchMeaning);
    if (!m)
        return false;
    meaning = *m;
    word = *CommaTextField(line, 0, scratchWord);
    return true;
}

} // namespace

void WeakLineIndex::Entries::Add(std::string_view word, std::string_view meaning) {
    if (keys.insert(EntryKey(word, meaning)).second)
        hashes.push_back(EntryHash(word, meaning));
}

bool WeakLineIndex::IsOfDictionary(const std::string& dictionary) const {
    return indexed_ && dictionary == dictionary_ && !text_.expired() && !spans_.expired();
}

bool WeakLineIndex::IsOf(const std::string& dictionary, const LineList& lines) const {
    // A different line count rules the list out before the pointers are locked and compared.
    if (!IsOfDictionary(dictionary) || lines.size() != size_)
        return false;
    // The weak pointers are alive, so their objects cannot have been freed and
    // another list made at the same address.
    return lines.Buffer() == text_.lock() && lines.Spans() == spans_.lock();
}

void WeakLineIndex::Clear() {
    indexed_ = false;
    dictionary_.clear();
    text_.reset();
    spans_.reset();
    size_ = 0;
    hashes_ = {};
    weak_.clear();
}

bool WeakLineIndex::Locked(std::shared_ptr<const std::string>& text,
                           std::shared_ptr<const std::vector<LineList::Span>>& spans) const {
    text = text_.lock();
    spans = spans_.lock();
    // Also false when the spans no longer number what Build recorded, so no stored index can run
    // past them.
    return text && spans && spans->size() == size_;
}

void WeakLineIndex::Build(const std::string& dictionary, const LineList& lines,
                          const Entries& weak) {
    // Clearing empties hashes_, which HashLines otherwise never recomputes, so a new list is
    // hashed afresh.
    Clear();
    indexed_ = true;
    dictionary_ = dictionary;
    text_ = lines.Buffer();
    spans_ = lines.Spans();
    size_ = lines.size();
    Rematch(weak);
}

void WeakLineIndex::HashLines() {
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const std::vector<LineList::Span>> spans;
    if (!indexed_ || !hashes_.empty() || !Locked(text, spans))
        return;
    // Line numbers are int32, as in the problem list.
    const std::size_t n = std::min<std::size_t>(size_, INT32_MAX);
    hashes_.resize(n);
    std::string scratchWord;
    std::string scratchMeaning;
    std::string_view word;
    std::string_view meaning;
    // A line without an entry gets 0, which Rematch skips without parsing the line again.
    for (std::size_t i = 0; i < n; ++i)
        hashes_[i] = EntryOf(LineOf(*text, (*spans)[i]), word, meaning, scratchWord, scratchMeaning)
                         ? EntryHash(word, meaning)
                         : 0;
}

void WeakLineIndex::Rematch(const Entries& weak) {
    weak_.clear();
    // With no weak entry the lines stay unhashed and the weak list stays empty.
    if (weak.keys.empty())
        return;
    HashLines();
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const std::vector<LineList::Span>> spans;
    if (!Locked(text, spans))
        return;
    // A bit per hash's low bits turns away nearly every line that is no weak
    // entry with one test of a table that stays in the cache.
    constexpr std::uint32_t kBits = 1u << 20;
    // 16384 words of 64 bits. Example: hash 0x12345678 keeps its low 20 bits, 0x45678 = 284280, so
    // word 284280 / 64 = 4441 and bit 284280 % 64 = 56.
    std::vector<std::uint64_t> filter(kBits / 64);
    for (const std::uint32_t h : weak.hashes)
        filter[h % kBits / 64] |= std::uint64_t{1} << (h % kBits % 64);
    std::string scratchWord;
    std::string scratchMeaning;
    // Lines are visited in order, so weak_ comes out ascending, which SetWeak's set_union relies
    // on.
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
        const std::uint32_t h = hashes_[i];
        const std::uint32_t bit = h % kBits;
        if (h == 0 || !(filter[bit / 64] >> (bit % 64) & 1))
            continue;
        std::string_view word;
        std::string_view meaning;
        // A set bit only says some weak entry shares the hash's low bits; the key decides.
        if (EntryOf(LineOf(*text, (*spans)[i]), word, meaning, scratchWord, scratchMeaning) &&
            weak.keys.contains(EntryKey(word, meaning)))
            weak_.push_back(static_cast<std::int32_t>(i));
    }
}

bool WeakLineIndex::LineIs(std::string_view line, std::string_view word, std::string_view meaning) {
    std::string scratchWord;
    std::string scratchMeaning;
    std::string_view w;
    std::string_view m;
    return EntryOf(line, w, m, scratchWord, scratchMeaning) && w == word && m == meaning;
}

void WeakLineIndex::SetWeak(std::string_view word, std::string_view meaning, bool weak) {
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const std::vector<LineList::Span>> spans;
    if (!indexed_ || !Locked(text, spans))
        return;
    const std::uint32_t h = EntryHash(word, meaning);
    if (!weak) {
        // Its lines are among the weak ones.
        std::erase_if(weak_, [&](std::int32_t i) {
            // Only lines already in weak_ are tested, and a hash match is confirmed by the line's
            // text, so another entry with the same hash stays.
            return hashes_[static_cast<std::size_t>(i)] == h &&
                   LineIs(LineOf(*text, (*spans)[static_cast<std::size_t>(i)]), word, meaning);
        });
        return;
    }
    // This may be the dictionary's first weak entry, with hashes_ still empty.
    HashLines();
    std::vector<std::int32_t> added;
    for (std::size_t i = 0; i < hashes_.size(); ++i)
        if (hashes_[i] == h && LineIs(LineOf(*text, (*spans)[i]), word, meaning))
            added.push_back(static_cast<std::int32_t>(i));
    if (added.empty())
        return;
    std::vector<std::int32_t> merged;
    merged.reserve(weak_.size() + added.size());
    // Both ranges are ascending; a line already weak appears once in the union.
    std::set_union(weak_.begin(), weak_.end(), added.begin(), added.end(),
                   std::back_inserter(merged));
    weak_ = std::move(merged);
}

} // namespace vokabo
