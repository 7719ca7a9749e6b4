#include "platform/import/AnkiPackage.h"

#include "import/ImportError.h"
#include "import/ImportLimits.h"
#include "import/SoundFormat.h"
#include "io/Files.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>
#include <zstd.h>

namespace vokabo::import {

struct AnkiPackage::Zip {
    zip_t* archive = nullptr;
    ~Zip() {
        if (archive != nullptr)
            zip_discard(archive);
    }
};

namespace {

using Kind = ImportError::Kind;

constexpr char kFieldSeparator = '\x1F';

bool IsZstd(std::string_view bytes) {
    return bytes.substr(0, 4) == std::string_view("\x28\xB5\x2F\xFD", 4);
}

// Unpacks a zstd stream, held to limit however large its header says it is.
std::string Unzstd(std::string_view packed, std::uint64_t limit, const std::string& name,
                   const ProgressSink& progress) {
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    std::string out;
    ZSTD_inBuffer in{packed.data(), packed.size(), 0};
    std::size_t status = 1;
    while (in.pos < in.size || status != 0) {
        const std::size_t before = out.size();
        out.resize(before + ZSTD_DStreamOutSize());
        ZSTD_outBuffer buffer{out.data() + before, out.size() - before, 0};
        status = ZSTD_decompressStream(ctx.get(), &buffer, &in);
        out.resize(before + buffer.pos);
        if (ZSTD_isError(status))
            throw ImportError(Kind::BrokenZip, name);
        if (out.size() > limit)
            throw ImportError(Kind::TooLarge, name);
        if (in.pos == in.size && buffer.pos == 0 && status != 0)
            throw ImportError(Kind::BrokenZip, name); // cut short
        if (progress && !progress(0, 0))
            throw ImportError(Kind::Cancelled);
    }
    return out;
}

// Reads a protobuf varint at pos.
std::uint64_t Varint(std::string_view data, std::size_t& pos) {
    std::uint64_t value = 0;
    for (int shift = 0; pos < data.size() && shift < 64; shift += 7) {
        const auto b = static_cast<unsigned char>(data[pos++]);
        value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0)
            return value;
    }
    throw ImportError(Kind::BrokenZip, "media");
}

// The fields of one protobuf message: number to length-delimited bytes or
// varint (as text of its digits is not needed: returned separately).
template <typename OnField> void ProtoFields(std::string_view data, OnField onField) {
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::uint64_t key = Varint(data, pos);
        const auto number = static_cast<std::uint32_t>(key >> 3);
        switch (key & 7) {
        case 0:
            onField(number, std::string_view(), Varint(data, pos));
            break;
        case 2: {
            const std::uint64_t length = Varint(data, pos);
            if (length > data.size() - pos)
                throw ImportError(Kind::BrokenZip, "media");
            onField(number, data.substr(pos, static_cast<std::size_t>(length)), 0);
            pos += static_cast<std::size_t>(length);
            break;
        }
        case 1:
            pos += 8;
            break;
        case 5:
            pos += 4;
            break;
        default:
            throw ImportError(Kind::BrokenZip, "media");
        }
    }
    if (pos > data.size())
        throw ImportError(Kind::BrokenZip, "media");
}

// Why a statement stopped, as the learner is told it.
[[noreturn]] void ThrowFor(sqlite3* db, int rc) {
    switch (rc & 0xFF) {
    case SQLITE_INTERRUPT:
        throw ImportError(Kind::Cancelled);
    case SQLITE_TOOBIG:
    case SQLITE_NOMEM:
        throw ImportError(Kind::TooLarge);
    default:
        throw ImportError(Kind::NotCollection, sqlite3_errmsg(db));
    }
}

// SQLite's virtual machine steps between two looks at Cancel: well under a
// millisecond of work.
constexpr int kStepsBetweenLooks = 10000;

