// The settings dialog's seven pages and its row of buttons, at fixed pixel
// places in a client area of 527 x 332.
#include "settings/SetEnvRules.h"
#include "ui/look/UpDown.h"
#include "ui/look/WidgetHelpers.h"
#include "ui/settings/SetEnvForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QValidator>

namespace vokabo {
namespace {

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, QRect bounds) {
    auto* box = Make<QCheckBox>(parent, name, bounds);
    box->setText(text);
    return box;
}

// Creates a group box through Make and sets its title; controls placed inside it take their bounds
// relative to the group's own corner, not the page's.
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& title, QRect bounds) {
    auto* group = Make<QGroupBox>(parent, name, bounds);
    group->setTitle(title);
    return group;
}

// Lets through at most `digits` characters besides the separators that the
// up-down writes, so that "9,999" fits where four characters may be typed.
class TypedLengthValidator : public QValidator {
public:
    // The parent owns the validator through Qt's object tree; MakeNumberField passes the line
    // edit, so the validator lives as long as that edit.
    TypedLengthValidator(int digits, QObject* parent) : QValidator(parent), digits_(digits) {}
    // Counts every character except commas against the limit; with digits 4, "9,999" is 5
    // characters less 1 comma, so 4 and Acceptable, while "10000" is 5 and Invalid, and Qt refuses
    // that keystroke; no input is ever Intermediate, and the cursor position is unused.
    State validate(QString& input, int&) const override {
        return input.size() - input.count(QLatin1Char(',')) <= digits_ ? Acceptable : Invalid;
    }

private:
    // Largest number of non-comma characters the edit may hold.
    int digits_;
};

// A number field at left, top: its edit (width wide) and up-down, named and
// ranged as the rules' table has them.
QLineEdit* MakeNumberField(QWidget* parent, const char* edit, int left, int top, int width) {
    // Finds the field's row by its edit name; the loop does not stop at a match, so if two rows
    // share a name the last one wins.
    const SetEnvNumberField* field = nullptr;
    for (const SetEnvNumberField& f : SetEnvNumberFields)
        if (QLatin1String(f.edit) == QLatin1String(edit))
            field = &f;
    // The review-retention field is not in the table and is matched on its own; it replaces any
    // table row of the same edit name, and field is dereferenced below, so edit must name one of
    // the two.
    if (QLatin1String(SetEnvReviewRetentionField.edit) == QLatin1String(edit))
        field = &SetEnvReviewRetentionField;
    // Every number edit is 21 pixels high and right-aligned like a number, whatever its width.
    auto* line = Make<QLineEdit>(parent, edit, {left, top, width, 21});
    line->setAlignment(Qt::AlignRight);
    // The up-down sits flush against the edit's right edge: 16 wide and 21 high, so for an edit at
    // 112 that is 50 wide it spans x 112+50=162 to 178.
    auto* upDown = Make<TUpDown>(parent, field->upDown, {left + width, top, 16, 21});
    upDown->SetRange(field->min, field->max);
    // With thousands separators on, the up-down writes commas into the edit, which is why
    // TypedLengthValidator leaves commas out of its count.
    upDown->SetThousands(true);
    upDown->SetBuddy(line);
    // A maxTyped of zero or less leaves the edit with no length limit; the validator is parented
    // to the edit.
    if (field->maxTyped > 0)
        line->setValidator(new TypedLengthValidator(field->maxTyped, line));
    return line;
}

// Label whose mnemonic, such as &K in its text, moves focus to buddy; for this reason each number
// field and path edit is built before its label.
QLabel* MakeBuddyLabel(QWidget* parent, const char* name, const QString& text, QRect bounds,
                       QWidget* buddy) {
    QLabel* label = MakeLabel(parent, name, text, bounds);
    label->setBuddy(buddy);
    return label;
}

