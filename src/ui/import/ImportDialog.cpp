/*
 * Opens a word list on a worker thread, then shows a dialog where the user picks the word and
 * meaning columns, or a PackageChoice when the source has note types, previews the first rows and
 * names the new dictionary; OK writes it. The three long steps (opening, previewing and importing)
 * all go through RunWithProgress, which runs the work on a QThread while a local event loop keeps
 * the window answering and a progress dialog offers Cancel. Questions and errors go out through
 * ImportPrompts, and every exception becomes one message through ImportErrorText. Create must be
 * used, because it returns null instead of a dialog when reading failed or was cancelled.
 */
#include "ui/import/ImportDialog.h"

#include "import/ImportError.h"
#include "import/NewDictionary.h"
#include "io/Files.h"
#include "platform/import/WordImport.h"
#include "ui/import/PackageChoice.h"
#include "ui/look/DialogLook.h"
#include "ui/look/Fonts.h"
#include "ui/look/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <new>
#include <optional>

namespace vokabo {
namespace {

// Rows shown in the preview.
constexpr std::size_t kPreviewRows = 20;

// The length comes from the view, so the text need not end in a null.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs work on a thread of its own while the window goes on; a progress
// dialog with Cancel shows when it takes longer than delayMs. work gets the
// sink to report through, which says false once Cancel was pressed. Returns
// whether Cancel was pressed (work may have finished all the same: what it
// did says whether it stopped); an exception of work is raised here.
bool RunWithProgress(QWidget* owner, const QString& label, int delayMs,
                     const std::function<void(const import::ProgressSink&)>& work) {
    // cancelled is written on the GUI thread, by the canceled signal and the tick, and read by the
    // worker inside the sink; percent goes the other way, so both are atomics.
    std::atomic<bool> cancelled{false};
    std::atomic<int> percent{0};
    std::exception_ptr error;
    // The worker captures these locals by reference, which holds only because this function waits
    // for the thread before it returns.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work([&](std::size_t done, std::size_t total) {
                // The value is a whole percent, for example done 3 of total 8 gives 300 / 8 = 37;
                // a total of 0 reports 0 rather than dividing by zero.
                percent = total == 0 ? 0 : static_cast<int>(done * 100 / total);
                return !cancelled;
            });
        } catch (...) {
            // The exception is carried out of the thread and raised again on the calling thread
            // after wait.
            error = std::current_exception();
        }
    }));
    QProgressDialog progress(label, QStringLiteral("キャンセル"), 0, 100, owner);
    progress.setObjectName(QStringLiteral("ProgressDialog_Import"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(delayMs);
    // With these off, reaching 100 neither hides nor resets the dialog, so wasCanceled still holds
    // after the work ends.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Setting the minimum value starts QProgressDialog's minimumDuration count, so the dialog only
    // appears if the work is still running after delayMs.
    progress.setValue(0);
    QEventLoop loop;
    // This is connected before start, so the signal cannot be missed; coming from another thread
    // it is queued, and it still quits the loop if the thread ends before exec begins.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Told at once, not at the next tick: the work stops at its next report.
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { cancelled = true; });
    QTimer tick;
    // The worker only stores percent; the bar is set here, every 50 ms on the GUI thread, because
    // widgets may only be touched there.
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (progress.wasCanceled())
            cancelled = true;
        else
            progress.setValue(percent);
    });
    thread->start();
    tick.start();
    // This blocks the caller but keeps handling events, so the window repaints and Cancel reacts
    // while the work runs.
    loop.exec();
    // The wait ensures the thread has fully ended before the captured locals go out of scope and
    // before the unique_ptr deletes the QThread.
    thread->wait();
    if (error)
        std::rethrow_exception(error);
    // Both are checked because Cancel may be pressed after the last tick. True can come back even
    // when the work completed, so callers judge by what the work produced.
    return cancelled || progress.wasCanceled();
}