class Database {
public:
    // progress is asked between steps of every statement, so that a schema
    // built to run long (a generated column that works hard on each of many
    // notes, say) ends at Cancel; done and total are what it is told.
    Database(std::string& bytes, const ProgressSink& progress) : progress_(progress) {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw ImportError(Kind::NotCollection);
        // A file from anywhere: its schema may not run functions of ours or
        // change anything, and no value it makes may outgrow the collection.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, static_cast<int>(kMaxCollectionBytes));
        if (progress_)
            sqlite3_progress_handler(db_, kStepsBetweenLooks, &Database::Look, this);
        // The collection's bytes are used in place, read only: no copy, no
        // temporary file.
        auto* data = reinterpret_cast<unsigned char*>(bytes.data());
        if (sqlite3_deserialize(db_, "main", data, static_cast<sqlite3_int64>(bytes.size()),
                                static_cast<sqlite3_int64>(bytes.size()),
                                SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
            throw ImportError(Kind::NotCollection);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    class Statement {
    public:
        Statement(sqlite3* db, const char* sql) {
            const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
            if (rc != SQLITE_OK)
                ThrowFor(db, rc);
        }
        ~Statement() { sqlite3_finalize(stmt_); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        bool Step() {
            const int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_ROW)
                return true;
            if (rc != SQLITE_DONE)
                ThrowFor(sqlite3_db_handle(stmt_), rc);
            return false;
        }
        std::string_view Text(int column) {
            const auto* text = sqlite3_column_text(stmt_, column);
            return text == nullptr ? std::string_view()
                                   : std::string_view(reinterpret_cast<const char*>(text),
                                                      static_cast<std::size_t>(
                                                          sqlite3_column_bytes(stmt_, column)));
        }
        std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
        void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
        void Bind(int index, const char* text) {
            sqlite3_bind_text(stmt_, index, text, -1, SQLITE_STATIC);
        }

    private:
        sqlite3_stmt* stmt_ = nullptr;
    };

    Statement Prepare(const char* sql) { return Statement(db_, sql); }
    bool HasTable(const char* name) {
        Statement s = Prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
        s.Bind(1, name);
        return s.Step();
    }

    std::size_t done = 0;
    std::size_t total = 0;

private:
    static int Look(void* self) {
        auto* db = static_cast<Database*>(self);
        return db->progress_(db->done, db->total) ? 0 : 1;
    }

    sqlite3* db_ = nullptr;
    const ProgressSink& progress_;
};

// A JSON object held in a text column of the older collections' col table.
QJsonObject JsonColumn(Database& db, const char* column) {
    const std::string sql = std::string("SELECT ") + column + " FROM col LIMIT 1";
    auto s = db.Prepare(sql.c_str());
    if (!s.Step())
        return {};
    const std::string_view json = s.Text(0);
    return QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())))
        .object();
}

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

