// The choices a flashcard package adds to the import dialog: the deck whose
// notes come in (or all), and for each note type its word and meaning
// fields or that it is left out. The note types are listed with their
// counts; the word and meaning boxes show the fields of the one picked.
#pragma once

#include "import/DictionaryMapping.h"
#include "import/SourceTable.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace vokabo {

class PackageChoice : public QWidget {
    Q_OBJECT

public:
    // initial: the choice offered at first (DefaultColumns of the table).
    PackageChoice(const import::SourceTable& table, const import::ColumnChoice& initial,
                  QWidget* parent);

    const import::ColumnChoice& choice() const { return choice_; }

signals:
    // The learner changed the deck or a note type's choice.
    void changed();

private:
    void ShowNoteType();
    void ShowCounts();
    void Take();

    const import::SourceTable& table_;
    import::ColumnChoice choice_;
    QComboBox* deck_ = nullptr;
    QComboBox* noteType_ = nullptr;
    QComboBox* word_ = nullptr;
    QComboBox* meaning_ = nullptr;
    QCheckBox* leaveOut_ = nullptr;
    QLabel* counts_ = nullptr;
};

} // namespace vokabo
