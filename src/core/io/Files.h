// Files as the core sees them: paths are CP932 byte strings and are turned
// into the system's UTF-8 names only here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vokabo {

// The name the operating system sees for a CP932 path.
std::string ToSystemPath(std::string_view pathCp932);
// A name from the system (UTF-8) as the program holds it, in CP932.
std::string FromSystemPath(std::string_view systemPath);

// The whole content of a regular file, or nothing when it cannot be opened or
// read (missing, no right, a folder).
std::optional<std::string> ReadWholeFile(std::string_view pathCp932);

// Replaces the file with content: written to a temporary file in the same
// folder, flushed, then renamed over the old one. A symbolic link is followed
// and the file it points to replaced. False when any step fails, when the
// file is there but may not be written (read-only) or when it is a link to
// nothing; the old file is then untouched.
bool WriteFileAtomic(std::string_view pathCp932, std::string_view content);

// Full path of the running program file, in CP932.
std::string ProgramFilePath();

} // namespace vokabo
