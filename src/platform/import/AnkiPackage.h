// Flashcard packages (.apkg, .colpkg): a zip that holds the collection, an
// SQLite database (zstd-compressed in the current format, plain in the two
// older ones), its media files and the map from their names in the notes to
// their entries in the zip. Notes become rows, one field a column, each row
// with its note type and deck.
#pragma once

#include "import/DictionaryMapping.h"
#include "import/SourceTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vokabo::import {

class AnkiPackage {
public:
    // Opens the package at its system path and reads its notes. Throws
    // ImportError: BrokenZip (not a zip, cut short, a damaged entry),
    // EncryptedZip, TooLarge (an entry that would unpack past its limit),
    // NotCollection (no collection, or an SQLite file that is none), and
    // Cancelled when progress says so (it is asked now and then while the
    // collection is unpacked and queried, also inside a long query).
    explicit AnkiPackage(const std::string& systemPath, const ProgressSink& progress = {});
    ~AnkiPackage();
    AnkiPackage(const AnkiPackage&) = delete;
    AnkiPackage& operator=(const AnkiPackage&) = delete;

    SourceTable& Table() { return table_; }
    // Whether a note's sound is in the package in a format the player reads.
    bool Playable(std::string_view mediaName);
    // Copies each sound to folderCp932 under its file name; a file that is
    // there already is replaced only when replace is true. The files written
    // are appended to written (CP932 paths), so that a cancelled import can
    // take them away. Throws ImportError for a damaged or oversized entry,
    // and Cancelled when progress says so.
    void CopySounds(const std::vector<SoundToCopy>& sounds, const std::string& folderCp932,
                    bool replace, std::vector<std::string>& written,
                    const ProgressSink& progress = {});

private:
    struct Zip;
    std::string ReadEntry(std::int64_t index, std::uint64_t limit, bool zstd);
    void ReadMediaMap();
    void ReadCollection(std::string database);
    void CheckCancel() const;

    std::unique_ptr<Zip> zip_;
    SourceTable table_;
    bool mediaCompressed_ = false; // the current format compresses each media file
    ProgressSink reading_;         // while the package is read
};

} // namespace vokabo::import