// Numbering starts at 1 and the header's name is added when there is one, for example column 0
// named "word" gives "1 列目: word".
QString ColumnName(const import::SourceTable& table, std::size_t column) {
    QString name = QStringLiteral("%1 列目").arg(column + 1);
    if (column < table.columnNames.size() && !table.columnNames[column].empty())
        name += QStringLiteral(": ") + Utf8(table.columnNames[column]);
    return name;
}

} // namespace

// Rethrowing is how the exception's type is tested. error must not be null, because rethrowing a
// null exception_ptr is undefined behaviour.
QString ImportErrorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const import::ImportError& e) {
        return Utf8(e.Message());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("メモリが足りません。");
    } catch (...) {
        return QStringLiteral("思いがけないエラーのため取り込めませんでした。");
    }
}

// Each box captures owner by value, so owner must outlive the returned prompts.
ImportPrompts MessageBoxPrompts(QWidget* owner) {
    ImportPrompts prompts;
    prompts.askReplace = [owner](const QString& question) {
        return QMessageBox::question(owner, QStringLiteral("確認"), question) == QMessageBox::Yes;
    };
    prompts.showError = [owner](const QString& text) {
        QMessageBox::critical(owner, QStringLiteral("ｴﾗｰ"), text);
    };
    prompts.showSummary = [owner](const QString& text) {
        QMessageBox::information(owner, QStringLiteral("情報"), text);
    };
    return prompts;
}

// A Cancel can surface in two ways: as RunWithProgress's flag, or as Open throwing an ImportError
// of kind Cancelled after the sink said false. Both return null without an error box, while any
// other failure shows one. The constructor is private, which is why plain new is used in place of
// make_unique.
std::unique_ptr<ImportDialog> ImportDialog::Create(const QString& sourcePath,
                                                   const ImportPlaces& places,
                                                   ImportPrompts prompts, QWidget* owner) {
    std::unique_ptr<import::WordSource> source;
    try {
        // QFile::encodeName gives the path in the system's local 8-bit encoding, the form in which
        // it is passed to the reader.
        const QByteArray path = QFile::encodeName(sourcePath);
        const bool cancelled =
            RunWithProgress(owner, QStringLiteral("単語リストを読み込んでいます..."),
                            prompts.progressDelayMs, [&](const import::ProgressSink& progress) {
                                source = import::WordSource::Open(path.toStdString(), progress);
                            });
        // A source that Open did return is dropped here when Cancel was pressed.
        if (cancelled)
            return nullptr;
    } catch (const import::ImportError& e) {
        if (e.kind() == import::ImportError::Kind::Cancelled)
            return nullptr;
        prompts.showError(ImportErrorText(std::current_exception()));
        return nullptr;
    } catch (...) {
        prompts.showError(ImportErrorText(std::current_exception()));
        return nullptr;
    }
    return std::unique_ptr<ImportDialog>(
        new ImportDialog(std::move(source), sourcePath, places, std::move(prompts), owner));
}

