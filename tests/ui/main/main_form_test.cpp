// The main window as start-up makes it, against a real program folder in a
// temporary directory: the tool bar's controls handing their events to the
// core (whose rules study_setup_test tests), the mode layouts, the default
// button, closing, the menu commands and the error box.
#include "fakes/FakeLauncher.h"
#include "fakes/FakePrompt.h"
#include "io/Files.h"
#include "io/ProgramLayout.h"
#include "settings/IniFileUnit.h"
#include "support/ProgramHarness.h"
#include "text/Cp932.h"
#include "ui/history/ProgressChartForm.h"
#include "ui/look/Application.h"
#include "ui/look/MessagePrompt.h"
#include "ui/look/Resources.h"
#include "ui/look/UpDown.h"
#include "ui/look/WidgetHelpers.h"
#include "ui/main/AboutForm.h"
#include "ui/main/MainForm.h"
#include "ui/settings/SetEnvForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace vokabo;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;
using vokabo::testing::FakeLauncher;
using vokabo::testing::FakePrompt;

namespace {

// Gives the box's item texts in their order, so comparing against a list checks the names, their
// count and their sort together.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Pictures, sizes and painting of two icons are the same at every size,
// scale and mode.
void CompareIcons(const QIcon& icon, const QIcon& expected) {
    // The sizes each icon lists must match as a list, order included, before any picture is drawn
    // and compared.
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        // Besides the files' own sizes, the sides include ones between and beyond them (8, 40,
        // 100, 300), so the icon's choice and scaling of a picture for an unlisted size is
        // compared too.
        for (int side : {8, 16, 24, 32, 40, 64, 100, 128, 256, 300}) {
            const QSize size(side, side);
            QCOMPARE(icon.actualSize(size, mode), expected.actualSize(size, mode));
            // A fractional ratio of 1.25 sits alongside the whole ones 1 and 2, so pictures made
            // for a scale that matches no file's exact pixel count are compared too.
            for (qreal scale : {1.0, 1.25, 2.0}) {
                const QPixmap a = icon.pixmap(size, scale, mode);
                const QPixmap b = expected.pixmap(size, scale, mode);
                // The device pixel ratio is compared on its own, next to the pixels, so two
                // pictures with the same pixels but made for different scales still differ.
                QCOMPARE(a.devicePixelRatio(), b.devicePixelRatio());
                QCOMPARE(a.toImage(), b.toImage());
            }
            // Painted into a rectangle wider than high: placed alike.
            QImage painted(side + 9, side + 3, QImage::Format_ARGB32_Premultiplied);
            painted.fill(0);
            // Both images start from the same transparent fill, so any difference after painting
            // comes only from the two icons.
            QImage wanted = painted;
            {
                QPainter painter(&painted);
                icon.paint(&painter, QRect(1, 2, side + 6, side), Qt::AlignCenter, mode);
            }
            {
                QPainter painter(&wanted);
                expected.paint(&painter, QRect(1, 2, side + 6, side), Qt::AlignCenter, mode);
            }
            QCOMPARE(painted, wanted);
        }
    }
}

} // namespace

// Each test slot gets a fresh program folder in init() and a stopped harness in cleanup(). A test
// fills the folder first and calls Start() afterwards, since the program reads its dictionaries
// and settings as it starts.
class MainFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder_;
    ProgramHarness harness_;
    // These references bind to members of harness_, which is declared above them and so is
    // constructed first. Fakes recorded here are what the running program talks to.
    FakePrompt& prompt_ = harness_.prompt;
    FakeLauncher& launcher_ = harness_.launcher;
    TMainForm* form_ = nullptr;

    // Keeps the started form in form_ as well, for slots that reach it directly, such as
    // menuCaptionsAndShortcuts.
    TMainForm& Start() {
        form_ = &harness_.Start(*folder_);
        return *form_;
    }
    template <typename T> T* Find(const char* name) { return harness_.Find<T>(name); }
    QComboBox* Mode() { return Find<QComboBox>("ComboBox_AnserType"); }
    QComboBox* Dictionaries() { return Find<QComboBox>("Toolbar_ComboBox_Dictionary"); }
    QLineEdit* BlockNo() { return Find<QLineEdit>("Edit_BlockNo"); }
    TUpDown* UpDown() { return Find<TUpDown>("UpDown_BlockNo"); }
    QString MaxBlockNo() { return Find<QLabel>("Label_MaxBlockNo")->text(); }
    // Tests isHidden rather than isVisible: most tests never show the window, and a child of an
    // unshown window is never visible, while isHidden reflects only the widget's own hidden state.
    bool Shown(const char* name) { return !Find<QWidget>(name)->isHidden(); }
    bool Enabled(const char* name) { return Find<QWidget>(name)->isEnabled(); }
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice;
    // emitting it by hand runs the form's handler as a user's pick would.
    void ChooseMode(int index) {
        Mode()->setCurrentIndex(index);
        emit Mode()->activated(index);
    }
    // Picks a dictionary the same way ChooseMode picks a mode, so the form's load-on-choice
    // handler runs.
    void ChooseDictionary(int index) {
        Dictionaries()->setCurrentIndex(index);
        emit Dictionaries()->activated(index);
    }

