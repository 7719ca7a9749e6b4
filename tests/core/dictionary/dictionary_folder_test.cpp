/*
 * Tests DictionaryFileList::Update, which lists a folder's dictionary files, and
 * ChooseDictionaryEntries, which builds the choices and the selected index for a dictionary
 * setting. The listing tests fill a temp folder through a small TempDir wrapper with files, links
 * and subfolders, then check Names and Folder after Update. The choice tests run a table of
 * settings against a fixed listing and folder.
 */
#include "dictionary/DictionaryFolder.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vokabo::ChooseDictionaryEntries;
using vokabo::DictionaryFileList;
using vokabo::Sjis;

namespace {

// The folder test speaks of paths; the shared folder speaks of names.
class TempDir {
public:
    fs::path path() const { return folder_.Path(); }
    // Writes a short two-field line; only the file's name matters to these tests.
    void Touch(const std::string& name) const { folder_.Write(name, "a,b\n"); }

private:
    vokabo::test::TempFolder folder_;
};

using Names = std::vector<std::string>;

} // namespace

TEST(DictionaryFileList, OffersOnlyVisibleCsvFilesSortedIgnoringCase) {
    TempDir dir;
    for (const char* name :
         {"b.csv", "A.CSV", "notes.txt", ".hidden.csv", "c.Csv", "csv", "x.csv.bak"})
        dir.Touch(name);
    // A folder with a .csv name, a link to a file and a link to a folder; of the three, only the
    // file link is listed.
    fs::create_directory(dir.path() / "folder.csv");
    fs::create_symlink(dir.path() / "b.csv", dir.path() / "link.csv");
    fs::create_directory_symlink(dir.path() / "folder.csv", dir.path() / "dirlink.csv");

    DictionaryFileList list;
    ASSERT_TRUE(list.Update(dir.path().string()));
    // Sorted ignoring case, so A.CSV comes before b.csv and c.Csv; hidden, non-csv, bare "csv" and
    // ".bak" names are left out.
    EXPECT_EQ(list.Names(), (Names{"A.CSV", "b.csv", "c.Csv", "link.csv"}));
    EXPECT_EQ(list.Folder(), dir.path().string());
}

TEST(DictionaryFileList, ConvertsNamesToCp932AndLeavesOutNamesWithoutACp932Form) {
    TempDir dir;
    dir.Touch("単語帳.csv");
    dir.Touch("\xF0\x9F\x98\x80.csv"); // an emoji: no CP932 form
    dir.Touch("\xFF\xFE.csv");         // not UTF-8 at all
    DictionaryFileList list;
    ASSERT_TRUE(list.Update(dir.path().string()));
    EXPECT_EQ(list.Names(), (Names{Sjis("単語帳.csv")}));
}

TEST(DictionaryFileList, FolderNamedInCp932IsListed) {
    TempDir dir;
    fs::create_directory(dir.path() / "辞書");
    std::ofstream(dir.path() / "辞書" / "a.csv") << "x,y\n";
    DictionaryFileList list;
    // The folder is given as CP932 bytes, and Folder hands back those same bytes.
    ASSERT_TRUE(list.Update(dir.path().string() + Sjis("/辞書")));
    EXPECT_EQ(list.Names(), (Names{"a.csv"}));
    EXPECT_EQ(list.Folder(), dir.path().string() + Sjis("/辞書"));
}

TEST(DictionaryFileList, FolderIsNamedAbsoluteWithoutTrailingSeparator) {
    TempDir dir;
    fs::create_directory(dir.path() / "Dictionary");
    DictionaryFileList list;
    // Dot segments and doubled or trailing separators are removed from the stored folder name.
    ASSERT_TRUE(list.Update(dir.path().string() + "/./Dictionary//"));
    EXPECT_EQ(list.Folder(), (dir.path() / "Dictionary").string());
}

TEST(DictionaryFileList, FolderThatCannotBeEnteredKeepsThePreviousListing) {
    TempDir dir;
    dir.Touch("a.csv");
    DictionaryFileList list;
    ASSERT_TRUE(list.Update(dir.path().string()));
    // Each failed Update returns false and keeps the names and folder of the last one that
    // succeeded.
    EXPECT_FALSE(list.Update(dir.path().string() + "/missing"));
    EXPECT_FALSE(list.Update(dir.path().string() + "/a.csv")); // a file, not a folder
    EXPECT_EQ(list.Names(), (Names{"a.csv"}));
    EXPECT_EQ(list.Folder(), dir.path().string());
}

TEST(ChooseDictionaryEntries, SelectsTheDictionaryInUse) {
    const Names listed{"A.CSV", "b.csv"};
    const std::string folder = "/home/u/Vokabo/Dictionary";
    struct Case {
        const char* what;
        std::string setting;
        Names entries;
        int selected;
    };
    // A setting in the folder whose file matches a listed name ignoring case selects that entry;
    // any other setting is appended whole and selected; an empty setting selects entry 0.
    const Case cases[] = {
        {"listed file by its bare name", folder + "/b.csv", {"A.CSV", "b.csv"}, 1},
        {"name in other letter case", folder + "/a.csv", {"A.CSV", "b.csv"}, 0},
        {"missing file of the folder", folder + "/gone.csv", {"A.CSV", "b.csv", "gone.csv"}, 2},
        {"folder in other letter case is another folder",
         "/home/u/Vokabo/dictionary/b.csv",
         {"A.CSV", "b.csv", "/home/u/Vokabo/dictionary/b.csv"},
         2},
        {"file elsewhere", "/tmp/x.csv", {"A.CSV", "b.csv", "/tmp/x.csv"}, 2},
        {"bare name in the setting", "b.csv", {"A.CSV", "b.csv", "b.csv"}, 2},
        {"empty setting", "", {"A.CSV", "b.csv"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto choices = ChooseDictionaryEntries(listed, folder, c.setting);
        EXPECT_EQ(choices.entries, c.entries);
        EXPECT_EQ(choices.selected, c.selected);
    }
}

TEST(ChooseDictionaryEntries, EmptyFolderAndSetting) {
    // With no names and no setting there is nothing to select, so selected is -1.
    auto none = ChooseDictionaryEntries({}, "/d", "");
    EXPECT_TRUE(none.entries.empty());
    EXPECT_EQ(none.selected, -1);
    // Never listed: even a path whose folder part is empty is taken whole.
    auto unlisted = ChooseDictionaryEntries({}, "", "a.csv");
    EXPECT_EQ(unlisted.entries, (Names{"a.csv"}));
    EXPECT_EQ(unlisted.selected, 0);
}
