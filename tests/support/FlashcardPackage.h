// Flashcard packages made in a test as the flashcard program writes them
// today: the collection in the current schema (note types, their fields and
// decks in tables of their own, saved in write-ahead-log mode), compressed
// with zstd, the zstd protobuf list of media, each media file compressed,
// the stand-in older collection and the version beside them. And the zip
// writer they are put together with, which can also make what no zip tool
// would.
#pragma once

#include <QCryptographicHash>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <zstd.h>

namespace vokabo::test {

// The zip's checksum of data (CRC-32, the reflected 0xEDB88320 polynomial).
inline std::uint32_t Crc32(const std::string& data) {
    // Starts from all ones and inverts at the end, so an empty string gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= static_cast<unsigned char>(c);
        // Per bit: 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the
        // polynomial is xored in only when a 1 bit is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip written byte by byte, so that a test can make what no zip tool
// would: a bomb, an entry marked encrypted, a size that lies.
class ZipWriter {
public:
    // data: already compressed when method is 8 (raw deflate).
    void Add(const std::string& name, const std::string& data, std::uint32_t crc,
             std::uint64_t size, std::uint16_t method, std::uint16_t flags = 0) {
        // The offset is where this entry's local header starts; the packed size is data's length
        // but the plain size is whatever the caller passes, which is how a test writes a size that
        // lies.
        Entry e{name,
                static_cast<std::uint32_t>(out_.size()),
                crc,
                static_cast<std::uint32_t>(data.size()),
                static_cast<std::uint32_t>(size),
                method,
                flags};
        // Local header, name and data in that order; Finish later writes the central directory
        // from entries_.
        Header(0x04034b50, e, false);
        out_ += name;
        out_ += data;
        entries_.push_back(e);
    }
    void AddStored(const std::string& name, const std::string& data) {
        // Method 0 stores data as it is, so both sizes are its length and the checksum is taken
        // over it.
        Add(name, data, Crc32(data), data.size(), 0);
    }
    std::string Finish() {
        // The central directory starts after all local entries; its offset and its length go into
        // the end record.
        const auto start = static_cast<std::uint32_t>(out_.size());
        for (const Entry& e : entries_) {
            Header(0x02014b50, e, true);
            out_ += e.name;
        }
        const auto size = static_cast<std::uint32_t>(out_.size()) - start;
        // End-of-central-directory record: this disk and the directory's disk both 0, the entry
        // count twice (this disk, then in all), the directory's size and offset, and a comment of
        // length 0.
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
    // Little-endian, as zip wants: 0x0403 is written as 03 04.
    void U16(std::uint16_t v) {
        out_ += static_cast<char>(v & 0xFF);
        out_ += static_cast<char>(v >> 8);
    }
    // Low half first, so 0x04034b50 comes out as 50 4b 03 04.
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v & 0xFFFF));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // Local and central headers share their fields from the version needed on; the central one
    // adds the version made by before them and the comment, disk, attribute and offset fields
    // after.
    void Header(std::uint32_t signature, const Entry& e, bool central) {
        U32(signature);
        if (central)
            U16(20);
        U16(20);
        U16(e.flags);
        U16(e.method);
        // Modification time and date, the same for every entry.
        U16(0);
        U16(0x21);
        U32(e.crc);
        U32(e.packed);
        U32(e.size);
        U16(static_cast<std::uint16_t>(e.name.size()));
        // No extra field in either header.
        U16(0);
        if (central) {
            U16(0);
            U16(0);
            U16(0);
            U32(0);
            // Where the entry's local header starts, so a reader of the directory can find its
            // data.
            U32(e.offset);
        }
    }
    std::string out_;
    std::vector<Entry> entries_;
};

struct PackageNoteType {
    std::int64_t id;
    std::string name;
    std::vector<std::string> fields;
};

struct PackageDeck {
    std::int64_t id;
    std::string name; // a nested deck's parts joined by "::"
};

struct PackageNote {
    // Ids of a PackageNoteType and a PackageDeck, written as the note's mid and as its card's did.
    std::int64_t noteType;
    std::int64_t deck;
    // In the note type's field order; the first one is also written as the note's sort field.
    std::vector<std::string> fields;
};

struct PackageContent {
    std::vector<PackageNoteType> noteTypes;
    std::vector<PackageDeck> decks;
    std::vector<PackageNote> notes;
    // The name a note's [sound:...] gives, and the file's bytes.
    std::vector<std::pair<std::string, std::string>> media;
};

// Room for the worst case first, then cut down to what level-3 compression wrote.
inline std::string Zstd(const std::string& bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
    return out;
}

inline void ProtoVarint(std::string& out, std::uint64_t value) {
    // Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 gives
    // AC 02.
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

inline void ProtoBytes(std::string& out, std::uint32_t field, const std::string& bytes) {
    // The key is the field number shifted left by three with wire type 2 (length-delimited), so
    // field 1 gives 0A; the length follows as a varint.
    ProtoVarint(out, field << 3 | 2);
    ProtoVarint(out, bytes.size());
    out += bytes;
}

// The collection database's bytes, made in folder.
inline std::string CurrentFormatCollection(const PackageContent& content,
                                           const std::filesystem::path& folder) {
    const std::string path = (folder / "collection.db").string();
    // Removed first so that each call builds a new database; CurrentFormatPackage calls this twice
    // in the same folder.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("sqlite3_open");
    // The flashcard program's own collation for names; any will do here.
    sqlite3_create_collation(db, "unicase", SQLITE_UTF8, nullptr,
                             [](void*, int n1, const void* a, int n2, const void* b) {
                                 const int c =
                                     std::string_view(static_cast<const char*>(a),
                                                      static_cast<std::size_t>(n1))
                                         .compare(std::string_view(static_cast<const char*>(b),
                                                                   static_cast<std::size_t>(n2)));
                                 return c;
                             });
    // On failure it frees SQLite's message, closes the database and throws the message, or
    // "sqlite3_exec" when there is none.
    auto exec = [&](const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error != nullptr ? error : "sqlite3_exec";
            sqlite3_free(error);
            sqlite3_close(db);
            throw std::runtime_error(message);
        }
    };
    exec(R"(PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;
CREATE TABLE col (id integer PRIMARY KEY, crt integer NOT NULL, mod integer NOT NULL,
  scm integer NOT NULL, ver integer NOT NULL, dty integer NOT NULL, usn integer NOT NULL,
  ls integer NOT NULL, conf text NOT NULL, models text NOT NULL, decks text NOT NULL,
  dconf text NOT NULL, tags text NOT NULL);
CREATE TABLE notes (id integer PRIMARY KEY, guid text NOT NULL, mid integer NOT NULL,
  mod integer NOT NULL, usn integer NOT NULL, tags text NOT NULL, flds text NOT NULL,
  sfld integer NOT NULL, csum integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE cards (id integer PRIMARY KEY, nid integer NOT NULL, did integer NOT NULL,
  ord integer NOT NULL, mod integer NOT NULL, usn integer NOT NULL, type integer NOT NULL,
  queue integer NOT NULL, due integer NOT NULL, ivl integer NOT NULL, factor integer NOT NULL,
  reps integer NOT NULL, lapses integer NOT NULL, left integer NOT NULL, odue integer NOT NULL,
  odid integer NOT NULL, flags integer NOT NULL, data text NOT NULL);
CREATE TABLE revlog (id integer PRIMARY KEY, cid integer NOT NULL, usn integer NOT NULL,
  ease integer NOT NULL, ivl integer NOT NULL, lastIvl integer NOT NULL, factor integer NOT NULL,
  time integer NOT NULL, type integer NOT NULL);
CREATE INDEX ix_notes_usn ON notes (usn);
CREATE INDEX ix_cards_usn ON cards (usn);
CREATE INDEX ix_revlog_usn ON revlog (usn);
CREATE INDEX ix_cards_nid ON cards (nid);
CREATE INDEX ix_cards_sched ON cards (did, queue, due);
CREATE INDEX ix_revlog_cid ON revlog (cid);
CREATE INDEX ix_notes_csum ON notes (csum);
CREATE TABLE deck_config (id integer PRIMARY KEY NOT NULL, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, config blob NOT NULL);
CREATE TABLE config (KEY text NOT NULL PRIMARY KEY, usn integer NOT NULL,
  mtime_secs integer NOT NULL, val blob NOT NULL) without rowid;
CREATE TABLE fields (ntid integer NOT NULL, ord integer NOT NULL,
  name text NOT NULL COLLATE unicase, config blob NOT NULL, PRIMARY KEY (ntid, ord))
  without rowid;
CREATE UNIQUE INDEX idx_fields_name_ntid ON fields (name, ntid);
CREATE TABLE templates (ntid integer NOT NULL, ord integer NOT NULL,
  name text NOT NULL COLLATE unicase, mtime_secs integer NOT NULL, usn integer NOT NULL,
  config blob NOT NULL, PRIMARY KEY (ntid, ord)) without rowid;
CREATE UNIQUE INDEX idx_templates_name_ntid ON templates (name, ntid);
CREATE INDEX idx_templates_usn ON templates (usn);
CREATE TABLE notetypes (id integer NOT NULL PRIMARY KEY, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, config blob NOT NULL);
CREATE UNIQUE INDEX idx_notetypes_name ON notetypes (name);
CREATE INDEX idx_notetypes_usn ON notetypes (usn);
CREATE TABLE decks (id integer PRIMARY KEY NOT NULL, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, common blob NOT NULL, kind blob NOT NULL);
CREATE UNIQUE INDEX idx_decks_name ON decks (name);
CREATE INDEX idx_notes_mid ON notes (mid);
CREATE INDEX idx_cards_odid ON cards (odid) WHERE odid != 0;
CREATE TABLE tags (tag text NOT NULL PRIMARY KEY COLLATE unicase, usn integer NOT NULL,
  collapsed boolean NOT NULL, config blob NULL) without rowid;
CREATE TABLE graves (oid integer NOT NULL, type integer NOT NULL, usn integer NOT NULL,
  PRIMARY KEY (oid, type)) WITHOUT ROWID;
CREATE INDEX idx_graves_pending ON graves (usn);
INSERT INTO col VALUES (1, 1757793600, 1758081771905, 1758081771899, 18, 0, 0, 0, '', '', '',
  '', '');
INSERT INTO decks VALUES (1, 'Default', 0, 0, x'', x'');)");
    auto insert = [&](const char* sql, auto bind) {
        sqlite3_stmt* s = nullptr;
        // One statement per row: bind fills its parameters, it runs once and is finalized before
        // the result is checked, so it is freed on failure too.
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        bind(s);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
    };
    auto text = [](sqlite3_stmt* s, int i, const std::string& t) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, which the temporaries passed here
        // need, such as the guid built from the id.
        sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    };
    for (const PackageNoteType& type : content.noteTypes) {
        insert("INSERT INTO notetypes VALUES (?, ?, 0, 0, x'')", [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, type.id);
            text(s, 2, type.name);
        });
        // One fields row per field, its ord being its place in the list from 0.
        for (std::size_t ord = 0; ord < type.fields.size(); ++ord)
            insert("INSERT INTO fields VALUES (?, ?, ?, x'')", [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, type.id);
                sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(ord));
                text(s, 3, type.fields[ord]);
            });
    }
    for (const PackageDeck& deck : content.decks) {
        std::string name;
        // Nested deck names are stored with 0x1F between the parts: "English::Extra" becomes
        // English, 0x1F, Extra; the ++i skips the second colon.
        for (std::size_t i = 0; i < deck.name.size(); ++i)
            if (deck.name.compare(i, 2, "::") == 0) {
                name += '\x1F';
                ++i;
            } else {
                name += deck.name[i];
            }
        insert("INSERT INTO decks VALUES (?, ?, 0, 0, x'', x'')", [&](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, deck.id);
            text(s, 2, name);
        });
    }
    // Notes and cards draw from one counter: the first note gets 1700000000001 and its card
    // 1700000000002, so no two rows share an id.
    std::int64_t id = 1700000000000;
    for (const PackageNote& note : content.notes) {
        std::string flds;
        for (std::size_t f = 0; f < note.fields.size(); ++f)
            flds += (f == 0 ? "" : "\x1F") + note.fields[f];
        const std::int64_t nid = ++id;
        // The guid is "g" followed by the id, so it is as unique as the id; the sort field is the
        // first field, or empty for a note without fields.
        insert("INSERT INTO notes VALUES (?, ?, ?, 0, -1, '', ?, ?, 0, 0, '')",
               [&](sqlite3_stmt* s) {
                   sqlite3_bind_int64(s, 1, nid);
                   text(s, 2, "g" + std::to_string(nid));
                   sqlite3_bind_int64(s, 3, note.noteType);
                   text(s, 4, flds);
                   text(s, 5, note.fields.empty() ? std::string() : note.fields[0]);
               });
        // Exactly one card per note, ordinal 0, in the note's deck.
        insert(
            "INSERT INTO cards VALUES (?, ?, ?, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '{}')",
            [&](sqlite3_stmt* s) {
                sqlite3_bind_int64(s, 1, ++id);
                sqlite3_bind_int64(s, 2, nid);
                sqlite3_bind_int64(s, 3, note.deck);
            });
    }
    // Closing the only connection checkpoints the write-ahead log into collection.db, so the file
    // read below holds every row.
    sqlite3_close(db);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The package's bytes; a collection package (.colpkg) is laid out the same.
