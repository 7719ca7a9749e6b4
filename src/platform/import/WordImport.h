// Bringing a word list in as a new dictionary, from the file the learner
// picked to the dictionary and its sounds on disk: the format told from the
// file, the rows read, mapped by the core's rules, the sounds copied and the
// dictionary written, or, when anything fails or is cancelled, nothing left
// behind.
#pragma once

#include "import/DictionaryMapping.h"
#include "import/SourceTable.h"

#include <memory>
#include <string>

namespace vokabo::import {

class AnkiPackage;

class WordSource {
public:
    enum class Format { Text, Vocabulary, Package };

    // Reads the file at its system path; its format is told by its first
    // bytes (a zip, XML), else by its extension. Throws ImportError:
    // NotAFile, without waiting, for a named pipe, a device or a folder;
    // Cancelled when progress says so while a package is read.
    static std::unique_ptr<WordSource> Open(const std::string& systemPath,
                                            const ProgressSink& progress = {});
    ~WordSource();

    Format format() const { return format_; }
    SourceTable& Table();
    // The flashcard package, for its sounds; null for other formats.
    AnkiPackage* Package() { return package_.get(); }

private:
    WordSource() = default;
    Format format_ = Format::Text;
    SourceTable table_;
    std::unique_ptr<AnkiPackage> package_;
};

struct ImportRequest {
    ColumnChoice choice;
    // The new dictionary's path and the sound folder, both CP932.
    std::string dictionaryPath;
    std::string soundFolder;
    // Whether an existing dictionary (and its sounds) may be replaced.
    bool replace = false;
};

struct ImportOutcome {
    enum class Result { Written, Exists, Cancelled };
    Result result = Result::Written;
    ImportSummary summary;
};

// Writes the dictionary the request names, and moves its sounds into their
// subfolder once it is written. Exists, with nothing written, when the
// dictionary is there and replace is false; Cancelled, with nothing left
// behind, when progress says so. Throws ImportError for a failure (BadName
// for a file name whose sound subfolder would be no child of the sound
// folder), and lets any other exception through, having taken away whatever
// it wrote either way: a dictionary that is replaced keeps its text and its
// sounds unless the new one is written.
ImportOutcome RunImport(WordSource& source, const ImportRequest& request,
                        const ProgressSink& progress = {});

} // namespace vokabo::import
