// Where reading a word list stops, so that a hostile or broken file costs a
// clear message and bounded memory instead of the program (docs/import.md).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vokabo::import {

// A text source (comma- or tab-separated text, a vocabulary XML file) is read
// whole; a larger one is refused before a byte is read.
inline constexpr std::uint64_t kMaxTextBytes = 256ull << 20;
// A flashcard package on disk.
inline constexpr std::uint64_t kMaxPackageBytes = 2ull << 30;
// The collection database once out of the zip (and out of zstd): read into
// memory, so it is held to this however the zip describes it.
inline constexpr std::uint64_t kMaxCollectionBytes = 128ull << 20;
// One sound file of a package, and all of them together.
inline constexpr std::uint64_t kMaxSoundBytes = 64ull << 20;
inline constexpr std::uint64_t kMaxAllSoundsBytes = 2ull << 30;
// The media map (a small JSON or protobuf file).
inline constexpr std::uint64_t kMaxMediaMapBytes = 64ull << 20;
// Rows of any source.
inline constexpr std::size_t kMaxRows = 10'000'000;
// Fields of a vocabulary file once its entries are laid out in columns (the
// rows times the columns some entry fills): 4 bytes each, however few of
// them hold text.
inline constexpr std::size_t kMaxVocabularyFields = 64'000'000;
// Replacements listed by name in the summary; all are counted.
inline constexpr std::size_t kListedReplacements = 5;

} // namespace vokabo::import
