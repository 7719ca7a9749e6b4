#include "dictionary/DictionarySelector.h"

#include "dictionary/Dictionary.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

namespace vokabo {
namespace {

std::optional<std::string> NonEmpty(std::string text) {
    if (text.empty())
        return std::nullopt;
    return text;
}

// DictionaryFileName as the program opens it. A bare name stays bare: it
// names a file of the listed folder, as a bare entry does.
std::string DictionaryFilePath(const TIniFileUnit& settings) {
    const std::string& name = settings.DictionaryFileName;
    return name.find('/') == std::string::npos ? name : settings.FromProgramDir(name);
}

} // namespace

void DictionarySelector::RefreshDictionaryList() {
    // A folder that cannot be entered offers none of its old files, but the
    // listing keeps the folder it named, which the selection compares with.
    static const std::vector<std::string> none;
    const bool listed = fileList_.Update(settings_.FromProgramDir(settings_.DictionaryDir));
    choices_ = ChooseDictionaryEntries(listed ? fileList_.Names() : none, fileList_.Folder(),
                                       DictionaryFilePath(settings_));
}

std::string DictionarySelector::SelectedPath() const {
    std::string entry = SelectedText();
    // A bare entry names a file of the listed folder. Once DictionaryDir can
    // change, that folder is not always DictionaryDir: a new folder that
    // cannot be entered leaves the listing, and its entries, of the old one.
    const std::string& folder = fileList_.Folder();
    if (entry.empty() || entry.find('/') != std::string::npos || folder.empty())
        return entry;
    return (folder == "/" ? folder : folder + "/") + entry;
}

std::string DictionarySelector::SelectedText() const {
    if (choices_.selected < 0 || choices_.selected >= static_cast<int>(choices_.entries.size()))
        return {};
    return choices_.entries[static_cast<std::size_t>(choices_.selected)];
}

void DictionarySelector::Select(int index) {
    choices_.selected =
        index >= 0 && index < static_cast<int>(choices_.entries.size()) ? index : -1;
}

bool DictionarySelector::LoadSelected() {
    // A settings file that refuses the load's record must not leave the
    // dictionary half loaded: the error comes after the comment lines are gone.
    HeldSettingsWriteErrors held(settings_);
    const bool read = choices_.selected >= 0 && dictionary_.LoadDictionaryFile(SelectedPath());
    dictionary_.DeleteCommentLines();
    held.Raise();
    return read;
}

DictionarySelector::ReReadReport DictionarySelector::ReReadMessage(bool read) const {
    if (choices_.selected >= 0 && !read)
        return {MessageKind::Error,
                Sjis("辞書ファイル( ") + SelectedText() + Sjis(" )\nを読み込めません。")};
    return {MessageKind::Information,
            Sjis("辞書ファイル( ") + SelectedText() + Sjis(" )\nの再読込みが完了しました。")};
}

std::optional<std::string> DictionarySelector::NewDictionaryArgument() const {
    return NonEmpty(settings_.FromProgramDir(settings_.DictionaryDir));
}

std::optional<std::string> DictionarySelector::ViewSampleArgument() const {
    return settings_.FromProgramDir(settings_.DictionaryDir + "/Sample.csv");
}

std::optional<std::string> DictionarySelector::OpenDictionaryArgument() const {
    const std::string& name = settings_.DictionaryFileName;
    if (name.empty() || name.find('/') != std::string::npos)
        return NonEmpty(settings_.FromProgramDir(name));
    return settings_.FromProgramDir(settings_.DictionaryDir + "/" + name);
}

} // namespace vokabo
