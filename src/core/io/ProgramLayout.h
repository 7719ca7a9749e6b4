// Where the program's files lie. This is the one place that knows the two
// layouts; the settings object derives every path from what it says.
//
// Program-folder layout: everything lies in the program file's folder and is
// written there (the build folder, an install into a folder the learner owns).
//
// Installed layout (the Debian package, under /usr): the program file is
// <prefix>/bin/vokabo and its read-only parts (answer sounds, Help/, the
// sample's Dictionary/ and Wave/) lie in <prefix>/share/vokabo; the settings
// file goes to $XDG_CONFIG_HOME/vokabo, the history file and the learner's
// Dictionary/ and Wave/ to $XDG_DATA_HOME/vokabo.
//
// Which layout a program has is fixed when it is built: the package's build
// sets VOKABO_INSTALLED_LAYOUT, every other build has the program-folder
// layout. Nothing is guessed from the files or their rights.
#pragma once

#include <string>
#include <string_view>

namespace vokabo {

struct ProgramLayout {
    // The program file, in CP932.
    std::string exePath;
    // In CP932, without a trailing '/'. All three are empty in the
    // program-folder layout, where each of them is the program folder.
    // The read-only parts: answer sounds, Help/.
    std::string programDir;
    // The settings file.
    std::string settingsDir;
    // The history file, the learner's Dictionary/ and Wave/; a relative
    // folder or file of the settings is taken from here.
    std::string dataDir;
    // What went wrong making or writing the learner's folders, in CP932,
    // for one box at start ("" when nothing did): the folder and the
    // system's reason.
    std::string folderProblem;

    bool Installed() const { return !programDir.empty(); }
};

// The program-folder layout of the program file exePathCp932.
ProgramLayout ProgramFolderLayout(std::string exePathCp932);

// The installed layout of the program file exeSystemPath (the system's bytes):
// the folders from the program's place and from XDG_CONFIG_HOME, XDG_DATA_HOME
// and HOME (a relative XDG variable is ignored, as the XDG rules say). Each
// folder is kept in the system's bytes (KeepSystemFolder), so that a home
// folder whose name has no CP932 form works. The learner's folders are made
// when missing (PrepareLearnerFolders), and what failed is folderProblem.
ProgramLayout InstalledLayout(std::string_view exeSystemPath);

// The layout the running program was built for.
ProgramLayout RunningProgramLayout();

// Makes the settings and data folders of the installed layout when they are
// missing, and gives the learner the sample: its dictionaries copied (the
// learner's own, to edit or delete), its spoken words linked (never edited,
// 3 MB that every user would otherwise copy, and a new package's voice
// reaches everyone). The sample is given while Dictionary/ holds no
// dictionary and the note of its giving (kSampleGivenNote in the data
// folder) is missing, so a copy that failed (a full disk) is made again at a
// later start, and a sample the learner deleted stays deleted. Nothing there
// is overwritten. Returns the first folder that could not be made or written
// and why (the text of ProgramLayout::folderProblem), "" when all went well;
// the settings folder's failure is left to the settings file's save, which
// names it at start. Does nothing in the program-folder layout.
std::string PrepareLearnerFolders(const ProgramLayout& layout);

// The note, in the data folder, that the sample was given.
inline constexpr std::string_view kSampleGivenNote = ".sample-given";

} // namespace vokabo