// Label for notes that wrap inside bounds, pinned to the top left; callers give it 32 pixels of
// height where single-line labels get 16.
QLabel* MakeWrappedLabel(QWidget* parent, const char* name, const QString& text, QRect bounds) {
    QLabel* label = MakeLabel(parent, name, text, bounds);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A folder or program field with its label above, its button to the right
// and its hint below.
void MakePathRow(QWidget* page, int top, const char* label, const QString& labelText,
                 const char* edit, const char* button, const QString& buttonText,
                 QPushButton*& buttonOut, const char* hint, const QString& hintText) {
    // The edit is built first so the label can take it as buddy; the edit runs from top+20 to
    // top+42 and the 24-pixel button from top+19 to top+43, so both are centred on top+31; the
    // hint sits at top+47, and the button goes back through buttonOut into the form's member.
    auto* field = Make<QLineEdit>(page, edit, {16, top + 20, 390, 22});
    MakeBuddyLabel(page, label, labelText, {16, top, 470, 16}, field);
    buttonOut = Make<QPushButton>(page, button, {412, top + 19, 80, 24});
    buttonOut->setText(buttonText);
    MakeLabel(page, hint, hintText, {16, top + 47, 470, 16});
}

} // namespace

// The tab widget ends at y 6+284=290, above the button row at 298; the tabs are added in page
// order, so tab index 0 holds BuildPage1's page.
void TForm_SetEnv::BuildPages() {
    PageControl1 = Make<QTabWidget>(this, "PageControl1", {6, 6, 515, 284});
    PageControl1->setAccessibleName(QStringLiteral("環境設定のページ"));
    // Seven Japanese captions fill the bar only with narrower padding than
    // the style's; none may hide behind scroll arrows.
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 5px; }"));
    PageControl1->setUsesScrollButtons(false);
    // Each BuildPageN returns a parentless QWidget, and addTab reparents it into PageControl1.
    PageControl1->addTab(BuildPage1(), QStringLiteral("学習-動作1"));
    PageControl1->addTab(BuildPage2(), QStringLiteral("学習-動作2"));
    PageControl1->addTab(BuildPage3(), QStringLiteral("学習-読上げ"));
    PageControl1->addTab(BuildPage4(), QStringLiteral("学習-表示"));
    PageControl1->addTab(BuildPage5(), QStringLiteral("学習-再出題"));
    PageControl1->addTab(BuildPage6(), QStringLiteral("辞書ファイル"));
    PageControl1->addTab(BuildPage7(), QStringLiteral("音声ファイル"));
}

// Answer time, block study and answer sounds: the time group spans y 4 to 74 and the block group
// 80 to 222, so the two sound boxes at 230 sit below both.
QWidget* TForm_SetEnv::BuildPage1() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    QGroupBox* time =
        MakeGroup(page, "GroupBox_AnswerTime", QStringLiteral("回答時間"), {8, 4, 491, 70});
    MakeCheckBox(time, "CheckBox_IsAnserTime", QStringLiteral("回答時間を指定する(&L)"),
                 {12, 20, 300, 18});
    // The edit at x 112, 50 wide, puts its up-down at 162 to 178, so the seconds label starts at
    // 184, six pixels clear.
    QLineEdit* anserTime = MakeNumberField(time, "Edit_AnserTime", 112, 42, 50);
    MakeBuddyLabel(time, "Label3", QStringLiteral("回答時間(&K):"), {30, 44, 80, 16}, anserTime);
    MakeLabel(time, "Label11", QStringLiteral("秒"), {184, 44, 20, 16});

    QGroupBox* blocks = MakeGroup(page, "GroupBox2", QStringLiteral("辞書をブロックごとに学習する"),
                                  {8, 80, 491, 142});
    MakeWrappedLabel(blocks, "Label18",
                     QStringLiteral("※単語数の多い辞書ファイルの学習時に、少数のブロックごとに学習"
                                    "する時は下記を指定します。"),
                     {12, 20, 467, 32});
    MakeCheckBox(blocks, "CheckBox_IsBlockStudy",
                 QStringLiteral("辞書をブロックごとに学習する(&B)"), {12, 56, 400, 18});
    // Edit from 160 to 216 and up-down to 232, after the label that ends at 30+128=158.
    QLineEdit* blockCount = MakeNumberField(blocks, "Edit_BlockCount", 160, 80, 56);
    MakeBuddyLabel(blocks, "Label17", QStringLiteral("1ブロックの単語数(&C):"), {30, 82, 128, 16},
                   blockCount);
    MakeCheckBox(blocks, "CheckBox_IsBlockAutoNext",
                 QStringLiteral("ブロックの学習完了後、自動で次のブロックへ移行する(&F)"),
                 {30, 110, 449, 18});

    // Two columns of 240: the first ends at 252, before the second starts at 258.
    MakeCheckBox(page, "CheckBox_SoundRight", QStringLiteral("正解時にピンポーンと音を鳴らす(&R)"),
                 {12, 230, 240, 18});
    MakeCheckBox(page, "CheckBox_SoundLeft", QStringLiteral("不正解時にブーと音を鳴らす(&L)"),
                 {258, 230, 240, 18});
    return page;
}

