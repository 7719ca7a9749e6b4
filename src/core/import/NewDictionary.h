// Where a brought-in word list goes: its default name and the write that
// never replaces a dictionary unless the learner said so.
#pragma once

#include <string>
#include <string_view>

namespace vokabo::import {

// The source's file name without its folder and last extension, with
// ".csv", in CP932 (characters with no CP932 form near or "_"), for a file
// in the dictionary folder.
std::string DefaultDictionaryName(std::string_view sourceSystemPath);

enum class WriteOutcome { Written, Exists, Failed };

// Writes the dictionary text to pathCp932 whole or not at all. An existing
// file is replaced only when replace is true; otherwise Exists, and nothing
// is written.
WriteOutcome WriteDictionary(std::string_view pathCp932, std::string_view text, bool replace);

} // namespace vokabo::import