ImportDialog::ImportDialog(std::unique_ptr<import::WordSource> source, const QString& sourcePath,
                           const ImportPlaces& places, ImportPrompts prompts, QWidget* owner)
    : QDialog(owner), source_(std::move(source)), places_(places), prompts_(std::move(prompts)) {
    setObjectName(QStringLiteral("Form_Import"));
    setWindowTitle(QStringLiteral("単語リストの取り込み"));
    setFont(JapaneseFont(12));
    resize(560, 460);

    const import::SourceTable& table = source_->Table();
    auto* layout = new QVBoxLayout(this);
    auto* from =
        new QLabel(QStringLiteral("取り込むファイル: ") + QFileInfo(sourcePath).fileName(), this);
    from->setObjectName(QStringLiteral("Label_Source"));
    layout->addWidget(from);

    // DefaultColumns supplies the starting choice for both layouts.
    const import::ColumnChoice initial = import::DefaultColumns(table);
    if (!table.noteTypes.empty()) {
        package_ = new PackageChoice(table, initial, this);
        layout->addWidget(package_);
        connect(package_, &PackageChoice::changed, this, &ImportDialog::FillPreview);
    } else {
        auto* form = new QFormLayout;
        word_ = new QComboBox(this);
        word_->setObjectName(QStringLiteral("ComboBox_Word"));
        meaning_ = new QComboBox(this);
        meaning_->setObjectName(QStringLiteral("ComboBox_Meaning"));
        // At least one entry is made even for a table with no columns, so the boxes are never
        // empty and columns - 1 cannot wrap. For example, 0 columns give the single entry "1 列目",
        // and both indexes are clamped to 0.
        const std::size_t columns = std::max<std::size_t>(table.ColumnCount(), 1);
        for (std::size_t c = 0; c < columns; ++c) {
            word_->addItem(ColumnName(table, c));
            meaning_->addItem(ColumnName(table, c));
        }
        // The default is clamped to the entries there are, for example a default word column 5
        // with 3 columns selects index 2.
        word_->setCurrentIndex(static_cast<int>(std::min(initial.word, columns - 1)));
        meaning_->setCurrentIndex(static_cast<int>(std::min(initial.meaning, columns - 1)));
        form->addRow(QStringLiteral("単語(&W):"), word_);
        form->addRow(QStringLiteral("意味(&M):"), meaning_);
        header_ = new QCheckBox(QStringLiteral("1 行目は列名(&H)"), this);
        header_->setObjectName(QStringLiteral("CheckBox_Header"));
        // The box is enabled only when the source allows a header row, but it still shows the
        // default's checked state.
        header_->setEnabled(table.firstRowMayBeHeader);
        header_->setChecked(initial.firstRowIsHeader);
        form->addRow(QString(), header_);
        layout->addLayout(form);
        // activated and clicked fire only on user action, not on the setCurrentIndex and
        // setChecked calls above, so nothing asks for a preview before preview_ exists.
        connect(word_, &QComboBox::activated, this, &ImportDialog::FillPreview);
        connect(meaning_, &QComboBox::activated, this, &ImportDialog::FillPreview);
        connect(header_, &QCheckBox::clicked, this, &ImportDialog::FillPreview);
    }

    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("ListView_Preview"));
    preview_->setAccessibleName(QStringLiteral("取り込む単語の見本"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setColumnCount(2);
    preview_->setHorizontalHeaderLabels({QStringLiteral("単語"), QStringLiteral("意味")});
    preview_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(preview_, 1);

    auto* nameRow = new QFormLayout;
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("Edit_FileName"));
    fileName_->setText(ToQt(import::DefaultDictionaryName(
        QFile::encodeName(sourcePath).toStdString(), places_.dictionaryFolder)));
    nameRow->addRow(QStringLiteral("辞書ファイル名(&F):"), fileName_);
    layout->addLayout(nameRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Button_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Button_Cancel"));
    layout->addWidget(buttons);
    // OK goes to Import and not straight to accept, so the dialog stays open unless the import
    // succeeds.
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportDialog::Import);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // This must follow the creation of preview_, which FillPreview fills.
    FillPreview();
    CenterOnScreen(this);
}

ImportDialog::~ImportDialog() = default;

// The return type trails: clang-format takes a line that begins with
// "import::" for a module import and mangles the body.
auto ImportDialog::Choice() const -> import::ColumnChoice {
    // In package mode the three boxes were never made and are null, so this test must come first.
    // The max with 0 turns an empty box's -1 into column 0.
    if (package_ != nullptr)
        return package_->choice();
    import::ColumnChoice choice;
    choice.word = static_cast<std::size_t>(std::max(word_->currentIndex(), 0));
    choice.meaning = static_cast<std::size_t>(std::max(meaning_->currentIndex(), 0));
    choice.firstRowIsHeader = header_->isChecked();
    return choice;
}