// Question order, answer handling and letter case, then two groups: the meaning group spans y 100
// to 176 and the review group 184 to 254.
QWidget* TForm_SetEnv::BuildPage2() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    MakeCheckBox(page, "CheckBox_IsRandomProblem", QStringLiteral("問題をランダムで出題する(&M)"),
                 {12, 12, 485, 18});
    MakeCheckBox(
        page, "CheckBox_AutoEnter",
        QStringLiteral("4択などの選択問題の回答時に、回答を選択にて決定とする（決定ボタンの"
                       "押下不要） (&A)"),
        {12, 40, 491, 18});
    MakeCheckBox(
        page, "CheckBox_IsCompareIC",
        QStringLiteral("正解／不正解の判定時に、入力された単語の大文字・小文字を区別する(&D)"),
        {12, 68, 485, 18});
    QGroupBox* mean = MakeGroup(
        page, "GroupBox5",
        QStringLiteral("「単語発音」学習での回答（正解）後、その単語の意味を問題欄へ表示する"),
        {8, 100, 491, 76});
    MakeCheckBox(mean, "CheckBox_IsShowMean", QStringLiteral("単語の意味を問題欄へ表示する(&L)"),
                 {12, 22, 400, 18});
    // Same layout as the answer-time field on page 1: edit at 112, up-down to 178, seconds label
    // at 184.
    QLineEdit* showMean = MakeNumberField(mean, "Edit_ShowMeanTime", 112, 46, 50);
    MakeBuddyLabel(mean, "Label23", QStringLiteral("表示時間(&K):"), {30, 48, 80, 16}, showMean);
    MakeLabel(mean, "Label24", QStringLiteral("秒"), {184, 48, 20, 16});

    // The daily review: the one setting of its schedule.
    QGroupBox* review =
        MakeGroup(page, "GroupBox_Review", QStringLiteral("今日の復習"), {8, 184, 491, 70});
    // Edit from 190 to 230 and up-down to 246, so the unit label starts at 252; the range in that
    // label is text only, and the up-down takes its range from SetEnvReviewRetentionField.
    QLineEdit* retention = MakeNumberField(review, "Edit_ReviewRetention", 190, 20, 40);
    MakeBuddyLabel(review, "Label_ReviewRetention", QStringLiteral("覚えている割合の目標(&E):"),
                   {12, 22, 176, 16}, retention);
    MakeLabel(review, "Label_ReviewRetentionUnit", QStringLiteral("%（70～99）"),
              {252, 22, 120, 16});
    MakeLabel(review, "Label_ReviewRetentionHint",
              QStringLiteral("高くするほど忘れる前に早く復習し、毎日の復習の数が増えます。"),
              {12, 46, 470, 16});
    return page;
}

