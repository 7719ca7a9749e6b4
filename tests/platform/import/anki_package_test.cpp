// Flashcard packages: one made by another program in the older format, one
// exported in the current format, their sounds, and packages that are broken
// or hostile.
#include "import/DictionaryMapping.h"
#include "import/ImportError.h"
#include "import/ImportLimits.h"
#include "platform/import/AnkiPackage.h"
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

const std::string kData = VOKABO_TEST_DATA_DIR "/import/anki/";

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::vector<std::string>> Lines(const std::string& cp932) {
    std::vector<std::vector<std::string>> rows;
    std::size_t pos = 0;
    while (pos < cp932.size()) {
        const std::size_t end = cp932.find("\r\n", pos);
        rows.push_back({});
        std::string line = Cp932ToUtf8(cp932.substr(pos, end - pos));
        rows.back().push_back(line);
        pos = end + 2;
    }
    return rows;
}

// A zip written byte by byte, so that a test can make what no zip tool
// would: a bomb, an entry marked encrypted, a size that lies.
class ZipWriter {
public:
    // data: already compressed when method is 8 (raw deflate).
    void Add(const std::string& name, const std::string& data, std::uint32_t crc,
             std::uint64_t size, std::uint16_t method, std::uint16_t flags = 0) {
        Entry e{name,
                static_cast<std::uint32_t>(out_.size()),
                crc,
                static_cast<std::uint32_t>(data.size()),
                static_cast<std::uint32_t>(size),
                method,
                flags};
        Header(0x04034b50, e, false);
        out_ += name;
        out_ += data;
        entries_.push_back(e);
    }
    void AddStored(const std::string& name, const std::string& data) {
        Add(name, data,
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                             static_cast<uInt>(data.size()))),
            data.size(), 0);
    }
    std::string Finish() {
        const auto start = static_cast<std::uint32_t>(out_.size());
        for (const Entry& e : entries_) {
            Header(0x02014b50, e, true);
            out_ += e.name;
        }
        const auto size = static_cast<std::uint32_t>(out_.size()) - start;
        U32(0x06054b50);
        U16(0);
        U16(0);
        U16(static_cast<std::uint16_t>(entries_.size()));
        U16(static_cast<std::uint16_t>(entries_.size()));
        U32(size);
        U32(start);
        U16(0);
        return out_;
    }

private:
    struct Entry {
        std::string name;
        std::uint32_t offset, crc, packed, size;
        std::uint16_t method, flags;
    };
    void U16(std::uint16_t v) {
        out_ += static_cast<char>(v & 0xFF);
        out_ += static_cast<char>(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void Header(std::uint32_t signature, const Entry& e, bool central) {
        U32(signature);
        if (central)
            U16(20);
        U16(20);
        U16(e.flags);
        U16(e.method);
        U16(0);
        U16(0x21);
        U32(e.crc);
        U32(e.packed);
        U32(e.size);
        U16(static_cast<std::uint16_t>(e.name.size()));
        U16(0);
        if (central) {
            U16(0);
            U16(0);
            U16(0);
            U32(0);
            U32(e.offset);
        }
    }
    std::string out_;
    std::vector<Entry> entries_;
};

// size zero bytes, raw deflate; crc set to theirs.
std::string DeflatedZeros(std::uint64_t size, std::uint32_t& crc) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    crc = 0;
    char buffer[1 << 16];
    for (std::uint64_t done = 0; done < size; done += zeros.size()) {
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()),
                                               static_cast<uInt>(zeros.size())));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
        const bool last = done + zeros.size() >= size;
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
    ZSTD_CCtx* ctx = ZSTD_createCCtx();
    const std::string zeros(1 << 20, '\0');
    std::string out;
    std::string buffer(ZSTD_CStreamOutSize(), '\0');
    for (std::uint64_t done = 0; done < size; done += zeros.size()) {
        const bool last = done + zeros.size() >= size;
        ZSTD_inBuffer in{zeros.data(), zeros.size(), 0};
        std::size_t left;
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
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE words(a,b); INSERT INTO words VALUES('x','y');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    return Slurp(path);
}

TEST(AnkiPackage, OlderFormatOfAnotherProgramWithItsSounds) {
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
    options.playable = [&](std::string_view name) { return package.Playable(name); };
    const auto mapped = MapToDictionary(table, DefaultColumns(table), options);
    ASSERT_TRUE(mapped);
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
    ASSERT_EQ(written, (std::vector<std::string>{folder.Path("apple.wav")}));
    const std::string wav = Slurp(folder.Path("apple.wav"));
    EXPECT_EQ(wav.size(), 844u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
}

TEST(AnkiPackage, CurrentFormatExportedByTheFlashcardProgram) {
    AnkiPackage package(kData + "current-format.apkg");
    SourceTable& table = package.Table();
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
    EXPECT_EQ(Cp932ToUtf8(mapped->text.substr(0, mapped->text.find("\r\n"))), "Africa,非洲");
    // Simplified characters have no CP932 form: each is counted.
    EXPECT_GT(mapped->summary.replaced, 0u);
}

TEST(AnkiPackage, BrokenAndHostilePackagesGiveOneClearError) {
    test::TempFolder folder;
    const std::string legacy = Slurp(kData + "legacy.apkg");
    std::uint32_t crc = 0;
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
        zip.Add("collection.anki2", deflated, crc, bombSize, 8);
        cases.push_back({"deflate bomb", zip.Finish(), ImportError::Kind::TooLarge});
    }
    {
        ZipWriter zip; // the same, its size said to be small
        zip.Add("collection.anki2", deflated, crc, 4096, 8);
        cases.push_back({"bomb with a forged size", zip.Finish(), ImportError::Kind::TooLarge});
    }
    {
        ZipWriter zip; // a gigabyte of zeros in the zstd of the current format
        zip.AddStored("collection.anki21b", ZstdZeros(1ull << 30));
        cases.push_back({"zstd bomb", zip.Finish(), ImportError::Kind::TooLarge});
    }
    {
        ZipWriter zip;
        zip.Add("collection.anki2", "0123456789ab", 0x12345678, 12, 0, 1);
        cases.push_back({"encrypted", zip.Finish(), ImportError::Kind::EncryptedZip});
    }
    cases.push_back(
        {"truncated", legacy.substr(0, legacy.size() / 2), ImportError::Kind::BrokenZip});
    cases.push_back({"not a zip", "apple,りんご\n", ImportError::Kind::BrokenZip});
    cases.push_back({"empty", "", ImportError::Kind::BrokenZip});
    {
        std::string damaged = legacy;
        damaged[100] = static_cast<char>(damaged[100] ^ 0x55); // inside the collection's data
        cases.push_back({"damaged entry", damaged, ImportError::Kind::BrokenZip});
    }
    {
        ZipWriter zip;
        zip.AddStored("collection.anki2", SqliteWithout(folder));
        cases.push_back({"SQLite without notes", zip.Finish(), ImportError::Kind::NotCollection});
    }
    {
        ZipWriter zip;
        zip.AddStored("collection.anki2",
                      "SQLite format 3" + std::string(1, '\0') + std::string(4080, 'x'));
        cases.push_back({"damaged SQLite", zip.Finish(), ImportError::Kind::NotCollection});
    }
    {
        ZipWriter zip;
        zip.AddStored("notes.txt", "hello");
        cases.push_back({"no collection", zip.Finish(), ImportError::Kind::NotCollection});
    }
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

} // namespace
} // namespace vokabo::import
