/*
 * Lists the regular files of one folder whose names survive a lossless trip from system bytes to
 * CP932, end in ".csv" and are not hidden, then sorts them ignoring case. Update changes the names
 * and the folder only once the folder has been entered. ChooseDictionaryEntries builds the
 * drop-down entries and their selection from such a listing, comparing the setting's folder part
 * with Folder(), which is stored without trailing slashes.
 */
#include "dictionary/DictionaryFolder.h"

#include "io/Files.h"
#include "text/Cp932.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vokabo {
namespace {

namespace fs = std::filesystem;

std::string WithoutTrailingSlashes(std::string path) {
    // A lone "/" is kept as the root: "/a//" becomes "/a", and "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The CP932 form of a listed system name, or "" when the name has none that
// leads back to the same file (not UTF-8, or characters without a CP932 form).
std::string Cp932NameOf(const std::string& systemName) {
    if (!IsValidUtf8(systemName))
        return {};
    std::string cp932 = FromSystemPath(systemName);
    // A name whose CP932 form maps back to other system bytes would open another file or none, so
    // it is not offered.
    if (ToSystemPath(cp932) != systemName)
        return {};
    return cp932;
}

} // namespace

bool IsDictionaryFileName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.size() < 4)
        return false;
    return SameTextIgnoreCase(name.substr(name.size() - 4), ".csv");
}

void SortNamesIgnoreCase(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        int c = CompareLocaleIgnoreCase(a, b);
        // Ties broken by bytes keep the order strict: "A.csv" and "a.csv" compare equal in the
        // locale, and "A.csv" sorts first.
        return c != 0 ? c < 0 : a < b;
    });
}

bool DictionaryFileList::Update(std::string_view folderCp932) {
    std::error_code ec;
    fs::path folder = fs::absolute(fs::path(ToSystemPath(folderCp932)), ec);
    if (ec)
        return false;
    folder = folder.lexically_normal();
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;

    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break; // what was listed so far is kept, as a partial listing
        // is_regular_file follows links: a link to a file counts, one to a
        // folder does not.
        std::error_code typeError;
        // A failed type query counts as not a file and the listing goes on.
        if (!it->is_regular_file(typeError))
            continue;
        std::string cp932 = Cp932NameOf(it->path().filename().native());
        if (!cp932.empty() && IsDictionaryFileName(cp932))
            names.push_back(std::move(cp932));
    }
    SortNamesIgnoreCase(names);
    names_ = std::move(names);
    folder_ = WithoutTrailingSlashes(FromSystemPath(folder.native()));
    return true;
}

DictionaryChoices ChooseDictionaryEntries(const std::vector<std::string>& listedNames,
                                          std::string_view listedFolder,
                                          std::string_view dictionaryFileName) {
    DictionaryChoices result;
    result.entries = listedNames;
    const std::string_view d = dictionaryFileName;
    const std::size_t slash = d.rfind('/');
    std::string folderPart;
    std::string_view namePart = d;
    if (slash != std::string_view::npos) {
        // "/home/u/dict/a.csv" gives "/home/u/dict" and "a.csv"; "/a.csv" keeps "/" as its folder.
        folderPart = WithoutTrailingSlashes(std::string(d.substr(0, slash + 1)));
        namePart = d.substr(slash + 1);
    }

    // A bare name has an empty folder part, so it never matches here; the last branch appends it
    // as it stands.
    if (!listedFolder.empty() && folderPart == listedFolder) {
        for (std::size_t i = 0; i < result.entries.size(); ++i) {
            if (SameTextIgnoreCase(result.entries[i], namePart)) {
                result.selected = static_cast<int>(i);
                return result;
            }
        }
        result.entries.emplace_back(namePart);
    } else if (d.empty()) {
        if (!result.entries.empty())
            result.selected = 0;
        return result;
    } else {
        result.entries.emplace_back(d);
    }
    // The entry just appended is the one selected.
    result.selected = static_cast<int>(result.entries.size()) - 1;
    return result;
}

} // namespace vokabo
