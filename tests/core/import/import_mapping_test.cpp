// From a word list's rows to dictionary lines: the fields read back from the
// written file as they were, the replacements for characters CP932 lacks,
// skipped rows, the column choice, the typed file name and the write that
// replaces nothing.
#include "dictionary/CommaText.h"
#include "dictionary/DictionaryFile.h"
#include "import/DictionaryMapping.h"
#include "import/HtmlText.h"
#include "import/NewDictionary.h"
#include "io/Files.h"
#include "io/TemporariesClock.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "text/Cp932.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace vokabo::import {
namespace {

// Builds a table row by row through AddField and EndRow, numbering the rows from 1; that number is
// what a Replacement's line reports, and an empty row still ends a row of no fields.
SourceTable TableOf(const std::vector<std::vector<std::string>>& rows, bool html = false) {
    SourceTable table;
    table.html = html;
    std::size_t line = 1;
    for (const auto& row : rows) {
        for (const std::string& f : row)
            table.AddField(f);
        table.EndRow(line++);
    }
    return table;
}

// The fields of each entry as the program's loader and splitter read the
// written text back, in UTF-8.
std::vector<std::vector<std::string>> ReadBack(const std::string& text) {
    // Reads written text back the way the program loads a dictionary: CutLines splits it,
    // DeleteCommentLines drops comment lines, SplitCommaText splits each line, and each field goes
    // from CP932 back to UTF-8 so it can be compared with the UTF-8 cases.
    LineList lines;
    CutLines(text, lines);
    DeleteCommentLines(lines);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields = SplitCommaText(lines[i]);
        for (std::string& f : fields)
            f = Cp932ToUtf8(f);
        rows.push_back(fields);
    }
    return rows;
}

// The expected rows differ from the cases only where the mapping changes text. Blanks at the ends
// are trimmed, and each line-end byte becomes a blank, so "one\r\nline" gives two blanks. A
// control byte inside a field becomes a blank ("nul byte"); at the end of a field it is trimmed
// with the other blanks ("ctl").
TEST(ImportMapping, FieldsReadBackAsTheyWere) {
    struct Case {
        std::string word, meaning;
    };
    const Case cases[] = {
        {"apple", "りんご"},
        {"look after", "世話をする"},  // a blank splits an unquoted field
        {"a,b", "コンマ,入り"},        // commas
        {"say \"hi\"", "\"挨拶\""},    // quotes, one at the start of a field
        {"#hashtag", "ハッシュ"},      // a bare '#' first would make a comment
        {"ab\"c", "d"},                // a quote inside
        {"表", "ソ能"},                // trail byte 0x5C
        {"  padded  ", "\tmeaning\t"}, // blanks at the ends go
        {"two\nlines", "one\r\nline"}, // line ends become blanks
        {"nul\x01"
         "byte",
         "ctl\x7F"}, // control bytes too
    };
    std::vector<std::vector<std::string>> rows;
    for (const Case& c : cases)
        rows.push_back({c.word, c.meaning});
    // The default ColumnChoice takes the first field as the word and the second as the meaning.
    const auto mapped = MapToDictionary(TableOf(rows), ColumnChoice{});
    ASSERT_TRUE(mapped);
    const auto back = ReadBack(mapped->text);
    const std::vector<std::vector<std::string>> expected = {
        {"apple", "りんご"},
        {"look after", "世話をする"},
        {"a,b", "コンマ,入り"},
        {"say \"hi\"", "\"挨拶\""},
        {"#hashtag", "ハッシュ"},
        {"ab\"c", "d"},
        {"表", "ソ能"},
        {"padded", "meaning"},
        {"two lines", "one  line"},
        {"nul byte", "ctl"},
    };
    EXPECT_EQ(back, expected);
    EXPECT_EQ(mapped->summary.written, expected.size());
    // Six bytes for "apple,", two for each of the three kana and CR LF make the 14: a field
    // without a blank or special character is written unquoted, the meaning in CP932, and each
    // line ends in CR LF.
    EXPECT_EQ(mapped->text.substr(0, 14), "apple,\x82\xe8\x82\xf1\x82\xb2\r\n");
}

