/*
 * A widget for a package source that lets the user pick one deck, or all of them, and, for each
 * note type, which fields become word and meaning or whether that type is left out. It keeps its
 * own ColumnChoice in choice_, whose noteTypes entries are read by index in parallel with the
 * table's note types. The note type box selects the entry that ShowNoteType loads into the word,
 * meaning and leave-out controls and that Take writes back from them. Each user edit updates
 * choice_, rewrites the counts line and emits changed, which the import dialog uses to rebuild its
 * preview.
 */
#include "ui/import/PackageChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QStringList>

namespace vokabo {
namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The result reads like "Basic (120 件)" for a group named Basic with 120 rows.
QString Counted(const import::SourceTable::Group& group) {
    return QStringLiteral("%1 (%2 件)").arg(Utf8(group.name)).arg(group.rows);
}

// Field numbers start at 1, and the field's name is added when it has one.
QString FieldName(const import::SourceTable::Group& type, std::size_t field) {
    QString name = QStringLiteral("%1 列目").arg(field + 1);
    if (field < type.fields.size() && !type.fields[field].empty())
        name += QStringLiteral(": ") + Utf8(type.fields[field]);
    return name;
}

} // namespace

PackageChoice::PackageChoice(const import::SourceTable& table, const import::ColumnChoice& initial,
                             QWidget* parent)
    : QWidget(parent), table_(table), choice_(initial) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    // A deck to choose only when there is more than one.
    if (table.decks.size() > 1) {
        deck_ = new QComboBox(this);
        deck_->setObjectName(QStringLiteral("ComboBox_Deck"));
        deck_->setAccessibleName(QStringLiteral("取り込むデッキ"));
        // Each entry's data carries its deck index, and the first entry carries kAllDecks.
        // choice_.deck is read from this data, because box positions are off by one: deck 1 sits
        // at row 2.
        deck_->addItem(QStringLiteral("すべてのデッキ (%1 件)").arg(table.RowCount()),
                       QVariant::fromValue<qulonglong>(import::kAllDecks));
        for (std::size_t d = 0; d < table.decks.size(); ++d)
            deck_->addItem(Counted(table.decks[d]), QVariant::fromValue<qulonglong>(d));
        const int current = deck_->findData(QVariant::fromValue<qulonglong>(choice_.deck));
        // When the initial deck is not found, findData gives -1 and the box falls back to the
        // first entry.
        deck_->setCurrentIndex(std::max(current, 0));
        form->addRow(QStringLiteral("デッキ(&D):"), deck_);
        connect(deck_, &QComboBox::activated, this, [this] {
            choice_.deck = static_cast<std::size_t>(deck_->currentData().toULongLong());
            emit changed();
        });
    }

    noteType_ = new QComboBox(this);
    noteType_->setObjectName(QStringLiteral("ComboBox_NoteType"));
    noteType_->setAccessibleName(QStringLiteral("ノートタイプ"));
    for (const import::SourceTable::Group& type : table.noteTypes)
        noteType_->addItem(Counted(type));
    form->addRow(QStringLiteral("ノートタイプ(&N):"), noteType_);
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("Label_NoteTypes"));
    counts_->setWordWrap(true);
    form->addRow(QString(), counts_);

    word_ = new QComboBox(this);
    word_->setObjectName(QStringLiteral("ComboBox_Word"));
    word_->setAccessibleName(QStringLiteral("単語にするフィールド"));
    meaning_ = new QComboBox(this);
    meaning_->setObjectName(QStringLiteral("ComboBox_Meaning"));
    meaning_->setAccessibleName(QStringLiteral("意味にするフィールド"));
    form->addRow(QStringLiteral("単語(&W):"), word_);
    form->addRow(QStringLiteral("意味(&M):"), meaning_);
    leaveOut_ = new QCheckBox(QStringLiteral("このノートタイプは取り込まない(&L)"), this);
    leaveOut_->setObjectName(QStringLiteral("CheckBox_LeaveOut"));
    form->addRow(QString(), leaveOut_);

    // currentIndexChanged fires on both user and programmatic changes. The items were added before
    // this connect, so the first type is loaded by the explicit call below.
    connect(noteType_, &QComboBox::currentIndexChanged, this, &PackageChoice::ShowNoteType);
    connect(word_, &QComboBox::activated, this, &PackageChoice::Take);
    connect(meaning_, &QComboBox::activated, this, &PackageChoice::Take);
    // toggled also fires on setChecked, which is why ShowNoteType silences this box while loading
    // it.
    connect(leaveOut_, &QCheckBox::toggled, this, &PackageChoice::Take);
    ShowNoteType();
}

