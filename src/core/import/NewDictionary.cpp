#include "import/NewDictionary.h"

#include "io/Files.h"
#include "text/Cp932.h"

namespace vokabo::import {

std::string DefaultDictionaryName(std::string_view sourceSystemPath) {
    std::string_view base = sourceSystemPath;
    const std::size_t slash = base.rfind('/');
    if (slash != std::string_view::npos)
        base.remove_prefix(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        base = base.substr(0, dot);
    std::string name = Utf8ToCp932Near(base, {});
    std::string safe;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c) && i + 1 < name.size()) {
            safe += name[i];
            safe += name[++i];
        } else {
            safe += (c < 0x20 || c == '?' || c == '\\' || c == '*') ? '_' : name[i];
        }
    }
    if (safe.empty() || safe[0] == '.')
        safe = "words" + safe;
    return safe + ".csv";
}

WriteOutcome WriteDictionary(std::string_view pathCp932, std::string_view text, bool replace) {
    if (replace)
        return WriteFileAtomic(pathCp932, text) ? WriteOutcome::Written : WriteOutcome::Failed;
    switch (WriteNewFileAtomic(pathCp932, text)) {
    case NewFileOutcome::Written:
        return WriteOutcome::Written;
    case NewFileOutcome::Exists:
        return WriteOutcome::Exists;
    case NewFileOutcome::Failed:
        break;
    }
    return WriteOutcome::Failed;
}

} // namespace vokabo::import
