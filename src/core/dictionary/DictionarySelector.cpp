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

} // namespace

void DictionarySelector::RefreshDictionaryList() {
    // A folder that cannot be entered offers none of its old files, but the
    // listing keeps the folder it named, which the selection compares with.
    static const std::vector<std::string> none;
    const bool listed = fileList_.Update(settings_.DictionaryDir);
    choices_ = ChooseDictionaryEntries(listed ? fileList_.Names() : none, fileList_.Folder(),
                                       settings_.DictionaryFileName);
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
    const bool read = choices_.selected >= 0 && dictionary_.LoadDictionaryFile(SelectedText());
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
    return NonEmpty(settings_.DictionaryDir);
}

std::optional<std::string> DictionarySelector::ViewSampleArgument() const {
    return settings_.DictionaryDir + "/Sample.csv";
}

std::optional<std::string> DictionarySelector::OpenDictionaryArgument() const {
    return NonEmpty(settings_.DictionaryFileName);
}

} // namespace vokabo
