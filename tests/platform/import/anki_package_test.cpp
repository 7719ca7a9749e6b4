// Flashcard packages: one made by another program in the older format, one
// exported in the current format, one made here in the current format with
// two note types and two decks, their sounds, and packages that are broken
// or hostile.
#include "import/DictionaryMapping.h"
#include "import/ImportError.h"
#include "import/ImportLimits.h"
#include "io/Files.h"
#include "platform/import/AnkiPackage.h"
#include "platform/import/WordImport.h"
#include "support/FlashcardPackage.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>
#include <zlib.h>
#include <zstd.h>

namespace vokabo::import {
namespace {

// VOKABO_TEST_DATA_DIR must be a string literal, since it is joined to the folder name at compile
// time; each fixture path is then kData plus a file name.
const std::string kData = VOKABO_TEST_DATA_DIR "/import/anki/";

using test::ZipWriter;

// Binary mode keeps CRLF pairs and NUL bytes as they are, so package bytes and written files
// compare exactly.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each row holds one string, the whole line with its commas, so a test compares lines as written;
// for example "a,b\r\nc\r\n" gives {{"a,b"},{"c"}}.
std::vector<std::vector<std::string>> Lines(const std::string& cp932) {
    std::vector<std::vector<std::string>> rows;
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        const std::size_t end = cp932.find("\r\n", pos);
        rows.push_back({});
        // Converting each line from CP932 lets the expectations be written as UTF-8 literals.
        std::string line = Cp932ToUtf8(cp932.substr(pos, end - pos));
        rows.back().push_back(line);
        // Steps past both bytes of the CRLF to the start of the next line.
        pos = end + 2;
    }
    return rows;
}

// size zero bytes, raw deflate; crc set to theirs.
std::string DeflatedZeros(std::uint64_t size, std::uint32_t& crc) {
    // Zero-initialising leaves zalloc, zfree and opaque null, so zlib uses its own allocator.
    z_stream z{};
    // Negative window bits give raw deflate with no zlib header or trailer, the form a zip entry
    // of method 8 holds.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // One 1 MiB chunk of zeros is fed again and again, so memory stays small however large size
    // is.
    const std::string zeros(1 << 20, '\0');
    std::string out;
    crc = 0;
    char buffer[1 << 16];
    for (std::uint64_t done = 0; done < size; done += zeros.size()) {
        // The CRC is chained over every chunk fed, so it matches exactly the bytes the stream
        // holds.
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()),
                                               static_cast<uInt>(zeros.size())));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
        // The pass that reaches or passes size uses Z_FINISH so the stream gets its final block;
        // earlier passes use Z_NO_FLUSH.
        const bool last = done + zeros.size() >= size;
        // deflate is called again while it fills the whole output buffer, since a full buffer may
        // mean more output is waiting.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

std::string ZstdZeros(std::uint64_t size) {
    // Streams zeros the same way as DeflatedZeros, but as one zstd frame and with no checksum to
    // return.
    ZSTD_CCtx* ctx = ZSTD_createCCtx();
    const std::string zeros(1 << 20, '\0');
    std::string out;
    // ZSTD_CStreamOutSize gives an output size that a streaming step can fill in one call.
    std::string buffer(ZSTD_CStreamOutSize(), '\0');
    for (std::uint64_t done = 0; done < size; done += zeros.size()) {
        const bool last = done + zeros.size() >= size;
        ZSTD_inBuffer in{zeros.data(), zeros.size(), 0};
        std::size_t left;
        // On the last chunk this loops until compressStream2 returns 0, meaning the frame is
        // flushed and ended; before that it loops only until the chunk is consumed.
        do {
            ZSTD_outBuffer o{buffer.data(), buffer.size(), 0};
            left = ZSTD_compressStream2(ctx, &o, &in, last ? ZSTD_e_end : ZSTD_e_continue);
            out.append(buffer.data(), o.pos);
        } while (last ? left != 0 : in.pos < in.size);
    }
    ZSTD_freeCCtx(ctx);
    return out;
}

// An SQLite database with one table of its own, and no notes.
std::string SqliteWithout(const test::TempFolder& folder) {
    const std::string path = folder.Path("other.db");
    sqlite3* db = nullptr;
    // The database is closed before Slurp, so the bytes read are the whole file with its table and
    // row.
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE words(a,b); INSERT INTO words VALUES('x','y');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    return Slurp(path);
}

