// The import command as a learner uses it, from the keyboard under the
// offscreen platform: the file dialog answered at the choosers' seam, the
// import dialog accepted with Enter, the summary box read and closed; then
// the written dictionary's bytes, its sound in the subfolder, the tool bar's
// selected dictionary and a run asking the first word. The command is locked
// during a run.
#include "support/ProgramHarness.h"
#include "text/Cp932.h"
#include "ui/main/MainForm.h"
#include "ui/settings/SetEnvForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>

using namespace vokabo;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;

namespace {

const QString kData = QStringLiteral(VOKABO_TEST_DATA_DIR "/import/");

// Answers the import's file dialog with one file, and counts the asks.
class PickOneFile : public SetEnvChoosers {
public:
    std::optional<QString> ChooseFolder(QWidget*, const QString&) override { return {}; }
    std::optional<QString> ChooseFile(QWidget*, const QString& title, const QStringList& filters,
                                      const QString&) override {
        ++asked;
        lastTitle = title;
        lastFilters = filters;
        return file;
    }
    std::optional<QString> file;
    int asked = 0;
    QString lastTitle;
    QStringList lastFilters;
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Cp932(const char* utf8) {
    return QByteArray::fromStdString(Utf8ToCp932(utf8));
}

} // namespace

class ImportMenuTest : public QObject {
    Q_OBJECT

    ProgramFolder folder_;
    ProgramHarness harness_;
    PickOneFile chooser_;
    TMainForm* form_ = nullptr;

    // Presses the keys of press while a step of the modal windows it opens
    // is taken in turn: the import dialog accepted with Enter, the summary
    // box read and closed with Enter. Returns the summary's text. The keys go
    // from a timer of their own: the next window opens inside them, and a
    // timer does not tick again while its own slot runs.
    QString ImportByKeys(const std::function<void()>& press) {
        QString summary;
        QWidget* handled = nullptr;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == handled)
                return;
            if (modal->objectName() == QStringLiteral("Form_Import")) {
                handled = modal;
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                handled = modal;
                summary = box->windowTitle() + QStringLiteral(": ") + box->text();
            } else {
                return;
            }
            QTimer::singleShot(0, modal, [modal] { QTest::keyClick(modal, Qt::Key_Return); });
        });
        poll.start();
        press();
        poll.stop();
        return summary;
    }
    QString Problem() { return harness_.Find<QLineEdit>("EditBox_Problem")->text(); }
    QComboBox* Dictionaries() { return harness_.Find<QComboBox>("Toolbar_ComboBox_Dictionary"); }

