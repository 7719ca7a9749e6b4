#include "platform/import/WordImport.h"

#include "import/DelimitedText.h"
#include "import/ImportError.h"
#include "import/ImportLimits.h"
#include "import/NewDictionary.h"
#include "io/Files.h"
#include "platform/import/AnkiPackage.h"
#include "platform/import/KvtmlReader.h"
#include "text/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vokabo::import {
namespace {

using Kind = ImportError::Kind;

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Extension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return Lower(path.substr(dot + 1));
}

// The first bytes of the file, to tell a zip or XML by. Opened without
// waiting, so that a named pipe cannot hold the import at its open, and
// refused unless it is a regular file: a pipe, a device or a folder would
// hang the read or never end.
std::string Head(const std::string& systemPath) {
    std::string head(64, '\0');
    Fd fd(::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        throw ImportError(Kind::Unreadable);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw ImportError(Kind::Unreadable);
    if (!S_ISREG(st.st_mode))
        throw ImportError(Kind::NotAFile);
    ssize_t n = 0;
    do
        n = ::read(fd.get(), head.data(), head.size());
    while (n < 0 && errno == EINTR);
    if (n < 0)
        throw ImportError(Kind::Unreadable);
    head.resize(static_cast<std::size_t>(n));
    return head;
}

bool LooksLikeXml(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    while (!head.empty() &&
           (head[0] == ' ' || head[0] == '\n' || head[0] == '\r' || head[0] == '\t'))
        head.remove_prefix(1);
    return head.substr(0, 5) == "<?xml" || head.substr(0, 6) == "<kvtml";
}

// Moves the sounds put together in staged into their subfolder, now that the
// dictionary that names them is written: the whole folder renamed into place
// when there is none yet, else file by file, over a file of the same name
// only when replace is true (a file that stays is the subfolder's own).
// Returns the sounds that could not be moved; the staged folder takes them
// away.
std::size_t PlaceSounds(TemporaryFolder& staged, const std::string& folderCp932, bool replace) {
    const std::string from = ToSystemPath(staged.Path());
    const std::string to = ToSystemPath(folderCp932);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        staged.Keep();
        return 0;
    }
    if ((errno == EINVAL || errno == ENOSYS) && !MayBeThere(folderCp932) &&
        ::rename(from.c_str(), to.c_str()) == 0) {
        staged.Keep();
        return 0;
    }
    std::size_t missed = 0;
    DIR* dir = ::opendir(from.c_str());
    if (dir == nullptr)
        return 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        bool moved = false;
        if (replace) {
            moved = ::rename(source.c_str(), target.c_str()) == 0;
        } else if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(),
                               RENAME_NOREPLACE) == 0) {
            moved = true;
        } else if (errno == EINVAL || errno == ENOSYS) {
            moved = ::link(source.c_str(), target.c_str()) == 0 || errno == EEXIST;
        } else {
            moved = errno == EEXIST; // the subfolder's own file is kept
        }
        if (!moved)
            ++missed;
    }
    ::closedir(dir);
    return missed;
}

} // namespace

std::unique_ptr<WordSource> WordSource::Open(const std::string& systemPath,
                                             const ProgressSink& progress) {
    std::unique_ptr<WordSource> source(new WordSource);
    const std::string head = Head(systemPath);
    const std::string ext = Extension(systemPath);
    if (head.substr(0, 4) == "PK\x03\x04" || ext == "apkg" || ext == "colpkg") {
        source->format_ = Format::Package;
        source->package_ = std::make_unique<AnkiPackage>(systemPath, progress);
        return source;
    }
    bool tooLarge = false;
    const std::optional<std::string> bytes =
        ReadSystemFileUpTo(systemPath, kMaxTextBytes, tooLarge);
    if (!bytes)
        throw ImportError(tooLarge ? Kind::TooLarge : Kind::Unreadable);
    if (LooksLikeXml(head) || ext == "kvtml") {
        source->format_ = Format::Vocabulary;
        source->table_ = ReadKvtml(*bytes);
    } else {
        source->table_ = ReadDelimitedText(*bytes);
    }
    return source;
}

