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

namespace {

// The length of the blank that text starts with (a character Unicode counts
// as space), or 0.
std::size_t LeadingBlank(std::string_view text) {
    static constexpr std::string_view kBlanks[] = {
        "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
        "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
        "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};
    for (const std::string_view blank : kBlanks)
        if (text.starts_with(blank))
            return blank.size();
    return 0;
}

std::size_t TrailingBlank(std::string_view text) {
    for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n)
        if (LeadingBlank(text.substr(text.size() - n)) == n)
            return n;
    return 0;
}

} // namespace

std::optional<std::string> TypedDictionaryName(std::string_view typedUtf8) {
    std::string_view name = typedUtf8;
    while (const std::size_t n = LeadingBlank(name))
        name.remove_prefix(n);
    while (const std::size_t n = TrailingBlank(name))
        name.remove_suffix(n);
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
        return std::nullopt;
    std::string out(name);
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    const bool hasCsv = out.size() >= 4 && out[out.size() - 4] == '.' &&
                        lower(out[out.size() - 3]) == 'c' && lower(out[out.size() - 2]) == 's' &&
                        lower(out[out.size() - 1]) == 'v';
    if (!hasCsv)
        out += ".csv";
    return out;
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
