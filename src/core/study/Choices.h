// The four choices of the four-choice modes: words or meanings drawn from the
// whole dictionary, or made-up spellings of the word. Every draw comes from
// the one random source, in a fixed order, so that a seed decides them all.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vokabo {

class Dictionary;
class ProblemList;
class RandomSource;

// Captions of RadioButton_English4Taku1..4, CP932; "" is a choice that holds
// nothing.
using FourChoices = std::array<std::string, 4>;

// Kind of Make4Taku: the word (field 0 of a dictionary line) or the meaning
// (field 1).
enum class ChoiceKind : std::int32_t { Word = 0, Meaning = 1 };

// The right answer of problem problemNo at a random place, the others from
// different dictionary lines drawn at random (fewer when the dictionary has
// fewer than four lines). A line that cannot be split leaves its choice empty;
// the lines of one call are named in one error box.
FourChoices Make4Taku(ChoiceKind kind, Dictionary& dictionary, const ProblemList& problems,
                      std::int32_t problemNo, RandomSource& random);

// The word of problem problemNo at a random place and three misspellings made
// one from another by the substitution table and the difference loop.
FourChoices MakeSpell4Taku(Dictionary& dictionary, const ProblemList& problems,
                           std::int32_t problemNo, RandomSource& random);

} // namespace vokabo
