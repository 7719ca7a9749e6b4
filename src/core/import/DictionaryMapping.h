// From a word list's rows to the lines of a new dictionary: which column is
// the word and which the meaning, the text each field becomes, the CP932
// form with its stated replacements, the sounds that come along, and the
// summary of what was written and what was not.
#pragma once

#include "import/SourceTable.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo::import {

// The word and meaning fields of one note type of a package, or the note
// type left out.
struct NoteTypeChoice {
    std::size_t word = 0;
    std::size_t meaning = 1;
    bool leftOut = false;
};

// Every deck of a package.
inline constexpr std::size_t kAllDecks = static_cast<std::size_t>(-1);

struct ColumnChoice {
    std::size_t word = 0;
    std::size_t meaning = 1;
    bool firstRowIsHeader = false;
    // For a package, one per note type (SourceTable::noteTypes): each note
    // is mapped by its own type's fields, and word and meaning above are
    // not used. A note type without an entry here is mapped by them.
    std::vector<NoteTypeChoice> noteTypes;
    // The deck whose notes come in (an index into SourceTable::decks).
    std::size_t deck = kAllDecks;
};

// The columns offered at first: the first two, or for a header that names
// them, the columns whose names say word and meaning; for a package, the
// same for each note type by its field names, and every deck.
ColumnChoice DefaultColumns(const SourceTable& table);

// The word and meaning fields a note type's field names suggest (Word,
// Front, English, Expression, 単語 for the word; Meaning, Back, Japanese,
// 意味, 和訳 for the meaning), else the first two.
NoteTypeChoice DefaultFields(const std::vector<std::string>& fieldNames);

// A character that CP932 lacks and what was written for it.
struct Replacement {
    std::size_t line = 0;  // the row's line in the source
    std::string character; // UTF-8 (U+FFFD for bytes that were not UTF-8)
    std::string written;   // UTF-8
};

struct ImportSummary {
    std::size_t written = 0;
    std::size_t skippedNoWord = 0;    // the word empty (the meaning too, or not)
    std::size_t skippedNoMeaning = 0; // a word without a meaning
    std::size_t skippedNoteType = 0;  // notes of a note type left out
    std::size_t replaced = 0;         // characters replaced
    std::vector<Replacement> firstReplacements;
    std::size_t lessons = 0;
    std::size_t soundsCopied = 0;
    std::size_t soundsLeftOut = 0; // named by a word, but missing or in a format not played
};

// A sound to copy: the name in the note, and the file's name inside the new
// dictionary's sound subfolder (CP932, no folder part).
struct SoundToCopy {
    std::string mediaName;
    std::string fileName;
};

struct MappedDictionary {
    std::string text; // CP932 lines, each ended by CR LF
    ImportSummary summary;
    std::vector<SoundToCopy> sounds;
};

struct SoundOptions {
    // The subfolder of the sound folder for this dictionary, CP932; no
    // sounds come along when empty.
    std::string folder;
    // Whether a note's sound can come along: there in the package and in a
    // format the sound player reads.
    std::function<bool(std::string_view mediaName)> playable;
};

// Called now and then with the rows done and all rows; false cancels.
using ProgressSink = std::function<bool(std::size_t done, std::size_t total)>;

// The dictionary's text and its summary; nothing when progress cancelled.
// Each field is the source's text on one line: HTML made plain where the
// source holds HTML, every control character a blank, blanks at the ends
// dropped. A row whose word or meaning is then empty is skipped and counted,
// and so is a note of a note type left out; a note of a deck not chosen is
// passed over. The sound is the first [sound:...] of the word's field, else
// of any other field of the row.
std::optional<MappedDictionary> MapToDictionary(const SourceTable& table,
                                                const ColumnChoice& choice,
                                                const SoundOptions& sounds = {},
                                                const ProgressSink& progress = {});

// The first count rows as MapToDictionary writes them (skipped rows left out),
// each field in UTF-8 as it will read back from the dictionary. A list whose
// rows are mostly skipped is read far for them: progress is told the rows
// read so far, and false stops the reading with the rows found until then.
std::vector<std::vector<std::string>> PreviewRows(const SourceTable& table,
                                                  const ColumnChoice& choice, std::size_t count,
                                                  const ProgressSink& progress = {});

// The summary as the box shows it, UTF-8.
std::string SummaryText(const ImportSummary& summary);

} // namespace vokabo::import
