// The weak lines of the loaded dictionary, kept so that the count and the
// weak-word run's list cost nothing that grows with the dictionary: every
// line's entry (word and meaning) is hashed once per loaded line list, the
// weak lines are found once against the weak entries, and then an answer that
// makes an entry weak or takes its mark away adds or removes that entry's
// lines (all of them: two lines of one entry are both weak).
#pragma once

#include "dictionary/LineList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vokabo {

class WeakLineIndex {
public:
    // The weak entries of one dictionary: each its EntryKey, and its
    // EntryHash (entries/EntryLines.h).
    struct Entries {
        std::unordered_set<std::string> keys;
        std::vector<std::uint32_t> hashes;
        void Add(std::string_view word, std::string_view meaning);
    };

    // Whether this is the index of these lines of this dictionary: the same
    // list, not a list loaded since (even at the same size).
    bool IsOf(const std::string& dictionary, const LineList& lines) const;
    bool IsOfDictionary(const std::string& dictionary) const;
    // Forgets the lines; the next Build starts anew.
    void Clear();

    // Indexes the lines and finds the weak ones. A dictionary with no weak
    // entry hashes nothing until one becomes weak.
    void Build(const std::string& dictionary, const LineList& lines, const Entries& weak);
    // The same lines against entries that changed otherwise than by one answer.
    void Rematch(const Entries& weak);
    // Hashes the lines' entries when that is not done yet.
    void HashLines();
    // One entry became weak, or its mark went.
    void SetWeak(std::string_view word, std::string_view meaning, bool weak);

    // The weak lines, in dictionary order.
    const std::vector<std::int32_t>& Lines() const { return weak_; }

private:
    // The lines indexed, or nothing when the list has gone.
    bool Locked(std::shared_ptr<const std::string>& text,
                std::shared_ptr<const std::vector<LineList::Span>>& spans) const;
    // Whether line i is of the entry (word, meaning).
    static bool LineIs(std::string_view line, std::string_view word, std::string_view meaning);

    std::string dictionary_;
    // The list's buffer and spans, held weakly: the index must not keep a
    // dictionary alive, nor make the list copy its spans when it changes.
    std::weak_ptr<const std::string> text_;
    std::weak_ptr<const std::vector<LineList::Span>> spans_;
    std::size_t size_ = 0;
    bool indexed_ = false;
    // One per line; empty until some entry of the dictionary is weak.
    std::vector<std::uint32_t> hashes_;
    std::vector<std::int32_t> weak_;
};

} // namespace vokabo
