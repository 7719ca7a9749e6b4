// The choice of the dictionary in use: the entries of the tool bar's
// dictionary list, the selected one, loading it, and the arguments of the file
// menu's editor commands. The window mirrors the entries into its drop-down
// list and calls these operations from its handlers.
#pragma once

#include "dictionary/DictionaryFolder.h"
#include "ports/Prompt.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vokabo {

class Dictionary;
class TIniFileUnit;

class DictionarySelector {
public:
    DictionarySelector(TIniFileUnit& settings, Dictionary& dictionary)
        : settings_(settings), dictionary_(dictionary) {}

    // Refills the entries from the dictionary folder and selects the
    // dictionary in use. Loads nothing.
    void RefreshDictionaryList();

    const std::vector<std::string>& Entries() const { return choices_.entries; }
    int Selected() const { return choices_.selected; }
    // The selected entry's text, "" when none is selected.
    std::string SelectedText() const;
    // The file the selected entry names: a bare entry in the listed folder,
    // a path as it stands. "" when none is selected.
    std::string SelectedPath() const;
    // The user's choice of an entry (-1: none).
    void Select(int index);

    // Loads the selected entry, if any, then removes the comment lines, which
    // happens whether or not a file was loaded. A refused write of the
    // settings is raised after both. True when a selected file was read.
    bool LoadSelected();

    // The box after re-reading (text in CP932): done, or for a selected file
    // that could not be read (gone, or no longer a file), an error that says
    // so rather than a report of success.
    struct ReReadReport {
        MessageKind kind;
        std::string text;
    };
    ReReadReport ReReadMessage(bool read) const;

    // Arguments of the editor commands (CP932); nothing means the editor is
    // started without an argument.
    std::optional<std::string> NewDictionaryArgument() const;
    std::optional<std::string> ViewSampleArgument() const;
    std::optional<std::string> OpenDictionaryArgument() const;

    const DictionaryFileList& FileList() const { return fileList_; }

private:
    TIniFileUnit& settings_;
    Dictionary& dictionary_;
    DictionaryFileList fileList_;
    DictionaryChoices choices_;
};

} // namespace vokabo
