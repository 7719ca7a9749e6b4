#include "io/ProgramLayout.h"

#include "io/Files.h"
#include "text/Cp932.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vokabo {
namespace {

// The folder part of a system path, without its trailing '/' ("" for "/x").
std::string_view FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::optional<std::string> AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

std::string HomeFolder() {
    if (std::optional<std::string> home = AbsoluteVariable("HOME"))
        return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

// $<variable>/vokabo, or <home>/<fallback>/vokabo.
std::string XdgFolder(const char* variable, std::string_view fallback) {
    std::string base;
    if (std::optional<std::string> value = AbsoluteVariable(variable))
        base = std::move(*value);
    else
        base = HomeFolder() + "/" + std::string(fallback);
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return (base == "/" ? std::string{} : base) + "/vokabo";
}

// mkdir -p; 0 when the folder is there at the end, else why not (ENOTDIR
// when a file stands where a folder should).
int MakeFolders(const std::string& path, mode_t mode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const std::string_view parent = FolderOf(path);
    if (!parent.empty())
        if (const int error = MakeFolders(std::string(parent), mode))
            return error;
    if (::mkdir(path.c_str(), mode) == 0 || errno == EEXIST)
        return 0;
    return errno;
}

// Copies a regular file by the system's names (a name under a kept folder has
// no CP932 form that would reach it); 0, or why not. A file already there is
// kept (EEXIST).
int CopyFile(const std::string& from, const std::string& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return errno;
    int error = 0;
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n == 0 ? 0 : errno;
            break;
        }
        for (std::string_view rest(buffer, static_cast<std::size_t>(n)); !rest.empty();) {
            const ssize_t w = ::write(out.get(), rest.data(), rest.size());
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = w == 0 ? EIO : errno;
                break;
            }
            rest.remove_prefix(static_cast<std::size_t>(w));
        }
    }
    // A full disk may show only when the data reaches it, at the close.
    if (::close(out.release()) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(to.c_str());
    return error;
}

