// Builds the main window's controls at their places: a fixed client area of
// 688 x 422 pixels below the menu bar.
#include "study/Blocks.h"
#include "study/ModeLayout.h"
#include "text/Cp932.h"
#include "ui/look/Fonts.h"
#include "ui/look/LabelFit.h"
#include "ui/look/QtText.h"
#include "ui/look/Resources.h"
#include "ui/look/UpDown.h"
#include "ui/look/WidgetHelpers.h"
#include "ui/main/MainForm.h"
#include "ui/main/SearchPanel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace vokabo {
namespace {

// The client area's size, used both for the central widget and, with the menu bar's height added,
// for the window.
constexpr int ClientWidth = 688;
constexpr int ClientHeight = 422;

// A drop-down list that opens below the box and at most maxVisibleItems tall
// (then scrolls), as a drop-down list does on every desktop. Fusion, the
// style without a desktop theme, otherwise opens a non-editable combo box as
// a menu over it, as tall as the screen, and ignores maxVisibleItems.
void UseListPopup(QComboBox* combo) {
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

} // namespace

// Every control is built here before Wire connects any handler (the constructor's order), so texts
// set while building run no handler.
void TMainForm::BuildControls() {
    setWindowTitle(QStringLiteral("Vokabo"));
    setWindowIcon(WindowIcon());
    setFont(JapaneseFont(12));
    // No maximize button is asked for; the window's size is fixed at the end of this method.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    BuildToolBar(client);
    BuildStudyArea(client);
    // Made between the study area and the buttons: among the client's children, a widget made
    // later stacks above one made earlier.
    Panel_Search = new SearchPanel(client);
    BuildButtons(client);
    BuildMenus();
    // Run after every builder, so the labels of the tool bar, both panels and the search panel are
    // all fitted.
    FitLabelsToText(client);

    Timer_Wait = new QTimer(this);
    Timer_Wait->setObjectName(QStringLiteral("Timer_Wait"));
    // Repeats every second once started; nothing here starts it.
    Timer_Wait->setInterval(1000);
    Timer_WaitNextWaveStudy = new QTimer(this);
    Timer_WaitNextWaveStudy->setObjectName(QStringLiteral("Timer_WaitNextWaveStudy"));
    // Single shot with no interval set here.
    Timer_WaitNextWaveStudy->setSingleShot(true);

    // Set after BuildMenus, when the menu bar holds its menus: e.g. a bar 22 pixels high makes the
    // window 688 x 444.
    setFixedSize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

void TMainForm::BuildToolBar(QWidget* client) {
    ToolBarPanel =
        MakePanel(client, "ToolBarPanel", {0, 0, 689, 41}, QFrame::Panel | QFrame::Sunken);

    Label8 = MakeLabel(ToolBarPanel, "Label8", QStringLiteral("学習方法(&W):"), {8, 12, 76, 16});
    ComboBox_AnserType = Make<QComboBox>(ToolBarPanel, "ComboBox_AnserType", {84, 9, 150, 22});
    // Items are added in index order 0..AnserTypeCount-1, so an item's index is the number handed
    // to ModeOrNone.
    for (std::int32_t mode = 0; mode < AnserTypeCount; ++mode)
        ComboBox_AnserType->addItem(ToQt(AnserTypeName(ModeOrNone(mode))));
    // As many rows as modes, so the whole list shows without scrolling.
    ComboBox_AnserType->setMaxVisibleItems(AnserTypeCount);
    UseListPopup(ComboBox_AnserType);
    // The label's &W mnemonic moves focus to the box.
    Label8->setBuddy(ComboBox_AnserType);

    Toolbar_Label_Dictionary = MakeLabel(ToolBarPanel, "Toolbar_Label_Dictionary",
                                         QStringLiteral("辞書(&J):"), {246, 12, 50, 16});
    Toolbar_ComboBox_Dictionary =
        Make<QComboBox>(ToolBarPanel, "Toolbar_ComboBox_Dictionary", {296, 9, 170, 22});
    // Up to 30 dictionaries show at once; a longer list scrolls.
    Toolbar_ComboBox_Dictionary->setMaxVisibleItems(30);
    UseListPopup(Toolbar_ComboBox_Dictionary);
    Toolbar_Label_Dictionary->setBuddy(Toolbar_ComboBox_Dictionary);

    Label10 =
        MakeLabel(ToolBarPanel, "Label10", QStringLiteral("ブロック(&L):"), {478, 12, 72, 16});
    // Wide enough for six digits (a million lines in blocks of 2); more
    // scroll in the field.
    Edit_BlockNo = Make<QLineEdit>(ToolBarPanel, "Edit_BlockNo", {550, 9, 56, 22});
    // The length cap and the validator's digit count share MaxBlockNumberDigits, so typing stops
    // at that many digits.
    Edit_BlockNo->setMaxLength(MaxBlockNumberDigits);
    // Starts at 1, matching the up-down's position set below.
    Edit_BlockNo->setText(QStringLiteral("1"));
    // Digits only: a learner deleting the number to type another gets no
    // complaint on the way.
    Edit_BlockNo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(MaxBlockNumberDigits)), Edit_BlockNo));
    // The label's &L mnemonic moves focus to the field.
    Label10->setBuddy(Edit_BlockNo);
    UpDown_BlockNo = Make<TUpDown>(ToolBarPanel, "UpDown_BlockNo", {606, 9, 16, 22});
    // SetRange clamps the position as well; SetPosition(1) then sets it explicitly.
    UpDown_BlockNo->SetRange(1, MaxBlockNumber);
    UpDown_BlockNo->SetPosition(1);
    // Installs the up-down's filter on the field, so its Up and Down keys step the block number;
    // thousands mode is never turned on here, so steps write plain digits.
    UpDown_BlockNo->SetBuddy(Edit_BlockNo);
    // The arrows are named "ブロック番号を増やす" and "ブロック番号を減らす".
    UpDown_BlockNo->SetAccessibleNames(QStringLiteral("ブロック番号"));
    Label16 = MakeLabel(ToolBarPanel, "Label16", QStringLiteral("/"), {627, 12, 8, 16});
    Label_MaxBlockNo =
        MakeLabel(ToolBarPanel, "Label_MaxBlockNo", QStringLiteral("1"), {636, 12, 48, 16});
}

