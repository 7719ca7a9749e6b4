// The import dialog under the offscreen platform: the preview and the column
// choice, the default name, OK writing the dictionary and the summary, a
// taken name kept unless the learner says otherwise, a file that cannot be
// read, Cancel in the progress dialog leaving no file, names outside the
// dictionary and sound folders refused, the preview made off the window's
// thread; for a package with two note types and two decks, the deck and each
// note type's fields chosen from the keyboard.
#include "import/ImportError.h"
#include "io/Files.h"
#include "support/FlashcardPackage.h"
#include "support/TempFolder.h"
#include "text/Cp932.h"
#include "ui/import/ImportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

using namespace vokabo;

namespace {

// Records each text the dialog shows through its prompts. It answers the replace question with the
// current value of replace, so a test can change the answer between two clicks of OK.
struct Answers {
    QStringList errors, summaries, questions;
    bool replace = false;
    ImportPrompts Prompts(int delayMs = 500) {
        ImportPrompts p;
        p.askReplace = [this](const QString& q) {
            questions << q;
            return replace;
        };
        p.showError = [this](const QString& t) { errors << t; };
        p.showSummary = [this](const QString& t) { summaries << t; };
        // Tests that wait for the progress dialog pass 0 here, so it may show without a delay.
        p.progressDelayMs = delayMs;
        return p;
    }
};

// Reads one preview row as text, with an empty string for a cell that has no item, so short rows
// still compare.
QStringList Row(QTableWidget* table, int row) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

} // namespace

class ImportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void previewChoiceAndWrite() {
        test::TempFolder folder;
        std::filesystem::create_directory(folder.Path("Dictionary"));
        // A header row, a name with ü that CP932 lacks, and a row with an empty word. Three
        // columns give three choices in each column box.
        folder.Write("Words.csv", "English,日本語,Note\ndog,犬,animal\nMüller,人名,name\n,空,x\n");
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("Words.csv")), places,
                                           answers.Prompts());
        QVERIFY(dialog);
        auto* word = dialog->findChild<QComboBox*>("ComboBox_Word");
        auto* meaning = dialog->findChild<QComboBox*>("ComboBox_Meaning");
        auto* header = dialog->findChild<QCheckBox*>("CheckBox_Header");
        auto* preview = dialog->findChild<QTableWidget*>("ListView_Preview");
        auto* name = dialog->findChild<QLineEdit*>("Edit_FileName");
        QVERIFY(word && meaning && header && preview && name);
        QCOMPARE(word->count(), 3);
        QCOMPARE(word->itemText(1), QStringLiteral("2 列目: 日本語"));
        QCOMPARE(word->currentIndex(), 0);
        QCOMPARE(meaning->currentIndex(), 1);
        // The header box starts checked for this file, and the name defaults to the source file's
        // own name.
        QVERIFY(header->isChecked());
        QCOMPARE(name->text(), QStringLiteral("Words.csv"));
        // The rows as they will be written: the header row out, ü replaced,
        // the row without a word left out.
        QCOMPARE(preview->rowCount(), 2);
        QCOMPARE(Row(preview, 0), (QStringList{"dog", "犬"}));
        QCOMPARE(Row(preview, 1), (QStringList{"Muller", "人名"}));

        // Another column chosen: the preview follows.
        meaning->setCurrentIndex(2);
        emit meaning->activated(2);
        QCOMPARE(Row(preview, 0), (QStringList{"dog", "animal"}));
        // Back to the second column, so the file written below has the meanings, not the notes.
        meaning->setCurrentIndex(1);
        emit meaning->activated(1);

        // Typed without an extension: the written name below gains .csv.
        name->setText(QStringLiteral("動物"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // writtenDictionary returns the path's bytes, so the expected path carries the name in
        // CP932.
        const std::string path = folder.Path("Dictionary/") + Utf8ToCp932("動物.csv");
        QCOMPARE(dialog->writtenDictionary(), path);
        // Only the two chosen columns, with CR LF line ends, in CP932 read back as UTF-8.
        QCOMPARE(QString::fromStdString(Cp932ToUtf8(*ReadWholeFile(path))),
                 QStringLiteral("dog,犬\r\nMuller,人名\r\n"));
        QCOMPARE(answers.summaries.size(), 1);
        QVERIFY2(answers.summaries[0].contains(QStringLiteral("2 語を書き込みました")),
                 qPrintable(answers.summaries[0]));
        QVERIFY(answers.summaries[0].contains(QStringLiteral("「ü」→「u」")));
        QVERIFY(answers.errors.isEmpty());
    }

    void takenNameIsKeptUnlessReplaceIsChosen() {
        test::TempFolder folder;
        std::filesystem::create_directory(folder.Path("Dictionary"));
        folder.Write("list.tsv", "dog\t犬\n");
        // A dictionary of that name already exists, with contents the test can check are kept.
        folder.Write("Dictionary/list.csv", "mine,mine\r\n");
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("list.tsv")), places,
                                           answers.Prompts());
        QVERIFY(dialog);
        // The default name is a free one; the learner types the taken one.
        dialog->findChild<QLineEdit*>("Edit_FileName")->setText(QStringLiteral("list.csv"));
        auto* ok = dialog->findChild<QPushButton*>("Button_OK");
        // The answer is no: the file keeps its bytes, nothing is recorded as written and no
        // summary shows, while the dialog stays open for the second click.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(answers.questions.size(), 1);
        QCOMPARE(*ReadWholeFile(folder.Path("Dictionary/list.csv")), std::string("mine,mine\r\n"));
        QVERIFY(dialog->writtenDictionary().empty());
        QVERIFY(answers.summaries.isEmpty());

        // The same dialog and the same name, now answered yes: the tab-separated list replaces the
        // old file as CSV.
        answers.replace = true;
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(Cp932ToUtf8(*ReadWholeFile(folder.Path("Dictionary/list.csv"))),
                 std::string("dog,犬\r\n"));
        QCOMPARE(answers.summaries.size(), 1);
    }

    void unreadableFileGivesOneErrorAndNoDialog() {
        test::TempFolder folder;
        // The bytes open with a ZIP local file header signature and nothing valid follows, so
        // reading the package fails.
        folder.Write("broken.apkg", "PK\x03\x04 not really");
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("broken.apkg")),
                                           places, answers.Prompts());
        // Create gives no dialog for a file it cannot read, and reports it once through showError.
        QVERIFY(!dialog);
        QCOMPARE(answers.errors.size(), 1);
        QVERIFY(answers.errors[0].contains(QStringLiteral("ZIP")));
    }

    void packageDeckAndNoteTypesChosenFromTheKeyboard() {
        test::TempFolder folder;
        std::filesystem::create_directory(folder.Path("Dictionary"));
        // A package made in the temporary folder with two note types and two decks, its sounds
        // kept in content.media.
        const test::PackageContent content = test::TwoNoteTypesTwoDecks();
        std::ofstream(folder.Path("collection.colpkg"), std::ios::binary)
            << test::CurrentFormatPackage(content, folder.Path());
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("collection.colpkg")),
                                           places, answers.Prompts());
        QVERIFY(dialog);
        auto* deck = dialog->findChild<QComboBox*>("ComboBox_Deck");
        auto* type = dialog->findChild<QComboBox*>("ComboBox_NoteType");
        auto* word = dialog->findChild<QComboBox*>("ComboBox_Word");
        auto* meaning = dialog->findChild<QComboBox*>("ComboBox_Meaning");
        auto* leaveOut = dialog->findChild<QCheckBox*>("CheckBox_LeaveOut");
        auto* preview = dialog->findChild<QTableWidget*>("ListView_Preview");
        QVERIFY(deck && type && word && meaning && leaveOut && preview);
        // Packages have no header row, so that box is absent.
        QVERIFY(!dialog->findChild<QCheckBox*>("CheckBox_Header"));
        // Each of these boxes must carry an accessible name; a failure reports the widget's object
        // name.
        for (QWidget* w : std::initializer_list<QWidget*>{deck, type, word, meaning})
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        QCOMPARE(deck->count(), 3);
        QCOMPARE(deck->itemText(2), QStringLiteral("English::Extra (2 件)"));
        QCOMPARE(type->itemText(0), QStringLiteral("Vocab (3 件)"));
        // Each note type by its own fields: the word second in Vocab.
        QCOMPARE(word->currentText(), QStringLiteral("2 列目: Word"));
        QCOMPARE(meaning->currentText(), QStringLiteral("1 列目: Meaning"));
        QCOMPARE(preview->rowCount(), 5);
        QCOMPARE(Row(preview, 1), (QStringList{"window", "窓"}));

        // Mnemonics act only in an active window, so the dialog is shown and waited for first.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // Alt+D moves focus to the deck box. Two Down keys pick its third entry, whose deck has
        // two rows.
        QTest::keyClick(dialog.get(), Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), deck);
        QTest::keyClick(deck, Qt::Key_Down);
        QTest::keyClick(deck, Qt::Key_Down);
        QCOMPARE(deck->currentIndex(), 2);
        QCOMPARE(preview->rowCount(), 2);
        QTest::keyClick(dialog.get(), Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), type);
        // The next note type has its own fields, so the word box shows that type's own first
        // field.
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(word->currentText(), QStringLiteral("1 列目: Front"));
        QTest::keyClick(dialog.get(), Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(leaveOut->isChecked()); // a mnemonic presses the box animated
        // Leaving the type out disables its field choices and removes its rows, which leaves one
        // row from the chosen deck.
        QVERIFY(!word->isEnabled());
        QCOMPARE(preview->rowCount(), 1);
        QCOMPARE(Row(preview, 0), (QStringList{"cat", "猫"}));
        // Back on Vocab, its own choice is shown again.
        QTest::keyClick(dialog.get(), Qt::Key_N, Qt::AltModifier);
        QTest::keyClick(type, Qt::Key_Up);
        QVERIFY(!leaveOut->isChecked());
        QCOMPARE(word->currentText(), QStringLiteral("2 列目: Word"));

        // The deck chosen from the keyboard still holds when OK is pressed, so one row is written.
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The third field names the sound by its path under the sound folder, in a subfolder named
        // after the dictionary, with a backslash.
        QCOMPARE(QString::fromStdString(
                     Cp932ToUtf8(*ReadWholeFile(folder.Path("Dictionary/collection.csv")))),
                 QStringLiteral("cat,猫,\"collection\\猫 cat.mp3\"\r\n"));
        // The copied sound keeps its bytes, and its name is written in CP932.
        QCOMPARE(*ReadWholeFile(folder.Path("Wave/collection/") + Utf8ToCp932("猫 cat.mp3")),
                 content.media[2].second);
        QCOMPARE(answers.summaries.size(), 1);
        QVERIFY2(answers.summaries[0].contains(QStringLiteral("ノートタイプのノート 1 件")),
                 qPrintable(answers.summaries[0]));
    }

    void cancelInTheProgressDialogLeavesNoFile() {
        test::TempFolder folder;
        std::filesystem::create_directory(folder.Path("Dictionary"));
        std::string text;
        // A million rows make the write long enough for the progress dialog to appear, with no
        // delay.
        for (int i = 0; i < 1'000'000; ++i)
            text += "word" + std::to_string(i) + ",意味\n";
        folder.Write("big.csv", text);
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("big.csv")), places,
                                           answers.Prompts(0));
        QVERIFY(dialog);
        bool pressed = false;
        QTimer poll;
        poll.setInterval(5);
        // Every 5 ms it looks for the progress dialog by object name and cancels it once, while
        // the click below is still running.
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* progress = dialog->findChild<QProgressDialog*>("ProgressDialog_Import");
                progress && progress->isVisible() && !pressed) {
                pressed = true;
                progress->cancel();
            }
        });
        poll.start();
        // The click returns only after the import has ended, so pressed is already set when
        // checked.
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QVERIFY(pressed);
        QVERIFY(answers.summaries.isEmpty());
        // Cancel leaves neither the dictionary nor a summary, and the dialog ends rejected.
        QVERIFY(!MayBeThere(folder.Path("Dictionary/big.csv")));
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    // Names that would put the dictionary or its sounds outside their
    // folders, or hide them, are refused with the core's message and write
    // nothing; a default name is one that is free.
    void namesOutsideTheFoldersAreRefused() {
        test::TempFolder folder;
        std::filesystem::create_directory(folder.Path("Dictionary"));
        folder.Write("list.tsv", "dog\t犬\n");
        folder.Write("Dictionary/list.csv", "mine,mine\r\n");
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("list.tsv")), places,
                                           answers.Prompts());
        QVERIFY(dialog);
        auto* name = dialog->findChild<QLineEdit*>("Edit_FileName");
        // list.csv is another list's dictionary.
        QCOMPARE(name->text(), QStringLiteral("list (2).csv"));
        // Each name is paired with a part of the error it must give: a leading dot, a slash, or a
        // name that is only a space.
        const struct {
            QString typed;
            QString message;
        } refused[] = {
            {QStringLiteral("...csv"), QStringLiteral("「.」で始める")},
            {QStringLiteral(".."), QStringLiteral("「.」で始める")},
            {QStringLiteral(".hidden"), QStringLiteral("「.」で始める")},
            {QStringLiteral("../Wave/x"), QStringLiteral("「/」は使えません")},
            {QStringLiteral(" "), QStringLiteral("入力してください")},
        };
        for (const auto& r : refused) {
            answers.errors.clear();
            name->setText(r.typed);
            QTest::mouseClick(dialog->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
            // One error per click, no replace question and no write recorded.
            QCOMPARE(answers.errors.size(), 1);
            QVERIFY2(answers.errors[0].contains(r.message), qPrintable(answers.errors[0]));
            QVERIFY(answers.questions.isEmpty());
            QVERIFY(dialog->writtenDictionary().empty());
        }
        // Counts every file in the folder tree. Only the source list and the existing dictionary
        // remain, so no refused name wrote anywhere, sound folder included.
        std::size_t files = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path()))
            files += e.is_regular_file() ? 1 : 0;
        QCOMPARE(files, std::size_t(2));
    }

    // Whatever stops an import is told in the program's words, never in an
    // exception's own text.
    void errorsOfAnyKindGetAClearMessage() {
        // Wraps any thrown value in an exception_ptr, the form in which a caught exception reaches
        // ImportErrorText.
        const auto text = [](auto thrown) {
            return ImportErrorText(std::make_exception_ptr(thrown));
        };
        QCOMPARE(text(import::ImportError(import::ImportError::Kind::WriteFailed)),
                 QStringLiteral("ファイルに書き込めません。"));
        QCOMPARE(text(std::bad_alloc()), QStringLiteral("メモリが足りません。"));
        // A library's own text, a standard length error and a thrown int all fall to the general
        // message, and the library text is not shown.
        for (const QString& other : {text(std::runtime_error("basic_string::_M_create")),
                                     text(std::length_error("x")), text(42)}) {
            QVERIFY2(other.contains(QStringLiteral("取り込めませんでした")), qPrintable(other));
            QVERIFY(!other.contains(QStringLiteral("_M_create")));
        }
    }

    // A list whose rows are all but the last skipped is read far for its
    // preview: that happens off the window's thread, the window answers
    // meanwhile, and Cancel stops it.
    void previewIsReadOffTheWindowsThreadAndCancelStopsIt() {
        test::TempFolder folder;
        std::filesystem::create_directory(folder.Path("Dictionary"));
        std::string text;
        // Three million rows with an empty word, all skipped, then the one row that would be kept,
        // so the preview has to read to the file's end.
        for (int i = 0; i < 3'000'000; ++i)
            text += ",x\n";
        text += "dog,犬\n";
        folder.Write("sparse.csv", text);
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        bool pressed = false;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, [&] {
            // The import dialog does not exist while Create runs, so the search covers every
            // top-level window, with the progress dialog either one of them or inside one.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(w);
                if (!progress)
                    progress = w->findChild<QProgressDialog*>("ProgressDialog_Import");
                if (progress && progress->isVisible() &&
                    progress->labelText().contains(QStringLiteral("見本")) && !pressed) {
                    pressed = true;
                    // As the learner does: the button, whose signal reaches the work at once.
                    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                }
            }
        });
        poll.start();
        // Create runs the preview and returns only when it ends. The timer ticks meanwhile, which
        // shows the window is still answering.
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("sparse.csv")),
                                           places, answers.Prompts(0));
        poll.stop();
        // A cancelled preview still yields a dialog, with no error.
        QVERIFY(dialog);
        QVERIFY(pressed);
        // Stopped before it reached the one row that would be written.
        QCOMPARE(dialog->findChild<QTableWidget*>("ListView_Preview")->rowCount(), 0);
        QVERIFY(answers.errors.isEmpty());
    }
};

// QTEST_MAIN supplies main with a widget application, which the dialogs need.
QTEST_MAIN(ImportDialogTest)
#include "import_dialog_test.moc"