// The picked note type's fields and choice into the boxes.
void PackageChoice::ShowNoteType() {
    const int type = noteType_->currentIndex();
    // An index with no matching entry in choice_ leaves the boxes as they are.
    if (type < 0 || static_cast<std::size_t>(type) >= choice_.noteTypes.size())
        return;
    const import::SourceTable::Group& group = table_.noteTypes[static_cast<std::size_t>(type)];
    const import::NoteTypeChoice& chosen = choice_.noteTypes[static_cast<std::size_t>(type)];
    // At least two entries are offered, so a type with one field still has indexes 0 and 1, for
    // example "1 列目: Front" and "2 列目".
    const std::size_t fields = std::max<std::size_t>(group.fields.size(), 2);
    // Clearing moves the current index, but word_ and meaning_ are connected only through
    // activated, so refilling them does not call Take.
    word_->clear();
    meaning_->clear();
    for (std::size_t f = 0; f < fields; ++f) {
        word_->addItem(FieldName(group, f));
        meaning_->addItem(FieldName(group, f));
    }
    word_->setCurrentIndex(static_cast<int>(std::min(chosen.word, fields - 1)));
    meaning_->setCurrentIndex(static_cast<int>(std::min(chosen.meaning, fields - 1)));
    {
        // Without the blocker, toggled would call Take and emit changed just for switching the
        // shown type.
        const QSignalBlocker quiet(leaveOut_);
        leaveOut_->setChecked(chosen.leftOut);
    }
    word_->setEnabled(!chosen.leftOut);
    meaning_->setEnabled(!chosen.leftOut);
    ShowCounts();
}

// Every note type with its count, those left out marked.
void PackageChoice::ShowCounts() {
    QStringList parts;
    for (std::size_t t = 0; t < table_.noteTypes.size(); ++t) {
        QString part = Counted(table_.noteTypes[t]);
        // The index test keeps a table with more note types than choice_ from reading past
        // choice_.noteTypes.
        if (t < choice_.noteTypes.size() && choice_.noteTypes[t].leftOut)
            part += QStringLiteral(" 取り込まない");
        parts << part;
    }
    counts_->setText(QStringLiteral("すべてのノートタイプ: ") + parts.join(QStringLiteral("、")));
}

// The boxes into the picked note type's choice.
void PackageChoice::Take() {
    const int type = noteType_->currentIndex();
    if (type < 0 || static_cast<std::size_t>(type) >= choice_.noteTypes.size())
        return;
    import::NoteTypeChoice& chosen = choice_.noteTypes[static_cast<std::size_t>(type)];
    // A -1 from an empty box is stored as field 0.
    chosen.word = static_cast<std::size_t>(std::max(word_->currentIndex(), 0));
    chosen.meaning = static_cast<std::size_t>(std::max(meaning_->currentIndex(), 0));
    chosen.leftOut = leaveOut_->isChecked();
    word_->setEnabled(!chosen.leftOut);
    meaning_->setEnabled(!chosen.leftOut);
    ShowCounts();
    // This reaches the dialog's FillPreview, which rebuilds the preview with the updated choice.
    emit changed();
}

} // namespace vokabo