inline std::string CurrentFormatPackage(const PackageContent& content,
                                        const std::filesystem::path& folder) {
    ZipWriter zip;
    // Programs that cannot read the current collection find a stand-in that
    // asks the learner to update.
    PackageContent standIn;
    // One Basic note type and one note in deck 1, the Default deck that the schema inserts.
    standIn.noteTypes = {{1, "Basic", {"Front", "Back"}}};
    standIn.notes = {{1, 1, {"Please update to the latest version.", ""}}};
    // The first collection's bytes are read before the second call removes its file, so both can
    // be made in one folder.
    zip.AddStored("collection.anki2", CurrentFormatCollection(standIn, folder));
    zip.AddStored("collection.anki21b", Zstd(CurrentFormatCollection(content, folder)));
    std::string list;
    for (const auto& [name, bytes] : content.media) {
        std::string entry;
        ProtoBytes(entry, 1, name);
        // Field 2 with wire type 0: the file's size as a varint.
        ProtoVarint(entry, 2 << 3);
        ProtoVarint(entry, bytes.size());
        const QByteArray sha1 =
            QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                     QCryptographicHash::Sha1);
        ProtoBytes(entry, 3, std::string(sha1.constData(), static_cast<std::size_t>(sha1.size())));
        // Each entry goes into the list as a field 1 holding the name, size and SHA-1 digest.
        ProtoBytes(list, 1, entry);
    }
    zip.AddStored("media", Zstd(list));
    for (std::size_t i = 0; i < content.media.size(); ++i)
        zip.AddStored(std::to_string(i), Zstd(content.media[i].second));
    zip.AddStored("meta", std::string("\x08\x03", 2)); // the latest version
    return zip.Finish();
}

