// Word lists of a given size in each format the import reads, made here:
// a UTF-8 CSV, a vocabulary XML file, and a flashcard package with the
// collection schema of the older package format (a col row whose models
// name the fields, notes whose fields are split at 0x1F) and a JSON media
// map, zipped with libzip.
#pragma once

#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <zip.h>

namespace vokabo::bench {

// Words and meanings with the mix of a real list: short English words,
// Japanese meanings, now and then a comma, a quote or an accent.
inline std::string WordOf(std::size_t i) {
    // Appends " phrase" every 97th index and "é" every 331st, so index 0 gets both ("word0
    // phraseé") and index 97 gives "word97 phrase".
    std::string w = "word" + std::to_string(i);
    if (i % 97 == 0)
        w += " phrase";
    if (i % 331 == 0)
        w += "é";
    return w;
}
// Every 53rd index gets an ideographic comma and its full number ("意味、その53"); the others repeat
// every 1000 ("日本語の意味" plus i % 1000, so 1053 gives "日本語の意味53").
inline std::string MeaningOf(std::size_t i) {
    return i % 53 == 0 ? "意味、その" + std::to_string(i)
                       : "日本語の意味" + std::to_string(i % 1000);
}

// Writes the bytes unchanged in binary mode and reports success only if every byte was written and
// the close succeeded; the file is closed even after a short write.
inline bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Lines end in LF only and the first line is a header; a word is quoted only when it holds a
// space, a meaning only when it holds "、".
inline bool MakeCsv(const std::string& path, std::size_t lines) {
    std::string text = "English,日本語\n";
    for (std::size_t i = 0; i < lines; ++i) {
        const std::string w = WordOf(i), m = MeaningOf(i);
        text += (w.find(' ') != std::string::npos ? "\"" + w + "\"" : w) + ",";
        text += (m.find("、") != std::string::npos ? "\"" + m + "\"" : m) + "\n";
    }
    return WriteText(path, text);
}

// Entries are written without XML escaping; WordOf and MeaningOf produce no '<', '>' or '&'.
inline bool MakeKvtml(const std::string& path, std::size_t entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml PUBLIC "
                       "\"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n<kvtml "
                       "version=\"2.0\">\n<identifiers>\n<identifier id=\"0\"><name>English</name>"
                       "</identifier>\n<identifier id=\"1\"><name>日本語</name></identifier>\n"
                       "</identifiers>\n<entries>\n";
    for (std::size_t i = 0; i < entries; ++i)
        text += "  <entry id=\"" + std::to_string(i) +
                "\">\n    <translation id=\"0\">\n      <text>" + WordOf(i) +
                "</text>\n    </translation>\n    <translation id=\"1\">\n      <text>" +
                MeaningOf(i) + "</text>\n    </translation>\n  </entry>\n";
    text += "</entries>\n<lessons><container><name>All</name></container></lessons>\n</kvtml>\n";
    return WriteText(path, text);
}

// The collection is built in scratchDb, which is removed first so that each call starts from an
// empty database.
inline bool MakeApkg(const std::string& path, const std::string& scratchDb, std::size_t notes) {
    std::remove(scratchDb.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(scratchDb.c_str(), &db) != SQLITE_OK)
        return false;
    const char* schema =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,"
        " scm integer not null, ver integer not null, dty integer not null, usn integer not null,"
        " ls integer not null, conf text not null, models text not null, decks text not null,"
        " dconf text not null, tags text not null);"
        "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,"
        " mod integer not null, usn integer not null, tags text not null, flds text not null,"
        " sfld integer not null, csum integer not null, flags integer not null,"
        " data text not null);"
        "INSERT INTO col VALUES(1,0,0,0,11,0,0,0,'{}','{\"1342697561419\":{\"name\":\"Basic\","
        "\"flds\":[{\"name\":\"Front\",\"ord\":0},{\"name\":\"Back\",\"ord\":1}]}}','{}','{}','{}')"
        ";";
    // The journal and sync are off and the inserts share one transaction, which keeps the build of
    // a large list fast; ok carries the first failure so later steps are skipped.
    bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    // The model id 1342697561419 bound here must equal the key of the model in the col row, so
    // that each note finds its Front and Back field names.
    ok = ok &&
         sqlite3_prepare_v2(db, "INSERT INTO notes VALUES(?,?,1342697561419,0,-1,'',?,?,0,0,'')",
                            -1, &insert, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < notes; ++i) {
        const std::string front = "<b>" + WordOf(i) + "</b>";
        // The two fields are joined by 0x1F, the separator the format uses; the HTML tags are
        // written the way notes usually hold them.
        const std::string fields = front + '\x1F' + MeaningOf(i) + "<br>";
        const std::string guid = "g" + std::to_string(i);
        // Note ids start at 1,500,000,000,000 plus the index, so they stay unique.
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(1'500'000'000'000 + i));
        sqlite3_bind_text(insert, 2, guid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, fields.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, front.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!ok)
        return false;
    // ZIP_EXCL makes zip_open fail if the archive exists, so any earlier file is removed first.
    std::remove(path.c_str());
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (zip == nullptr)
        return false;
    zip_source_t* collection = zip_source_file(zip, scratchDb.c_str(), 0, -1);
    // The buffer is static and added with no free flag, so it must stay alive until zip_close,
    // which reads it; its length of 2 leaves out the trailing NUL.
    static const char media[] = "{}";
    zip_source_t* map = zip_source_buffer(zip, media, 2, 0);
    ok = collection != nullptr && map != nullptr &&
         zip_file_add(zip, "collection.anki2", collection, 0) >= 0 &&
         zip_file_add(zip, "media", map, 0) >= 0;
    // zip_close writes the archive, so a failed write shows only here; the archive is closed even
    // when adding a file failed.
    return zip_close(zip) == 0 && ok;
}

} // namespace vokabo::bench