TEST(AnkiPackage, OlderFormatOfAnotherProgramWithItsSounds) {
    // An older-format package with six notes and three named sounds.
    AnkiPackage package(kData + "legacy.apkg");
    SourceTable& table = package.Table();
    EXPECT_EQ(table.RowCount(), 6u);
    EXPECT_EQ(table.columnNames, (std::vector<std::string>{"Front", "Back"}));
    EXPECT_TRUE(package.Playable("apple.wav"));
    EXPECT_FALSE(package.Playable("clip.m4a"));    // there, in a format not played
    EXPECT_FALSE(package.Playable("nowhere.mp3")); // not there

    test::TempFolder folder;
    SoundOptions options;
    options.folder = "legacy";
    // The mapping asks the package whether each sound can be played, so clip.m4a and nowhere.mp3
    // are kept out of the text and apple.wav stays in.
    options.playable = [&](std::string_view name) { return package.Playable(name); };
    const auto mapped = MapToDictionary(table, DefaultColumns(table), options);
    ASSERT_TRUE(mapped);
    // Six rows give five lines because one note has no word. Fields holding a space or an
    // ampersand are quoted, and the sound is written as the folder, a backslash and the name.
    EXPECT_EQ(Lines(mapped->text),
              (std::vector<std::vector<std::string>>{{"apple,りんご,legacy\\apple.wav"},
                                                     {"\"look after\",世話をする"},
                                                     {"\"Muller & Co.\",人名"},
                                                     {"movie,映画"},
                                                     {"missing,ない"}}));
    EXPECT_EQ(mapped->summary.skippedNoWord, 1u);
    EXPECT_EQ(mapped->summary.soundsLeftOut, 2u);
    EXPECT_EQ(mapped->summary.replaced, 1u);

    std::vector<std::string> written;
    package.CopySounds(mapped->sounds, folder.Path(), false, written);
    // written receives full paths of the files made; only apple.wav is among the mapped sounds.
    ASSERT_EQ(written, (std::vector<std::string>{folder.Path("apple.wav")}));
    const std::string wav = Slurp(folder.Path("apple.wav"));
    // The size and RIFF header show the wave's own bytes were copied, not a name or an empty file.
    EXPECT_EQ(wav.size(), 844u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
}

TEST(AnkiPackage, CurrentFormatExportedByTheFlashcardProgram) {
    AnkiPackage package(kData + "current-format.apkg");
    SourceTable& table = package.Table();
    // Word and meaning are chosen by column index (1 and 4) rather than by DefaultColumns.
    EXPECT_EQ(table.RowCount(), 459u);
    ASSERT_GE(table.columnNames.size(), 5u);
    EXPECT_EQ(table.columnNames[1], "english");
    EXPECT_EQ(table.columnNames[4], "chinese");
    ColumnChoice choice;
    choice.word = 1;
    choice.meaning = 4;
    const auto mapped = MapToDictionary(table, choice);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->summary.written, 459u);
    // Takes the text up to the first CRLF, which is the first row.
    EXPECT_EQ(Cp932ToUtf8(mapped->text.substr(0, mapped->text.find("\r\n"))), "Africa,非洲");
    // Simplified characters have no CP932 form: each is counted.
    EXPECT_GT(mapped->summary.replaced, 0u);
}