AnkiPackage::AnkiPackage(const std::string& systemPath, const ProgressSink& progress)
    : zip_(std::make_unique<Zip>()), reading_(progress) {
    struct stat st {};
    if (::stat(systemPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw ImportError(Kind::Unreadable);
    if (static_cast<std::uint64_t>(st.st_size) > kMaxPackageBytes)
        throw ImportError(Kind::TooLarge);
    int error = 0;
    zip_->archive = zip_open(systemPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip_->archive == nullptr)
        throw ImportError(error == ZIP_ER_OPEN || error == ZIP_ER_READ ? Kind::Unreadable
                                                                       : Kind::BrokenZip);
    // The newest collection the package holds; the older ones beside it are
    // stand-ins for programs that cannot read it.
    std::int64_t index = -1;
    bool zstd = false;
    for (const char* name : {"collection.anki21b", "collection.anki21", "collection.anki2"}) {
        index = zip_name_locate(zip_->archive, name, 0);
        if (index >= 0) {
            zstd = std::string_view(name) == "collection.anki21b";
            break;
        }
    }
    if (index < 0)
        throw ImportError(Kind::NotCollection);
    mediaCompressed_ = zstd;
    ReadCollection(ReadEntry(index, kMaxCollectionBytes, zstd));
    ReadMediaMap();
    reading_ = nullptr;
}

void AnkiPackage::CheckCancel() const {
    if (reading_ && !reading_(0, 0))
        throw ImportError(Kind::Cancelled);
}

AnkiPackage::~AnkiPackage() = default;

std::string AnkiPackage::ReadEntry(std::int64_t index, std::uint64_t limit, bool zstd) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_->archive, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        throw ImportError(Kind::BrokenZip);
    const std::string name = (st.valid & ZIP_STAT_NAME) != 0 ? st.name : "";
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE)
        throw ImportError(Kind::EncryptedZip, name);
    // What the zip says of the size is checked first, and what comes out is
    // held to the limit too: a forged size does not get past it.
    const std::uint64_t packedLimit = zstd ? kMaxCollectionBytes : limit;
    if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > packedLimit)
        throw ImportError(Kind::TooLarge, name);
    zip_file_t* file = zip_fopen_index(zip_->archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        const int ze = zip_error_code_zip(zip_get_error(zip_->archive));
        throw ImportError(ze == ZIP_ER_NOPASSWD || ze == ZIP_ER_WRONGPASSWD ? Kind::EncryptedZip
                                                                            : Kind::BrokenZip,
                          name);
    }
    std::string bytes;
    bytes.resize(
        std::min<std::uint64_t>((st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0, packedLimit));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > packedLimit) {
                zip_fclose(file);
                throw ImportError(Kind::TooLarge, name);
            }
            bytes.resize(bytes.size() + 65536);
        }
        const zip_int64_t n = zip_fread(file, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            zip_fclose(file);
            throw ImportError(Kind::BrokenZip, name);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        try {
            CheckCancel();
        } catch (...) {
            zip_fclose(file);
            throw;
        }
    }
    // The checksum is checked at the close.
    if (zip_fclose(file) != 0)
        throw ImportError(Kind::BrokenZip, name);
    bytes.resize(got);
    if (got > packedLimit)
        throw ImportError(Kind::TooLarge, name);
    if (zstd)
        return Unzstd(bytes, limit, name, reading_);
    return bytes;
}