// What to do when a wave file fails, then the speech timings, laid out as three rows of check
// boxes in the columns below.
QWidget* TForm_SetEnv::BuildPage3() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    QGroupBox* ng = MakeGroup(
        page, "GroupBox3",
        QStringLiteral("「単語発音」の学習で、WAVEファイルが無かったり、再生を失敗した時の処理"),
        {8, 4, 491, 70});
    // Radio buttons that share a parent are auto-exclusive in Qt, so checking ShowProblem here
    // makes it the checked one on a freshly built page.
    RadioButton_NGWaveShowProblem =
        Make<QRadioButton>(ng, "RadioButton_NGWaveShowProblem", {12, 22, 460, 18});
    RadioButton_NGWaveShowProblem->setText(QStringLiteral("問題を表示する(&V)"));
    RadioButton_NGWaveShowProblem->setChecked(true);
    RadioButton_NGWaveNextProblem =
        Make<QRadioButton>(ng, "RadioButton_NGWaveNextProblem", {12, 44, 460, 18});
    RadioButton_NGWaveNextProblem->setText(
        QStringLiteral("現在の問題は飛ばして、次の問題へ移行する(&N)"));

    QGroupBox* speak = MakeGroup(
        page, "GroupBox4", QStringLiteral("単語を自動で発音するタイミング"), {8, 80, 491, 146});
    // X positions of the start, right and wrong columns; each box is 110 wide, leaving a 10-pixel
    // gap between columns.
    const int columns[] = {30, 150, 270};
    MakeLabel(speak, "Label19",
              QStringLiteral("単語入力・単語の4択・単語のスペル4択 問題の時の発音タイミング"),
              {12, 20, 467, 16});
    MakeCheckBox(speak, "CheckBox_WavPlayTangoStart", QStringLiteral("出題時(&1)"),
                 {columns[0], 38, 110, 18});
    MakeCheckBox(speak, "CheckBox_WavPlayTangoRight", QStringLiteral("正解時(&2)"),
                 {columns[1], 38, 110, 18});
    MakeCheckBox(speak, "CheckBox_WavPlayTangoWrong", QStringLiteral("不正解時(&3)"),
                 {columns[2], 38, 110, 18});
    MakeLabel(
        speak, "Label20",
        QStringLiteral("意味の入力・意味の4択・意味の自由文字数入力 問題の時の発音タイミング"),
        {12, 60, 467, 16});
    MakeCheckBox(speak, "CheckBox_WavPlayMeanStart", QStringLiteral("出題時(&4)"),
                 {columns[0], 78, 110, 18});
    MakeCheckBox(speak, "CheckBox_WavPlayMeanRight", QStringLiteral("正解時(&5)"),
                 {columns[1], 78, 110, 18});
    MakeCheckBox(speak, "CheckBox_WavPlayMeanWrong", QStringLiteral("不正解時(&6)"),
                 {columns[2], 78, 110, 18});
    MakeLabel(speak, "Label21", QStringLiteral("単語発音 問題の時の発音タイミング"),
              {12, 100, 467, 16});
    // The wave-problem row has no start box, so it uses columns 1 and 2 to stay under the right
    // and wrong boxes of the rows above.
    MakeCheckBox(speak, "CheckBox_WavPlayWaveRight", QStringLiteral("正解時(&7)"),
                 {columns[1], 118, 110, 18});
    MakeCheckBox(speak, "CheckBox_WavPlayWaveWrong", QStringLiteral("不正解時(&8)"),
                 {columns[2], 118, 110, 18});
    // Below the timings, which it widens to every word: the voice speaks a
    // word wherever its wave file would be played.
    MakeCheckBox(page, "CheckBox_SpeakWithoutWave",
                 QStringLiteral("WAVEファイルが指定されていない単語は合成音声で読み上げる(&Y)"),
                 {12, 232, 485, 18});
    return page;
}

// Three independent check boxes, 28 pixels apart, with no group.
QWidget* TForm_SetEnv::BuildPage4() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet4"));
    MakeCheckBox(page, "CheckBox_IsPluralProblem",
                 QStringLiteral("問題欄の表示を複数行で表示する(&P)"), {12, 12, 485, 18});
    MakeCheckBox(page, "CheckBox_SaveDefaultAnserWay",
                 QStringLiteral("次回起動時に、現在使用中の「学習方法」をデフォルトにする(&S)"),
                 {12, 40, 485, 18});
    MakeCheckBox(page, "CheckBox_SaveDefaultDictionaryFile",
                 QStringLiteral("次回起動時に、現在使用中の「辞書」をデフォルトにする(&J)"),
                 {12, 68, 485, 18});
    return page;
}