private slots:
    // Clears the messages the last test left and assigns a default FakeLauncher through the
    // reference, which resets the harness's own launcher rather than a copy.
    void init() {
        folder_ = std::make_unique<ProgramFolder>();
        prompt_.messages.clear();
        launcher_ = FakeLauncher();
    }
    // Stops the program before its folder is removed, then drops the form pointer, which would
    // otherwise dangle into the stopped program.
    void cleanup() {
        harness_.Stop();
        form_ = nullptr;
        folder_.reset();
    }

    // notes.txt is left out and the two .csv files are listed A.CSV first, whichever case their
    // extension has. A.CSV holds 40 lines, which the tool bar shows as 3 blocks.
    void firstStartSelectsTheFirstDictionaryOfTheFolder() {
        folder_->WriteDictionary("Dictionary/b.csv", 5);
        folder_->WriteDictionary("Dictionary/A.CSV", 40);
        folder_->WriteDictionary("Dictionary/notes.txt", 5);
        TMainForm& form = Start();

        QCOMPARE(form.windowTitle(), QStringLiteral("Vokabo"));
        // The window has a fixed size: equal minimum and maximum sizes leave the user nothing to
        // resize.
        QCOMPARE(form.centralWidget()->size(), QSize(688, 422));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(Mode()->currentIndex(), 0);
        QVERIFY(Shown("Panel_EnglishInput") && Shown("Edit_Anser") && Shown("Panel_Progress"));
        QVERIFY(!Shown("Panel_English4Taku") && !Shown("Panel_Search") && !Enabled("Panel_Search"));
        QVERIFY(!Enabled("Edit_Anser"));
        QVERIFY(Shown("EditBox_Problem") && !Shown("Memo_Problem"));

        QCOMPARE(Items(Dictionaries()), QStringList({"A.CSV", "b.csv"}));
        QCOMPARE(Dictionaries()->currentIndex(), 0);
        QCOMPARE(form.DictionaryData().Lines().size(), std::size_t{40});
        QCOMPARE(MaxBlockNo(), QStringLiteral("3"));
        QCOMPARE(BlockNo()->text(), QStringLiteral("1"));
        QVERIFY(BlockNo()->isEnabled() && UpDown()->isEnabled());
        // The choice is saved with the dictionary folder's full path, not the bare file name.
        QCOMPARE(harness_.Settings().DictionaryFileName, folder_->DictionaryDir() + "/A.CSV");
        QVERIFY(prompt_.messages.empty());
    }

    // The settings' block number counts from 0: DictionaryBlockNo=2 shows as "3" in the field.
    // After the switch, 100 lines make 7 blocks, and the block goes back to "1", saved as 0.
    void choosingAnotherDictionaryLoadsItAndGoesBackToBlockOne() {
        folder_->WriteDictionary("Dictionary/a.csv", 40);
        folder_->WriteDictionary("Dictionary/b.csv", 100);
        folder_->WriteSettings({"DictionaryBlockNo=2"});
        TMainForm& form = Start();
        QCOMPARE(BlockNo()->text(), QStringLiteral("3"));
        ChooseDictionary(1);
        QCOMPARE(form.DictionaryData().Lines().size(), std::size_t{100});
        QCOMPARE(MaxBlockNo(), QStringLiteral("7"));
        QCOMPARE(BlockNo()->text(), QStringLiteral("1"));
        QCOMPARE(UpDown()->Position(), 1);
        QCOMPARE(harness_.Settings().DictionaryBlockNo, 0);
        QVERIFY(folder_->Settings().contains("b.csv"));
    }

    // 0new.csv sorts first, so a.csv moves to index 1, and the selection follows the file rather
    // than the index. a.csv's 60 lines give 4 blocks; the saved block 3 is still in range and is
    // kept. One information box names the file.
    void reReadingRefreshesTheListAndKeepsTheBlock() {
        folder_->WriteDictionary("Dictionary/a.csv", 40);
        folder_->WriteSettings({"DictionaryBlockNo=2"});
        TMainForm& form = Start();
        folder_->WriteDictionary("Dictionary/0new.csv", 1);
        folder_->WriteDictionary("Dictionary/a.csv", 60);
        Find<QAction>("Menu_File_ReReadDictionary")->trigger();
        QCOMPARE(Items(Dictionaries()), QStringList({"0new.csv", "a.csv"}));
        QCOMPARE(Dictionaries()->currentIndex(), 1);
        QCOMPARE(form.DictionaryData().Lines().size(), std::size_t{60});
        QCOMPARE(MaxBlockNo(), QStringLiteral("4"));
        QCOMPARE(BlockNo()->text(), QStringLiteral("3"));
        QCOMPARE(prompt_.messages.size(), std::size_t{1});
        QCOMPARE(prompt_.messages[0].kind, MessageKind::Information);
        QCOMPARE(QString::fromStdString(prompt_.LastUtf8()),
                 QStringLiteral("辞書ファイル( a.csv )\nの再読込みが完了しました。"));
    }

    // Mode 7 is the search layout: the start button reads as search, the block field is disabled,
    // and AnserType is written to the settings file at once. Mode 1 shows the four-choice panel,
    // disabled until a run, in place of the answer field.
    void modeChangeLaysOutAndSaves() {
        folder_->WriteDictionary("Dictionary/a.csv", 40);
        Start();
        ChooseMode(7);
        QVERIFY(Shown("Panel_Search") && !Shown("Panel_EnglishInput"));
        QCOMPARE(Find<QPushButton>("BitBtn_Start")->text(), QStringLiteral("検 索(&S)"));
        QVERIFY(!BlockNo()->isEnabled());
        QVERIFY(folder_->Settings().contains("AnserType=7"));
        ChooseMode(1);
        QVERIFY(Shown("Panel_EnglishInput") && Shown("Panel_English4Taku") && !Shown("Edit_Anser"));
        QVERIFY(!Enabled("Panel_English4Taku"));
        QCOMPARE(Find<QPushButton>("BitBtn_Start")->text(), QStringLiteral("スタート(&S)"));
        QVERIFY(BlockNo()->isEnabled());
        QVERIFY(folder_->Settings().contains("AnserType=1"));
        QCOMPARE(harness_.Settings().AnserType, 1);
    }

    // Traced with 3 blocks: clearing the field leaves the saved 0; "x-" is refused; "2" saves 1;
    // "9" is past the last block and becomes "3", saved 2, with the arrows at 3; "0" is below the
    // first block and becomes "1", saved 0. None of these raise a box.
    void blockFieldTakesDigitsAndHoldsTheNumberInRange() {
        folder_->WriteDictionary("Dictionary/a.csv", 40); // 3 blocks
        Start();
        QLineEdit* edit = BlockNo();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(harness_.Settings().DictionaryBlockNo, 0); // an empty field waits
        QTest::keyClicks(edit, "x-");
        QCOMPARE(edit->text(), QString()); // not digits: not taken in
        QTest::keyClick(edit, Qt::Key_2);
        QCOMPARE(harness_.Settings().DictionaryBlockNo, 1);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_9);
        QCOMPARE(edit->text(), QStringLiteral("3"));
        QCOMPARE(UpDown()->Position(), 3);
        QCOMPARE(harness_.Settings().DictionaryBlockNo, 2);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_0);
        QCOMPARE(edit->text(), QStringLiteral("1"));
        QCOMPARE(harness_.Settings().DictionaryBlockNo, 0);
        QVERIFY(prompt_.messages.empty());
        QVERIFY(folder_->Settings().contains("DictionaryBlockNo=0"));
    }

    // DictionaryBlockCount=1 gives one block per line, so 10001 lines make 10001 blocks. "10000"
    // is taken whole and saved as 9999. From 10000 the first Up reaches 10001 and the second stays
    // there.
    void blocksPastFourDigitsCanBeReachedAndTheirCountRead() {
        folder_->WriteDictionary("Dictionary/a.csv", 10001);
        folder_->WriteSettings({"DictionaryBlockCount=1"});
        Start();
        QCOMPARE(MaxBlockNo(), QStringLiteral("10001"));
        BlockNo()->setText(QString());
        QTest::keyClicks(BlockNo(), QStringLiteral("10000"));
        QCOMPARE(BlockNo()->text(), QStringLiteral("10000"));
        QCOMPARE(harness_.Settings().DictionaryBlockNo, 9999);
        BlockNo()->setFocus();
        QTest::keyClick(BlockNo(), Qt::Key_Up);
        QTest::keyClick(BlockNo(), Qt::Key_Up);
        QCOMPARE(BlockNo()->text(), QStringLiteral("10001"));
        QCOMPARE(harness_.Settings().DictionaryBlockNo, 10000);
        // The count is read whole, inside the tool bar, even at six digits.
        auto* label = Find<QLabel>("Label_MaxBlockNo");
        label->setText(QStringLiteral("300000"));
        QVERIFY(label->sizeHint().width() <= label->width());
        QVERIFY(label->geometry().right() < Find<QWidget>("ToolBarPanel")->width() - 2);
        QVERIFY(BlockNo()->fontMetrics().horizontalAdvance(QStringLiteral("300000")) <
                BlockNo()->width() - 6);
    }

    // With 3 blocks: two StepUp calls reach 3 and a third stays at 3. After "1" is typed, StepDown
    // stays at 1 and Up gives 2, showing that the arrows read the field's text, not their own last
    // position.
    void upDownStepsFromTheFieldWithinTheBlocks() {
        folder_->WriteDictionary("Dictionary/a.csv", 40);
        Start();
        UpDown()->StepUp();
        QCOMPARE(BlockNo()->text(), QStringLiteral("2"));
        QCOMPARE(harness_.Settings().DictionaryBlockNo, 1);
        UpDown()->StepUp();
        UpDown()->StepUp();
        QCOMPARE(BlockNo()->text(), QStringLiteral("3"));
        QCOMPARE(UpDown()->Position(), 3);
        BlockNo()->setText(QStringLiteral("1")); // typed: the arrows go on from it
        UpDown()->StepDown();
        QCOMPARE(BlockNo()->text(), QStringLiteral("1"));
        QTest::keyClick(BlockNo(), Qt::Key_Up);
        QCOMPARE(BlockNo()->text(), QStringLiteral("2"));
    }

    // Return in the mode box presses the start button as the default button. With start disabled
    // and enter enabled, the keypad's Enter (Key_Enter with KeypadModifier) in the answer field
    // presses enter only. Return on the focused exit button presses exit, not enter, and the
    // window closes.
    void enterPressesTheEnabledDefaultButtonOrTheFocusedOne() {
        TMainForm& form = Start();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* start = Find<QPushButton>("BitBtn_Start");
        auto* enter = Find<QPushButton>("BitBtn_Enter");
        QSignalSpy started(start, &QPushButton::clicked);
        QSignalSpy entered(enter, &QPushButton::clicked);

        Mode()->setFocus();
        QTest::keyClick(Mode(), Qt::Key_Return);
        QCOMPARE(started.count(), 1);

        start->setEnabled(false);
        enter->setEnabled(true);
        Find<QLineEdit>("Edit_Anser")->setEnabled(true);
        Find<QLineEdit>("Edit_Anser")->setFocus();
        QTest::keyClick(Find<QLineEdit>("Edit_Anser"), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(started.count(), 1);

        auto* exit = Find<QPushButton>("BitBtn_Exit");
        exit->setFocus();
        QTest::keyClick(exit, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(entered.count(), 1);
    }

    // The window is shown again before each of the three ways, so each one closes a visible
    // window, and none of them raises a box.
    void exitButtonMenuAndTitleBarCloseAlike() {
        TMainForm& form = Start();
        for (int way = 0; way < 3; ++way) {
            form.show();
            QVERIFY(form.isVisible());
            if (way == 0)
                Find<QPushButton>("BitBtn_Exit")->click();
            else if (way == 1)
                Find<QAction>("Menu_File_Exit")->trigger();
            else
                form.close();
            QVERIFY(!form.isVisible());
        }
        QVERIFY(prompt_.messages.empty());
    }

    // The EditProgram setting, a quoted path with a space followed by an option, reaches the
    // launcher whole as the program. The argument is the dictionary folder for a new dictionary,
    // Sample.csv for the sample, and the selected file for opening.
    void fileCommandsStartTheEditorWithTheirArgument() {
        folder_->WriteDictionary("Dictionary/a.csv", 3);
        folder_->WriteSettings({"EditProgram=\"/opt/my editor/ed\" -n"});
        Start();
        Find<QAction>("Menu_File_NewDictionary")->trigger();
        Find<QAction>("Menu_File_ViewSample")->trigger();
        Find<QAction>("Menu_File_OpenDictionary")->trigger();
        const std::string dir = folder_->DictionaryDir();
        QCOMPARE(launcher_.editors.size(), std::size_t{3});
        for (const auto& e : launcher_.editors)
            QCOMPARE(e.program, std::string("\"/opt/my editor/ed\" -n"));
        QCOMPARE(launcher_.editors[0].argument.value_or("(none)"), dir);
        QCOMPARE(launcher_.editors[1].argument.value_or("(none)"), dir + "/Sample.csv");
        QCOMPARE(launcher_.editors[2].argument.value_or("(none)"), dir + "/a.csv");
    }

    // The program's path holds Japanese characters in the settings' encoding. The error box, read
    // back as UTF-8, must show them unchanged before " を起動できません".
    void anEditorThatCannotBeStartedIsNamed() {
        Start();
        launcher_.failing = Sjis("/opt/ない/ed");
        Find<QAction>("Menu_File_ViewSample")->trigger();
        QCOMPARE(prompt_.messages.size(), std::size_t{1});
        QCOMPARE(prompt_.messages[0].kind, MessageKind::Error);
        QCOMPARE(QString::fromStdString(prompt_.LastUtf8()),
                 QStringLiteral("/opt/ない/ed を起動できません"));
    }

    // With no dictionary and no EditProgram setting, the program started is xdg-open, and it gets
    // no argument.
    void openWithNoDictionaryStartsTheEditorWithoutArgument() {
        Start();
        Find<QAction>("Menu_File_OpenDictionary")->trigger();
        QCOMPARE(launcher_.editors.size(), std::size_t{1});
        QVERIFY(!launcher_.editors[0].argument);
        QCOMPARE(launcher_.editors[0].program, std::string("xdg-open"));
    }

    // Every key the program binds (menus, the choice keys, buttons, every
    // dialog's actions and shortcuts) is none of the desktop's standard keys
    // on this platform, and no two bindings share a key. The design's own
    // keys stay as designed where they meet one, and the one known overlap
    // of the program's own keys is allowed for that standard alone. The test
    // runs offscreen and once more under a real X server (xcb, the xvfb
    // group), whose desktops bind more.
    void noShortcutIsAStandardKeyOfTheDesktop() {
        // The dialogs are made as children of the form so that findChildren on the form reaches
        // their actions and shortcuts. The form owns them, and they go with it when the harness
        // stops.
        TMainForm& form = Start();
        // The dialogs made on demand, made here as children of the window.
        new TForm_About(&form);
        new TForm_SetEnv(harness_.Settings(), launcher_, &form);
        new TForm_ProgressChart(harness_.program->history, 0, &form);
        // Keys listed here skip the desktop-standard check only; they are still checked against
        // the program's other bindings.
        const QMap<QKeySequence, const char*> designed = {
            {QKeySequence(Qt::CTRL | Qt::Key_N), "new dictionary: New, the same command"},
            {QKeySequence(Qt::Key_F5), "re-read the dictionary: Refresh, the same command"},
            {QKeySequence(Qt::Key_F1), "help: HelpContents, the same command"},
            {QKeySequence(Qt::CTRL | Qt::Key_G), "the history: FindNext here, nothing to find"},
            {QKeySequence(Qt::CTRL | Qt::Key_T), "the settings: AddTab, the window has no tabs"},
        };
        // Ctrl+D is Delete on every X11 desktop (beside the Del key): the
        // review keeps it, since its menu action takes the key before a
        // focused line edit, which only loses its Emacs-style delete; every
        // other letter with Ctrl is taken by some convention (Ctrl+R is
        // Refresh on some).
        const QKeySequence reviewKey(Qt::CTRL | Qt::Key_D);
        // A multimap from one key to the standard keys it may match; contains(key, standard)
        // allows only that exact pair.
        const QMultiMap<QKeySequence, QKeySequence::StandardKey> overlaps = {
            {reviewKey, QKeySequence::Delete},
        };
        // A multimap keeps every binding of a key, so a key bound twice shows as a count above one
        // in the loop below.
        QMultiMap<QKeySequence, QString> bound;
        for (QAction* a : form.findChildren<QAction*>())
            for (const QKeySequence& key : a->shortcuts())
                bound.insert(key, a->objectName() + " " + a->text());
        for (QShortcut* s : form.findChildren<QShortcut*>())
            for (const QKeySequence& key : s->keys())
                bound.insert(key, QStringLiteral("QShortcut of ") + s->parent()->objectName());
        // These two keys show that the collection reached both the settings dialog and the choice
        // keys; without them an empty map would pass.
        QVERIFY(bound.contains(QKeySequence(Qt::CTRL | Qt::Key_T)));
        QVERIFY(bound.contains(QKeySequence(Qt::Key_1)));

        // keyBindings gives the current platform's bindings for each standard key, so the same
        // program can pass offscreen and meet more standard keys under xcb.
        const QMetaEnum standard = QMetaEnum::fromType<QKeySequence::StandardKey>();
        for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
            QVERIFY2(bound.count(it.key()) == 1,
                     qPrintable(it.key().toString() + " twice: " + it.value()));
            if (designed.contains(it.key()))
                continue;
            for (int i = 0; i < standard.keyCount(); ++i) {
                const auto key = static_cast<QKeySequence::StandardKey>(standard.value(i));
                if (overlaps.contains(it.key(), key))
                    continue;
                QVERIFY2(!QKeySequence::keyBindings(key).contains(it.key()),
                         qPrintable(it.key().toString() + " (" + it.value() + ") is " +
                                    standard.key(i)));
            }
        }

        // Where the overlap is (xcb), the review's action takes the key from
        // a focused line edit, whose text stays.
        QAction* review = Find<QAction>("Menu_Study_Review");
        QCOMPARE(review->shortcut(), reviewKey);
        // The cursor is put at the start of "delete me", so a Ctrl+D that reached the line edit
        // would delete the "d". The text staying whole, and the action firing once, show the
        // action took the key.
        auto* edit = new QLineEdit(QStringLiteral("delete me"), &form);
        form.show();
        // The window must be active for the action's window-wide shortcut to be delivered, and for
        // the edit to hold the focus.
        QApplication::setActiveWindow(&form);
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        edit->setFocus();
        edit->setCursorPosition(0);
        QTRY_VERIFY(edit->hasFocus());
        QSignalSpy fired(review, &QAction::triggered);
        QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(fired.count(), 1);
        QCOMPARE(edit->text(), QStringLiteral("delete me"));
        delete edit;
    }

    // The help page is looked for in the program's own folder and handed to the launcher as a
    // document, not started with the editor.
    void helpOpensThePageBesideTheProgram() {
        Start();
        Find<QAction>("Menu_Help_Help")->trigger();
        QCOMPARE(launcher_.documents,
                 std::vector<std::string>{folder_->Path("Help/Index.html").toStdString()});
        QVERIFY(prompt_.messages.empty());
    }

    // An empty QKeySequence in a row means the action must have no shortcut.
    void menuCaptionsAndShortcuts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("new") << "Menu_File_NewDictionary"
                             << "辞書ファイルの新規作成(&N)" << QKeySequence("Ctrl+N");
        QTest::newRow("open") << "Menu_File_OpenDictionary"
                              << "選択中の辞書ファイルの編集(&O)" << QKeySequence("Ctrl+J");
        QTest::newRow("reread") << "Menu_File_ReReadDictionary"
                                << "選択中の辞書ファイルの再読込み(&R)" << QKeySequence("F5");
        // Ctrl+I would be the desktop's Italic.
        QTest::newRow("import") << "Menu_File_ImportWordList"
                                << "単語リストの取り込み(&I)..." << QKeySequence("Ctrl+Shift+I");
        QTest::newRow("sample") << "Menu_File_ViewSample"
                                << "辞書ファイルのサンプル表示(&S)" << QKeySequence();
        QTest::newRow("exit") << "Menu_File_Exit"
                              << "終了(&X)" << QKeySequence();
        QTest::newRow("history") << "Menu_Study_History"
                                 << "学習履歴の表示(&G)..." << QKeySequence("Ctrl+G");
        // Ctrl+W and Ctrl+P would be the desktop's Close and Print.
        QTest::newRow("weak") << "Menu_Study_WeakWords"
                              << "苦手な単語の学習(&W)" << QKeySequence();
        QTest::newRow("chart") << "Menu_Study_ProgressChart"
                               << "学習グラフの表示(&P)..." << QKeySequence();
        QTest::newRow("setenv") << "Menu_SetEnv"
                                << "環境設定(&T)..." << QKeySequence("Ctrl+T");
        QTest::newRow("help") << "Menu_Help_Help"
                              << "使用方法の説明(&H)..." << QKeySequence("F1");
        QTest::newRow("version") << "Menu_Help_Version"
                                 << "バージョン情報(&V)..." << QKeySequence();
    }
    // Each row looks the action up by object name on the form that Start() kept.
    void menuCaptionsAndShortcuts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QKeySequence, key);
        Start();
        QAction* action = form_->findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), text);
        QCOMPARE(action->shortcut(), key);
    }

    // F1 sent to the window itself reaches the help action, which hands one document to the
    // launcher.
    void shortcutReachesItsCommand() {
        TMainForm& form = Start();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F1);
        QCOMPARE(launcher_.documents.size(), std::size_t{1});
    }

    // Alt with a label's letter moves to its buddy control. The four command keys are then sent to
    // the block field: Ctrl+N and Ctrl+J start the editor (2), F1 opens help (1 document), and F5
    // re-reads the dictionary (1 information box).
    void keyboardReachesTheControlsAndCommands() {
        folder_->WriteDictionary("Dictionary/a.csv", 40);
        TMainForm& form = Start();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Alt with a label's letter moves the focus to the label's control.
        const struct {
            Qt::Key key;
            const char* control;
        } buddies[] = {{Qt::Key_J, "Toolbar_ComboBox_Dictionary"},
                       {Qt::Key_L, "Edit_BlockNo"},
                       {Qt::Key_W, "ComboBox_AnserType"}};
        for (const auto& b : buddies) {
            QTest::keyClick(QApplication::focusWidget(), b.key, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), Find<QWidget>(b.control));
        }

        // The commands' keys work wherever the focus is, a text field included.
        BlockNo()->setFocus();
        QTest::keyClick(BlockNo(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(BlockNo(), Qt::Key_J, Qt::ControlModifier);
        QTest::keyClick(BlockNo(), Qt::Key_F1);
        QTest::keyClick(BlockNo(), Qt::Key_F5);
        QCOMPARE(launcher_.editors.size(), std::size_t{2});
        QCOMPARE(launcher_.documents.size(), std::size_t{1});
        QCOMPARE(prompt_.messages.size(), std::size_t{1});

        // The search panel's labels and options in the search mode.
        ChooseMode(7);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Find<QWidget>("Edit_Search"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), Find<QWidget>("ListView_Search"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(Find<QRadioButton>("RadioButton_SearchWord")->isChecked());

        // Alt+S presses the start button.
        QSignalSpy started(Find<QPushButton>("BitBtn_Start"), &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(started.count(), 1);
    }

    // Alt+T is both the stop button's letter and the settings menu's: the
    // button wins while it is enabled, as it would on its own.
    void buttonLetterWinsOverTheSameMenuLetter() {
        TMainForm& form = Start();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* stop = Find<QPushButton>("BitBtn_Stop");
        stop->setEnabled(true);
        QSignalSpy stopped(stop, &QPushButton::clicked);
        Mode()->setFocus();
        QTest::keyClick(Mode(), Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(stopped.count(), 1);
        QVERIFY(!QApplication::activePopupWidget());

        stop->setEnabled(false);
        QTest::keyClick(Mode(), Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("Menu_Env"));
        QApplication::activePopupWidget()->close();
        QCOMPARE(stopped.count(), 1);
    }

    // trigger() does not return until the modal dialog closes. The zero-delay timer therefore runs
    // inside the dialog's own event loop: it reads the dialog's texts and picture, then presses
    // Return to close it. Once it is closed, no TForm_About is left among the form's children.
    void versionDialogIsMadeAndDestroyedPerUse() {
        TMainForm& form = Start();
        QString title, name, version;
        bool hasIcon = false;
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TForm_About*>(QApplication::activeModalWidget());
            if (!about)
                return;
            title = about->windowTitle();
            name = about->findChild<QLabel*>("Label1")->text();
            version = about->findChild<QLabel*>("Label_Version")->text();
            hasIcon = !about->findChild<QLabel*>("Image1")->pixmap().isNull();
            QTest::keyClick(about, Qt::Key_Return);
        });
        Find<QAction>("Menu_Help_Version")->trigger();
        QCOMPARE(title, QStringLiteral("Vokabo のバージョン情報"));
        QCOMPARE(name, QStringLiteral("Vokabo"));
        QCOMPARE(version, QStringLiteral("Version 1.00"));
        QVERIFY(hasIcon);
        QVERIFY(form.findChildren<TForm_About*>().isEmpty());
    }

    // Installed, with a data folder that cannot be made: one box at start
    // names it and why, before the empty dictionary list could mislead.
    void aDataFolderThatCannotBeMadeIsToldOnceAtStart() {
        // The installed layout expects root/usr/bin and root/usr/share/vokabo, with a sample
        // dictionary in the latter. XDG_DATA_HOME points at a regular file, so the data folder
        // under it cannot be made. The variables are restored as soon as InstalledLayout has read
        // them.
        const QString root = folder_->Path("root");
        QVERIFY(QDir().mkpath(root + "/usr/bin"));
        QVERIFY(QDir().mkpath(root + "/usr/share/vokabo/Dictionary"));
        folder_->WriteDictionary("root/usr/share/vokabo/Dictionary/Sample.csv", 3);
        folder_->Write("a file", "x");
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", folder_->Path("a file").toUtf8());
        qputenv("XDG_CONFIG_HOME", folder_->Path("config").toUtf8());
        ProgramLayout layout = InstalledLayout((root + "/usr/bin/vokabo").toStdString());
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);

        // The program is built here from the harness's fakes rather than through Start(), so only
        // the layout differs, and one error box names "a file/vokabo" with its reason in brackets
        // after it.
        Program program(ProgramPorts{prompt_, launcher_, harness_.clock, harness_.sound},
                        std::move(layout));
        program.Create();
        QCOMPARE(prompt_.messages.size(), std::size_t{1});
        QCOMPARE(prompt_.messages[0].kind, MessageKind::Error);
        const QString text = QString::fromStdString(prompt_.LastUtf8());
        QVERIFY2(text.startsWith(folder_->Path("a file/vokabo") +
                                 QStringLiteral(" を作成できません。\n(")),
                 qPrintable(text));
        for (KeptFolder role : {KeptFolder::Program, KeptFolder::Settings, KeptFolder::Data})
            KeepSystemFolder("/", role);
    }

    // A directory named vokabo.ini cannot be written as the settings file. The error prompt is set
    // on the application so that an error leaving the key handler becomes a box, and it is removed
    // again before the checks.
    void errorInAHandlerIsShownAndTheProgramGoesOn() {
        // A settings file that cannot be written: the save of the mode raises
        // its error inside the handler of a key press.
        QDir().mkdir(folder_->Path("vokabo.ini"));
        TMainForm& form = Start();
        static_cast<VokaboApplication*>(qApp)->SetErrorPrompt(&prompt_);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Mode()->setFocus();
        // Down moves the mode from 0 to 1. The new layout is already applied, the choice panel
        // shown and disabled, when the save fails, and the window stays up.
        QTest::keyClick(Mode(), Qt::Key_Down);
        static_cast<VokaboApplication*>(qApp)->SetErrorPrompt(nullptr);
        QCOMPARE(prompt_.messages.size(), std::size_t{1});
        QCOMPARE(prompt_.messages[0].kind, MessageKind::Error);
        QVERIFY(QString::fromStdString(prompt_.LastUtf8()).endsWith(" に書き込めません"));
        QCOMPARE(harness_.Settings().AnserType,
                 1); // the field changed; the handler stopped at the save
        QVERIFY(form.isVisible());
        QVERIFY(!Enabled("Panel_English4Taku") && Shown("Panel_English4Taku"));
    }

    // The error title is written in half-width katakana, unlike the other three titles.
    void messageBoxesHaveTheirTitlesAndOneOkButton_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("warning") << int(MessageKind::Warning) << "警告";
        QTest::newRow("error") << int(MessageKind::Error) << "ｴﾗｰ";
        QTest::newRow("information") << int(MessageKind::Information) << "情報";
        QTest::newRow("confirmation") << int(MessageKind::Confirmation) << "確認";
    }
    void messageBoxesHaveTheirTitlesAndOneOkButton() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QString seenTitle, seenText;
        QStringList buttons;
        // Show() blocks until the box closes, so the timer reads the modal box from inside its own
        // event loop, then presses Return to close it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seenTitle = box->windowTitle();
            seenText = box->text();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        MessagePrompt prompt;
        // The text holds a newline and bold tags. It must come back exactly as given, tags
        // included, with one OK button whatever the kind.
        prompt.Show(static_cast<MessageKind>(kind), Sjis("一行目\n<b>二行目</b>"));
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, QStringLiteral("一行目\n<b>二行目</b>"));
        QCOMPARE(buttons, QStringList({"OK"}));
    }

    // Pictures of the window for looking at: only when asked for.
    void screenshots() {
        const QByteArray out = qgetenv("VOKABO_SCREENSHOT_DIR");
        if (out.isEmpty())
            QSKIP("set VOKABO_SCREENSHOT_DIR to write screenshots");
        QFile::copy(QStringLiteral(VOKABO_TEST_DATA_DIR "/../../data/Dictionary/Sample.csv"),
                    folder_->Path("Dictionary/Sample.csv"));
        TMainForm& form = Start();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int mode : {0, 1, 7}) {
            ChooseMode(mode);
            QVERIFY(form.grab().save(QString::fromUtf8(out) +
                                     QStringLiteral("/main-mode%1.png").arg(mode)));
        }
        TForm_About about(&form);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(about.grab().save(QString::fromUtf8(out) + "/about.png"));
    }

    // The program's icon and the dialogs' picture buttons make their icons
    // only when a picture is asked of them; each must draw exactly as the
    // icon made at once: the program's files, the style's icon.
    void lazyIconsDrawAsTheIconsTheyMake() {
        // The six icon files from the resources form the reference icon. A build without them
        // gives no available sizes and skips this test.
        QIcon files;
        for (int size : {16, 32, 48, 64, 128, 256})
            files.addFile(QStringLiteral(":/icons/vokabo-%1.png").arg(size), QSize(size, size));
        if (files.availableSizes().isEmpty())
            QSKIP("this build has no icon files");
        QVERIFY(!ProgramIcon().isNull());
        CompareIcons(ProgramIcon(), files);

        // The window system is handed two sizes only (X11 decodes every size
        // of a window's icon when the window is made), the files' own.
        QIcon windowFiles;
        // Only the 32 and 64 files make the reference for the window's icon, since those two sizes
        // are the only ones handed to the window system.
        for (int size : {32, 64})
            windowFiles.addFile(QStringLiteral(":/icons/vokabo-%1.png").arg(size),
                                QSize(size, size));
        CompareIcons(Start().windowIcon(), windowFiles);

        // Each picture button is compared with the style's own icon for the same picture,
        // null-ness first, because a style may have no icon for a given picture.
        QWidget dialog;
        for (auto picture : {QStyle::SP_DialogOkButton, QStyle::SP_MediaVolume}) {
            QPushButton* button =
                MakeButton(&dialog, "BitBtn", QStringLiteral(" OK"), {0, 0, 85, 49}, picture);
            const QIcon style = dialog.style()->standardIcon(picture, nullptr, button);
            QCOMPARE(button->icon().isNull(), style.isNull());
            CompareIcons(button->icon(), style);
        }
    }
};

// The application object is made before the test object and handed no test-specific state; qExec
// then runs the slots in the order they are declared.
int main(int argc, char** argv) {
    VokaboApplication app(argc, argv);
    MainFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_form_test.moc"
