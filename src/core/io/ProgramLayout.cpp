#include "io/ProgramLayout.h"

#include "io/Files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// mkdir -p; true when the folder is there at the end.
bool MakeFolders(const std::string& path, mode_t mode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string_view parent = FolderOf(path);
    if (!parent.empty() && !MakeFolders(std::string(parent), mode))
        return false;
    return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

// Copies a regular file by the system's names (a name under a kept folder has
// no CP932 form that would reach it).
bool CopyFile(const std::string& from, const std::string& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return false;
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (std::string_view rest(buffer, static_cast<std::size_t>(n)); ok && !rest.empty();) {
            const ssize_t w = ::write(out.get(), rest.data(), rest.size());
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            if (ok)
                rest.remove_prefix(static_cast<std::size_t>(w));
        }
        if (!ok)
            break;
    }
    ok = ::close(out.release()) == 0 && ok;
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

enum class Give { Copies, Links };

// Makes folder `to` when it is missing, and gives it every plain file of
// `from`. A folder already there is left alone.
void MakeWithSample(const std::string& from, const std::string& to, Give give) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 || ::mkdir(to.c_str(), 0777) != 0)
        return;
    DIR* dir = ::opendir(from.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string source = from + "/" + name;
        if (name.starts_with('.') || ::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const std::string target = to + "/" + name;
        if (give == Give::Copies)
            CopyFile(source, target);
        else if (::symlink(source.c_str(), target.c_str()) != 0)
            continue; // a word without its link is silent, as a missing file is
    }
    ::closedir(dir);
}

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
    PrepareLearnerFolders(layout);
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

void PrepareLearnerFolders(const ProgramLayout& layout) {
    if (!layout.Installed())
        return;
    // Private to the learner, as the XDG rules ask of folders made for them.
    MakeFolders(ToSystemPath(layout.settingsDir), 0700);
    const std::string data = ToSystemPath(layout.dataDir);
    if (!MakeFolders(data, 0700))
        return;
    const std::string program = ToSystemPath(layout.programDir);
    MakeWithSample(program + "/Dictionary", data + "/Dictionary", Give::Copies);
    MakeWithSample(program + "/Wave", data + "/Wave", Give::Links);
}

} // namespace vokabo