// One group holds every control of the repeat timing; the rows below are made in a loop.
QWidget* TForm_SetEnv::BuildPage5() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet5"));
    QGroupBox* again = MakeGroup(page, "GroupBox1", QStringLiteral("不正解問題の再出題タイミング"),
                                 {8, 4, 491, 246});
    MakeWrappedLabel(again, "Label5",
                     QStringLiteral("不正解問題を再出題できます。 "
                                    "再出題回数は、0～3回まで指定でき、出題するタイミングも指定で"
                                    "きます。"),
                     {12, 20, 467, 32});
    MakeCheckBox(again, "CheckBox_NoAgeinInterval", QStringLiteral("再出題しない(&N)"),
                 {12, 58, 300, 18});
    // For each repeat: the names of the label before the edit, the edit, and the label after it,
    // plus the caption as UTF-8 bytes, which fromUtf8 converts.
    const struct {
        const char* before;
        const char* edit;
        const char* after;
        const char* caption;
    } rows[] = {{"Label6", "Edit_AgeinInterval1", "Label4", "1回目(&1):"},
                {"Label8", "Edit_AgeinInterval2", "Label7", "2回目(&2):"},
                {"Label10", "Edit_AgeinInterval3", "Label9", "3回目(&3):"}};
    // Rows land at y 86, 114 and 142, 28 apart; labels sit 2 lower so they line up with the text
    // in the 21-pixel edits.
    int top = 86;
    for (const auto& row : rows) {
        QLineEdit* field = MakeNumberField(again, row.edit, 96, top, 56);
        MakeBuddyLabel(again, row.before, QString::fromUtf8(row.caption), {30, top + 2, 64, 16},
                       field);
        MakeLabel(again, row.after, QStringLiteral("問後に再出題"), {178, top + 2, 90, 16});
        top += 28;
    }
    // 86 + 2*28 + 2 = 144 puts the note level with the third row's labels, at x 276, just after
    // that row's after-label ends at 178+90=268.
    MakeLabel(again, "Label12", QStringLiteral("※ 0を指定すると再出題しません。"),
              {276, 86 + 2 * 28 + 2, 200, 16});
    // Below the third row, whose edit ends at 142+21=163.
    MakeCheckBox(again, "CheckBox_AgeinIntervalLast", QStringLiteral("最終問題後に再出題(&4)"),
                 {30, 176, 300, 18});
    MakeLabel(again, "Label22",
              QStringLiteral("※ブロックごとの学習を行っている時は、そのブロックの最後に再出題さ"
                             "れます。"),
              {12, 208, 467, 16});
    return page;
}

// Two path rows at y 14 and 100; the first row's hint ends at 14+47+16=77, well above the second
// row's label.
QWidget* TForm_SetEnv::BuildPage6() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet6"));
    MakePathRow(page, 14, "Label1", QStringLiteral("辞書ファイルの格納フォルダ(&J):"),
                "Edit_DictionaryDir", "Button_DictionaryDir", QStringLiteral("参照(&S)"),
                Button_DictionaryDir, "Label2",
                QStringLiteral("指定していない時は、\"Dictionary\"フォルダになります。"));
    MakePathRow(page, 100, "Label13",
                QStringLiteral("辞書ファイルを参照する時に使用するプログラムファイル名(&P):"),
                "Edit_OpenDictionaryProgramFile", "Button_OpenDictionaryProgramFile",
                QStringLiteral("参照(&O)"), Button_OpenDictionaryProgramFile, "Label16",
                QStringLiteral("指定していない時は、既定のアプリケーションで開きます。"));
    return page;
}

// A single path row, placed like the first row of page 6.
QWidget* TForm_SetEnv::BuildPage7() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet7"));
    MakePathRow(page, 14, "Label15",
                QStringLiteral("音声ファイル(WAVEファイル)の格納フォルダ(&J):"), "Edit_WaveDir",
                "Button_WaveDir", QStringLiteral("参照(&S)"), Button_WaveDir, "Label14",
                QStringLiteral("指定していない時は、\"Wave\"フォルダになります。"));
    return page;
}

// Four buttons in one row from y 298 to 325, inside the 332-pixel client height and below the tab
// widget; OK, Cancel and Help are packed with 6-pixel gaps (236–326, 332–422, 428–519), while
// Default stands alone at the left.
void TForm_SetEnv::BuildButtons() {
    // Binds the form as parent, so each call passes only name, text, bounds and standard icon.
    auto button = [this](const char* name, const QString& text, QRect bounds,
                         QStyle::StandardPixmap picture) {
        return MakeButton(this, name, text, bounds, picture);
    };
    BitBtn_Default = button("BitBtn_Default", QStringLiteral("初期に戻す(&D)"), {8, 298, 118, 27},
                            QStyle::SP_BrowserReload);
    BitBtn_OK =
        button("BitBtn_OK", QStringLiteral(" OK"), {236, 298, 90, 27}, QStyle::SP_DialogOkButton);
    BitBtn_Cancel = button("BitBtn_Cancel", QStringLiteral("キャンセル"), {332, 298, 90, 27},
                           QStyle::SP_DialogCancelButton);
    BitBtn_Help = button("BitBtn_Help", QStringLiteral("ヘルプ(&H)"), {428, 298, 91, 27},
                         QStyle::SP_DialogHelpButton);
    // Makes OK the default push button, the one a dialog presses when Enter is hit.
    BitBtn_OK->setDefault(true);
}

} // namespace vokabo