void TMainForm::BuildStudyArea(QWidget* client) {
    Panel_EnglishInput =
        MakePanel(client, "Panel_EnglishInput", {0, 44, 565, 217}, QFrame::NoFrame);

    Label123 = MakeLabel(Panel_EnglishInput, "Label123", QStringLiteral("問題"), {16, 12, 72, 40});
    Label123->setFont(JapaneseFont(32, true));
    SetTextColor(Label123, QPalette::WindowText, Blue);

    // The one-line problem field; Memo_Problem takes its place for the memo layout, and
    // ShowProblemDisplay shows one of them and keeps both disabled.
    EditBox_Problem = Make<QLineEdit>(Panel_EnglishInput, "EditBox_Problem", {96, 10, 461, 42});
    EditBox_Problem->setFont(JapaneseFont(29));
    EditBox_Problem->setReadOnly(true);
    EditBox_Problem->setEnabled(false);
    SetFieldColor(EditBox_Problem);
    EditBox_Problem->setAccessibleName(QStringLiteral("問題"));

    // Same left edge and width as EditBox_Problem but 6 pixels higher and 12 taller, for wrapped
    // lines.
    Memo_Problem = Make<QPlainTextEdit>(Panel_EnglishInput, "Memo_Problem", {96, 4, 461, 54});
    Memo_Problem->setFont(JapaneseFont(19, true));
    Memo_Problem->setReadOnly(true);
    Memo_Problem->setEnabled(false);
    // A scroll bar that is always shown keeps the wrapping width the same whether or not the text
    // overflows.
    Memo_Problem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Problem->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetFieldColor(Memo_Problem);
    Memo_Problem->setAccessibleName(QStringLiteral("問題"));
    // Hidden at the start, matching memoShown_ being false, so the one-line field is the one
    // shown.
    Memo_Problem->hide();

    Label_Anser =
        MakeLabel(Panel_EnglishInput, "Label_Anser", QStringLiteral("回答"), {16, 74, 72, 40});
    Label_Anser->setFont(JapaneseFont(32, true));
    SetTextColor(Label_Anser, QPalette::WindowText, Red);
    Edit_Anser = Make<QLineEdit>(Panel_EnglishInput, "Edit_Anser", {96, 72, 461, 42});
    Edit_Anser->setFont(JapaneseFont(29));
    // Read-only but, unlike the problem field, not disabled here; ShowModeLayout hides and
    // disables it and shows it only for a layout that wants an answer field.
    Edit_Anser->setReadOnly(true);
    SetFieldColor(Edit_Anser);
    Edit_Anser->setAccessibleName(QStringLiteral("回答"));
    Label_Anser->setBuddy(Edit_Anser);

    // The four choices lie over the answer row.
    Panel_English4Taku = MakePanel(Panel_EnglishInput, "Panel_English4Taku", {15, 62, 541, 153},
                                   QFrame::Panel | QFrame::Sunken);
    // Made after the answer row and filling its own background, so the answer field under it does
    // not show through.
    Panel_English4Taku->setAutoFillBackground(true);
    Label14 = MakeLabel(Panel_English4Taku, "Label14", QStringLiteral("回答を選択してください。"),
                        {10, 6, 260, 24});
    Label14->setFont(JapaneseFont(19, true));
    SetTextColor(Label14, QPalette::WindowText, Red);
    Label4 = MakeLabel(Panel_English4Taku, "Label4", QStringLiteral("数字キーでも選択できます。"),
                       {360, 12, 170, 16});
    SetTextColor(Label4, QPalette::WindowText, Red);
    static const char* const numberNames[4] = {"Label5", "Label11", "Label12", "Label13"};
    static const char* const choiceNames[4] = {
        "RadioButton_English4Taku1", "RadioButton_English4Taku2", "RadioButton_English4Taku3",
        "RadioButton_English4Taku4"};
    static const char* const focusNames[4] = {
        "Label_SetFocusRadioButton1", "Label_SetFocusRadioButton2", "Label_SetFocusRadioButton3",
        "Label_SetFocusRadioButton4"};
    for (int k = 0; k < 4; ++k) {
        // Rows 27 pixels tall, 29 apart: tops 34, 63, 92 and 121, the last ending at 148 inside
        // the panel's 153.
        const int top = 34 + k * 29;
        ChoiceNumberLabels[k] = MakeLabel(Panel_English4Taku, numberNames[k],
                                          QString::number(k + 1), {14, top, 18, 27});
        ChoiceNumberLabels[k]->setFont(JapaneseFont(21, true));
        // Like the panel's headings, the numbers keep their colour while the
        // panel waits for a run.
        SetColor(ChoiceNumberLabels[k], QPalette::WindowText,
                 ChoiceNumberLabels[k]->palette().color(QPalette::Active, QPalette::WindowText));
        RadioButton_English4Taku[k] =
            Make<QRadioButton>(Panel_English4Taku, choiceNames[k], {38, top, 495, 27});
        RadioButton_English4Taku[k]->setFont(JapaneseFont(19, true));
        // Named by its number until a problem gives it a choice to show.
        RadioButton_English4Taku[k]->setAccessibleName(QStringLiteral("選択肢 %1").arg(k + 1));
        Label_SetFocusRadioButton[k] = MakeLabel(
            Panel_English4Taku, focusNames[k], QStringLiteral("(&%1)").arg(k + 1), {0, 0, 20, 16});
        Label_SetFocusRadioButton[k]->setBuddy(RadioButton_English4Taku[k]);
        Label_SetFocusRadioButton[k]->hide();
    }
    // A hidden member of the choices' auto-exclusive group: checking it unchecks all four visible
    // choices, so none shows as picked.
    RadioButton_First = Make<QRadioButton>(Panel_English4Taku, "RadioButton_First", {0, 0, 10, 10});
    RadioButton_First->setChecked(true);
    RadioButton_First->hide();

    Panel_Progress =
        MakePanel(client, "Panel_Progress", {16, 268, 541, 145}, QFrame::Panel | QFrame::Raised);
    struct Row {
        const char* label;
        const char* caption;
        QProgressBar** bar;
        const char* barName;
        QLabel** value;
        const char* valueName;
        const char* valueText;
    };
    // Each row: a caption label, a bar and a value label with its starting text; the caption
    // labels are not kept in members.
    const Row rows[] = {
        {"Label7", "残り時間", &ProgressBar_TimerWait, "ProgressBar_TimerWait", &Label_TimerWait,
         "Label_TimerWait", "0 秒"},
        {"Label2", "進行度", &ProgressBar_Section, "ProgressBar_Section", &Label_ProgressSection,
         "Label_ProgressSection", "0 %"},
        {"Label1", "不正解数", &ProgressBar_RightAnserRate, "ProgressBar_RightAnserRate",
         &Label_ProgressRightAnserRate, "Label_ProgressRightAnserRate", "0 個"},
    };
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        // Rows 44 apart: tops 16, 60 and 104, each caption 4 pixels lower than its bar to line up
        // with it.
        const int top = 16 + i * 44;
        MakeLabel(Panel_Progress, r.label, QString::fromUtf8(r.caption), {14, top + 4, 70, 16});
        *r.bar = Make<QProgressBar>(Panel_Progress, r.barName, {90, top, 360, 24});
        (*r.bar)->setRange(0, 100);
        (*r.bar)->setValue(0);
        (*r.bar)->setTextVisible(false);
        // The bar shows no text; its name is its caption and its
        // description the figure beside it (ShowProgress keeps it current).
        (*r.bar)->setAccessibleName(QString::fromUtf8(r.caption));
        (*r.bar)->setAccessibleDescription(QString::fromUtf8(r.valueText));
        *r.value = MakeLabel(Panel_Progress, r.valueName, QString::fromUtf8(r.valueText),
                             {462, top + 4, 70, 16});
    }
}