// Each case is the word of its own row, so its row number is the line a replacement reports; ß
// becomes two letters, and each character with no near form becomes one '?'.
TEST(ImportMapping, CharactersWithoutCp932FormAreReplacedCountedAndListed) {
    struct Case {
        std::string field, written;
    };
    const Case cases[] = {
        {"Müller", "Muller"}, {"café", "cafe"}, {"Straße", "Strasse"}, {"Łódź", "Lodz"},
        {"a–b", "a-b"},       {"😀", "?"},       {"汉语", "??"},        {"ok", "ok"},
    };
    std::vector<std::vector<std::string>> rows;
    for (const Case& c : cases)
        rows.push_back({c.field, "意味"});
    const auto mapped = MapToDictionary(TableOf(rows), ColumnChoice{});
    ASSERT_TRUE(mapped);
    const auto back = ReadBack(mapped->text);
    ASSERT_EQ(back.size(), std::size(cases));
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i][0], cases[i].written) << cases[i].field;
    // ü, é, ß, Ł, ó, ź, –, 😀, 汉, 语 (simplified forms are not in CP932)
    EXPECT_EQ(mapped->summary.replaced, 10u);
    ASSERT_EQ(mapped->summary.firstReplacements.size(), 5u);
    const Replacement& first = mapped->summary.firstReplacements[0];
    EXPECT_EQ(first.line, 1u);
    EXPECT_EQ(first.character, "ü");
    EXPECT_EQ(first.written, "u");
    EXPECT_EQ(mapped->summary.firstReplacements[3].line, 4u); // Ł of Łódź
    EXPECT_EQ(mapped->summary.firstReplacements[3].character, "Ł");
    EXPECT_EQ(mapped->summary.firstReplacements[4].character, "ó");
    // The summary gives the count and each listed replacement with its line, the character and
    // what was written.
    const std::string summary = SummaryText(mapped->summary);
    EXPECT_NE(summary.find("10 文字"), std::string::npos) << summary;
    EXPECT_NE(summary.find("1 行目: 「ü」→「u」"), std::string::npos) << summary;
}

// The last of 10000 rows is the only one with a character to replace; its line must still be
// 10000, so lines are counted across the chunks the conversion works in.
TEST(ImportMapping, ReplacementsAreFoundOnTheirLineAcrossChunks) {
    // Far more rows than one conversion chunk, with a replacement at the end.
    std::vector<std::vector<std::string>> rows(10000, {"w", "m"});
    rows.back() = {"naïve", "素朴"};
    const auto mapped = MapToDictionary(TableOf(rows), ColumnChoice{});
    ASSERT_TRUE(mapped);
    ASSERT_EQ(mapped->summary.firstReplacements.size(), 1u);
    EXPECT_EQ(mapped->summary.firstReplacements[0].line, 10000u);
    EXPECT_EQ(mapped->summary.written, 10000u);
}

// Trimmed blanks count as empty. Rows 2, 4 and 6 have no word, and a row with neither word nor
// meaning counts once, as no word: 3. Rows 3 and 5 have a word but no meaning: 2. The summary
// counts the 5 together.
TEST(ImportMapping, RowsWithoutWordOrMeaningAreSkippedAndCounted) {
    const auto mapped = MapToDictionary(TableOf({{"apple", "りんご"},
                                                 {"", "意味だけ"},
                                                 {"word only"},
                                                 {"   ", "  "},
                                                 {"blank", " "},
                                                 {},
                                                 {"pear", "なし"}}),
                                        ColumnChoice{});
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->summary.written, 2u);
    EXPECT_EQ(mapped->summary.skippedNoWord, 3u);
    EXPECT_EQ(mapped->summary.skippedNoMeaning, 2u);
    const std::string summary = SummaryText(mapped->summary);
    EXPECT_NE(summary.find("5 行を飛ばしました"), std::string::npos) << summary;
}

