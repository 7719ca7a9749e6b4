// The import dialog under the offscreen platform: the preview and the column
// choice, the default name, OK writing the dictionary and the summary, a
// taken name kept unless the learner says otherwise, a file that cannot be
// read, Cancel in the progress dialog leaving no file; for a package with two
// note types and two decks, the deck and each note type's fields chosen from
// the keyboard.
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

using namespace vokabo;

namespace {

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
        p.progressDelayMs = delayMs;
        return p;
    }
};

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
        meaning->setCurrentIndex(1);
        emit meaning->activated(1);

        name->setText(QStringLiteral("動物"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const std::string path = folder.Path("Dictionary/") + Utf8ToCp932("動物.csv");
        QCOMPARE(dialog->writtenDictionary(), path);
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
        folder.Write("Dictionary/list.csv", "mine,mine\r\n");
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("list.tsv")), places,
                                           answers.Prompts());
        QVERIFY(dialog);
        auto* ok = dialog->findChild<QPushButton*>("Button_OK");
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(answers.questions.size(), 1);
        QCOMPARE(*ReadWholeFile(folder.Path("Dictionary/list.csv")), std::string("mine,mine\r\n"));
        QVERIFY(dialog->writtenDictionary().empty());
        QVERIFY(answers.summaries.isEmpty());

        answers.replace = true;
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(Cp932ToUtf8(*ReadWholeFile(folder.Path("Dictionary/list.csv"))),
                 std::string("dog,犬\r\n"));
        QCOMPARE(answers.summaries.size(), 1);
    }

    void unreadableFileGivesOneErrorAndNoDialog() {
        test::TempFolder folder;
        folder.Write("broken.apkg", "PK\x03\x04 not really");
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};
        auto dialog = ImportDialog::Create(QString::fromStdString(folder.Path("broken.apkg")),
                                           places, answers.Prompts());
        QVERIFY(!dialog);
        QCOMPARE(answers.errors.size(), 1);
        QVERIFY(answers.errors[0].contains(QStringLiteral("ZIP")));
    }

    void packageDeckAndNoteTypesChosenFromTheKeyboard() {
        test::TempFolder folder;
        std::filesystem::create_directory(folder.Path("Dictionary"));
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
        QVERIFY(!dialog->findChild<QCheckBox*>("CheckBox_Header"));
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

        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTest::keyClick(dialog.get(), Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), deck);
        QTest::keyClick(deck, Qt::Key_Down);
        QTest::keyClick(deck, Qt::Key_Down);
        QCOMPARE(deck->currentIndex(), 2);
        QCOMPARE(preview->rowCount(), 2);
        QTest::keyClick(dialog.get(), Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), type);
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(word->currentText(), QStringLiteral("1 列目: Front"));
        QTest::keyClick(dialog.get(), Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(leaveOut->isChecked()); // a mnemonic presses the box animated
        QVERIFY(!word->isEnabled());
        QCOMPARE(preview->rowCount(), 1);
        QCOMPARE(Row(preview, 0), (QStringList{"cat", "猫"}));
        // Back on Vocab, its own choice is shown again.
        QTest::keyClick(dialog.get(), Qt::Key_N, Qt::AltModifier);
        QTest::keyClick(type, Qt::Key_Up);
        QVERIFY(!leaveOut->isChecked());
        QCOMPARE(word->currentText(), QStringLiteral("2 列目: Word"));

        QTest::mouseClick(dialog->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(
                     Cp932ToUtf8(*ReadWholeFile(folder.Path("Dictionary/collection.csv")))),
                 QStringLiteral("cat,猫,\"collection\\猫 cat.mp3\"\r\n"));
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
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* progress = dialog->findChild<QProgressDialog*>("ProgressDialog_Import");
                progress && progress->isVisible() && !pressed) {
                pressed = true;
                progress->cancel();
            }
        });
        poll.start();
        QTest::mouseClick(dialog->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QVERIFY(pressed);
        QVERIFY(answers.summaries.isEmpty());
        QVERIFY(!MayBeThere(folder.Path("Dictionary/big.csv")));
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(ImportDialogTest)
#include "import_dialog_test.moc"