void AnkiPackage::ReadCollection(std::string bytes) {
    if (bytes.size() < 100 || bytes.substr(0, 16) != std::string_view("SQLite format 3\0", 16))
        throw ImportError(Kind::NotCollection);
    // A collection saved in write-ahead-log mode (the current format's) says
    // so in bytes 18 and 19; a database in memory has no log to read, and
    // the whole file is here, so it is read as a plain one.
    bytes[18] = 1;
    bytes[19] = 1;
    Database db(bytes, reading_);
    if (!db.HasTable("notes"))
        throw ImportError(Kind::NotCollection);

    // Note types in the order of their use, most used first: their ids to
    // their places.
    std::map<std::int64_t, std::uint32_t> typeOf;
    {
        auto s = db.Prepare("SELECT mid, count(*) FROM notes GROUP BY mid ORDER BY 2 DESC, 1");
        while (s.Step()) {
            typeOf.emplace(s.Int(0), static_cast<std::uint32_t>(table_.noteTypes.size()));
            SourceTable::Group type;
            type.name = std::to_string(s.Int(0)); // unless the collection names it
            db.total += static_cast<std::size_t>(s.Int(1));
            table_.noteTypes.push_back(std::move(type));
        }
    }
    // Their names and fields: in tables of their own in the newer schema, as
    // JSON in the col table in the older one.
    if (db.HasTable("notetypes") && db.HasTable("fields")) {
        auto types = db.Prepare("SELECT id, name FROM notetypes");
        while (types.Step())
            if (const auto found = typeOf.find(types.Int(0)); found != typeOf.end())
                table_.noteTypes[found->second].name.assign(types.Text(1));
        auto fields = db.Prepare("SELECT ntid, name FROM fields ORDER BY ntid, ord");
        while (fields.Step())
            if (const auto found = typeOf.find(fields.Int(0)); found != typeOf.end())
                table_.noteTypes[found->second].fields.emplace_back(fields.Text(1));
    } else if (db.HasTable("col")) {
        const QJsonObject models = JsonColumn(db, "models");
        for (auto it = models.begin(); it != models.end(); ++it) {
            const auto found = typeOf.find(it.key().toLongLong());
            if (found == typeOf.end())
                continue;
            const QJsonObject model = it.value().toObject();
            SourceTable::Group& type = table_.noteTypes[found->second];
            type.name = Utf8(model.value("name").toString());
            std::vector<std::pair<int, std::string>> named;
            for (const QJsonValue& f : model.value("flds").toArray())
                named.emplace_back(f.toObject().value("ord").toInt(),
                                   Utf8(f.toObject().value("name").toString()));
            std::sort(named.begin(), named.end());
            for (auto& n : named)
                type.fields.push_back(std::move(n.second));
        }
    }
    if (!table_.noteTypes.empty())
        table_.columnNames = table_.noteTypes.front().fields;

    // Deck names; the newer schema keeps a nested deck's path with 0x1F
    // between its parts, the older one with "::".
    std::map<std::int64_t, std::string> deckNames;
    if (db.HasTable("decks")) {
        auto s = db.Prepare("SELECT id, name FROM decks");
        while (s.Step()) {
            std::string name;
            for (char c : s.Text(1))
                name += c == kFieldSeparator ? std::string("::") : std::string(1, c);
            deckNames[s.Int(0)] = std::move(name);
        }
    } else if (db.HasTable("col")) {
        const QJsonObject decks = JsonColumn(db, "decks");
        for (auto it = decks.begin(); it != decks.end(); ++it)
            deckNames[it.key().toLongLong()] = Utf8(it.value().toObject().value("name").toString());
    }
    // A note's deck is its first card's (the home deck of a card that sits
    // in a filtered deck for now).
    std::map<std::int64_t, std::int64_t> deckOfNote;
    if (db.HasTable("cards")) {
        auto s = db.Prepare("SELECT nid, CASE WHEN odid != 0 THEN odid ELSE did END FROM cards "
                            "ORDER BY nid, ord");
        while (s.Step()) {
            deckOfNote.emplace(s.Int(0), s.Int(1));
            if (deckOfNote.size() > kMaxRows)
                throw ImportError(Kind::TooLarge);
        }
    }

    std::map<std::int64_t, std::uint32_t> deckPlace;
    auto notes = db.Prepare("SELECT id, mid, flds FROM notes ORDER BY id");
    std::size_t number = 0;
    while (notes.Step()) {
        std::string_view fields = notes.Text(2);
        for (;;) {
            const std::size_t cut = fields.find(kFieldSeparator);
            table_.AddField(fields.substr(0, cut));
            if (cut == std::string_view::npos)
                break;
            fields.remove_prefix(cut + 1);
        }
        table_.EndRow(++number);
        db.done = number;
        if (table_.RowCount() > kMaxRows)
            throw ImportError(Kind::TooLarge);
        // The types were counted by the same table: a note whose type was
        // not counted means the table changed under the query.
        const auto type = typeOf.find(notes.Int(1));
        if (type == typeOf.end())
            throw ImportError(Kind::NotCollection);
        table_.noteTypeOf.push_back(type->second);
        ++table_.noteTypes[type->second].rows;
        const auto deck = deckOfNote.find(notes.Int(0));
        const std::int64_t deckId = deck == deckOfNote.end() ? 0 : deck->second;
        const auto place =
            deckPlace.emplace(deckId, static_cast<std::uint32_t>(deckPlace.size())).first;
        table_.deckOf.push_back(place->second);
    }
    if (table_.RowCount() == 0)
        table_.noteTypes.clear();

    // The decks as the flashcard program lists them, by name.
    std::vector<std::pair<std::string, std::uint32_t>> byName;
    for (const auto& [id, place] : deckPlace) {
        const auto named = deckNames.find(id);
        byName.emplace_back(named != deckNames.end() ? named->second : std::to_string(id), place);
    }
    std::sort(byName.begin(), byName.end());
    std::vector<std::uint32_t> sorted(byName.size());
    for (std::size_t i = 0; i < byName.size(); ++i) {
        sorted[byName[i].second] = static_cast<std::uint32_t>(i);
        table_.decks.push_back({byName[i].first, {}, 0});
    }
    for (std::uint32_t& deck : table_.deckOf) {
        deck = sorted[deck];
        ++table_.decks[deck].rows;
    }
    table_.html = true;
}