private slots:
    void initTestCase() {
        folder_.WriteDictionary("Dictionary/a.csv", 3);
        // Typed words in file order, no countdown, no blocks, no sounds of
        // the answers: the first problem is the first line's.
        folder_.WriteSettings({"DictionaryFileName=a.csv", "AnserType=0", "IsRandomProblem=0",
                               "IsAnserTime=0", "IsDictionaryBlock=0", "NoAgeinInterval=1",
                               "IsSoundRight=0", "IsSoundFailure=0"});
        form_ = &harness_.StartShown(folder_);
        form_->SetFileChoosers(&chooser_);
    }
    void cleanupTestCase() { harness_.Stop(); }

    void theCommandSitsWithTheDictionaryCommands() {
        auto* action = harness_.Find<QAction>("Menu_File_ImportWordList");
        QCOMPARE(action->text(), QStringLiteral("単語リストの取り込み(&I)..."));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+I")));
        const QList<QAction*> items = harness_.Find<QMenu>("Menu_File")->actions();
        const qsizetype at = items.indexOf(action);
        QVERIFY(at > 0);
        QCOMPARE(items[at - 1]->objectName(), QStringLiteral("Menu_File_ReReadDictionary"));
    }

    // A spreadsheet's list, by the shortcut: a character CP932 lacks replaced
    // and listed, a line without a meaning skipped, the new dictionary
    // selected and drilled.
    void aListBroughtInByTheShortcutIsSelectedAndDrills() {
        chooser_.file = kData + "drill.csv";
        const QString summary = ImportByKeys(
            [this] { QTest::keyClick(form_, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier); });
        QCOMPARE(chooser_.asked, 1);
        QCOMPARE(chooser_.lastTitle, QStringLiteral("単語リストの取り込み"));
        QCOMPARE(ReadAll(folder_.Path("Dictionary/drill.csv")), Cp932("cafe,喫茶店\r\ndog,犬\r\n"));
        QCOMPARE(summary, QStringLiteral("情報: 2 語を書き込みました。\n"
                                         "1 行を飛ばしました（意味が空: 1）。\n"
                                         "シフト JIS にない文字が 1 文字あり、置き換えました。\n"
                                         "  2 行目: 「é」→「e」"));
        QCOMPARE(Dictionaries()->currentText(), QStringLiteral("drill.csv"));
        QCOMPARE(Dictionaries()->count(), 2);
        QVERIFY(QString::fromStdString(harness_.Settings().DictionaryFileName)
                    .endsWith(QStringLiteral("/Dictionary/drill.csv")));

        // Enter starts the run, which asks the first word's meaning.
        QTest::keyClick(form_, Qt::Key_Return);
        QTRY_COMPARE(Problem(), QStringLiteral("喫茶店"));

        // During the run the command is locked: its key opens nothing. (A file
        // dialog it opened would be cancelled, not hang the test.)
        QVERIFY(!harness_.Find<QAction>("Menu_File_ImportWordList")->isEnabled());
        chooser_.file.reset();
        QTest::keyClick(form_, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(chooser_.asked, 1);
        harness_.Find<QPushButton>("BitBtn_Stop")->click();
        QTRY_VERIFY(harness_.Find<QAction>("Menu_File_ImportWordList")->isEnabled());
    }

    // A flashcard package, through the menu (Alt+F, I): its sound copied into
    // a subfolder named after the new dictionary and named in the third field.
    void aPackageBroughtInThroughTheMenuKeepsItsSound() {
        chooser_.file = kData + "anki/legacy.apkg";
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_));
        const QString summary = ImportByKeys([this] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
            QTRY_VERIFY(QApplication::activePopupWidget());
            QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("Menu_File"));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_I);
        });
        QCOMPARE(chooser_.asked, 2);
        QCOMPARE(ReadAll(folder_.Path("Dictionary/legacy.csv")),
                 Cp932("apple,りんご,legacy\\apple.wav\r\n\"look after\",世話をする\r\n"
                       "\"Muller & Co.\",人名\r\nmovie,映画\r\nmissing,ない\r\n"));
        const QByteArray wav = ReadAll(folder_.Path("Wave/legacy/apple.wav"));
        QCOMPARE(wav.size(), 844);
        QVERIFY(wav.startsWith("RIFF"));
        QCOMPARE(summary, QStringLiteral("情報: 5 語を書き込みました。\n"
                                         "1 行を飛ばしました（単語が空: 1）。\n"
                                         "シフト JIS にない文字が 1 文字あり、置き換えました。\n"
                                         "  3 行目: 「ü」→「u」\n"
                                         "音声ファイルを 1 個コピーしました。\n"
                                         "再生できない形式か見つからない音声 2 個は取り込みません"
                                         "でした。"));
        QCOMPARE(Dictionaries()->currentText(), QStringLiteral("legacy.csv"));
        QCOMPARE(Dictionaries()->count(), 3);

        QTest::keyClick(form_, Qt::Key_Return);
        QTRY_COMPARE(Problem(), QStringLiteral("りんご"));
        harness_.Find<QPushButton>("BitBtn_Stop")->click();
    }

    // What a killed import left, an hour old, goes when the program starts
    // again: the half-written dictionary and the folder of sounds that never
    // moved in; the dictionaries and sound folders stay. (Last: it starts the
    // program anew on a folder of its own.)
    void aKilledImportsLeftoversGoAtTheNextStart() {
        harness_.Stop();
        ProgramFolder folder;
        folder.WriteDictionary("Dictionary/a.csv", 3);
        QVERIFY(QDir(folder.Path()).mkpath(QStringLiteral("Wave/a")));
        QVERIFY(QDir(folder.Path()).mkpath(QStringLiteral("Wave/Fruit.vokabo-tmp.Qw3rty")));
        const QStringList files = {QStringLiteral("Dictionary/Fruit.csv.vokabo-tmp.Ab3dE9"),
                                   QStringLiteral("Wave/Fruit.vokabo-tmp.Qw3rty/apple.wav"),
                                   QStringLiteral("Wave/a/a.wav")};
        for (const QString& rel : files)
            folder.Write(rel, "RIFF");
        for (const QString& rel :
             files + QStringList{QStringLiteral("Wave/Fruit.vokabo-tmp.Qw3rty")}) {
            const std::filesystem::path path = folder.Path(rel).toStdString();
            std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                       std::chrono::hours(1));
        }
        harness_.Start(folder);
        QVERIFY(!QFile::exists(folder.Path(files[0])));
        QVERIFY(!QFile::exists(folder.Path(QStringLiteral("Wave/Fruit.vokabo-tmp.Qw3rty"))));
        QVERIFY(QFile::exists(folder.Path(QStringLiteral("Dictionary/a.csv"))));
        QVERIFY(QFile::exists(folder.Path(files[2])));
        harness_.Stop();
    }
};

QTEST_MAIN(ImportMenuTest)
#include "import_menu_test.moc"
