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

// The dictionary's file name from what the learner typed (UTF-8): blanks
// around it taken off (those of Unicode, the ideographic space too), and
// ".csv" added unless it ends so (in any case). Nothing when no name is left,
// or when it is "." or ".." or names a folder (a '/'), which is no file in
// the dictionary folder.
std::optional<std::string> TypedDictionaryName(std::string_view typedUtf8);

enum class WriteOutcome { Written, Exists, Failed };

// Writes the dictionary text to pathCp932 whole or not at all. An existing
// file is replaced only when replace is true; otherwise Exists, and nothing
// is written.
WriteOutcome WriteDictionary(std::string_view pathCp932, std::string_view text, bool replace);

} // namespace vokabo::import
