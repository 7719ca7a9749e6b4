#include "platform/import/KvtmlReader.h"

#include "import/ImportError.h"
#include "import/ImportLimits.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <algorithm>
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
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    SourceTable Read() {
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
                    Skip();
                    Check();
                }
            }
        }
        if (!root)
            throw ImportError(ImportError::Kind::NotVocabulary);
        for (std::size_t c = 0; c < columnOf_.size(); ++c)
            table_.columnNames.push_back(names_[c]);
        return std::move(table_);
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

    void ReadIdentifiers() {
        Children([&] {
            if (xml_.name() != u"identifier") {
                Skip();
                return;
            }
            const QString id = xml_.attributes().value(QLatin1String("id")).toString();
            std::string name;
            Children([&] {
                if (xml_.name() == u"name")
                    name = ElementText();
                else
                    Skip();
            });
            if (columnOf_.size() < kMostLanguages && columnOf_.count(id) == 0) {
                columnOf_.emplace(id, columnOf_.size());
                names_.push_back(name.empty() ? Utf8(id) : name);
            }
        });
    }

    void ReadEntries() {
        std::vector<std::string> fields;
        Children([&] {
            if (xml_.name() != u"entry") {
                Skip();
                return;
            }
            const auto line = static_cast<std::size_t>(xml_.lineNumber());
            fields.assign(columnOf_.size(), std::string());
            Children([&] {
                if (xml_.name() != u"translation") {
                    Skip();
                    return;
                }
                const auto column =
                    columnOf_.find(xml_.attributes().value(QLatin1String("id")).toString());
                Children([&] {
                    if (xml_.name() == u"text" && column != columnOf_.end())
                        fields[column->second] = ElementText();
                    else
                        Skip();
                });
            });
            for (const std::string& f : fields)
                table_.AddField(f);
            table_.EndRow(line);
            if (table_.RowCount() > kMaxRows)
                throw ImportError(ImportError::Kind::TooLarge);
        });
    }

    // Lessons are containers, and may hold lessons of their own.
    void ReadLessons() {
        Children([&] {
            if (xml_.name() == u"container") {
                ++table_.lessons;
                ReadLessons();
            } else {
                Skip();
            }
        });
    }

    static constexpr std::size_t kPiece = 1 << 16;
    std::string_view bytes_;
    std::size_t fed_ = 0;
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