WordSource::~WordSource() = default;

SourceTable& WordSource::Table() {
    return package_ ? package_->Table() : table_;
}

ImportOutcome RunImport(WordSource& source, const ImportRequest& request,
                        const ProgressSink& progress) {
    ImportOutcome outcome;
    // The name as it is finally made: no dictionary outside its folder, no
    // sounds outside theirs.
    const std::string fileName =
        request.dictionaryPath.substr(request.dictionaryPath.rfind('/') + 1);
    const std::optional<std::string> subfolder = SoundSubfolderName(fileName);
    if (!subfolder)
        throw ImportError(Kind::BadName, Cp932ToUtf8(fileName));
    // The dictionary is written last: a name that is taken is found before
    // any work, and again (atomically) at the write.
    if (!request.replace && MayBeThere(request.dictionaryPath)) {
        outcome.result = ImportOutcome::Result::Exists;
        return outcome;
    }
    AnkiPackage* package = source.Package();
    SoundOptions sounds;
    if (package != nullptr && !request.soundFolder.empty()) {
        sounds.folder = *subfolder;
        sounds.playable = [package](std::string_view name) { return package->Playable(name); };
    }
    // Mapping is most of the work of a text list; copying sounds of a deck.
    const ProgressSink mapProgress = [&](std::size_t done, std::size_t total) {
        return !progress || progress(done * 50 / (total == 0 ? 1 : total), 100);
    };
    std::optional<MappedDictionary> mapped =
        MapToDictionary(source.Table(), request.choice, sounds, mapProgress);
    if (!mapped) {
        outcome.result = ImportOutcome::Result::Cancelled;
        return outcome;
    }

    // The sounds are copied into a temporary folder beside their subfolder
    // and moved in only once the dictionary is written: until then the
    // subfolder, and the sounds of a dictionary being replaced, stay as they
    // were, whatever stops the import (a cancel, an error, any exception, a
    // kill: a leftover is removed at the next start).
    const std::string soundFolder = request.soundFolder + "/" + *subfolder;
    std::unique_ptr<TemporaryFolder> staged;
    try {
        if (!mapped->sounds.empty()) {
            struct stat st {};
            if (::stat(ToSystemPath(soundFolder).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                throw ImportError(Kind::WriteFailed, Cp932ToUtf8(*subfolder));
            ::mkdir(ToSystemPath(request.soundFolder).c_str(), 0777);
            staged = std::make_unique<TemporaryFolder>(soundFolder);
            if (staged->Path().empty())
                throw ImportError(Kind::WriteFailed, Cp932ToUtf8(*subfolder));
            std::vector<std::string> written;
            package->CopySounds(mapped->sounds, staged->Path(), request.replace, written,
                                [&](std::size_t done, std::size_t total) {
                                    return !progress ||
                                           progress(50 + done * 49 / (total == 0 ? 1 : total), 100);
                                });
        }
        if (progress && !progress(99, 100))
            throw ImportError(Kind::Cancelled);
    } catch (const ImportError& e) {
        if (e.kind() == Kind::Cancelled) {
            outcome.result = ImportOutcome::Result::Cancelled;
            return outcome;
        }
        throw;
    }
    switch (WriteDictionary(request.dictionaryPath, mapped->text, request.replace)) {
    case WriteOutcome::Written:
        break;
    case WriteOutcome::Exists:
        outcome.result = ImportOutcome::Result::Exists;
        return outcome;
    case WriteOutcome::Failed:
        throw ImportError(Kind::WriteFailed);
    }
    outcome.summary = mapped->summary;
    if (staged) {
        // The dictionary is written; a sound that cannot be moved in now is
        // told as one left out.
        const std::size_t missed = PlaceSounds(*staged, soundFolder, request.replace);
        outcome.summary.soundsCopied -= std::min(missed, outcome.summary.soundsCopied);
        outcome.summary.soundsLeftOut += missed;
    }
    return outcome;
}

} // namespace vokabo::import
