// The dictionary folder as the tool bar offers it: the listing of its "*.csv"
// files (the window's hidden file list FileListBox_Dictionary) and the choice
// of entries with the one selected when the list is refilled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vokabo {

// Lists the dictionary files of one folder and remembers the folder it listed
// last, so that a folder that cannot be entered leaves the previous listing.
class DictionaryFileList {
public:
    // Lists folderCp932. False when the folder cannot be entered (missing, not
    // a folder, no right); the previous listing and folder then stay.
    bool Update(std::string_view folderCp932);

    // File names without folder, CP932, sorted ignoring case.
    const std::vector<std::string>& Names() const { return names_; }
    // The absolute path of the folder listed last, without a trailing "/", as
    // the system names it once entered; empty before the first listing.
    const std::string& Folder() const { return folder_; }

private:
    std::vector<std::string> names_;
    std::string folder_;
};

// Whether a file name is offered: it ends in ".csv" in any letter case and is
// not hidden (does not begin with ".").
bool IsDictionaryFileName(std::string_view nameCp932);

// Sorts names without regard to case in the user's locale; names that differ
// only in case keep a fixed order by their bytes.
void SortNamesIgnoreCase(std::vector<std::string>& names);

// The entries of Toolbar_ComboBox_Dictionary and the one selected (-1: none).
struct DictionaryChoices {
    std::vector<std::string> entries;
    int selected = -1;
};

// Fills the entries from a listing and selects the dictionary in use
// (dictionaryFileName, the setting DictionaryFileName): a file of the listed
// folder (folder matched exactly, name ignoring case) by its bare name, added
// when missing; a file elsewhere by its whole path, added at the end; with no
// setting the first entry.
DictionaryChoices ChooseDictionaryEntries(const std::vector<std::string>& listedNames,
                                          std::string_view listedFolder,
                                          std::string_view dictionaryFileName);

} // namespace vokabo