void TMainForm::BuildButtons(QWidget* client) {
    struct Button {
        QPushButton** button;
        const char* name;
        const char* caption;
        int top, height;
        bool enabled;
    };
    // Only start and exit are enabled before a run; each caption's & gives its mnemonic (S, K, Q,
    // T, X).
    const Button buttons[] = {
        {&BitBtn_Start, "BitBtn_Start", "スタート(&S)", 52, 57, true},
        {&BitBtn_Enter, "BitBtn_Enter", " 決 定(&K)", 118, 57, false},
        {&BitBtn_Pronunciation, "BitBtn_Pronunciation", "発 音(&Q)", 184, 65, false},
        {&BitBtn_Stop, "BitBtn_Stop", " 中 止(&T)", 280, 65, false},
        {&BitBtn_Exit, "BitBtn_Exit", " 終 了(&X)", 356, 57, true},
    };
    for (const Button& b : buttons) {
        *b.button = Make<QPushButton>(client, b.name, {580, b.top, 93, b.height});
        (*b.button)->setText(QString::fromUtf8(b.caption));
        (*b.button)->setEnabled(b.enabled);
        (*b.button)->setAutoDefault(false);
        NameAfterCaption(*b.button);
    }
}

void TMainForm::BuildMenus() {
    auto addMenu = [this](const char* name, const QString& title) {
        QMenu* menu = menuBar()->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    // An empty QKeySequence passed as key leaves the action with no shortcut.
    auto addItem = [this](QMenu* menu, const char* name, const QString& text, QKeySequence key) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // Each action is also added to the main window itself, giving its WindowShortcut a widget
        // in that window.
        addAction(action);
        return action;
    };

    QMenu* file = addMenu("Menu_File", QStringLiteral("ファイル(&F)"));
    Menu_File_NewDictionary =
        addItem(file, "Menu_File_NewDictionary", QStringLiteral("辞書ファイルの新規作成(&N)"),
                QKeySequence(Qt::CTRL | Qt::Key_N));
    Menu_File_OpenDictionary =
        addItem(file, "Menu_File_OpenDictionary", QStringLiteral("選択中の辞書ファイルの編集(&O)"),
                QKeySequence(Qt::CTRL | Qt::Key_J));
    // F5 re-reads the selected dictionary file.
    Menu_File_ReReadDictionary =
        addItem(file, "Menu_File_ReReadDictionary",
                QStringLiteral("選択中の辞書ファイルの再読込み(&R)"), QKeySequence(Qt::Key_F5));
    // Ctrl+I is the desktop's Italic; with Shift it is no standard key.
    Menu_File_ImportWordList =
        addItem(file, "Menu_File_ImportWordList", QStringLiteral("単語リストの取り込み(&I)..."),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    // Separators group the file commands: dictionary commands, the sample, then exit.
    file->addSeparator();
    Menu_File_ViewSample =
        addItem(file, "Menu_File_ViewSample", QStringLiteral("辞書ファイルのサンプル表示(&S)"),
                QKeySequence());
    file->addSeparator();
    Menu_File_Exit = addItem(file, "Menu_File_Exit", QStringLiteral("終了(&X)"), QKeySequence());

    QMenu* study = addMenu("Menu_Study", QStringLiteral("学習(&G)"));
    Menu_Study_History =
        addItem(study, "Menu_Study_History", QStringLiteral("学習履歴の表示(&G)..."),
                QKeySequence(Qt::CTRL | Qt::Key_G));
    // Weak words and the progress chart (MainFormWeak.cpp). No shortcut:
    // Ctrl+W and Ctrl+P are the desktop's Close and Print, and a learner who
    // closes windows by key must not start a run; their mnemonics reach them.
    Menu_Study_WeakWords = addItem(study, "Menu_Study_WeakWords",
                                   QStringLiteral("苦手な単語の学習(&W)"), QKeySequence());
    Menu_Study_ProgressChart = addItem(study, "Menu_Study_ProgressChart",
                                       QStringLiteral("学習グラフの表示(&P)..."), QKeySequence());
    // The daily review (MainFormReview.cpp): Ctrl+D. On X11 desktops it is
    // also Delete (beside the Del key); the action takes it before a focused
    // line edit, which loses only its Emacs-style delete. Ctrl+R, which the
    // mnemonic suggests, is Refresh on some.
    Menu_Study_Review = addItem(study, "Menu_Study_Review", QStringLiteral("今日の復習(&R)"),
                                QKeySequence(Qt::CTRL | Qt::Key_D));

    QMenu* env = addMenu("Menu_Env", QStringLiteral("環境設定(&T)"));
    Menu_SetEnv = addItem(env, "Menu_SetEnv", QStringLiteral("環境設定(&T)..."),
                          QKeySequence(Qt::CTRL | Qt::Key_T));

    QMenu* help = addMenu("Menu_Help", QStringLiteral("ヘルプ(&H)"));
    // F1 opens the usage document through the launcher.
    Menu_Help_Help = addItem(help, "Menu_Help_Help", QStringLiteral("使用方法の説明(&H)..."),
                             QKeySequence(Qt::Key_F1));
    help->addSeparator();
    Menu_Help_Version =
        addItem(help, "Menu_Help_Version", QStringLiteral("バージョン情報(&V)..."), QKeySequence());
}

} // namespace vokabo
