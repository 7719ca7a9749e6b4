// The preview of a word list being brought in: its first rows as they will
// be written, the choice of the word and meaning columns (languages; for a
// flashcard package the deck and each note type's fields), the new dictionary's file name, and on
// OK the import itself with a progress dialog for work over half a second and the summary box.
#pragma once

#include "import/DictionaryMapping.h"

#include <QDialog>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace vokabo {

class PackageChoice;

namespace import {
class WordSource;
}

// Where the new dictionary and its sounds go, CP932 folders.
struct ImportPlaces {
    std::string dictionaryFolder;
    std::string soundFolder;
};

// The boxes the dialog shows; a test answers them. The texts are Unicode:
// the summary names characters that CP932 lacks.
struct ImportPrompts {
    std::function<bool(const QString& question)> askReplace;
    std::function<void(const QString& text)> showError;
    std::function<void(const QString& text)> showSummary;
    // The progress dialog's delay, as QProgressDialog's minimumDuration.
    int progressDelayMs = 500;
};
ImportPrompts MessageBoxPrompts(QWidget* owner);

// The one message for whatever stopped reading or writing a word list: the
// import's own text, or a plain one for a fault that is not the import's,
// never the raw text of an exception.
QString ImportErrorText(std::exception_ptr error);

class ImportDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the file at its system path (with a progress dialog when that
    // takes long) and makes the dialog; null, after the error box, when the
    // file cannot be read or was cancelled.
    static std::unique_ptr<ImportDialog> Create(const QString& sourcePath,
                                                const ImportPlaces& places, ImportPrompts prompts,
                                                QWidget* owner = nullptr);
    ~ImportDialog() override;

    // After OK: the dictionary written, a CP932 path.
    const std::string& writtenDictionary() const { return written_; }

private:
    ImportDialog(std::unique_ptr<import::WordSource> source, const QString& sourcePath,
                 const ImportPlaces& places, ImportPrompts prompts, QWidget* owner);
    void FillPreview();
    import::ColumnChoice Choice() const;
    void Import();

    std::unique_ptr<import::WordSource> source_;
    ImportPlaces places_;
    ImportPrompts prompts_;
    std::string written_;
    QComboBox* word_ = nullptr;
    QComboBox* meaning_ = nullptr;
    QCheckBox* header_ = nullptr;
    // A flashcard package's deck and note types, in place of the three above.
    PackageChoice* package_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    // A preview is being made; another was asked for meanwhile.
    bool previewing_ = false;
    bool previewAgain_ = false;
};

} // namespace vokabo
