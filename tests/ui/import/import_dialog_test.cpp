// The import dialog under the offscreen platform: the preview and the column
// choice, the default name, OK writing the dictionary and the summary, a
// taken name kept unless the learner says otherwise, a file that cannot be
// read, Cancel in the progress dialog leaving no file.
#include "io/Files.h"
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
        QCOMPARE(word->itemText(1), QStringLiteral("日本語"));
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

    // A list of one language: its column is named by the language, its hints
    // are the meanings offered; with nothing else to choose, OK refuses the
    // one column as both word and meaning, and a choice that keeps no line
    // writes nothing. Either way the dialog stays open and no file is made.
    void oneLanguageListsAreNeverWrittenWordForWord() {
        test::TempFolder folder;
        std::filesystem::create_directory(folder.Path("Dictionary"));
        const std::string head = "<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\"><identifiers>"
                                 "<identifier id=\"0\"><name>English</name></identifier>"
                                 "</identifiers><entries>";
        folder.Write("plain.kvtml", head + "<entry><translation id=\"0\"><text>bear</text>"
                                           "</translation></entry></entries></kvtml>");
        folder.Write("hints.kvtml", head + "<entry><translation id=\"0\"><text>bear</text>"
                                           "<comment>a large animal</comment></translation></entry>"
                                           "<entry><translation id=\"0\"><text>owl</text>"
                                           "</translation></entry></entries></kvtml>");
        Answers answers;
        const ImportPlaces places{folder.Path("Dictionary"), folder.Path("Wave")};

        auto plain = ImportDialog::Create(QString::fromStdString(folder.Path("plain.kvtml")),
                                          places, answers.Prompts());
        QVERIFY(plain);
        auto* word = plain->findChild<QComboBox*>("ComboBox_Word");
        auto* meaning = plain->findChild<QComboBox*>("ComboBox_Meaning");
        QCOMPARE(word->count(), 1);
        QCOMPARE(word->itemText(0), QStringLiteral("English"));
        QCOMPARE(meaning->currentIndex(), 0);
        QTest::mouseClick(plain->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QCOMPARE(answers.errors.size(), 1);
        QVERIFY2(answers.errors[0].contains(QStringLiteral("同じ列")),
                 qPrintable(answers.errors[0]));
        QVERIFY(answers.questions.isEmpty());
        QCOMPARE(plain->result(), int(QDialog::Rejected));
        QVERIFY(std::filesystem::is_empty(folder.Path("Dictionary")));

        auto hints = ImportDialog::Create(QString::fromStdString(folder.Path("hints.kvtml")),
                                          places, answers.Prompts());
        QVERIFY(hints);
        meaning = hints->findChild<QComboBox*>("ComboBox_Meaning");
        QCOMPARE(meaning->currentIndex(), 1);
        QCOMPARE(meaning->itemText(1), QStringLiteral("English（コメント）"));
        auto* preview = hints->findChild<QTableWidget*>("ListView_Preview");
        QCOMPARE(preview->rowCount(), 1);
        QCOMPARE(Row(preview, 0), (QStringList{"bear", "a large animal"}));
        QTest::mouseClick(hints->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QCOMPARE(hints->result(), int(QDialog::Accepted));
        QCOMPARE(*ReadWholeFile(folder.Path("Dictionary/hints.csv")),
                 std::string("bear,\"a large animal\"\r\n"));

        // The hint column of a list whose entries have none.
        folder.Write("nohints.kvtml", head + "<entry><translation id=\"0\"><text>owl</text>"
                                             "<comment> </comment></translation></entry>"
                                             "<entry><translation id=\"1\"><text> x</text>"
                                             "</translation></entry></entries></kvtml>");
        auto none = ImportDialog::Create(QString::fromStdString(folder.Path("nohints.kvtml")),
                                         places, answers.Prompts());
        QVERIFY(none);
        QTest::mouseClick(none->findChild<QPushButton*>("Button_OK"), Qt::LeftButton);
        QCOMPARE(answers.errors.size(), 2);
        QVERIFY2(answers.errors[1].contains(QStringLiteral("辞書は作りませんでした")),
                 qPrintable(answers.errors[1]));
        QCOMPARE(none->result(), int(QDialog::Rejected));
        QVERIFY(!MayBeThere(folder.Path("Dictionary/nohints.csv")));
        QCOMPARE(answers.summaries.size(), 1);
    }
};

QTEST_MAIN(ImportDialogTest)
#include "import_dialog_test.moc"