// Two note types as shared decks have them: Basic with the sound in the
// word's field, and one that keeps the meaning first, the word second and
// the sound in a field of its own; two decks, one inside the other. The
// sounds hold every byte value, so that a copy that changes any shows.
inline PackageContent TwoNoteTypesTwoDecks() {
    // The length is given because the literal holds zero bytes, which would otherwise end the
    // string.
    std::string wav("RIFF\x24\x01\0\0WAVEfmt ", 16);
    for (int i = 0; i < 256; ++i)
        wav += static_cast<char>(i);
    std::string mp3 = "ID3\x04";
    for (int i = 255; i >= 0; --i)
        mp3 += static_cast<char>(i);
    PackageContent content;
    content.noteTypes = {{1001, "Basic", {"Front", "Back"}},
                         {1002, "Vocab", {"Meaning", "Word", "Audio"}}};
    content.decks = {{2001, "English"}, {2002, "English::Extra"}};
    content.notes = {{1001, 2001, {"apple[sound:apple.wav]", "りんご"}},
                     {1002, 2001, {"窓", "window", "[sound:window.wav]"}},
                     {1001, 2002, {"<b>dog</b>", "犬"}},
                     {1002, 2002, {"猫", "cat", "[sound:猫 cat.mp3]"}},
                     {1002, 2001, {"りんご", "apple", "[sound:apple.wav]"}}};
    // window.wav is apple.wav's bytes plus a suffix, so the two files differ; apple.wav itself is
    // named by two notes.
    content.media = {{"apple.wav", wav}, {"window.wav", wav + "window"}, {"猫 cat.mp3", mp3}};
    return content;
}

} // namespace vokabo::test