TEST(ImportMapping, ChosenColumnsAndHeaderRow) {
    // With the header flag and names set, DefaultColumns picks English (column 2) as the word and
    // Japanese (column 1) as the meaning, and takes the first row as the header. Neither the
    // written text nor the preview then holds the header row.
    SourceTable table =
        TableOf({{"id", "Japanese", "English"}, {"1", "犬", "dog"}, {"2", "猫", "cat"}});
    table.firstRowMayBeHeader = true;
    table.columnNames = {"id", "Japanese", "English"};
    const ColumnChoice choice = DefaultColumns(table);
    EXPECT_EQ(choice.word, 2u);
    EXPECT_EQ(choice.meaning, 1u);
    EXPECT_TRUE(choice.firstRowIsHeader);
    const auto mapped = MapToDictionary(table, choice);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(ReadBack(mapped->text),
              (std::vector<std::vector<std::string>>{{"dog", "犬"}, {"cat", "猫"}}));
    // PreviewRows gives at most the count asked for, word first, with the header left out.
    EXPECT_EQ(PreviewRows(table, choice, 1),
              (std::vector<std::vector<std::string>>{{"dog", "犬"}}));
}

// The cases show how fields are read. Tags and comments go, and <br> and block ends become a
// blank. Runs of blanks shrink to one, and the ends are trimmed. Named, decimal and hexadecimal
// entities are decoded, unknown or malformed ones stay as written, and style content and sound
// tags are dropped. A '<' counts as a tag only if a '>' follows it. So in "a < b <i>c</i>"
// everything from the first '<' to the first '>' goes, leaving "a c".
TEST(ImportMapping, HtmlFieldsBecomePlainText) {
    struct Case {
        std::string html, text;
    };
    const Case cases[] = {
        {"<b>run</b>", "run"},
        {"line<br>break<br/>again", "line break again"},
        {"<div>a</div><div>b</div>", "a b"},
        {"fish &amp; chips &lt;3&gt; &#233;t&#xE9; &nbsp;x", "fish & chips <3> été x"},
        {"<style>.card{color:red}</style>word", "word"},
        {"apple[sound:apple.mp3]", "apple"},
        {"a <!-- note --> b", "a b"},
        {"1 < 2 & 3", "1 < 2 & 3"},
        {"&bogus; &#xZZ;", "&bogus; &#xZZ;"},
        // What follows a '<', '&' or "[sound:" with nothing to close it is
        // text; the one that can close is still found after many that cannot.
        {"a < b <i>c</i>", "a c"},
        {"<b>x</b> < y <", "x < y <"},
        {"&&amp;& &verylongentityname; &#x41;", "&&& &verylongentityname; A"},
        {"[sound:a [sound:b] c", "c"},
        {"x [sound:y", "x [sound:y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlToText(c.html), c.text) << c.html;
    // The second argument collects each sound tag's file name, inner blanks included, in the order
    // met.
    std::vector<std::string> sounds;
    HtmlToText("<i>x</i>[sound:a b.mp3] [sound:c.ogg]", &sounds);
    EXPECT_EQ(sounds, (std::vector<std::string>{"a b.mp3", "c.ogg"}));

    // Long fields of what cannot close (a benchmark, html_text_bench, times
    // them): read to the same text as short ones.
    std::string lone, amps, tags;
    // Each field repeats 20000 times something that starts a tag, entity or sound tag but never
    // closes. Each must read as itself less the trailing blank that trimming removes, and the
    // closed tag before it still goes.
    for (int i = 0; i < 20000; ++i) {
        lone += "a < ";
        amps += "R&D ";
        tags += "[sound:x ";
    }
    // (EXPECT_TRUE: a mismatch would print the fields whole.)
    EXPECT_TRUE(HtmlToText("<div>end</div>" + lone) == "end " + lone.substr(0, lone.size() - 1));
    EXPECT_TRUE(HtmlToText(amps) == amps.substr(0, amps.size() - 1));
    sounds.clear();
    // TakeSoundTags removes only the one closed tag and lists only its name; the unclosed ones
    // stay as text.
    EXPECT_TRUE(TakeSoundTags("[sound:z.mp3]" + tags, &sounds) == tags.substr(0, tags.size() - 1));
    EXPECT_EQ(sounds, std::vector<std::string>{"z.mp3"});
}

TEST(ImportMapping, SoundsComeAlongUnderTheSubfolderAndNeverLeaveIt) {
    // The table is marked HTML. Each sound's name becomes a third field under the subfolder.
    // Folder parts, "../../" included, are dropped, and a leading dot gets "sound" put in front. A
    // name that playable refuses is left out and counted. A repeat of the same name makes no
    // second copy, while another file that ends in the same name becomes apple_2.mp3.
    SourceTable table = TableOf({{"apple[sound:apple.mp3]", "りんご"},
                                 {"pear[sound:../../etc/passwd]", "梨"},
                                 {"plum[sound:.hidden.wav]", "すもも"},
                                 {"fig[sound:clip.webm]", "いちじく"},
                                 {"again[sound:apple.mp3]", "再び"},
                                 {"sub[sound:dir\\apple.mp3]", "同名"}},
                                true);
    SoundOptions options;
    options.folder = "deck";
    options.playable = [](std::string_view name) { return name.find(".webm") == name.npos; };
    const auto mapped = MapToDictionary(table, ColumnChoice{}, options);
    ASSERT_TRUE(mapped);
    const auto back = ReadBack(mapped->text);
    ASSERT_EQ(back.size(), 6u);
    EXPECT_EQ(back[0], (std::vector<std::string>{"apple", "りんご", "deck\\apple.mp3"}));
    EXPECT_EQ(back[1][2], "deck\\passwd");
    EXPECT_EQ(back[2][2], "deck\\sound.hidden.wav");
    EXPECT_EQ(back[3].size(), 2u);              // left out, counted
    EXPECT_EQ(back[4][2], "deck\\apple.mp3");   // one copy for one media file
    EXPECT_EQ(back[5][2], "deck\\apple_2.mp3"); // another file of the same name
    EXPECT_EQ(mapped->summary.soundsLeftOut, 1u);
    // Six rows, less the refused .webm and the repeated apple.mp3, leave four copies.
    EXPECT_EQ(mapped->sounds.size(), 4u);
    // Every file to copy must be a bare name with no leading dot, so it cannot land outside the
    // subfolder or hidden.
    for (const SoundToCopy& s : mapped->sounds) {
        EXPECT_EQ(s.fileName.find('/'), std::string::npos);
        EXPECT_EQ(s.fileName.find('\\'), std::string::npos);
        EXPECT_NE(s.fileName[0], '.');
    }
}

// A package's notes as its reader leaves them: the second note type keeps
// the word second and the sound in a field of its own.
SourceTable MixedPackage() {
    // Row 2 keeps its sound in a field of its own, row 4 has an empty one, and row 5 keeps its
    // sound in the meaning.
    SourceTable table = TableOf({{"apple[sound:apple.wav]", "りんご"},
                                 {"窓", "window", "[sound:window.wav]"},
                                 {"dog", "犬"},
                                 {"猫", "cat", ""},
                                 {"pear", "梨[sound:pear.wav]"}},
                                true);
    // The third value of each note type and deck matches how many rows noteTypeOf and deckOf give
    // it: rows 0, 2 and 4 are Basic and rows 1 and 3 Vocab. Rows 0, 1 and 4 are in English and
    // rows 2 and 3 in Extra.
    table.noteTypes = {{"Basic", {"Front", "Back"}, 3}, {"Vocab", {"Meaning", "Word", "Audio"}, 2}};
    table.decks = {{"English", {}, 3}, {"Extra", {}, 2}};
    table.noteTypeOf = {0, 1, 0, 1, 0};
    table.deckOf = {0, 0, 1, 1, 0};
    // The column names are the first note type's fields.
    table.columnNames = table.noteTypes[0].fields;
    return table;
}

TEST(ImportMapping, EachNoteTypeByItsOwnFieldsAndTheChosenDeck) {
    const SourceTable table = MixedPackage();
    // Each note type gets its own choice: Vocab takes Word (field 1) as the word and Meaning
    // (field 0) as the meaning. By default every deck is taken.
    const ColumnChoice defaults = DefaultColumns(table);
    ASSERT_EQ(defaults.noteTypes.size(), 2u);
    EXPECT_EQ(defaults.noteTypes[1].word, 1u);
    EXPECT_EQ(defaults.noteTypes[1].meaning, 0u);
    EXPECT_EQ(defaults.deck, kAllDecks);

    struct Case {
        const char* name;
        ColumnChoice choice;
        std::vector<std::vector<std::string>> lines;
        std::size_t leftOut;
    };
    // Leaving Vocab out drops rows 1 and 3 and counts them as skipped by note type. Choosing deck
    // 1 keeps only rows 2 and 3, and rows of other decks are not counted.
    ColumnChoice leaveOutVocab = defaults;
    leaveOutVocab.noteTypes[1].leftOut = true;
    ColumnChoice extraDeck = defaults;
    extraDeck.deck = 1;
    const Case cases[] = {
        {"all decks",
         defaults,
         {{"apple", "りんご", "d\\apple.wav"},
          {"window", "窓", "d\\window.wav"},
          {"dog", "犬"},
          {"cat", "猫"},
          {"pear", "梨", "d\\pear.wav"}},
         0},
        {"a note type left out",
         leaveOutVocab,
         {{"apple", "りんご", "d\\apple.wav"}, {"dog", "犬"}, {"pear", "梨", "d\\pear.wav"}},
         2},
        {"one deck", extraDeck, {{"dog", "犬"}, {"cat", "猫"}}, 0},
    };
    SoundOptions options;
    options.folder = "d";
    options.playable = [](std::string_view) { return true; };
    for (const Case& c : cases) {
        const auto mapped = MapToDictionary(table, c.choice, options);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(ReadBack(mapped->text), c.lines) << c.name;
        EXPECT_EQ(mapped->summary.skippedNoteType, c.leftOut) << c.name;
        std::vector<std::vector<std::string>> shown;
        // The preview shows only word and meaning, from the same rows as the written text.
        for (auto line : c.lines)
            shown.push_back({line[0], line[1]});
        EXPECT_EQ(PreviewRows(table, c.choice, 10), shown) << c.name;
    }
    // A summary with notes skipped by note type says how many.
    ImportSummary summary;
    summary.skippedNoteType = 2;
    EXPECT_NE(SummaryText(summary).find("ノートタイプのノート 2 件"), std::string::npos);
}

TEST(ImportMapping, ProgressCanCancel) {
    // The callback is given rows done and the total, and answering false cancels. It answers true
    // once, then false, so MapToDictionary gives nothing after exactly two calls and stops on the
    // first false.
    std::vector<std::vector<std::string>> rows(20000, {"w", "m"});
    std::size_t calls = 0;
    const auto mapped = MapToDictionary(TableOf(rows), ColumnChoice{}, {},
                                        [&](std::size_t done, std::size_t total) {
                                            EXPECT_EQ(total, 20000u);
                                            EXPECT_LE(done, total);
                                            return ++calls < 2;
                                        });
    EXPECT_FALSE(mapped);
    EXPECT_EQ(calls, 2u);

    // The preview of a list whose rows are all skipped but the last reads
    // far for it: told the rows read, it stops when told, with none found.
    std::vector<std::vector<std::string>> sparse(20000, {"", "m"});
    // Without a callback the preview reads past 20000 skipped rows to the one row it can show,
    // though five were asked for.
    sparse.push_back({"w", "m"});
    const SourceTable table = TableOf(sparse);
    EXPECT_EQ(PreviewRows(table, ColumnChoice{}, 5).size(), 1u);
    calls = 0;
    // With a callback that answers false on its third call, the preview stops with nothing found;
    // the total is every row, 20001.
    const auto preview =
        PreviewRows(table, ColumnChoice{}, 5, [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 20001u);
            EXPECT_LE(done, total);
            return ++calls < 3;
        });
    EXPECT_TRUE(preview.empty());
    EXPECT_EQ(calls, 3u);
}

TEST(NewDictionary, DefaultNameAndNoOverwriteWithoutConsent) {
    // The default name drops the folder and the source's extension and adds .csv. Ü becomes U, and
    // a name that is only an extension after a dot gets "words" in front. A Japanese name comes
    // back in CP932.
    const std::pair<std::string, std::string> names[] = {
        {"/home/u/Downloads/Core 2000.apkg", "Core 2000.csv"},
        {"words.tsv", "words.csv"},
        {"/x/Übungen.kvtml", "Ubungen.csv"},
        {"/x/.hidden", "words.hidden.csv"},
        {"/x/日本語.txt", Utf8ToCp932("日本語.csv")},
    };
    for (const auto& [source, name] : names)
        EXPECT_EQ(DefaultDictionaryName(source), name) << source;

    test::TempFolder folder;
    const std::string path = folder.Path("list.csv");
    // Without consent to overwrite, WriteDictionary reports Exists and leaves the file as it was.
    // With consent it replaces the file, and a missing folder gives Failed.
    EXPECT_EQ(WriteDictionary(path, "a,b\r\n", false), WriteOutcome::Written);
    EXPECT_EQ(WriteDictionary(path, "c,d\r\n", false), WriteOutcome::Exists);
    EXPECT_EQ(*ReadWholeFile(path), "a,b\r\n");
    EXPECT_EQ(WriteDictionary(path, "c,d\r\n", true), WriteOutcome::Written);
    EXPECT_EQ(*ReadWholeFile(path), "c,d\r\n");
    EXPECT_EQ(WriteDictionary(folder.Path("no/such/folder.csv"), "x", false), WriteOutcome::Failed);
    // Nothing but the one dictionary is left in the folder.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST(NewDictionary, TypedNameTakesBlanksOffAndEndsInCsv) {
    // Blanks are trimmed, the ideographic, no-break and em spaces included. .csv is added unless
    // the name already ends in it, in any case: "list.txt" and "a.csv.bak" get it, while
    // "words.CSV" and "a..csv" keep their names.
    const std::pair<std::string, std::optional<std::string>> typed[] = {
        {"words", "words.csv"},           {"  words.CSV\t", "words.CSV"},
        {"\u3000単語\u3000", "単語.csv"}, {"\u00A0list.txt\u2003", "list.txt.csv"},
        {"a.csv.bak", "a.csv.bak.csv"},   {"a..csv", "a..csv"},
    };
    for (const auto& [text, name] : typed)
        EXPECT_EQ(TypedDictionaryName(text), name) << text;
}

// Checked on the name as made, ".csv" and all: "...csv" passes a look at
// what was typed ("." and ".." are refused) but leaves ".." as its sounds'
// subfolder, outside the sound folder.
TEST(NewDictionary, NamesOutsideTheirFolderOrHiddenAreRefusedWithAMessage) {
    using P = NameProblem;
    // A blank-only name trims to Empty, and " .. " to LeadingDot. A NUL byte counts as HasFolder,
    // like a slash. For each case the name is empty exactly when there is a problem, the message
    // exactly when there is none, and TypedDictionaryName gives nothing on a problem.
    const std::pair<std::string_view, P> typed[] = {
        {"", P::Empty},
        {" \u3000 ", P::Empty},
        {".", P::LeadingDot},
        {" .. ", P::LeadingDot},
        {"...csv", P::LeadingDot},
        {"..csv", P::LeadingDot},
        {".csv", P::LeadingDot},
        {".hidden", P::LeadingDot},
        {"sub/words", P::HasFolder},
        {"../Wave/x", P::HasFolder},
        {"/etc/passwd", P::HasFolder},
        {std::string_view("a\0b", 3), P::HasFolder},
        {"words", P::None},
    };
    for (const auto& [text, problem] : typed) {
        const DictionaryName checked = CheckDictionaryName(text);
        EXPECT_EQ(checked.problem, problem) << text;
        EXPECT_EQ(checked.name.empty(), problem != P::None) << text;
        EXPECT_EQ(NameProblemMessage(problem).empty(), problem == P::None) << text;
        EXPECT_EQ(TypedDictionaryName(text).has_value(), problem == P::None) << text;
    }
    EXPECT_EQ(NameProblemMessage(P::Empty), "辞書ファイル名を入力してください。");

    // The sound subfolder of a dictionary's file name as it reaches the disk.
    const std::pair<std::string, std::optional<std::string>> subfolders[] = {
        {"Fruit.csv", "Fruit"},   {"Fruit.CSV", "Fruit"},
        {"a..csv", "a."},         {Utf8ToCp932("表.csv"), Utf8ToCp932("表")},
        {"x.txt", "x.txt"},       {"...csv", std::nullopt},
        {"..csv", std::nullopt},  {".csv", std::nullopt},
        {".x.csv", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [file, folder] : subfolders)
        EXPECT_EQ(SoundSubfolderName(file), folder) << file;
}

// Two lists of one file name from different folders: the second's default
// name is not the first's dictionary.
TEST(NewDictionary, DefaultNameIsNotOneThatIsTaken) {
    // A taken name gets " (2)", then " (3)", whatever the source's extension; a name not taken
    // stays as it is.
    test::TempFolder folder;
    const std::string dictionaries = folder.Path();
    EXPECT_EQ(DefaultDictionaryName("/a/Words.apkg", dictionaries), "Words.csv");
    folder.Write("Words.csv", "a,b\r\n");
    EXPECT_EQ(DefaultDictionaryName("/b/Words.apkg", dictionaries), "Words (2).csv");
    folder.Write("Words (2).csv", "a,b\r\n");
    EXPECT_EQ(DefaultDictionaryName("/c/Words.txt", dictionaries), "Words (3).csv");
    EXPECT_EQ(DefaultDictionaryName("/c/Other.txt", dictionaries), "Other.csv");
}

// What a killed import leaves: a half-written dictionary and a folder of
// sounds that never moved in; an hour old, both go at the next start.
TEST(NewDictionary, LeftoversOfAKilledImportAreRemoved) {
    test::TempFolder folder;
    for (const char* name : {"Dictionary/Fruit.csv.vokabo-tmp.Ab3dE9", "Dictionary/Mine.csv",
                             "Wave/Fruit.vokabo-tmp.Qw3rty/apple.wav", "Wave/Mine/mine.wav"})
        test::WriteBytes(folder.Path(name), "bytes");
    test::TestClock clock;
    // The test clock is the one in use while inUse lives. Set an hour ahead, it makes the files
    // just written count as an hour old. The temporary dictionary, and the temporary sound folder
    // with its file, go; the learner's own files stay.
    const TemporariesClock inUse(clock);
    clock.SetSeconds(std::time(nullptr) + 3600);
    RemoveImportLeftovers(folder.Path("Dictionary"), folder.Path("Wave"));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path()))
        left.push_back(std::filesystem::relative(e.path(), folder.Path()).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Dictionary", "Dictionary/Mine.csv", "Wave",
                                              "Wave/Mine", "Wave/Mine/mine.wav"}));
}

} // namespace
} // namespace vokabo::import

