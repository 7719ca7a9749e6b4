// Where a brought-in word list goes: its default name and the write that
// never replaces a dictionary unless the learner said so.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vokabo::import {

// The source's file name without its folder and last extension, with
// ".csv", in CP932 (characters with no CP932 form near or "_"), for a file
// in the dictionary folder.
std::string DefaultDictionaryName(std::string_view sourceSystemPath);
// The same, but not a name that a dictionary in dictionaryFolderCp932
// already has: " (2)", " (3)" and so on before ".csv" until one is free, so
// that two lists of one file name from different folders each get a name
// of their own.
std::string DefaultDictionaryName(std::string_view sourceSystemPath,
                                  std::string_view dictionaryFolderCp932);

// Why a name cannot be a dictionary's; None when it can.
enum class NameProblem {
    None,
    Empty,      // nothing but blanks
    HasFolder,  // a '/' (another folder), or a zero byte
    LeadingDot, // ".", "..", "...csv", ".csv": hidden, or a folder's own name
};
// The message for the learner, UTF-8; empty for None.
std::string NameProblemMessage(NameProblem problem);

struct DictionaryName {
    std::string name; // the file name, with ".csv"; empty unless problem is None
    NameProblem problem = NameProblem::None;
};

// The dictionary's file name from what the learner typed (UTF-8 or CP932:
// the rules read only ASCII bytes, which neither form uses inside a
// character): blanks around it taken off (those of Unicode, the ideographic
// space too), and ".csv" added unless it ends so (in any case). The name that
// results is refused when it would not be a plain file in the dictionary
// folder, nor its sounds a subfolder of the sound folder: see NameProblem.
DictionaryName CheckDictionaryName(std::string_view typed);
// CheckDictionaryName's name, or nothing when it has a problem.
std::optional<std::string> TypedDictionaryName(std::string_view typedUtf8);

// The name of a dictionary's sound subfolder: its file name (CP932) without
// ".csv". Nothing when that is no plain child of the sound folder (empty,
// ".", "..", hidden, with a '/').
std::optional<std::string> SoundSubfolderName(std::string_view dictionaryFileName);

// Removes what an import that was killed left behind: the half-written
// temporary files of dictionaries and the temporary folders of their sounds
// (never anything younger than a minute, or in use: see
// RemoveLeftoverTemporariesIn).
void RemoveImportLeftovers(std::string_view dictionaryFolderCp932,
                           std::string_view soundFolderCp932);

enum class WriteOutcome { Written, Exists, Failed };

// Writes the dictionary text to pathCp932 whole or not at all. An existing
// file is replaced only when replace is true; otherwise Exists, and nothing
// is written.
WriteOutcome WriteDictionary(std::string_view pathCp932, std::string_view text, bool replace);

} // namespace vokabo::import
