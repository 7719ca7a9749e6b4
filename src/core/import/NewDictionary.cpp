/*
 * Turns a source path or a typed name into a dictionary file name that stays a plain child of its
 * folder, and writes the dictionary text. A typed name is trimmed of Unicode blanks and given
 * ".csv". It must then pass twice: as a file name, and with ".csv" taken off as its sound
 * subfolder's name. The default name is made CP932 with unsafe bytes turned to '_', then numbered
 * past the names already in the folder. Writing goes through the atomic file helpers and replaces
 * an existing file only when asked.
 */
#include "import/NewDictionary.h"

#include "io/Files.h"
#include "text/Cp932.h"

namespace vokabo::import {

std::string DefaultDictionaryName(std::string_view sourceSystemPath) {
    std::string_view base = sourceSystemPath;
    // Only '/' separates folders here; a '\\' stays in the base and becomes '_' below.
    const std::size_t slash = base.rfind('/');
    if (slash != std::string_view::npos)
        base.remove_prefix(slash + 1);
    const std::size_t dot = base.rfind('.');
    // dot > 0 keeps a name such as ".profile" whole rather than emptying it; the leading dot is
    // dealt with below.
    if (dot != std::string_view::npos && dot > 0)
        base = base.substr(0, dot);
    std::string name = Utf8ToCp932Near(base, {});
    std::string safe;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A lead byte takes its trail byte along unchecked, since a CP932 trail byte can equal
        // '\\' and must not be replaced; a lead byte at the very end falls to the else branch and
        // is kept.
        if (IsLeadByte(c) && i + 1 < name.size()) {
            safe += name[i];
            safe += name[++i];
        } else {
            safe += (c < 0x20 || c == '?' || c == '\\' || c == '*') ? '_' : name[i];
        }
    }
    // Example: ".profile" becomes "words.profile" and then "words.profile.csv"; an empty base
    // becomes "words.csv".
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
    // Tries the last one, two and three bytes, since each listed blank is at most three bytes in
    // UTF-8; a name ending in U+3000 (three bytes) fails at one and two and returns 3.
    for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n)
        if (LeadingBlank(text.substr(text.size() - n)) == n)
            return n;
    return 0;
}

bool EndsInCsv(std::string_view name) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return name.size() >= 4 && name[name.size() - 4] == '.' &&
           lower(name[name.size() - 3]) == 'c' && lower(name[name.size() - 2]) == 's' &&
           lower(name[name.size() - 1]) == 'v';
}

// What keeps a name (a file's, or a subfolder's) from being a plain child of
// its folder. Checked on the name as it is made, ".csv" and all: "...csv"
// looks harmless as typed but leaves ".." as its sound subfolder.
NameProblem ProblemOf(std::string_view name) {
    if (name.empty())
        return NameProblem::Empty;
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return NameProblem::HasFolder;
    if (name[0] == '.')
        return NameProblem::LeadingDot;
    return NameProblem::None;
}

} // namespace

std::string DefaultDictionaryName(std::string_view sourceSystemPath,
                                  std::string_view dictionaryFolderCp932) {
    const std::string name = DefaultDictionaryName(sourceSystemPath);
    // The one-argument form always ends in ".csv", so dropping four bytes leaves the stem.
    const std::string stem = name.substr(0, name.size() - 4);
    std::string candidate = name;
    // Example: with "words.csv" and "words (2).csv" already present, the loop returns "words
    // (3).csv".
    for (int n = 2; MayBeThere(std::string(dictionaryFolderCp932) + "/" + candidate); ++n)
        candidate = stem + " (" + std::to_string(n) + ").csv";
    return candidate;
}

std::string NameProblemMessage(NameProblem problem) {
    switch (problem) {
    case NameProblem::None:
        break;
    case NameProblem::Empty:
        return "辞書ファイル名を入力してください。";
    case NameProblem::HasFolder:
        return "辞書ファイル名に「/」は使えません。ファイル名だけを入力してください。";
    case NameProblem::LeadingDot:
        return "辞書ファイル名を「.」で始めることはできません。";
    }
    return {};
}

DictionaryName CheckDictionaryName(std::string_view typed) {
    std::string_view name = typed;
    // Each loop strips one blank at a time until none is left at that end, so mixed runs such as a
    // tab then an ideographic space both go.
    while (const std::size_t n = LeadingBlank(name))
        name.remove_prefix(n);
    while (const std::size_t n = TrailingBlank(name))
        name.remove_suffix(n);
    DictionaryName result;
    if (name.empty()) {
        result.problem = NameProblem::Empty;
        return result;
    }
    std::string out(name);
    // Example: "Verbs" becomes "Verbs.csv", while "list.CSV" is kept as typed.
    if (!EndsInCsv(out))
        out += ".csv";
    result.problem = ProblemOf(out);
    // A problem with the sound subfolder's name is reported as a leading dot.
    if (result.problem == NameProblem::None && !SoundSubfolderName(out))
        result.problem = NameProblem::LeadingDot;
    if (result.problem == NameProblem::None)
        result.name = std::move(out);
    return result;
}

std::optional<std::string> TypedDictionaryName(std::string_view typedUtf8) {
    DictionaryName checked = CheckDictionaryName(typedUtf8);
    if (checked.problem != NameProblem::None)
        return std::nullopt;
    return std::move(checked.name);
}

std::optional<std::string> SoundSubfolderName(std::string_view dictionaryFileName) {
    std::string_view name = dictionaryFileName;
    // The suffix is matched in any case, as in CheckDictionaryName; a name without it is checked
    // whole.
    if (EndsInCsv(name))
        name.remove_suffix(4);
    if (ProblemOf(name) != NameProblem::None)
        return std::nullopt;
    return std::string(name);
}

void RemoveImportLeftovers(std::string_view dictionaryFolderCp932,
                           std::string_view soundFolderCp932) {
    RemoveLeftoverTemporariesIn(dictionaryFolderCp932);
    RemoveLeftoverTemporariesIn(soundFolderCp932);
}

WriteOutcome WriteDictionary(std::string_view pathCp932, std::string_view text, bool replace) {
    // When replacing, any existing file is written over; otherwise the new-file write reports an
    // existing file as Exists and leaves it alone.
    if (replace)
        return WriteFileAtomic(pathCp932, text) ? WriteOutcome::Written : WriteOutcome::Failed;
    switch (WriteNewFileAtomic(pathCp932, text)) {
    case NewFileOutcome::Written:
        return WriteOutcome::Written;
    case NewFileOutcome::Exists:
        return WriteOutcome::Exists;
    case NewFileOutcome::Failed:
        // A failed new-file write leaves the switch and reaches Failed, as would any value outside
        // the listed outcomes.
        break;
    }
    return WriteOutcome::Failed;
}

} // namespace vokabo::import
