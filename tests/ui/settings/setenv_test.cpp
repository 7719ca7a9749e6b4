// The settings dialog against a real program folder in a temporary directory:
// its pages and controls, what OK, Cancel, the close box and "初期に戻す" do
// to the settings object and the settings file, the number fields, the
// choosers and help; and the main window after the dialog was confirmed.
#include "fakes/FakeLauncher.h"
#include "fakes/FakePrompt.h"
#include "settings/IniFileUnit.h"
#include "settings/SetEnvRules.h"
#include "support/ProgramHarness.h"
#include "text/Cp932.h"
#include "ui/look/Application.h"
#include "ui/look/UpDown.h"
#include "ui/main/MainForm.h"
#include "ui/settings/SetEnvForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace vokabo;
using vokabo::test::ProgramFolder;
using vokabo::test::ProgramHarness;
using vokabo::testing::FakeLauncher;
using vokabo::testing::FakePrompt;

namespace {

// Answers the choosers as the test says, and records what they were asked.
class FakeChoosers : public SetEnvChoosers {
public:
    // Each call adds its start folder to folderStarts, so the last entry is the folder of the
    // latest click, and answers with whatever folder the test set; an empty optional leaves the
    // field as it was, as choosersFillTheFields checks.
    std::optional<QString> ChooseFolder(QWidget*, const QString& start) override {
        folderStarts << start;
        return folder;
    }
    // Unlike folderStarts, fileAsked keeps only the latest call: its title, the filters joined
    // with ";;", and the file name it offered.
    std::optional<QString> ChooseFile(QWidget*, const QString& title, const QStringList& filters,
                                      const QString& fileName) override {
        fileAsked = {title, filters.join(";;"), fileName};
        return file;
    }
    // The answers the choosers give, set by the test before a click; init resets all four members
    // by assigning a fresh FakeChoosers.
    std::optional<QString> folder;
    std::optional<QString> file;
    QStringList folderStarts;
    QStringList fileAsked;
};

// The text a control shows: a label's, a button's, a group's title.
QString Caption(QWidget* w) {
    // Tried in this order: a button's text, then a label's, then a group box's title; any other
    // widget, such as a QLineEdit or TUpDown, gives an empty string, which is why their rows in
    // kControls carry no caption.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return {};
}

// The seven pages' controls, their page, their caption and kind.
struct ControlRow {
    // The index of the tab in PageControl1 (0 to 6) whose page must hold the control.
    int page;
    const char* name;
    // Compared with the exact class name from the meta-object, so a class in a namespace is
    // written with it, as "vokabo::TUpDown".
    const char* kind;
    // nullptr skips the caption check for that row.
    const char* caption;
};
// Captions are given as the controls store them, with their "(&X)" mnemonics, and the rows run
// page by page in tab order.
const ControlRow kControls[] = {
    {0, "GroupBox_AnswerTime", "QGroupBox", "回答時間"},
    {0, "CheckBox_IsAnserTime", "QCheckBox", "回答時間を指定する(&L)"},
    {0, "Label3", "QLabel", "回答時間(&K):"},
    {0, "Edit_AnserTime", "QLineEdit", nullptr},
    {0, "UpDown_AnserTime", "vokabo::TUpDown", nullptr},
    {0, "Label11", "QLabel", "秒"},
    {0, "GroupBox2", "QGroupBox", "辞書をブロックごとに学習する"},
    {0, "Label18", "QLabel",
     "※単語数の多い辞書ファイルの学習時に、少数のブロックごとに学習する時は下記を指定します。"},
    {0, "CheckBox_IsBlockStudy", "QCheckBox", "辞書をブロックごとに学習する(&B)"},
    {0, "Label17", "QLabel", "1ブロックの単語数(&C):"},
    {0, "Edit_BlockCount", "QLineEdit", nullptr},
    {0, "UpDown_BlockCount", "vokabo::TUpDown", nullptr},
    {0, "CheckBox_IsBlockAutoNext", "QCheckBox",
     "ブロックの学習完了後、自動で次のブロックへ移行する(&F)"},
    {0, "CheckBox_SoundRight", "QCheckBox", "正解時にピンポーンと音を鳴らす(&R)"},
    {0, "CheckBox_SoundLeft", "QCheckBox", "不正解時にブーと音を鳴らす(&L)"},
    {1, "CheckBox_IsRandomProblem", "QCheckBox", "問題をランダムで出題する(&M)"},
    {1, "CheckBox_AutoEnter", "QCheckBox",
     "4択などの選択問題の回答時に、回答を選択にて決定とする（決定ボタンの押下不要） (&A)"},
    {1, "CheckBox_IsCompareIC", "QCheckBox",
     "正解／不正解の判定時に、入力された単語の大文字・小文字を区別する(&D)"},
    {1, "GroupBox5", "QGroupBox",
     "「単語発音」学習での回答（正解）後、その単語の意味を問題欄へ表示する"},
    {1, "CheckBox_IsShowMean", "QCheckBox", "単語の意味を問題欄へ表示する(&L)"},
    {1, "Label23", "QLabel", "表示時間(&K):"},
    {1, "Edit_ShowMeanTime", "QLineEdit", nullptr},
    {1, "UpDown_ShowMeanTime", "vokabo::TUpDown", nullptr},
    {1, "Label24", "QLabel", "秒"},
    {2, "GroupBox3", "QGroupBox",
     "「単語発音」の学習で、WAVEファイルが無かったり、再生を失敗した時の処理"},
    {2, "RadioButton_NGWaveShowProblem", "QRadioButton", "問題を表示する(&V)"},
    {2, "RadioButton_NGWaveNextProblem", "QRadioButton",
     "現在の問題は飛ばして、次の問題へ移行する(&N)"},
    {2, "GroupBox4", "QGroupBox", "単語を自動で発音するタイミング"},
    {2, "Label19", "QLabel", "単語入力・単語の4択・単語のスペル4択 問題の時の発音タイミング"},
    {2, "CheckBox_WavPlayTangoStart", "QCheckBox", "出題時(&1)"},
    {2, "CheckBox_WavPlayTangoRight", "QCheckBox", "正解時(&2)"},
    {2, "CheckBox_WavPlayTangoWrong", "QCheckBox", "不正解時(&3)"},
    {2, "Label20", "QLabel",
     "意味の入力・意味の4択・意味の自由文字数入力 問題の時の発音タイミング"},
    {2, "CheckBox_WavPlayMeanStart", "QCheckBox", "出題時(&4)"},
    {2, "CheckBox_WavPlayMeanRight", "QCheckBox", "正解時(&5)"},
    {2, "CheckBox_WavPlayMeanWrong", "QCheckBox", "不正解時(&6)"},
    {2, "Label21", "QLabel", "単語発音 問題の時の発音タイミング"},
    {2, "CheckBox_WavPlayWaveRight", "QCheckBox", "正解時(&7)"},
    {2, "CheckBox_WavPlayWaveWrong", "QCheckBox", "不正解時(&8)"},
    {2, "CheckBox_SpeakWithoutWave", "QCheckBox",
     "WAVEファイルが指定されていない単語は合成音声で読み上げる(&Y)"},
    {3, "CheckBox_IsPluralProblem", "QCheckBox", "問題欄の表示を複数行で表示する(&P)"},
    {3, "CheckBox_SaveDefaultAnserWay", "QCheckBox",
     "次回起動時に、現在使用中の「学習方法」をデフォルトにする(&S)"},
    {3, "CheckBox_SaveDefaultDictionaryFile", "QCheckBox",
     "次回起動時に、現在使用中の「辞書」をデフォルトにする(&J)"},
    {4, "GroupBox1", "QGroupBox", "不正解問題の再出題タイミング"},
    {4, "Label5", "QLabel",
     "不正解問題を再出題できます。 "
     "再出題回数は、0～3回まで指定でき、出題するタイミングも指定できます。"},
    {4, "CheckBox_NoAgeinInterval", "QCheckBox", "再出題しない(&N)"},
    {4, "Label6", "QLabel", "1回目(&1):"},
    {4, "Edit_AgeinInterval1", "QLineEdit", nullptr},
    {4, "UpDown_AgeinInterval1", "vokabo::TUpDown", nullptr},
    {4, "Label4", "QLabel", "問後に再出題"},
    {4, "Label8", "QLabel", "2回目(&2):"},
    {4, "Edit_AgeinInterval2", "QLineEdit", nullptr},
    {4, "UpDown_AgeinInterval2", "vokabo::TUpDown", nullptr},
    {4, "Label7", "QLabel", "問後に再出題"},
    {4, "Label10", "QLabel", "3回目(&3):"},
    {4, "Edit_AgeinInterval3", "QLineEdit", nullptr},
    {4, "UpDown_AgeinInterval3", "vokabo::TUpDown", nullptr},
    {4, "Label9", "QLabel", "問後に再出題"},
    {4, "Label12", "QLabel", "※ 0を指定すると再出題しません。"},
    {4, "CheckBox_AgeinIntervalLast", "QCheckBox", "最終問題後に再出題(&4)"},
    {4, "Label22", "QLabel",
     "※ブロックごとの学習を行っている時は、そのブロックの最後に再出題されます。"},
    {5, "Label1", "QLabel", "辞書ファイルの格納フォルダ(&J):"},
    {5, "Edit_DictionaryDir", "QLineEdit", nullptr},
    {5, "Button_DictionaryDir", "QPushButton", "参照(&S)"},
    {5, "Label2", "QLabel", "指定していない時は、\"Dictionary\"フォルダになります。"},
    {5, "Label13", "QLabel", "辞書ファイルを参照する時に使用するプログラムファイル名(&P):"},
    {5, "Edit_OpenDictionaryProgramFile", "QLineEdit", nullptr},
    {5, "Button_OpenDictionaryProgramFile", "QPushButton", "参照(&O)"},
    {5, "Label16", "QLabel", "指定していない時は、既定のアプリケーションで開きます。"},
    {6, "Label15", "QLabel", "音声ファイル(WAVEファイル)の格納フォルダ(&J):"},
    {6, "Edit_WaveDir", "QLineEdit", nullptr},
    {6, "Button_WaveDir", "QPushButton", "参照(&S)"},
    {6, "Label14", "QLabel", "指定していない時は、\"Wave\"フォルダになります。"},
};

// A label and the field its Alt letter focuses.
const std::pair<const char*, const char*> kBuddies[] = {
    {"Label3", "Edit_AnserTime"},      {"Label17", "Edit_BlockCount"},
    {"Label23", "Edit_ShowMeanTime"},  {"Label6", "Edit_AgeinInterval1"},
    {"Label8", "Edit_AgeinInterval2"}, {"Label10", "Edit_AgeinInterval3"},
    {"Label1", "Edit_DictionaryDir"},  {"Label13", "Edit_OpenDictionaryProgramFile"},
    {"Label15", "Edit_WaveDir"},
};

} // namespace

