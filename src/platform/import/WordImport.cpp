#include "platform/import/WordImport.h"

#include "import/DelimitedText.h"
#include "import/ImportError.h"
#include "import/ImportLimits.h"
#include "import/NewDictionary.h"
#include "io/Files.h"
#include "platform/import/AnkiPackage.h"
#include "platform/import/KvtmlReader.h"

#include <cerrno>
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

// The first bytes of the file, to tell a zip or XML by.
std::string Head(const std::string& systemPath) {
    std::string head(64, '\0');
    Fd fd(::open(systemPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw ImportError(Kind::Unreadable);
    const ssize_t n = ::read(fd.get(), head.data(), head.size());
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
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

// Takes away what an import that did not finish wrote.
void Undo(const std::vector<std::string>& written, const std::string& madeFolder) {
    for (const std::string& path : written)
        ::unlink(ToSystemPath(path).c_str());
    if (!madeFolder.empty())
        ::rmdir(ToSystemPath(madeFolder).c_str());
}

} // namespace

std::unique_ptr<WordSource> WordSource::Open(const std::string& systemPath) {
    std::unique_ptr<WordSource> source(new WordSource);
    const std::string head = Head(systemPath);
    const std::string ext = Extension(systemPath);
    if (head.substr(0, 4) == "PK\x03\x04" || ext == "apkg" || ext == "colpkg") {
        source->format_ = Format::Package;
        source->package_ = std::make_unique<AnkiPackage>(systemPath);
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

std::string SoundSubfolderFor(const std::string& dictionaryPath) {
    std::string name = dictionaryPath.substr(dictionaryPath.rfind('/') + 1);
    if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".csv")
        name.resize(name.size() - 4);
    return name;
}

ImportOutcome RunImport(WordSource& source, const ImportRequest& request,
                        const ProgressSink& progress) {
    if (request.choice.word == request.choice.meaning)
        throw ImportError(Kind::SameColumns);
    ImportOutcome outcome;
    // The dictionary is written last: a name that is taken is found before
    // any work, and again (atomically) at the write.
    if (!request.replace && MayBeThere(request.dictionaryPath)) {
        outcome.result = ImportOutcome::Result::Exists;
        return outcome;
    }
    AnkiPackage* package = source.Package();
    SoundOptions sounds;
    if (package != nullptr && !request.soundFolder.empty()) {
        sounds.folder = SoundSubfolderFor(request.dictionaryPath);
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
    // An empty dictionary would be listed, selected, and then refused by
    // the run that starts on it.
    if (mapped->summary.written == 0)
        throw ImportError(Kind::NothingToWrite, NothingWrittenText(mapped->summary));

    std::vector<std::string> written;
    std::string madeFolder;
    try {
        if (!mapped->sounds.empty()) {
            const std::string folder = request.soundFolder + "/" + sounds.folder;
            const std::string system = ToSystemPath(folder);
            ::mkdir(ToSystemPath(request.soundFolder).c_str(), 0777);
            if (::mkdir(system.c_str(), 0777) == 0)
                madeFolder = folder;
            else if (errno != EEXIST)
                throw ImportError(Kind::WriteFailed, sounds.folder);
            package->CopySounds(mapped->sounds, folder, request.replace, written,
                                [&](std::size_t done, std::size_t total) {
                                    return !progress ||
                                           progress(50 + done * 49 / (total == 0 ? 1 : total), 100);
                                });
        }
        if (progress && !progress(99, 100))
            throw ImportError(Kind::Cancelled);
        switch (WriteDictionary(request.dictionaryPath, mapped->text, request.replace)) {
        case WriteOutcome::Written:
            break;
        case WriteOutcome::Exists:
            Undo(written, madeFolder);
            outcome.result = ImportOutcome::Result::Exists;
            return outcome;
        case WriteOutcome::Failed:
            throw ImportError(Kind::WriteFailed);
        }
    } catch (const ImportError& e) {
        Undo(written, madeFolder);
        if (e.kind() == Kind::Cancelled) {
            outcome.result = ImportOutcome::Result::Cancelled;
            return outcome;
        }
        throw;
    }
    outcome.summary = mapped->summary;
    return outcome;
}

} // namespace vokabo::import
