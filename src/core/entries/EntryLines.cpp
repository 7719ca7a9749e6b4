/*
 * Builds and reads the lines of the entry files: the file name beside the history file, an entry's
 * three names as comma text, the entry's hashes and set key, and cutting a line into its fields.
 * CutPlainLine's views point into the line itself and live only as long as it does.
 * CutQuotedLine's views point into split's strings and last only until split is filled again.
 */
#include "entries/EntryLines.h"

#include "dictionary/CommaText.h"
#include "io/Files.h"

#include <functional>

namespace vokabo {

std::string FileNameBeside(const std::string& historyFileName, std::string_view extension) {
    const std::size_t slash = historyFileName.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Example: "dir/hist.txt" with ".weak" gives "dir/hist.weak". "dir.v2/hist" has its last dot
    // at 3, before nameStart 7, so it gives "dir.v2/hist.weak".
    const std::size_t dot = historyFileName.rfind('.');
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return historyFileName + std::string(extension);
    return historyFileName.substr(0, dot) + std::string(extension);
}

std::string EntryFields(std::string_view dictionary, std::string_view word,
                        std::string_view meaning) {
    std::string fields =
        JoinCommaText({std::string(dictionary), std::string(word), std::string(meaning)});
    // A result starting with '#' means the dictionary was left unquoted. Its first
    // dictionary.size() bytes are swapped for the name in quotes, so "#a,w,m" becomes
    // "\"#a\",w,m".
    if (fields.starts_with('#'))
        fields = '"' + std::string(dictionary) + '"' + fields.substr(dictionary.size());
    return fields;
}

std::uint32_t EntryKeyHash(std::string_view dictionary, std::string_view word,
                           std::string_view meaning) {
    const std::hash<std::string_view> hash;
    std::uint64_t h = hash(dictionary);
    h = h * 0x9e3779b97f4a7c15ULL ^ hash(word);
    h = h * 0x9e3779b97f4a7c15ULL ^ hash(meaning);
    // Folds the 64-bit mix into 32 bits by xoring the high half into the low.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool IsPlainLine(std::string_view line) {
    if (line.empty() || line.front() == ',' || line.back() == ',')
        return false;
    char before = ',';
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        // Rejects a quote, bytes 1 through 32, and a comma right after a comma (an empty field).
        // Example: "a,b" passes, while "a,,b" and "a b" fail.
        if (c == '"' || (u >= 1 && u <= 32) || (c == ',' && before == ','))
            return false;
        before = c;
    }
    return true;
}

bool CutPlainLine(std::string_view line, std::string_view* fields, std::size_t n) {
    std::size_t i = 0;
    for (;;) {
        const std::size_t comma = line.find(',');
        // Checked before storing, so a line with more than n fields returns false without writing
        // past fields[n-1]. Example with n=2: "a,b,c" stores a and b, then returns false; "a"
        // stores a and returns false.
        if (i == n)
            return false;
        fields[i++] = line.substr(0, comma);
        if (comma == std::string_view::npos)
            return i == n;
        line.remove_prefix(comma + 1);
    }
}

bool CutQuotedLine(std::string_view line, std::string_view* fields, std::size_t n,
                   std::vector<std::string>& split) {
    SplitCommaText(line, split);
    if (split.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        fields[i] = split[i];
    return true;
}

EntryFileRead ReadEntryFile(const std::string& pathCp932, std::string& text) {
    // Cleared first, so Missing leaves text empty. Only a false MayBeThere counts as Missing; any
    // other read failure is Unreadable.
    text.clear();
    if (!MayBeThere(pathCp932))
        return EntryFileRead::Missing;
    return AppendWholeFile(pathCp932, text) ? EntryFileRead::Read : EntryFileRead::Unreadable;
}

std::string EntryKey(std::string_view word, std::string_view meaning) {
    const std::size_t length = word.size();
    std::string key;
    key.reserve(sizeof length + word.size() + meaning.size());
    // Prefixes the word's length as the raw bytes of a size_t, so ("ab","c") and ("a","bc") make
    // different keys. The reserve is the exact final size.
    key.append(reinterpret_cast<const char*>(&length), sizeof length);
    key += word;
    key += meaning;
    return key;
}

} // namespace vokabo