// The plain files of a folder (hidden ones left out), by the system's names.
std::vector<std::string> PlainFiles(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        if (!name.starts_with('.') && ::stat((folder + "/" + name).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Whether the folder holds a file the dictionary list offers (IsDictionaryFileName:
// not hidden, ending in ".csv" in any letter case).
bool HoldsDictionary(const std::string& folder) {
    for (const std::string& name : PlainFiles(folder)) {
        if (name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".csv") == 0)
            return true;
    }
    return false;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Gives folder `to` every plain file of `from` that it lacks; 0, or the
// first reason one could not be given. Copies are all or nothing: those made
// are removed again when one fails, so that a later start finds no
// dictionary and gives the whole sample.
int GiveSample(const std::string& from, const std::string& to, bool link) {
    std::vector<std::string> made;
    int first = 0;
    for (const std::string& name : PlainFiles(from)) {
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        if (Exists(target))
            continue;
        const int error = link ? (::symlink(source.c_str(), target.c_str()) == 0 ? 0 : errno)
                               : CopyFile(source, target);
        if (error == 0)
            made.push_back(target);
        else if (first == 0 && error != EEXIST)
            first = error;
    }
    if (first != 0 && !link)
        for (const std::string& target : made)
            ::unlink(target.c_str());
    return first;
}

// Makes a folder that is missing; 0 when it is there at the end.
int MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Writes the note of the sample's giving; 0, or why not.
int WriteNote(const std::string& path) {
    Fd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return errno;
    static constexpr std::string_view text =
        "The sample dictionary was given to this folder's Dictionary/.\n"
        "While this file is here, it is not given again.\n";
    const ssize_t w = ::write(out.get(), text.data(), text.size());
    int error = w == static_cast<ssize_t>(text.size()) ? 0 : (w < 0 ? errno : ENOSPC);
    if (::close(out.release()) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(path.c_str());
    return error;
}

// "<folder><what>\n(<the system's reason>)" in CP932.
std::string Problem(const std::string& folderCp932, std::string_view whatUtf8, int error,
                    std::string_view afterUtf8 = {}) {
    return folderCp932 + Utf8ToCp932(whatUtf8) + "\n(" + FromSystemPath(std::strerror(error)) +
           ")" + Utf8ToCp932(afterUtf8);
}

constexpr std::string_view kCannotMake = " を作成できません。";
constexpr std::string_view kCannotWrite = " に書き込めません。";

} // namespace

ProgramLayout ProgramFolderLayout(std::string exePathCp932) {
    ProgramLayout layout;
    layout.exePath = std::move(exePathCp932);
    return layout;
}

ProgramLayout InstalledLayout(std::string_view exeSystemPath) {
    // <prefix>/bin/vokabo: the prefix is the folder above the program's.
    const std::string_view prefix = FolderOf(FolderOf(exeSystemPath));
    ProgramLayout layout;
    layout.programDir = KeepSystemFolder(std::string(prefix) + "/share/vokabo");
    layout.settingsDir =
        KeepSystemFolder(XdgFolder("XDG_CONFIG_HOME", ".config"), KeptFolder::Settings);
    layout.dataDir = KeepSystemFolder(XdgFolder("XDG_DATA_HOME", ".local/share"), KeptFolder::Data);
    // Only the program file's name is used from here (vokabo.ini, vokabo.his):
    // its folder holds nothing the program opens.
    layout.exePath = FromSystemPath(exeSystemPath);
    layout.folderProblem = PrepareLearnerFolders(layout);
    return layout;
}

ProgramLayout RunningProgramLayout() {
#ifdef VOKABO_INSTALLED_LAYOUT
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n > 0)
        return InstalledLayout(std::string_view(buffer, static_cast<std::size_t>(n)));
#endif
    return ProgramFolderLayout(ProgramFilePath());
}

std::string PrepareLearnerFolders(const ProgramLayout& layout) {
    if (!layout.Installed())
        return {};
    // Private to the learner, as the XDG rules ask of folders made for them.
    (void)MakeFolders(ToSystemPath(layout.settingsDir), 0700);
    const std::string data = ToSystemPath(layout.dataDir);
    if (const int error = MakeFolders(data, 0700))
        return Problem(layout.dataDir, kCannotMake, error);
    // The history file is replaced through a new file beside it, so the
    // folder itself must take new files.
    if (::access(data.c_str(), W_OK | X_OK) != 0)
        return Problem(layout.dataDir, kCannotWrite, errno);

    const std::string program = ToSystemPath(layout.programDir);
    const std::string dictionary = data + "/Dictionary";
    const std::string wave = data + "/Wave";
    const std::string note = data + "/" + std::string(kSampleGivenNote);
    const bool waveMissing = !Exists(wave);
    if (const int error = MakeFolder(dictionary))
        return Problem(layout.dataDir + "/Dictionary", kCannotMake, error);
    if (const int error = MakeFolder(wave))
        return Problem(layout.dataDir + "/Wave", kCannotMake, error);

    if (Exists(note) || HoldsDictionary(dictionary)) {
        // Dictionaries there without the note: given by a start before the
        // note was kept, or the learner's own; either way the sample is not
        // wanted again once they are gone.
        if (!Exists(note))
            (void)WriteNote(note);
        // The spoken words are the package's: a Wave/ removed whole comes
        // back with its links, which cost nothing.
        if (waveMissing)
            (void)GiveSample(program + "/Wave", wave, true);
        return {};
    }
    static constexpr std::string_view kLater = "\nサンプルの辞書は次回の起動時にコピーします。";
    if (const int error = GiveSample(program + "/Dictionary", dictionary, false))
        return Problem(layout.dataDir + "/Dictionary", kCannotWrite, error, kLater);
    if (const int error = GiveSample(program + "/Wave", wave, true))
        return Problem(layout.dataDir + "/Wave", kCannotWrite, error);
    if (const int error = WriteNote(note))
        return Problem(layout.dataDir, kCannotWrite, error);
    return {};
}

} // namespace vokabo
