#include "platform/import/KvtmlReader.h"

#include "import/ImportError.h"
#include "import/ImportLimits.h"
#include "text/Cp932.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace vokabo::import {
namespace {

// More languages than any vocabulary has; ids beyond are no column.
constexpr std::size_t kMostLanguages = 64;

// What a language's field of an entry holds: its text, and the hints a
// one-language list keeps its meanings in.
enum FieldKind : std::size_t { kText, kComment, kExample, kParaphrase, kPronunciation, kKinds };
// The element of each kind in version 2.0, the attribute in version 1 (the
// text of version 1 is the element's own), the column's label.
constexpr std::array<char16_t const*, kKinds> kElement = {u"text", u"comment", u"example",
                                                          u"paraphrase", u"pronunciation"};
constexpr std::array<const char*, kKinds> kAttribute = {"", "r", "x", "h", "p"};
constexpr std::array<const char*, kKinds> kLabel = {"", "コメント", "例文", "言い換え", "発音"};

std::string Utf8(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Lines before offset, as the XML reader counts them (CR LF, LF and a lone
// CR each end one).
std::size_t LinesBefore(std::string_view text, std::size_t offset) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++lines;
    return lines;
}

std::string LineDetail(std::size_t line, const std::string& what) {
    return std::to_string(line) + " 行目: " + what;
}

// The file's bytes as the XML reader is given them: UTF-8 with nothing
// before the XML declaration, whatever encoding the declaration names.
// Lines stay where they were, so that errors and entries name the line the
// learner sees in the file.
struct Prepared {
    std::string_view bytes;
    std::string converted; // when the file was in another encoding
    bool isConverted = false;
    std::size_t linesCut = 0;   // lines of blanks cut before the declaration
    bool leaveToReader = false; // UTF-16 or UTF-32: the XML reader decodes it
};

Prepared Prepare(std::string_view bytes) {
    Prepared p;
    p.bytes = bytes;
    // UTF-16 and UTF-32 show a NUL in the first bytes or a mark of their own.
    const std::string_view head = bytes.substr(0, 4);
    if (head.find('\0') != std::string_view::npos || head.substr(0, 2) == "\xFE\xFF" ||
        head.substr(0, 2) == "\xFF\xFE") {
        p.leaveToReader = true;
        return p;
    }
    std::size_t start = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;
    // Blank lines before the declaration are no XML, but a text editor leaves
    // them; the declaration after them still says how the file is encoded.
    const std::size_t first = bytes.find_first_not_of(" \t\r\n", start);
    std::string encoding;
    std::size_t declEnd = std::string_view::npos;
    if (first != std::string_view::npos && bytes.substr(first, 5) == "<?xml") {
        p.linesCut = LinesBefore(bytes, first);
        start = first;
        declEnd = bytes.find("?>", first);
        if (declEnd != std::string_view::npos) {
            declEnd += 2;
            const std::string_view decl = bytes.substr(first, declEnd - first);
            const std::size_t at = decl.find("encoding");
            const std::size_t quote = decl.find_first_of("\"'", at);
            if (at != std::string_view::npos && quote != std::string_view::npos) {
                const std::size_t close = decl.find(decl[quote], quote + 1);
                if (close != std::string_view::npos)
                    encoding = std::string(decl.substr(quote + 1, close - quote - 1));
            }
        }
    }
    std::string lower = encoding;
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string_view rest = bytes.substr(start);
    if (lower.empty() || lower == "utf-8" || lower == "utf8") {
        const std::size_t valid = ValidUtf8Length(rest);
        if (valid < rest.size())
            throw ImportError(ImportError::Kind::NotXml,
                              LineDetail(p.linesCut + LinesBefore(rest, valid) + 1,
                                         "UTF-8 として読めない文字があります。"
                                         "文字コードの宣言と中身が違うようです"));
        p.bytes = rest;
        return p;
    }
    QStringDecoder decoder(encoding.c_str());
    if (!decoder.isValid())
        throw ImportError(
            ImportError::Kind::NotXml,
            LineDetail(p.linesCut + 1, "文字コード " + encoding + " には対応していません"));
    // The declaration goes (the text is UTF-8 now); its line ends stay.
    const std::string_view decl = rest.substr(0, declEnd - start);
    for (std::size_t i = 0; i < LinesBefore(decl, decl.size()); ++i)
        p.converted += '\n';
    const std::string_view body = rest.substr(decl.size());
    constexpr std::size_t kPiece = 1 << 16;
    std::size_t linesDone = p.linesCut + LinesBefore(decl, decl.size());
    for (std::size_t at = 0; at < body.size(); at += kPiece) {
        const std::string_view piece = body.substr(at, kPiece);
        const QString text =
            decoder.decode(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
        const std::string utf8 = Utf8(text);
        if (decoder.hasError()) {
            // A byte the encoding has no character for: U+FFFD stands there,
            // or U+001A where ICU converts (no character XML allows).
            const std::size_t bad = std::min(utf8.find("\xEF\xBF\xBD"), utf8.find('\x1A'));
            throw ImportError(ImportError::Kind::NotXml,
                              LineDetail(linesDone + LinesBefore(utf8, bad) + 1,
                                         encoding + " として読めない文字があります"));
        }
        linesDone += LinesBefore(utf8, utf8.size());
        p.converted += utf8;
    }
    p.isConverted = true;
    return p;
}

class Reader {
public:
    explicit Reader(std::string_view bytes)
        : prepared_(Prepare(bytes)),
          bytes_(prepared_.isConverted ? prepared_.converted : prepared_.bytes) {}

    SourceTable Read() {
        bool root = false;
        while (Next()) {
            if (!xml_.isStartElement())
                continue;
            if (!root) {
                if (xml_.name() != u"kvtml")
                    throw ImportError(ImportError::Kind::NotVocabulary);
                root = true;
            } else if (xml_.name() == u"identifiers") {
                ReadIdentifiers();
            } else if (xml_.name() == u"entries") {
                ReadEntries();
            } else if (xml_.name() == u"lessons") {
                ReadLessons();
            } else if (xml_.name() == u"e") {
                ReadVersion1Entry();
            } else if (xml_.name() == u"lesson") {
                ReadVersion1Lessons();
            } else {
                Skip();
                Check();
            }
        }
        if (!root)
            throw ImportError(ImportError::Kind::NotVocabulary);
        return Table();
    }

private:
    // The next token; a DTD with declarations of its own is refused before
    // anything of it is used.
    bool Next() {
        // The file is handed to the reader a piece at a time: given all of
        // it, the reader holds it once more as UTF-16.
        for (;;) {
            xml_.readNext();
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError ||
                fed_ == bytes_.size())
                break;
            const std::size_t n = std::min(kPiece, bytes_.size() - fed_);
            xml_.addData(QByteArray(bytes_.data() + fed_, static_cast<qsizetype>(n)));
            fed_ += n;
        }
        if (xml_.tokenType() == QXmlStreamReader::DTD &&
            (!xml_.entityDeclarations().isEmpty() || !xml_.notationDeclarations().isEmpty() ||
             xml_.text().contains(u'[')))
            throw ImportError(ImportError::Kind::XmlDeclarations);
        Check();
        return !xml_.atEnd();
    }

    std::size_t Line() const {
        return prepared_.linesCut + static_cast<std::size_t>(xml_.lineNumber());
    }

    void Check() {
        if (xml_.hasError()) {
            // An entity the document uses but never declares is an error of
            // the same kind as any other: the file is not what it says.
            throw ImportError(ImportError::Kind::NotXml,
                              LineDetail(Line(), Utf8(xml_.errorString())));
        }
    }

    // Reads to the end of the current element, calling onStart for each
    // element started directly inside it. Only the fixed levels of the
    // format nest these calls; whatever lies deeper is read by the loops of
    // Skip and ElementText, so no depth of the file deepens the stack.
    template <typename OnStart> void Children(OnStart onStart) {
        while (Next()) {
            if (xml_.isEndElement())
                return;
            if (xml_.isStartElement()) {
                onStart();
                Check();
            }
        }
    }

    // The text of the current element and of the elements inside it.
    std::string ElementText() {
        QString text;
        for (int depth = 1; depth > 0 && Next();) {
            if (xml_.isStartElement())
                ++depth;
            else if (xml_.isEndElement())
                --depth;
            else if (xml_.isCharacters())
                text += xml_.text();
        }
        return Utf8(text);
    }

    void Skip() {
        for (int depth = 1; depth > 0 && Next();) {
            if (xml_.isStartElement())
                ++depth;
            else if (xml_.isEndElement())
                --depth;
        }
    }

    // The language known by key (an identifier's id, or a position in a
    // version 1 entry); npos past the most languages.
    std::size_t Language(const QString& key, const std::string& name = {}) {
        auto found = languageOf_.find(key);
        if (found == languageOf_.end()) {
            if (languageOf_.size() >= kMostLanguages)
                return std::string::npos;
            found = languageOf_.emplace(key, names_.size()).first;
            names_.emplace_back();
        }
        if (names_[found->second].empty())
            names_[found->second] = name;
        return found->second;
    }

    void ReadIdentifiers() {
        Children([&] {
            if (xml_.name() != u"identifier") {
                Skip();
                return;
            }
            const QString id = xml_.attributes().value(QLatin1String("id")).toString();
            std::string name, locale;
            Children([&] {
                if (xml_.name() == u"name")
                    name = ElementText();
                else if (xml_.name() == u"locale")
                    locale = ElementText();
                else
                    Skip();
            });
            Language(id, Blank(name) ? locale : name);
        });
    }

    void AddCell(std::size_t language, std::size_t kind, std::string_view text) {
        if (language == std::string::npos || Blank(text))
            return;
        if (text_.size() + text.size() > UINT32_MAX)
            throw ImportError(ImportError::Kind::TooLarge);
        text_ += text;
        const std::size_t key = language * kKinds + kind;
        cells_.push_back(
            {static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(text_.size())});
        if (used_.size() <= key)
            used_.resize(key + 1, false);
        used_[key] = true;
    }

    void EndEntry(std::size_t line) {
        entryFirst_.push_back(static_cast<std::uint32_t>(cells_.size()));
        entryLine_.push_back(static_cast<std::uint32_t>(line));
        if (entryLine_.size() > kMaxRows)
            throw ImportError(ImportError::Kind::TooLarge);
    }

    void ReadEntries() {
        Children([&] {
            if (xml_.name() != u"entry") {
                Skip();
                return;
            }
            const std::size_t line = Line();
            Children([&] {
                if (xml_.name() != u"translation") {
                    Skip();
                    return;
                }
                const std::size_t language =
                    Language(xml_.attributes().value(QLatin1String("id")).toString());
                Children([&] {
                    const auto kind = static_cast<std::size_t>(
                        std::find(kElement.begin(), kElement.end(), xml_.name()) -
                        kElement.begin());
                    if (kind < kKinds)
                        AddCell(language, kind, ElementText());
                    else
                        Skip();
                });
            });
            EndEntry(line);
        });
    }

    // Version 1: <e><o l="en" r="remark">word</o><t l="de">Wort</t></e>; the
    // original is the first language, each translation the next.
    void ReadVersion1Entry() {
        const std::size_t line = Line();
        std::size_t translations = 0;
        Children([&] {
            std::size_t position = 0;
            if (xml_.name() == u"t")
                position = ++translations;
            else if (xml_.name() != u"o") {
                Skip();
                return;
            }
            const QXmlStreamAttributes attributes = xml_.attributes();
            const std::size_t language = Language(QStringLiteral("#%1").arg(position),
                                                  Utf8(attributes.value(QLatin1String("l"))));
            for (std::size_t kind = kText + 1; kind < kKinds; ++kind)
                AddCell(language, kind, Utf8(attributes.value(QLatin1String(kAttribute[kind]))));
            AddCell(language, kText, ElementText());
        });
        EndEntry(line);
    }

    // Lessons are containers, and may hold lessons of their own, as deep as
    // the file goes: counted by depth, without a call per level.
    void ReadLessons() {
        std::size_t depth = 0;  // open elements inside <lessons>
        std::size_t nested = 0; // of them, the containers from the top down
        while (Next()) {
            if (xml_.isStartElement()) {
                if (nested == depth && xml_.name() == u"container") {
                    ++table_.lessons;
                    ++nested;
                }
                ++depth;
            } else if (xml_.isEndElement()) {
                if (depth == 0)
                    return;
                if (nested == depth)
                    --nested;
                --depth;
            }
        }
    }

    // Version 1: <lesson><desc no="1">name</desc>...</lesson>.
    void ReadVersion1Lessons() {
        Children([&] {
            if (xml_.name() == u"desc")
                ++table_.lessons;
            Skip();
        });
    }

    // The entries laid out in columns: every language's text, then its
    // hints, each only where some entry fills it.
    SourceTable Table() {
        const std::size_t languages = names_.size();
        std::vector<std::size_t> columnOf(languages * kKinds, std::string::npos);
        std::size_t columns = 0;
        auto take = [&](std::size_t language, std::size_t kind) {
            const std::size_t key = language * kKinds + kind;
            if (key >= used_.size() || !used_[key])
                return;
            columnOf[key] = columns++;
            const std::string& name = names_[language];
            if (kind == kText)
                table_.columnNames.push_back(name);
            else
                table_.columnNames.push_back(name.empty() ? std::string(kLabel[kind])
                                                          : name + "（" + kLabel[kind] + "）");
        };
        for (std::size_t l = 0; l < languages; ++l)
            take(l, kText);
        for (std::size_t l = 0; l < languages; ++l)
            for (std::size_t kind = kText + 1; kind < kKinds; ++kind)
                take(l, kind);

        const std::size_t entries = entryLine_.size();
        if (columns > 0 && entries > kMaxVocabularyFields / columns)
            throw ImportError(ImportError::Kind::TooLarge);
        table_.Reserve(entries, entries * columns, text_.size());
        std::vector<std::string_view> fields(columns);
        const std::string_view text = text_;
        for (std::size_t e = 0; e < entries; ++e) {
            std::fill(fields.begin(), fields.end(), std::string_view());
            for (std::size_t c = entryFirst_[e]; c < entryFirst_[e + 1]; ++c) {
                const std::size_t begin = c == 0 ? 0 : cells_[c - 1].end;
                // A later field of the same kind takes the place of an earlier.
                fields[columnOf[cells_[c].key]] = text.substr(begin, cells_[c].end - begin);
            }
            for (std::string_view f : fields)
                table_.AddField(f);
            table_.EndRow(entryLine_[e]);
        }
        return std::move(table_);
    }

    struct Cell {
        std::uint32_t key; // language * kKinds + kind
        std::uint32_t end; // in text_; it begins where the cell before ends
    };

    static constexpr std::size_t kPiece = 1 << 16;
    Prepared prepared_;
    std::string_view bytes_;
    std::size_t fed_ = 0;
    QXmlStreamReader xml_;
    SourceTable table_;
    std::map<QString, std::size_t> languageOf_;
    std::vector<std::string> names_;
    // The entries as read, before the columns are known: only the fields
    // that hold text.
    std::string text_;
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> entryFirst_{0}; // one more than the entries
    std::vector<std::uint32_t> entryLine_;
    std::vector<bool> used_; // by cell key
};

} // namespace

SourceTable ReadKvtml(std::string_view bytes) {
    return Reader(bytes).Read();
}

} // namespace vokabo::import
