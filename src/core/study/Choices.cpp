#include "study/Choices.h"

#include "Random.h"
#include "dictionary/Dictionary.h"
#include "study/ProblemList.h"
#include "text/Cp932.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

namespace vokabo {
namespace {

// A slot holds the dictionary index of its choice, or nothing while the
// choice is still to be made.
using Slots = std::array<std::optional<std::int32_t>, 4>;

// The dictionary index of the problem, or nothing when its line cannot be
// split (the split has shown its message).
std::optional<std::int32_t> RightIndex(Dictionary& dictionary, const ProblemList& problems,
                                       std::int32_t problemNo) {
    if (SplitProblemLine(dictionary, problems, problemNo) != 0)
        return std::nullopt;
    return problems.DictionaryIndex(static_cast<std::size_t>(problemNo));
}

// Field `field` of dictionary line index, or "" when the line cannot be split
// (after the split's message).
std::string DictionaryField(Dictionary& dictionary, std::int32_t index, std::size_t field) {
    if (dictionary.SplitDictionaryLine(index) != 0)
        return std::string();
    return dictionary.Fields()[field];
}

bool HeldByAnotherSlot(const Slots& slots, std::size_t t, std::int32_t d) {
    for (std::size_t other = 0; other < slots.size(); ++other)
        if (other != t && slots[other] == d)
            return true;
    return false;
}

bool EqualsAnotherCaption(const FourChoices& captions, std::size_t t, std::string_view w) {
    for (std::size_t other = 0; other < captions.size(); ++other)
        if (other != t && SameText(captions[other], w))
            return true;
    return false;
}

struct Substitution {
    std::string_view pattern;
    std::string_view replacement;
};

// Letter groups that learners confuse, tried in this order. Lower case only:
// a capital in the word never matches.
constexpr std::array<Substitution, 17> kSubstitutions{{
    {"ch", "sh"},
    {"sh", "ch"},
    {"i", "e"},
    {"e", "i"},
    {"l", "r"},
    {"r", "l"},
    {"m", "n"},
    {"n", "m"},
    {"o", "a"},
    {"a", "o"},
    {"th", "s"},
    {"s", "th"},
    {"se", "ze"},
    {"ze", "se"},
    {"z", "ze"},
    {"ze", "z"},
    {"ly", "lly"},
}};

constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz";

// One pass over the table: the first occurrence of each pattern is replaced
// with one chance in four. A pattern that does not occur costs no draw.
void SubstitutionPass(std::string& w, RandomSource& random) {
    for (const Substitution& pair : kSubstitutions) {
        std::size_t m = FindOnBoundary(w, pair.pattern);
        if (m == std::string_view::npos)
            continue;
        if (random.Below(4) == 0)
            w.replace(m, pair.pattern.size(), pair.replacement);
    }
}

// One byte of w, at a random place, replaced by a random letter; an empty w
// becomes the letter. Always two draws, the place first.
void ReplaceRandomByte(std::string& w, RandomSource& random) {
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(w.size(), std::numeric_limits<std::int32_t>::max()));
    const auto p = static_cast<std::size_t>(random.Below(length));
    const char letter = kAlphabet[static_cast<std::size_t>(random.Below(26))];
    if (w.empty())
        w.assign(1, letter);
    else
        w[p] = letter;
}

} // namespace

FourChoices Make4Taku(ChoiceKind kind, Dictionary& dictionary, const ProblemList& problems,
                      std::int32_t problemNo, RandomSource& random) {
    FourChoices captions;
    Slots slots;
    const auto field = static_cast<std::size_t>(kind);

    const std::optional<std::int32_t> right = RightIndex(dictionary, problems, problemNo);
    const auto s = static_cast<std::size_t>(random.Below(4));
    slots[s] = right;
    // The problem split has already reported a line it could not read; the
    // right choice then stays empty without a second message.
    if (right)
        captions[s] = DictionaryField(dictionary, *right, field);

    // A dictionary index is 32-bit, so a larger list is drawn from as far as
    // an index reaches.
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>(dictionary.Lines().size(), std::numeric_limits<std::int32_t>::max()));
    // The other three may each fall on a line without a meaning: one box
    // names them all.
    HeldFormatErrors held(dictionary);
    std::int32_t filled = 1;
    for (std::size_t t = 0; t < slots.size() && n > filled; ++t) {
        if (slots[t])
            continue;
        std::int32_t d = 0;
        do {
            d = random.Below(n);
        } while (HeldByAnotherSlot(slots, t, d));
        slots[t] = d;
        ++filled;
        captions[t] = DictionaryField(dictionary, d, field);
    }
    held.Show();
    return captions;
}

FourChoices MakeSpell4Taku(Dictionary& dictionary, const ProblemList& problems,
                           std::int32_t problemNo, RandomSource& random) {
    FourChoices captions;
    Slots slots;
    std::string w;

    const std::optional<std::int32_t> right = RightIndex(dictionary, problems, problemNo);
    const auto s = static_cast<std::size_t>(random.Below(4));
    slots[s] = right;
    if (right) {
        w = DictionaryField(dictionary, *right, 0);
        captions[s] = w;
    }

    // Each variant goes on from the one before, so the three are a chain of
    // small changes rather than three independent ones.
    for (std::size_t t = 0; t < slots.size(); ++t) {
        if (slots[t])
            continue;
        SubstitutionPass(w, random);
        // An empty caption still to be filled counts too, so a variant is
        // never empty.
        while (EqualsAnotherCaption(captions, t, w))
            ReplaceRandomByte(w, random);
        captions[t] = w;
    }
    return captions;
}

} // namespace vokabo