TEST(AnkiPackage, BrokenAndHostilePackagesGiveOneClearError) {
    test::TempFolder folder;
    const std::string legacy = Slurp(kData + "legacy.apkg");
    std::uint32_t crc = 0;
    // The real inflated size is 1 MiB over the limit, so only a reader that counts what it
    // inflates can report TooLarge.
    const std::uint64_t bombSize = kMaxCollectionBytes + (1u << 20);
    const std::string deflated = DeflatedZeros(bombSize, crc);

    struct Case {
        const char* name;
        std::string bytes;
        ImportError::Kind kind;
    };
    std::vector<Case> cases;
    {
        ZipWriter zip; // 129 MB of zeros in a few hundred kilobytes
        // Declares the true size; method 8 is deflate.
        zip.Add("collection.anki2", deflated, crc, bombSize, 8);
        cases.push_back({"deflate bomb", zip.Finish(), ImportError::Kind::TooLarge});
    }
    {
        ZipWriter zip; // the same, its size said to be small
        // Same data, but the header claims 4096 bytes: TooLarge here shows the limit is applied to
        // the bytes inflated, not to the stated size.
        zip.Add("collection.anki2", deflated, crc, 4096, 8);
        cases.push_back({"bomb with a forged size", zip.Finish(), ImportError::Kind::TooLarge});
    }
    {
        ZipWriter zip; // a gigabyte of zeros in the zstd of the current format
        // Stored, so the zip layer passes the zstd stream through untouched, and the 1 GiB appears
        // only when the collection itself is decompressed.
        zip.AddStored("collection.anki21b", ZstdZeros(1ull << 30));
        cases.push_back({"zstd bomb", zip.Finish(), ImportError::Kind::TooLarge});
    }
    {
        ZipWriter zip;
        zip.Add("collection.anki2", "0123456789ab", 0x12345678, 12, 0, 1);
        cases.push_back({"encrypted", zip.Finish(), ImportError::Kind::EncryptedZip});
    }
    // Half the legacy package, which cuts its entries off partway.
    cases.push_back(
        {"truncated", legacy.substr(0, legacy.size() / 2), ImportError::Kind::BrokenZip});
    cases.push_back({"not a zip", "apple,りんご\n", ImportError::Kind::BrokenZip});
    cases.push_back({"empty", "", ImportError::Kind::BrokenZip});
    {
        std::string damaged = legacy;
        // XOR with 0x55 always changes the byte, so the entry no longer matches what the archive
        // recorded for it.
        damaged[100] = static_cast<char>(damaged[100] ^ 0x55); // inside the collection's data
        cases.push_back({"damaged entry", damaged, ImportError::Kind::BrokenZip});
    }
    {
        ZipWriter zip;
        // Valid SQLite with no notes table must be NotCollection, not BrokenZip.
        zip.AddStored("collection.anki2", SqliteWithout(folder));
        cases.push_back({"SQLite without notes", zip.Finish(), ImportError::Kind::NotCollection});
    }
    {
        ZipWriter zip;
        // The 16-byte SQLite header followed by junk, 4096 bytes in all: it looks like a database
        // but cannot be read as one.
        zip.AddStored("collection.anki2",
                      "SQLite format 3" + std::string(1, '\0') + std::string(4080, 'x'));
        cases.push_back({"damaged SQLite", zip.Finish(), ImportError::Kind::NotCollection});
    }
    {
        ZipWriter zip;
        zip.AddStored("notes.txt", "hello");
        cases.push_back({"no collection", zip.Finish(), ImportError::Kind::NotCollection});
    }
    // Every case reuses one path with trunc. The constructor must throw ImportError; reaching
    // ADD_FAILURE means the bytes were read, and any other exception fails the test.
    for (const Case& c : cases) {
        const std::string path = folder.Path("case.apkg");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        try {
            AnkiPackage package(path);
            ADD_FAILURE() << c.name << ": read";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.Message();
        }
    }
}