void AnkiPackage::ReadMediaMap() {
    const zip_int64_t index = zip_name_locate(zip_->archive, "media", 0);
    if (index < 0)
        return;
    const std::string bytes = ReadEntry(index, kMaxMediaMapBytes, false);
    if (!bytes.empty() && bytes[0] == '{') {
        const QJsonObject map =
            QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
                .object();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QByteArray name = it.value().toString().toUtf8();
            const QByteArray entry = it.key().toUtf8();
            table_.media[std::string(name.constData())] = std::string(entry.constData());
        }
        return;
    }
    // The current format: zstd, then a list of entries (field 1), each with
    // its name (1); its place in the list is its name in the zip.
    const std::string list =
        IsZstd(bytes) ? Unzstd(bytes, kMaxMediaMapBytes, "media", reading_) : bytes;
    std::size_t n = 0;
    ProtoFields(list, [&](std::uint32_t number, std::string_view entry, std::uint64_t) {
        if (number != 1)
            return;
        std::string name;
        ProtoFields(entry, [&](std::uint32_t field, std::string_view value, std::uint64_t) {
            if (field == 1)
                name.assign(value);
        });
        if (!name.empty())
            table_.media[name] = std::to_string(n);
        ++n;
    });
}

bool AnkiPackage::Playable(std::string_view mediaName) {
    const auto found = table_.media.find(std::string(mediaName));
    if (found == table_.media.end())
        return false;
    const zip_int64_t index = zip_name_locate(zip_->archive, found->second.c_str(), 0);
    if (index < 0)
        return false;
    try {
        std::string head;
        if (mediaCompressed_) {
            head = ReadEntry(index, kMaxSoundBytes, true);
        } else {
            zip_file_t* file = zip_fopen_index(zip_->archive, static_cast<zip_uint64_t>(index), 0);
            if (file == nullptr)
                return false;
            head.resize(kSoundHeadBytes);
            const zip_int64_t n = zip_fread(file, head.data(), head.size());
            zip_fclose(file);
            head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        return IsPlayableSound(head);
    } catch (const ImportError&) {
        return false;
    }
}

void AnkiPackage::CopySounds(const std::vector<SoundToCopy>& sounds, const std::string& folderCp932,
                             bool replace, std::vector<std::string>& written,
                             const ProgressSink& progress) {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const SoundToCopy& sound = sounds[i];
        const auto found = table_.media.find(sound.mediaName);
        if (found == table_.media.end())
            continue;
        const zip_int64_t index = zip_name_locate(zip_->archive, found->second.c_str(), 0);
        if (index < 0)
            continue;
        const std::string bytes = ReadEntry(index, kMaxSoundBytes, mediaCompressed_);
        total += bytes.size();
        if (total > kMaxAllSoundsBytes)
            throw ImportError(Kind::TooLarge);
        const std::string path = folderCp932 + "/" + sound.fileName;
        // A file of the name that is there already and may not be replaced
        // is kept: the subfolder is the dictionary's, and so is the file.
        const NewFileOutcome outcome =
            replace
                ? (WriteFileAtomic(path, bytes) ? NewFileOutcome::Written : NewFileOutcome::Failed)
                : WriteNewFileAtomic(path, bytes);
        if (outcome == NewFileOutcome::Failed)
            throw ImportError(Kind::WriteFailed, sound.fileName);
        if (outcome == NewFileOutcome::Written)
            written.push_back(path);
        if (progress && !progress(i + 1, sounds.size()))
            throw ImportError(Kind::Cancelled);
    }
}

} // namespace vokabo::import
