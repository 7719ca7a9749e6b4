/*
 * Turns a KVTML vocabulary file's bytes into a SourceTable with one column per declared language
 * and one row per entry. A Reader walks the XML once, pulling tokens through Next. Next refuses
 * DTD declarations and turns parse errors into ImportError. Each section handler uses Children to
 * consume its whole element, so identifiers must come before entries for translations to land in
 * columns.
 */
#include "platform/KvtmlReader.h"

#include "import/ImportError.h"
#include "import/ImportLimits.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <map>
#include <vector>

namespace vokabo::import {
namespace {

// More languages than any vocabulary has; ids beyond are no column.
constexpr std::size_t kMostLanguages = 64;

std::string Utf8(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

class Reader {
public:
    explicit Reader(std::string_view bytes)
        : xml_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))) {}

    SourceTable Read() {
        // The first start element must be kvtml. After it, known sections are read wherever they
        // start, and any other element is skipped whole with everything inside it.
        bool root = false;
        while (Next()) {
            if (xml_.isStartElement()) {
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
                } else {
                    xml_.skipCurrentElement();
                    Check();
                }
            }
        }
        if (!root)
            throw ImportError(ImportError::Kind::NotVocabulary);
        // Column names follow column numbers, which are given in the order the identifiers were
        // first seen.
        for (std::size_t c = 0; c < columnOf_.size(); ++c)
            table_.columnNames.push_back(names_[c]);
        return std::move(table_);
    }

private:
    // The next token; a DTD with declarations of its own is refused before
    // anything of it is used.
    bool Next() {
        if (xml_.atEnd())
            return false;
        xml_.readNext();
        // A '[' in the DTD's text marks an internal subset, which is refused even when it declares
        // nothing.
        if (xml_.tokenType() == QXmlStreamReader::DTD &&
            (!xml_.entityDeclarations().isEmpty() || !xml_.notationDeclarations().isEmpty() ||
             xml_.text().contains(u'[')))
            throw ImportError(ImportError::Kind::XmlDeclarations);
        Check();
        // False once the end of the document is reached, so the last token is still checked but
        // not handed on.
        return !xml_.atEnd();
    }

    void Check() {
        if (xml_.hasError()) {
            // An entity the document uses but never declares is an error of
            // the same kind as any other: the file is not what it says.
            throw ImportError(ImportError::Kind::NotXml, std::to_string(xml_.lineNumber()) +
                                                             " 行目: " + Utf8(xml_.errorString()));
        }
    }

    // Reads to the end of the current element, calling onStart for each
    // element started directly inside it.
    template <typename OnStart> void Children(OnStart onStart) {
        while (Next()) {
            if (xml_.isEndElement())
                return;
            if (xml_.isStartElement()) {
                onStart();
                // The handler may read or skip elements on its own, so an error it ran into is
                // caught before the next token is pulled.
                Check();
            }
        }
    }

    std::string ElementText() {
        // Text inside nested elements is joined in, so markup within a name or a text keeps its
        // words.
        const QString text = xml_.readElementText(QXmlStreamReader::IncludeChildElements);
        Check();
        return Utf8(text);
    }

    void ReadIdentifiers() {
        Children([&] {
            if (xml_.name() != u"identifier") {
                xml_.skipCurrentElement();
                return;
            }
            const QString id = xml_.attributes().value(QLatin1String("id")).toString();
            std::string name;
            Children([&] {
                if (xml_.name() == u"name")
                    name = ElementText();
                else
                    xml_.skipCurrentElement();
            });
            // An id seen before keeps its first column and name. Past 64 languages, new ids get no
            // column, so their translations are dropped. Example: ids en, de, en give columns 0
            // and 1.
            if (columnOf_.size() < kMostLanguages && columnOf_.count(id) == 0) {
                columnOf_.emplace(id, columnOf_.size());
                // A missing or empty name element gives the id itself as the column name.
                names_.push_back(name.empty() ? Utf8(id) : name);
            }
        });
    }

    void ReadEntries() {
        std::vector<std::string> fields;
        Children([&] {
            if (xml_.name() != u"entry") {
                xml_.skipCurrentElement();
                return;
            }
            // The line where the entry starts becomes its row number.
            const auto line = static_cast<std::size_t>(xml_.lineNumber());
            // Each entry starts with one empty field per column, so a missing translation stays
            // empty and a repeated one keeps its last text.
            fields.assign(columnOf_.size(), std::string());
            Children([&] {
                if (xml_.name() != u"translation") {
                    xml_.skipCurrentElement();
                    return;
                }
                const auto column =
                    columnOf_.find(xml_.attributes().value(QLatin1String("id")).toString());
                Children([&] {
                    if (xml_.name() == u"text" && column != columnOf_.end())
                        fields[column->second] = ElementText();
                    else
                        xml_.skipCurrentElement();
                });
            });
            for (const std::string& f : fields)
                table_.AddField(f);
            table_.EndRow(line);
            // Checked after each row, so reading stops at the first row beyond the limit.
            if (table_.RowCount() > kMaxRows)
                throw ImportError(ImportError::Kind::TooLarge);
        });
    }

    // Lessons are containers, and may hold lessons of their own.
    void ReadLessons() {
        Children([&] {
            if (xml_.name() == u"container") {
                // Every container counts, nested ones included: two top containers with one inside
                // each make four.
                ++table_.lessons;
                ReadLessons();
            } else {
                xml_.skipCurrentElement();
            }
        });
    }

    QXmlStreamReader xml_;
    SourceTable table_;
    std::map<QString, std::size_t> columnOf_;
    std::vector<std::string> names_;
};

} // namespace

SourceTable ReadKvtml(std::string_view bytes) {
    return Reader(bytes).Read();
}

} // namespace vokabo::import