namespace vokabo {
namespace {

// The lookup the import converts with gives what iconv gives, for every
// character of the Basic Multilingual Plane that iconv converts.
TEST(Cp932Near, AgreesWithTheConverterOnEveryCharacterItConverts) {
    std::size_t replaced = 0;
    // Every BMP code point but 0 is tried, skipping the surrogates D800 to DFFF, which are no
    // character on their own. Each is encoded to UTF-8 by hand in one, two or three bytes: U+00FC
    // gives C3 BC, as 0xFC >> 6 is 3 and 0xFC & 0x3F is 0x3C.
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::u16string one(1, static_cast<char16_t>(cp));
        const std::string expected = Utf16ToCp932(one);
        std::string bytes;
        if (cp < 0x80) {
            bytes += static_cast<char>(cp);
        } else if (cp < 0x800) {
            bytes += static_cast<char>(0xC0 | (cp >> 6));
            bytes += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (cp >> 12));
            bytes += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (cp & 0x3F));
        }
        bool told = false;
        const std::string got =
            Utf8ToCp932Near(bytes, [&](std::size_t, char32_t, std::string_view) { told = true; });
        // Where the converter gives other than "?", or the character is '?' itself, Near must give
        // the same bytes and not report. Otherwise it must report a replacement, and what it
        // writes is not checked.
        if (expected != "?" || cp == '?') {
            ASSERT_EQ(got, expected) << std::hex << static_cast<unsigned>(cp);
            ASSERT_FALSE(told) << std::hex << static_cast<unsigned>(cp);
        } else {
            ASSERT_TRUE(told) << std::hex << static_cast<unsigned>(cp);
            ++replaced;
        }
    }
    // More than 40000 characters without a CP932 form ensures the reporting branch is really
    // exercised.
    EXPECT_GT(replaced, 40000u);
}

} // namespace
} // namespace vokabo
