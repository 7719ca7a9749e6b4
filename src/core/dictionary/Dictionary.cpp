#include "dictionary/Dictionary.h"

#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "ports/Prompt.h"
#include "settings/IniFileUnit.h"
#include "text/Cp932.h"

namespace vokabo {
namespace {

std::string FormatError(int no) {
    return Sjis("辞書ファイルのフォーマットに異常がありました。\n"
                "「単語の意味」フィールドがありません。\n(Error No=" +
                std::to_string(no) + ")");
}

std::string InternalError(int no) {
    return Sjis(
        "プログラムの内部エラーが発生しました。恐れ入りますが、ヘルプに記載されています連絡先まで\n"
        "どのような状況でこのエラーが発生したかご連絡ください。\n(Error No=" +
        std::to_string(no) + ")");
}

} // namespace

bool Dictionary::LoadDictionaryFile(const std::string& path) {
    std::string fullPath = settings_.FromProgramDir(
        path.find('/') == std::string::npos ? settings_.DictionaryDir + "/" + path : path);
    if (!ReadDictionaryFile(fullPath, lines_))
        return false;
    settings_.SaveDictionaryFileName(path);
    settings_.SaveDictionaryBlockNo(settings_.DictionaryBlockNo);
    return true;
}

void Dictionary::DeleteCommentLines() {
    vokabo::DeleteCommentLines(lines_);
}

int Dictionary::SplitDictionaryLine(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) {
        ShowInternalError(10);
        return -1;
    }
    return SplitLine(lines_[static_cast<std::size_t>(i)], 2, 4);
}

int Dictionary::SplitLine(std::string_view line, std::size_t minFields, int formatErrorNo) {
    SplitCommaText(line, fields_);
    if (fields_.size() >= minFields)
        return 0;
    prompt_.Show(MessageKind::Error, FormatError(formatErrorNo));
    return -1;
}

void Dictionary::ShowInternalError(int no) {
    prompt_.Show(MessageKind::Error, InternalError(no));
}

} // namespace vokabo