TEST(AnkiPackage, EachNoteTypeByItsOwnFieldsWithEverySoundAndTheChosenDeck) {
    test::TempFolder folder;
    const test::PackageContent content = test::TwoNoteTypesTwoDecks();
    const std::string bytes = test::CurrentFormatPackage(content, folder.Path());
    std::ofstream(folder.Path("mixed.apkg"), std::ios::binary) << bytes;
    // The same bytes under a whole-collection name are opened later as a second source.
    std::ofstream(folder.Path("collection.colpkg"), std::ios::binary) << bytes;
    std::filesystem::create_directory(folder.Path("Dictionary"));
    const std::string wave = folder.Path("Wave");
    // Returns the media bytes under that name, or "" if the package has none by it.
    auto sound = [&](const char* name) {
        for (const auto& [mediaName, mediaBytes] : content.media)
            if (mediaName == name)
                return mediaBytes;
        return std::string();
    };

    auto source = WordSource::Open(folder.Path("mixed.apkg"));
    const SourceTable& table = source->Table();
    ASSERT_EQ(table.noteTypes.size(), 2u);
    EXPECT_EQ(table.noteTypes[0].name, "Vocab"); // most used first
    EXPECT_EQ(table.noteTypes[0].fields, (std::vector<std::string>{"Meaning", "Word", "Audio"}));
    EXPECT_EQ(table.noteTypes[0].rows, 3u);
    EXPECT_EQ(table.noteTypes[1].fields, (std::vector<std::string>{"Front", "Back"}));
    ASSERT_EQ(table.decks.size(), 2u);
    EXPECT_EQ(table.decks[0].name, "English");
    EXPECT_EQ(table.decks[0].rows, 3u);
    EXPECT_EQ(table.decks[1].name, "English::Extra");

    ImportRequest request;
    request.choice = DefaultColumns(table);
    request.dictionaryPath = folder.Path("Dictionary/mixed.csv");
    request.soundFolder = wave;
    const ImportOutcome outcome = RunImport(*source, request);
    ASSERT_EQ(outcome.result, ImportOutcome::Result::Written);
    EXPECT_EQ(Cp932ToUtf8(*ReadWholeFile(request.dictionaryPath)),
              "apple,りんご,mixed\\apple.wav\r\n"
              "window,窓,mixed\\window.wav\r\n"
              "dog,犬\r\n"
              "cat,猫,\"mixed\\猫 cat.mp3\"\r\n"
              "apple,りんご,mixed\\apple.wav\r\n");
    // apple.wav is named on two lines but counted once, so three distinct files are copied.
    EXPECT_EQ(outcome.summary.soundsCopied, 3u);
    EXPECT_EQ(outcome.summary.soundsLeftOut, 0u);
    for (const char* name : {"apple.wav", "window.wav", "猫 cat.mp3"})
        EXPECT_EQ(*ReadWholeFile(wave + "/mixed/" + Utf8ToCp932(name)), sound(name)) << name;

    // The whole collection: one deck of it.
    auto collection = WordSource::Open(folder.Path("collection.colpkg"));
    ASSERT_EQ(collection->Table().decks.size(), 2u);
    request.choice = DefaultColumns(collection->Table());
    // Deck 1 is English::Extra, whose two notes are the only lines expected.
    request.choice.deck = 1;
    request.dictionaryPath = folder.Path("Dictionary/extra.csv");
    ASSERT_EQ(RunImport(*collection, request).result, ImportOutcome::Result::Written);
    EXPECT_EQ(Cp932ToUtf8(*ReadWholeFile(request.dictionaryPath)),
              "dog,犬\r\ncat,猫,\"extra\\猫 cat.mp3\"\r\n");
    EXPECT_EQ(*ReadWholeFile(wave + "/extra/" + Utf8ToCp932("猫 cat.mp3")), sound("猫 cat.mp3"));
    // No note in this deck names apple.wav, so it is not copied into extra.
    EXPECT_FALSE(std::filesystem::exists(wave + "/extra/apple.wav"));
}

// A collection whose notes table computes its fields: the reader's queries
// are bounded by Cancel and by the length limit whatever the schema does.
TEST(AnkiPackage, QueriesOfAHostileCollectionStopAtCancelAndAtTheLengthLimit) {
    test::TempFolder folder;
    struct Case {
        const char* name;
        const char* fields; // the generated column's expression
        int notes;
        bool cancel;
        ImportError::Kind kind;
    };
    const Case cases[] = {
        {"many notes, Cancel pressed", "'w' || char(31) || 'm'", 50000, true,
         ImportError::Kind::Cancelled},
        {"a field past the limit", "hex(zeroblob(100000000))", 1, false,
         ImportError::Kind::TooLarge},
    };
    for (const Case& c : cases) {
        const std::string db = folder.Path("hostile.db");
        // The loop reuses one path, and sqlite3_open would open the previous case's file, so it is
        // removed first.
        std::filesystem::remove(db);
        sqlite3* handle = nullptr;
        sqlite3_open(db.c_str(), &handle);
        // flds is a VIRTUAL generated column, so its value is computed only when a query reads it.
        // The recursive CTE inserts ids 1 to notes. hex(zeroblob(100000000)) makes a
        // 200,000,000-character field.
        const std::string sql =
            std::string("PRAGMA synchronous=OFF; CREATE TABLE notes (id integer PRIMARY KEY, mid "
                        "integer, flds text "
                        "GENERATED ALWAYS AS (") +
            c.fields +
            ") VIRTUAL);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(c.notes) + ") INSERT INTO notes (id, mid) SELECT i, 1 FROM n;";
        ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(handle);
        sqlite3_close(handle);
        ZipWriter zip;
        zip.AddStored("collection.anki2", Slurp(db));
        std::ofstream(folder.Path("hostile.apkg"), std::ios::binary | std::ios::trunc)
            << zip.Finish();
        // Cancel is pressed once the notes are being read: only a look from
        // inside SQLite's query sees it.
        const ProgressSink progress = [&](std::size_t done, std::size_t total) {
            // Returning false asks the reader to stop. This happens only in the cancel case, once
            // a total is known and at least 10 notes are done; the other case never cancels, so
            // only the length limit can end it.
            return !(c.cancel && total > 0 && done >= 10);
        };
        try {
            AnkiPackage package(folder.Path("hostile.apkg"), progress);
            ADD_FAILURE() << c.name << ": read";
        } catch (const ImportError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.Message();
        }
    }
}

} // namespace
} // namespace vokabo::import