// Tests either build the dialog on its own through Open, with a settings object of their own, or
// open it from the main window through StartMain and ConfirmFromMain; both ways leave settings_
// pointing at the object the dialog edits.
class SetEnvTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder_;
    // Kept for the whole run rather than made per test, so cleanup stops it; it must be declared
    // before launcher_ and prompt_, which are bound to its members and are initialised in
    // declaration order.
    ProgramHarness harness_;
    // A reference into the harness: init assigns a fresh FakeLauncher through it, so the harness
    // and any dialog keep seeing the same object.
    FakeLauncher& launcher_ = harness_.launcher;
    FakePrompt& prompt_ = harness_.prompt;
    // The dialog is given its address; init reassigns the object in place so that address stays
    // valid.
    FakeChoosers choosers_;
    // The dialog's own settings object, or the program's.
    std::unique_ptr<TIniFileUnit> ownSettings_;
    // Either ownSettings_.get() or the harness's settings; cleanup clears it together with the
    // object it points at.
    TIniFileUnit* settings_ = nullptr;
    TMainForm* form_ = nullptr;
    // The dialog holds a reference to *settings_, so cleanup resets it before either settings
    // object goes away.
    std::unique_ptr<TForm_SetEnv> dialog_;

    // Each call reads the settings file anew, so a second Open in one test sees what an earlier OK
    // wrote, and replaces the previous dialog.
    TForm_SetEnv& Open() {
        ownSettings_ = std::make_unique<TIniFileUnit>(folder_->Exe());
        settings_ = ownSettings_.get();
        dialog_ = std::make_unique<TForm_SetEnv>(*settings_, launcher_, nullptr, &choosers_);
        return *dialog_;
    }
    // Looks the control up by object name beneath the current dialog.
    template <typename T = QWidget> T* Find(const char* name) {
        return test::Find<T>(dialog_.get(), name);
    }
    QCheckBox* Box(const char* name) { return Find<QCheckBox>(name); }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
    // A new settings object read from the file, to see what was written, independently of the
    // object the dialog changed in memory.
    TIniFileUnit Reread() { return TIniFileUnit(folder_->Exe()); }

    // Every control set away from what the defaults hold.
    void ChangeEveryControl() {
        // Flips each check box from its present state, so the result matches Changed only when the
        // dialog opened on the defaults, as it does where no settings file was written.
        for (const SetEnvCheckBox& c : SetEnvCheckBoxes)
            Box(c.control)->setChecked(!Box(c.control)->isChecked());
        Find<QRadioButton>("RadioButton_NGWaveNextProblem")->setChecked(true);
        Edit("Edit_AnserTime")->setText("25");
        // Typed with the thousands separator; Changed expects the plain number 1234.
        Edit("Edit_BlockCount")->setText("1,234");
        Edit("Edit_ShowMeanTime")->setText("7");
        Edit("Edit_AgeinInterval1")->setText("4");
        Edit("Edit_AgeinInterval2")->setText("32767");
        Edit("Edit_AgeinInterval3")->setText("6");
        Edit("Edit_DictionaryDir")->setText(folder_->Path("Other"));
        Edit("Edit_OpenDictionaryProgramFile")->setText("kate");
        // Changed expects this folder stored as Shift JIS bytes.
        Edit("Edit_WaveDir")->setText(QStringLiteral("/音声"));
    }
    // The values OK should produce after ChangeEveryControl: the defaults, with each check box's
    // member flipped through its pointer to member and every field set to what was typed.
    SetEnvValues Changed() {
        TIniFileUnit defaults(folder_->Exe());
        defaults.SetDefault();
        SetEnvValues v = SetEnvFromSettings(defaults);
        for (const SetEnvCheckBox& c : SetEnvCheckBoxes)
            v.*c.value = !(v.*c.value);
        v.NGWaveNextProblem = true;
        v.AnserTime = 25;
        v.BlockCount = 1234;
        v.ShowMeanTime = 7;
        v.AgeinInterval1 = 4;
        v.AgeinInterval2 = 32767;
        v.AgeinInterval3 = 6;
        v.DictionaryDir = folder_->Path("Other").toStdString();
        v.OpenDictionaryProgramFile = "kate";
        v.WaveDir = Sjis("/音声");
        return v;
    }

    // Runs action on the settings dialog once the main window's command has
    // opened it.
    void WhenDialogOpens(std::function<void(TForm_SetEnv&)> action) {
        // The zero timeout queues the action; the dialog's modal loop, started by the main
        // window's command, runs it, so this must be called before the command. A failed QVERIFY
        // only leaves the lambda.
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<TForm_SetEnv*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            action(*dialog);
        });
    }
    // Starts the main window without showing it, and points settings_ at the program's settings so
    // checks see the object the window uses.
    TMainForm& StartMain() {
        form_ = &harness_.Start(*folder_);
        settings_ = &harness_.Settings();
        return *form_;
    }
    // Finds a control in the main window rather than in the dialog.
    template <typename T = QWidget> T* Main(const char* name) { return harness_.Find<T>(name); }
    // Opens the dialog from the main window, lets edit change it and presses
    // OK.
    void ConfirmFromMain(std::function<void(TForm_SetEnv&)> edit) {
        // The edit runs before OK inside the modal loop; Menu_SetEnvClick returns only after the
        // dialog is closed, so checks after the call see the confirmed settings applied.
        WhenDialogOpens([edit](TForm_SetEnv& dialog) {
            edit(dialog);
            dialog.findChild<QPushButton*>(QStringLiteral("BitBtn_OK"))->click();
        });
        form_->Menu_SetEnvClick();
    }
    // Static, so that lambdas which capture nothing can use it.
    static void Set(TForm_SetEnv& dialog, const char* name, bool checked) {
        dialog.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(checked);
    }
    static void Type(TForm_SetEnv& dialog, const char* name, const QString& text) {
        dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
    }
    // The combo box's item texts in order, taken before and after the dialog to show whether the
    // list was rebuilt.
    QStringList Items(const char* combo) {
        QStringList items;
        auto* box = Main<QComboBox>(combo);
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

private slots:
    // Each test gets a new temporary program folder; the fakes are reset in place because the
    // harness and dialogs hold references to them.
    void init() {
        folder_ = std::make_unique<ProgramFolder>();
        launcher_ = FakeLauncher();
        choosers_ = FakeChoosers();
        prompt_.messages.clear();
    }
    // Dialog first, since it refers to the settings; then the program; then the settings object
    // and the folder.
    void cleanup() {
        dialog_.reset();
        harness_.Stop();
        form_ = nullptr;
        ownSettings_.reset();
        settings_ = nullptr;
        folder_.reset();
    }

    void sevenPagesInOrderOpeningOnTheFirst() {
        TForm_SetEnv& dialog = Open();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("環境設定"));
        // The dialog's fixed size in pixels.
        QCOMPARE(dialog.size(), QSize(527, 332));
        auto* pages = Find<QTabWidget>("PageControl1");
        const QStringList titles = {"学習-動作1",  "学習-動作2",   "学習-読上げ", "学習-表示",
                                    "学習-再出題", "辞書ファイル", "音声ファイル"};
        QCOMPARE(pages->count(), titles.size());
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(pages->tabText(i), titles[i]);
        QCOMPARE(pages->currentIndex(), 0);
        // Every tab is shown whole, none behind scroll arrows.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Index 6 is the last tab: its right edge within the tab widget means all seven titles fit
        // without scroll arrows.
        QVERIFY(pages->tabBar()->tabRect(6).right() <= pages->width());
        // The page is changed before closing to show that a new dialog does not remember it and
        // opens again on page 0.
        pages->setCurrentIndex(4);
        dialog.close();
        Open();
        QCOMPARE(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
    }

    void everyControlUnderItsNameCaptionAndPage() {
        Open();
        auto* pages = Find<QTabWidget>("PageControl1");
        // For each row: the exact class, a page that contains it, and the caption where the row
        // gives one.
        for (const ControlRow& row : kControls) {
            QWidget* w = Find(row.name);
            QVERIFY2(QLatin1String(w->metaObject()->className()) == QLatin1String(row.kind),
                     row.name);
            QVERIFY2(pages->widget(row.page)->isAncestorOf(w), row.name);
            if (row.caption)
                QCOMPARE(Caption(w), QString::fromUtf8(row.caption));
        }
        // A label's buddy is the field its Alt letter gives focus to.
        for (const auto& [label, field] : kBuddies)
            QCOMPARE(Find<QLabel>(label)->buddy(), Find(field));
        const struct {
            const char* name;
            const char* caption;
        } buttons[] = {{"BitBtn_OK", " OK"},
                       {"BitBtn_Cancel", "キャンセル"},
                       {"BitBtn_Default", "初期に戻す(&D)"},
                       {"BitBtn_Help", "ヘルプ(&H)"}};
        for (const auto& b : buttons) {
            // The OK caption starts with a space as stored.
            QCOMPARE(Find<QPushButton>(b.name)->text(), QString::fromUtf8(b.caption));
            // The buttons lie outside every page, so they are reachable from each tab.
            QVERIFY(!pages->isAncestorOf(Find(b.name)));
        }
        // As the default button, OK is what Enter presses.
        QVERIFY(Find<QPushButton>("BitBtn_OK")->isDefault());
        QVERIFY(!Find<QPushButton>("BitBtn_Default")->icon().isNull());
        // SetPosition clamps instead of refusing: one past the maximum gives the maximum, one
        // below the minimum gives the minimum.
        for (const SetEnvNumberField& f : SetEnvNumberFields) {
            auto* upDown = Find<TUpDown>(f.upDown);
            upDown->SetPosition(f.max + 1);
            QCOMPARE(upDown->Position(), f.max);
            upDown->SetPosition(f.min - 1);
            QCOMPARE(upDown->Position(), f.min);
        }
    }

    void controlsAreFilledFromTheSettings() {
        // Values out of range or of odd kinds, to see how the controls show them and what OK
        // writes back.
        folder_->WriteSettings(
            {"TimerWait=5000", "DictionaryBlockCount=1500", "ShowMeanTime=0", "AgeinInterval1=-3",
             "NGWaveAction=2", "IsSoundRight=7", "IsAnserTime=0", "NoAgeinInterval=1",
             "IsShowMean=1", "IsDictionaryBlock=0", "EditProgram=kate --new", "WaveDir= /音声 "});
        Open();
        // TimerWait=5000 is held at the field's maximum, 999.
        QCOMPARE(Edit("Edit_AnserTime")->text(), QStringLiteral("999"));
        // 1500 is shown grouped as "1,500".
        QCOMPARE(Edit("Edit_BlockCount")->text(), QStringLiteral("1,500"));
        // ShowMeanTime=0 is raised to 1 and AgeinInterval1=-3 to 0, the lower ends of their
        // ranges.
        QCOMPARE(Edit("Edit_ShowMeanTime")->text(), QStringLiteral("1"));
        QCOMPARE(Edit("Edit_AgeinInterval1")->text(), QStringLiteral("0"));
        // No AgeinInterval2 line in the file: the field shows the value the settings object holds
        // without it.
        QCOMPARE(Edit("Edit_AgeinInterval2")->text(), QStringLiteral("8"));
        // NGWaveAction=2 checks the skip button, and OK writes it back as 1; IsSoundRight=7
        // likewise checks its box and is written as 1.
        QVERIFY(Find<QRadioButton>("RadioButton_NGWaveNextProblem")->isChecked());
        QVERIFY(Box("CheckBox_SoundRight")->isChecked());
        QCOMPARE(Edit("Edit_OpenDictionaryProgramFile")->text(), QStringLiteral("kate --new"));
        // The profile reader drops the blanks around a value.
        QCOMPARE(Edit("Edit_WaveDir")->text(), QStringLiteral("/音声"));
        // With no DictionaryDir line the field shows the program folder's Dictionary folder.
        QCOMPARE(Edit("Edit_DictionaryDir")->text(), folder_->Path("Dictionary"));
        // The enable rules after filling.
        QVERIFY(!Find("Edit_AnserTime")->isEnabled());
        QVERIFY(!Find("UpDown_AnserTime")->isEnabled());
        QVERIFY(Find("Edit_ShowMeanTime")->isEnabled());
        for (const char* name : {"Edit_AgeinInterval1", "UpDown_AgeinInterval2",
                                 "Edit_AgeinInterval3", "CheckBox_AgeinIntervalLast"})
            QVERIFY2(!Find(name)->isEnabled(), name);
        for (const char* name :
             {"Edit_BlockCount", "UpDown_BlockCount", "CheckBox_IsBlockAutoNext"})
            QVERIFY2(!Find(name)->isEnabled(), name);
        // A value held within its range is what OK stores.
        Find<QPushButton>("BitBtn_OK")->click();
        const TIniFileUnit reread = Reread();
        QCOMPARE(reread.TimerWait, 999);
        QCOMPARE(reread.ShowMeanTime, 1);
        QCOMPARE(reread.AgeinInterval1, 0);
        QCOMPARE(reread.DictionaryBlockCount, 1500);
        QCOMPARE(reread.NGWaveAction, 1);
        QCOMPARE(reread.IsSoundRight, 1);
    }

    void clicksKeepTheEnableRules() {
        Open();
        auto* time = Box("CheckBox_IsAnserTime");
        // With no settings file the time box starts checked and its field enabled.
        QVERIFY(time->isChecked());
        QVERIFY(Find("Edit_AnserTime")->isEnabled());
        time->click();
        QVERIFY(!Find("Edit_AnserTime")->isEnabled());
        QVERIFY(!Find("UpDown_AnserTime")->isEnabled());
        Box("CheckBox_IsShowMean")->click();
        QVERIFY(!Find("Edit_ShowMeanTime")->isEnabled());
        Box("CheckBox_NoAgeinInterval")->click();
        QVERIFY(!Find("CheckBox_AgeinIntervalLast")->isEnabled());
        QVERIFY(!Find("Edit_AgeinInterval2")->isEnabled());
        // Unchecking "no repeat" enables its controls again, and clicking the last-problem box
        // does not disable the interval fields.
        Box("CheckBox_NoAgeinInterval")->click();
        Box("CheckBox_AgeinIntervalLast")->click();
        QVERIFY(Find("Edit_AgeinInterval2")->isEnabled());
        QVERIFY(Find("CheckBox_AgeinIntervalLast")->isEnabled());
        Box("CheckBox_IsBlockStudy")->click();
        QVERIFY(!Find("Edit_BlockCount")->isEnabled());
        QVERIFY(!Find("CheckBox_IsBlockAutoNext")->isEnabled());
        // A disabled field keeps its value and gives it at OK.
        Edit("Edit_AnserTime")->setText("42");
        Find<QPushButton>("BitBtn_OK")->click();
        QCOMPARE(Reread().TimerWait, 42);
        // The unchecked boxes are written as 0 next to the kept value.
        QCOMPARE(Reread().IsAnserTime, 0);
        QCOMPARE(Reread().IsDictionaryBlock, 0);
    }

    void okWritesEveryPageToTheFileOnce() {
        TForm_SetEnv& dialog = Open();
        ChangeEveryControl();
        dialog.show();
        Find<QPushButton>("BitBtn_OK")->click();
        // OK accepts and hides the dialog rather than leaving it open.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.isHidden());
        const SetEnvValues expected = Changed();
        // Both the settings object in memory and the file as read again hold every changed value.
        QVERIFY(SetEnvFromSettings(*settings_) == expected);
        QVERIFY(SetEnvFromSettings(Reread()) == expected);
        // Keys the dialog does not show are written as they were.
        const QString file = folder_->Settings();
        // SectionCnt and DictionaryBlockNo are not on any page; they reach the file with the
        // values the settings object held.
        QVERIFY(file.contains("SectionCnt=10\r\n"));
        QVERIFY(file.contains("DictionaryBlockNo=0\r\n"));
        // The program field is written under the key EditProgram.
        QVERIFY(file.contains("EditProgram=kate\r\n"));
        QVERIFY(file.contains("WaveDir=/音声\r\n"));
        // The section header comes first, then DictionaryDir.
        QVERIFY(file.startsWith("[Vokabo]\r\nDictionaryDir="));
    }

    void cancelAndTheCloseBoxChangeNothing() {
        // Cancel and the close box are both tried, each on a freshly written file and a new
        // dialog.
        for (bool closeBox : {false, true}) {
            folder_->WriteSettings({"TimerWait=20"});
            TForm_SetEnv& dialog = Open();
            const QString before = folder_->Settings();
            ChangeEveryControl();
            dialog.show();
            if (closeBox)
                dialog.close();
            else
                Find<QPushButton>("BitBtn_Cancel")->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            // The file is compared byte for byte with its text before the dialog.
            QCOMPARE(folder_->Settings(), before);
            // 20 from the file; IsAnserTime and EditProgram keep the values the object has without
            // those lines, though every control was changed.
            QCOMPARE(settings_->TimerWait, 20);
            QCOMPARE(settings_->IsAnserTime, 1);
            QCOMPARE(settings_->EditProgram, std::string("xdg-open"));
        }
        // Esc is Cancel.
        TForm_SetEnv& dialog = Open();
        dialog.show();
        Edit("Edit_AnserTime")->setText("30");
        // Escape pressed in a field reaches the dialog and rejects it.
        QTest::keyClick(Edit("Edit_AnserTime"), Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Still the 20 written by the loop's last round.
        QCOMPARE(settings_->TimerWait, 20);
    }

    void defaultsAreInForceAtOnceAndWrittenOnlyByOk() {
        // Besides dialog fields, keys the dialog does not show: the study mode, the dictionary
        // file and the block number.
        const QStringList stored = {"TimerWait=20",        "AnserType=3",
                                    "IsUseMemoProblem=1",  "DictionaryFileName=/d/a.csv",
                                    "DictionaryBlockNo=4", "EditProgram=kate",
                                    "WaveDir=/w"};
        for (bool ok : {false, true}) {
            folder_->WriteSettings(stored);
            TForm_SetEnv& dialog = Open();
            const QString before = folder_->Settings();
            // Pressing Default changes the controls and the settings object immediately but not
            // the file.
            Find<QPushButton>("BitBtn_Default")->click();
            // Controls and settings object hold the defaults at once.
            QCOMPARE(Edit("Edit_AnserTime")->text(), QStringLiteral("10"));
            QVERIFY(!Box("CheckBox_IsPluralProblem")->isChecked());
            QCOMPARE(Edit("Edit_OpenDictionaryProgramFile")->text(), QStringLiteral("xdg-open"));
            QCOMPARE(Edit("Edit_WaveDir")->text(), folder_->Path("Wave"));
            QVERIFY(Find("Edit_AnserTime")->isEnabled());
            // The hidden keys are reset in the settings object too: AnserType 0, an empty
            // dictionary name, block 0.
            QCOMPARE(settings_->AnserType, 0);
            QCOMPARE(settings_->DictionaryFileName, std::string());
            QCOMPARE(settings_->DictionaryBlockNo, 0);
            QCOMPARE(folder_->Settings(), before);
            dialog.show();
            Find<QPushButton>(ok ? "BitBtn_OK" : "BitBtn_Cancel")->click();
            if (!ok) {
                // Cancel does not bring the older values back, and writes nothing.
                QCOMPARE(settings_->TimerWait, 10);
                QCOMPARE(folder_->Settings(), before);
                continue;
            }
            const TIniFileUnit reread = Reread();
            TIniFileUnit defaults(folder_->Exe());
            defaults.SetDefault();
            // After OK the file reads back as the defaults on every page, and the hidden keys are
            // written at their defaults as well.
            QVERIFY(SetEnvFromSettings(reread) == SetEnvFromSettings(defaults));
            QCOMPARE(reread.AnserType, 0);
            QCOMPARE(reread.DictionaryFileName, std::string());
            QCOMPARE(reread.DictionaryBlockNo, 0);
        }
    }

    void numberFieldsReadWhatIsTyped() {
        folder_->WriteSettings(
            {"TimerWait=12", "AgeinInterval1=3", "AgeinInterval2=8", "DictionaryBlockCount=1500"});
        Open();
        // Each field falls back to what it held when it cannot read the text: 1000 is beyond 999,
        // so 12 stays.
        Edit("Edit_AnserTime")->setText("1000"); // out of range: the previous value
        // 0 is within range and is kept.
        Edit("Edit_AgeinInterval1")->setText("0");
        // "12a" is not a number, so 8 stays.
        Edit("Edit_AgeinInterval2")->setText("12a");
        // An empty field keeps the 3 the settings object held, with no ShowMeanTime line in the
        // file.
        Edit("Edit_ShowMeanTime")->setText("");
        QCOMPARE(Edit("Edit_BlockCount")->text(), QStringLiteral("1,500"));
        // Stepping from 1,500 gives 1,501, the separator kept.
        Find<TUpDown>("UpDown_BlockCount")->StepUp();
        QCOMPARE(Edit("Edit_BlockCount")->text(), QStringLiteral("1,501"));
        Find<QPushButton>("BitBtn_OK")->click();
        const TIniFileUnit reread = Reread();
        QCOMPARE(reread.TimerWait, 12);
        QCOMPARE(reread.AgeinInterval1, 0);
        QCOMPARE(reread.AgeinInterval2, 8);
        QCOMPARE(reread.ShowMeanTime, 3);
        QCOMPARE(reread.DictionaryBlockCount, 1501);
    }

    void upDownKeysStepWithinTheRangeWithoutWrapping() {
        folder_->WriteSettings({"TimerWait=998", "DictionaryBlockCount=999"});
        TForm_SetEnv& dialog = Open();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* time = Edit("Edit_AnserTime");
        time->setFocus();
        // Up from 998 reaches 999; a second Up stays at 999 instead of wrapping to the minimum.
        QTest::keyClick(time, Qt::Key_Up);
        QCOMPARE(time->text(), QStringLiteral("999"));
        QTest::keyClick(time, Qt::Key_Up);
        QCOMPARE(time->text(), QStringLiteral("999"));
        time->setText("1");
        // Down at the minimum, 1, stays at 1.
        QTest::keyClick(time, Qt::Key_Down);
        QCOMPARE(time->text(), QStringLiteral("1"));
        // Stepping goes on from a typed number, else from the last position.
        time->setText("50");
        QTest::keyClick(time, Qt::Key_Up);
        QCOMPARE(time->text(), QStringLiteral("51"));
        time->setText("x");
        // "x" is not a number, so stepping starts from the last position, 51, and Down gives 50.
        QTest::keyClick(time, Qt::Key_Down);
        QCOMPARE(time->text(), QStringLiteral("50"));
        // The separator appears from 1,000 on.
        QLineEdit* count = Edit("Edit_BlockCount");
        count->setFocus();
        // 999 up one becomes "1,000", and down again "999" without a separator.
        QTest::keyClick(count, Qt::Key_Up);
        QCOMPARE(count->text(), QStringLiteral("1,000"));
        QTest::keyClick(count, Qt::Key_Down);
        QCOMPARE(count->text(), QStringLiteral("999"));
        // At most four characters are typed; the separator does not count.
        count->clear();
        QTest::keyClicks(count, "123456");
        QCOMPARE(count->text(), QStringLiteral("1234"));
        count->setText("9,999");
        QCOMPARE(count->text(), QStringLiteral("9,999"));
        // Closes the shown dialog without writing.
        dialog.reject();
    }

    void emptyProgramBecomesTheDefaultOpener() {
        Open();
        Edit("Edit_OpenDictionaryProgramFile")->clear();
        Edit("Edit_DictionaryDir")->clear();
        Find<QPushButton>("BitBtn_OK")->click();
        // An emptied program field is replaced by xdg-open both in the object and in the file.
        QCOMPARE(settings_->EditProgram, std::string("xdg-open"));
        QVERIFY(folder_->Settings().contains("EditProgram=xdg-open\r\n"));
        // An empty folder is written empty and held until the next start.
        QCOMPARE(settings_->DictionaryDir, std::string());
        QVERIFY(folder_->Settings().contains("DictionaryDir=\r\n"));
        // Read again, the empty folder resolves to the program folder's Dictionary folder.
        QCOMPARE(Reread().DictionaryDir, folder_->Path("Dictionary").toStdString());
    }

    void choosersFillTheFields() {
        // The folder must exist: a folder that is missing makes the chooser start from the current
        // directory instead.
        QDir(folder_->Path()).mkdir("Other");
        Open();
        // The chooser starts on the field's folder, or the current one.
        choosers_.folder = folder_->Path("Other");
        Find<QPushButton>("Button_DictionaryDir")->click();
        // The field showed the Dictionary folder, so the chooser started there, and its answer
        // replaced the field.
        QCOMPARE(choosers_.folderStarts.last(), folder_->Path("Dictionary"));
        QCOMPARE(Edit("Edit_DictionaryDir")->text(), folder_->Path("Other"));
        choosers_.folder.reset();
        Edit("Edit_WaveDir")->setText("/no/such/folder");
        Find<QPushButton>("Button_WaveDir")->click();
        // A missing folder makes the chooser start from the current directory; with no answer the
        // field keeps its text.
        QCOMPARE(choosers_.folderStarts.last(), QDir::currentPath());
        QCOMPARE(Edit("Edit_WaveDir")->text(), QStringLiteral("/no/such/folder"));
        // A relative folder is the program folder's.
        Edit("Edit_WaveDir")->setText("Other");
        Find<QPushButton>("Button_WaveDir")->click();
        QCOMPARE(choosers_.folderStarts.last(), folder_->Path("Other"));

        choosers_.file = QStringLiteral("/opt/My Editor/edit");
        Find<QPushButton>("Button_OpenDictionaryProgramFile")->click();
        // The file chooser is asked with its title, the filters, and the field's current program
        // as the file name.
        QCOMPARE(choosers_.fileAsked,
                 (QStringList{"プログラムファイルの選択", "プログラム (*);;全て (*)", "xdg-open"}));
        // Quoted so that it stays one word of the command line.
        QCOMPARE(Edit("Edit_OpenDictionaryProgramFile")->text(),
                 QStringLiteral("'/opt/My Editor/edit'"));
        // A path without spaces is not quoted.
        choosers_.file = QStringLiteral("/usr/bin/mousepad");
        Find<QPushButton>("Button_OpenDictionaryProgramFile")->click();
        QCOMPARE(Edit("Edit_OpenDictionaryProgramFile")->text(),
                 QStringLiteral("/usr/bin/mousepad"));
        // With no answer the field keeps the last program.
        choosers_.file.reset();
        Find<QPushButton>("Button_OpenDictionaryProgramFile")->click();
        QCOMPARE(Edit("Edit_OpenDictionaryProgramFile")->text(),
                 QStringLiteral("/usr/bin/mousepad"));
    }

    void helpOpensTheHelpPage() {
        Open();
        Find<QPushButton>("BitBtn_Help")->click();
        // Help opens one document, the settings' help file, through the launcher, and writes no
        // settings file.
        QCOMPARE(launcher_.documents.size(), std::size_t{1});
        QCOMPARE(launcher_.documents[0], settings_->HelpFileName);
        QVERIFY(!folder_->HasSettings());
    }

    void aRefusedWriteStillConfirms() {
        // A folder where the settings file should be: every write is refused.
        QDir(folder_->Path()).mkdir("vokabo.ini");
        StartMain();
        bool raised = false;
        // The error comes out of the main window's command after the dialog closes.
        ConfirmFromMainExpectingError(raised);
        QVERIFY(raised);
        // Though the write failed, the change was confirmed: the object holds it and the problem
        // memo is shown.
        QCOMPARE(settings_->IsUseMemoProblem, 1);
        QVERIFY(!Main("Memo_Problem")->isHidden());
    }

    // --- The main window after the dialog -------------------------------

    void ctrlTOpensTheDialogAndCancelTouchesNothing() {
        // A dictionary of 40 lines so that the combo box has an item to compare.
        folder_->WriteDictionary("Dictionary/a.csv", 40);
        TMainForm& form = StartMain();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QStringList items = Items("Toolbar_ComboBox_Dictionary");
        bool opened = false;
        // The handler changes a check box and the dictionary folder, then cancels.
        WhenDialogOpens([&](TForm_SetEnv& dialog) {
            opened = true;
            Set(dialog, "CheckBox_IsPluralProblem", true);
            Type(dialog, "Edit_DictionaryDir", folder_->Path());
            dialog.findChild<QPushButton*>(QStringLiteral("BitBtn_Cancel"))->click();
        });
        // Ctrl+T runs the command whose modal loop calls the handler, so opened is set by the time
        // keyClick returns.
        QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(opened);
        // After Cancel the memo stays hidden and the dictionary list is not rebuilt, though a
        // folder was typed.
        QVERIFY(Main("Memo_Problem")->isHidden());
        QCOMPARE(Items("Toolbar_ComboBox_Dictionary"), items);
        // Either no settings file was written or it has no IsUseMemoProblem line.
        QVERIFY(!folder_->HasSettings() || !folder_->Settings().contains("IsUseMemoProblem"));
        // No dialog is left behind.
        QVERIFY(form.findChildren<TForm_SetEnv*>().isEmpty());
    }

    void blockStudyOffAndOnFollowsOk() {
        folder_->WriteDictionary("Dictionary/a.csv", 40);
        folder_->WriteSettings({"DictionaryBlockNo=2"});
        StartMain();
        auto* blockNo = Main<QLineEdit>("Edit_BlockNo");
        // The stored block number counts from 0 and the field from 1: 2 is shown as 3.
        QCOMPARE(blockNo->text(), QStringLiteral("3"));
        ConfirmFromMain([](TForm_SetEnv& d) { Set(d, "CheckBox_IsBlockStudy", false); });
        // Turning block study off resets the block to the first, disables its controls and stores
        // 0.
        QCOMPARE(blockNo->text(), QStringLiteral("1"));
        QVERIFY(!blockNo->isEnabled());
        QVERIFY(!Main("UpDown_BlockNo")->isEnabled());
        QCOMPARE(Main<TUpDown>("UpDown_BlockNo")->Position(), 1);
        QCOMPARE(settings_->DictionaryBlockNo, 0);
        QVERIFY(folder_->Settings().contains("DictionaryBlockNo=0\r\n"));
        // Turning it on again enables the controls, starting from block 1.
        ConfirmFromMain([](TForm_SetEnv& d) { Set(d, "CheckBox_IsBlockStudy", true); });
        QVERIFY(blockNo->isEnabled());
        QVERIFY(Main("UpDown_BlockNo")->isEnabled());
        QCOMPARE(blockNo->text(), QStringLiteral("1"));
        // In the search mode the block stays locked whatever the setting.
        auto* mode = Main<QComboBox>("ComboBox_AnserType");
        mode->setCurrentIndex(7);
        // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's
        // choice would send it.
        emit mode->activated(7);
        // Confirming with no change keeps the block locked in mode 7.
        ConfirmFromMain([](TForm_SetEnv&) {});
        QVERIFY(!blockNo->isEnabled());
    }

private:
    // Two exceptions are involved: the one from OK's click is caught inside the handler so the
    // dialog can still be checked as accepted, and the one the main window's command raises after
    // the dialog closes sets raised.
    void ConfirmFromMainExpectingError(bool& raised) {
        WhenDialogOpens([](TForm_SetEnv& d) {
            Set(d, "CheckBox_IsPluralProblem", true);
            // The click's error goes to the application's error box; here it
            // is caught where the test clicks.
            try {
                d.findChild<QPushButton*>(QStringLiteral("BitBtn_OK"))->click();
            } catch (...) {
            }
            QCOMPARE(d.result(), int(QDialog::Accepted));
        });
        try {
            form_->Menu_SetEnvClick();
        } catch (...) {
            raised = true;
        }
    }
};

int main(int argc, char** argv) {
    // The program's own application object rather than QTEST_MAIN's, so the tests run with the
    // program's application setup.
    VokaboApplication app(argc, argv);
    SetEnvTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "setenv_test.moc"
