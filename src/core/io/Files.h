// Files as the core sees them: paths are CP932 byte strings and are turned
// into the system's UTF-8 names only here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vokabo {

// The name the operating system sees for a CP932 path. A path in the kept
// system folder (KeepSystemFolder) is that folder's own bytes followed by the
// rest of the path converted.
std::string ToSystemPath(std::string_view pathCp932);
// A name from the system (UTF-8) as the program holds it, in CP932.
std::string FromSystemPath(std::string_view systemPath);

// The folders whose own bytes are kept: the program folder and, in the
// installed layout, the learner's settings and data folders.
enum class KeptFolder { Program, Settings, Data };

// Keeps an absolute folder of the system (the program folder) reachable
// whatever its name: a name with no exact CP932 form ("〜", "−", "ü", bytes
// that are not UTF-8) converts to a CP932 text that names another folder or
// none. Returns the CP932 form the program holds the folder by, the one
// FromSystemPath gives; from now on ToSystemPath turns that form, and every
// path beneath it, back into the folder's own bytes. One folder is kept for
// each role, the last one given; a folder whose name converts both ways
// unchanged needs nothing (and clears its role). Where the held forms of two
// kept folders both begin a path, the longer one wins.
std::string KeepSystemFolder(std::string_view systemFolder, KeptFolder role = KeptFolder::Program);

// The whole content of a regular file, or nothing when it cannot be opened or
// read (missing, no right, a folder).
std::optional<std::string> ReadWholeFile(std::string_view pathCp932);

// Appends the whole content of the regular file open at fd to out, read
// straight into it; out keeps room for two bytes more, so that a line end can
// follow without copying it all. False, with out as it was, when fd is no
// regular file or cannot be read.
bool AppendRegularFile(int fd, std::string& out);

// Replaces the file with content: written to a temporary file in the same
// folder, flushed, then renamed over the old one. A symbolic link is followed
// and the file it points to replaced. False when any step fails, when the
// file is there but may not be written (read-only) or when it is a link to
// nothing; the old file is then untouched.
// The temporary files of earlier writes that a killed or crashed process
// left behind are removed first.
bool WriteFileAtomic(std::string_view pathCp932, std::string_view content);

// Removes what earlier writes of this file by this program left behind when
// they were stopped between making their temporary file and renaming it. Only
// names made by WriteFileAtomic for this file are touched, only plain files
// owned by this user, and never one that a running write still holds (it is
// locked while it is written) or that was made within the last minute (a
// write that has not locked it yet).
void RemoveLeftoverTemporaries(std::string_view pathCp932);

// Full path of the running program file, in CP932. Its folder is kept
// (KeepSystemFolder), so that every file beside the program is found wherever
// it is installed.
std::string ProgramFilePath();

} // namespace vokabo