// Made on a thread of its own, as the import is: a list whose rows are
// mostly skipped is read far for its first rows, and the window answers and
// Cancel stops that meanwhile. A change of the columns while a preview is
// made starts the next one once it is done, never one inside the other.
void ImportDialog::FillPreview() {
    // RunWithProgress runs a nested event loop, in which a user change can call FillPreview again.
    // That call only sets the flag, and the outer do-while then runs once more with the latest
    // Choice().
    if (previewing_) {
        previewAgain_ = true;
        return;
    }
    previewing_ = true;
    std::vector<std::vector<std::string>> rows;
    do {
        previewAgain_ = false;
        const import::ColumnChoice choice = Choice();
        // Rows are cleared on each pass, so a failed rerun does not show the rows of an earlier
        // choice.
        rows.clear();
        try {
            RunWithProgress(this, QStringLiteral("見本を読み込んでいます..."),
                            prompts_.progressDelayMs, [&](const import::ProgressSink& progress) {
                                rows = import::PreviewRows(source_->Table(), choice, kPreviewRows,
                                                           progress);
                            });
        } catch (...) {
            rows.clear();
            prompts_.showError(ImportErrorText(std::current_exception()));
        }
    } while (previewAgain_);
    previewing_ = false;
    // The table is touched only after the loop ends, with the rows of the last choice; at most two
    // cells per row are set, word then meaning.
    preview_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < 2 && c < rows[r].size(); ++c)
            preview_->setItem(static_cast<int>(r), static_cast<int>(c),
                              new QTableWidgetItem(Utf8(rows[r][c])));
}

void ImportDialog::Import() {
    const import::DictionaryName typed =
        import::CheckDictionaryName(fileName_->text().toStdString());
    // An unusable name stops here, before any path is built or any file checked.
    if (typed.problem != import::NameProblem::None) {
        prompts_.showError(Utf8(import::NameProblemMessage(typed.problem)));
        return;
    }
    const QString name = QString::fromStdString(typed.name);
    import::ImportRequest request;
    request.choice = Choice();
    request.dictionaryPath = places_.dictionaryFolder + "/" + FromQt(name);
    request.soundFolder = places_.soundFolder;
    // The first replace question is asked before writing. A yes sets replace, and a no leaves the
    // dialog open.
    if (MayBeThere(request.dictionaryPath)) {
        if (!prompts_.askReplace(name + QStringLiteral(" は既にあります。置き換えますか？")))
            return;
        request.replace = true;
    }
    for (;;) {
        import::ImportOutcome outcome;
        try {
            // A Cancel pressed after the last step counts for nothing: the
            // dictionary is written, and the summary says so.
            outcome.result = import::ImportOutcome::Result::Cancelled;
            RunWithProgress(this, QStringLiteral("辞書を書き込んでいます..."),
                            prompts_.progressDelayMs, [&](const import::ProgressSink& progress) {
                                outcome = import::RunImport(*source_, request, progress);
                            });
            // The outcome decides, not RunWithProgress's flag; a Cancelled result returns silently
            // and leaves the dialog open.
            if (outcome.result == import::ImportOutcome::Result::Cancelled)
                return;
        } catch (...) {
            prompts_.showError(ImportErrorText(std::current_exception()));
            return;
        }
        // The core refused because the file appeared after the earlier check; after a yes, the
        // loop tries again with replace set.
        if (outcome.result == import::ImportOutcome::Result::Exists) {
            // Made by someone else while this dialog was open.
            if (!prompts_.askReplace(name + QStringLiteral(" は既にあります。置き換えますか？")))
                return;
            request.replace = true;
            continue;
        }
        // written_ is set before accept, so a caller reading writtenDictionary after exec finds
        // the path.
        written_ = request.dictionaryPath;
        prompts_.showSummary(Utf8(import::SummaryText(outcome.summary)));
        accept();
        return;
    }
}

} // namespace vokabo
