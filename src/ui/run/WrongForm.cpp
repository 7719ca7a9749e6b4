/*
 * Builds the wrong-answer dialog once and fills it before each showing. SetAnser puts the answer
 * in the read-only field, and SetWaveFile or SetLineSound decide whether the pronunciation button
 * works and what it plays. ShowWrong then runs the dialog modally. On each showing OK starts
 * disabled, and a single-shot timer enables it after DeadTimeMs. The pronunciation button goes
 * through PlayWave or PlayWord, which a subclass can replace.
 */
#include "ui/run/WrongForm.h"

#include "ports/SoundPlayer.h"
#include "text/Cp932.h"
#include "ui/look/DialogLook.h"
#include "ui/look/Fonts.h"
#include "ui/look/LabelFit.h"
#include "ui/look/QtText.h"
#include "ui/look/WidgetHelpers.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace vokabo {
namespace {

constexpr int ClientWidth = 444;
constexpr int ClientHeight = 253;
// How long OK stays disabled after the dialog opens, in milliseconds: 500 is the half second
// during which the dialog refuses to close.
constexpr int DeadTimeMs = 500;

// A bold heading in the Japanese font, in colour.
QLabel* MakeHeading(QWidget* parent, const char* name, const QString& text, QRect bounds,
                    int pixelSize, const QColor& color) {
    QLabel* label = MakeLabel(parent, name, text, bounds);
    label->setFont(JapaneseFont(pixelSize, true));
    SetTextColor(label, QPalette::WindowText, color);
    return label;
}

} // namespace

TForm_Wrong::TForm_Wrong(SoundPlayer& sound, QWidget* parent)
    : QDialog(parent, FixedDialogFlags), sound_(sound) {
    setObjectName(QStringLiteral("Form_Wrong"));
    setWindowTitle(QStringLiteral("不正解"));
    setFont(JapaneseFont(12));
    setFixedSize(ClientWidth, ClientHeight);

    Label_Wrong =
        MakeHeading(this, "Label_Wrong", QStringLiteral("不正解"), {158, 7, 99, 33}, 32, Red);
    Label_TimeUp =
        MakeHeading(this, "Label_TimeUp", QStringLiteral("時間切れ"), {153, 8, 132, 33}, 32, Red);
    // Both kinds of wrong answer show "不正解"; the time-up label stays
    // hidden.
    Label_TimeUp->setVisible(false);
    Label2 = MakeHeading(this, "Label2", QStringLiteral("正解は"), {15, 48, 75, 24}, 24, Blue);

    Memo_Anser = Make<QPlainTextEdit>(this, "Memo_Anser", {24, 80, 393, 97});
    Memo_Anser->setFont(JapaneseFont(24));
    Memo_Anser->setReadOnly(true);
    // Read-only still lets the learner move through a long answer with the
    // keys; Enter goes on to the dialog.
    Memo_Anser->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo_Anser->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab leaves the field for the buttons rather than going into the read-only text, and the tab
    // order below runs field, OK, pronunciation.
    Memo_Anser->setTabChangesFocus(true);
    SetFieldColor(Memo_Anser);
    Memo_Anser->setAccessibleName(QStringLiteral("正解"));

    BitBtn_OK = MakeButton(this, "BitBtn_OK", QStringLiteral(" OK"), {136, 192, 85, 49},
                           QStyle::SP_DialogOkButton);
    BitBtn_OK->setDefault(true);
    connect(BitBtn_OK, &QPushButton::clicked, this, &QDialog::accept);

    BitBtn_Pronunciation = MakeButton(this, "BitBtn_Pronunciation", QStringLiteral(" 発 音(&Q)"),
                                      {229, 192, 83, 49}, QStyle::SP_MediaVolume);
    // Stays disabled until SetWaveFile or SetLineSound gives it a sound.
    BitBtn_Pronunciation->setEnabled(false);
    connect(BitBtn_Pronunciation, &QPushButton::clicked, this,
            &TForm_Wrong::BitBtn_PronunciationClick);

    setTabOrder(Memo_Anser, BitBtn_OK);
    setTabOrder(BitBtn_OK, BitBtn_Pronunciation);

    Timer_DeadKey = new QTimer(this);
    Timer_DeadKey->setObjectName(QStringLiteral("Timer_DeadKey"));
    Timer_DeadKey->setInterval(DeadTimeMs);
    // Single-shot, so each ShowWrong restarts it and the delay counts from every opening of the
    // reused dialog.
    Timer_DeadKey->setSingleShot(true);
    connect(Timer_DeadKey, &QTimer::timeout, this, &TForm_Wrong::Timer_DeadKeyTimer);
    FitLabelsToText(this);
}

void TForm_Wrong::SetAnser(const std::string& textCp932) {
    QString text = ToQt(textCp932);
    // Turns "a\r\nb" into "a\nb", so both separators give the same lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo_Anser->clear();
    Memo_Anser->setPlainText(text);
    // The caret and both scroll bars go back to the start, so a long answer opens at its first
    // line even after an earlier one was scrolled.
    QTextCursor start = Memo_Anser->textCursor();
    start.movePosition(QTextCursor::Start);
    Memo_Anser->setTextCursor(start);
    Memo_Anser->verticalScrollBar()->setValue(0);
    Memo_Anser->horizontalScrollBar()->setValue(0);
}

void TForm_Wrong::SetWaveFile(const std::optional<std::string>& wavePathCp932) {
    std::optional<LineSound> line;
    if (wavePathCp932)
        line = LineSound{LineSound::Kind::WaveFile, *wavePathCp932};
    SetLineSound(line);
}

void TForm_Wrong::SetLineSound(const std::optional<LineSound>& line) {
    if (line)
        lineSound_ = *line;
    // The button's state follows whether a sound was given; lineSound_ is read only by the
    // button's click.
    BitBtn_Pronunciation->setEnabled(line.has_value());
}

void TForm_Wrong::ShowWrong() {
    // Both headings are set on every showing, since the dialog is reused.
    Label_Wrong->setVisible(true);
    Label_TimeUp->setVisible(false);
    BitBtn_OK->setEnabled(false);
    // The disabled OK cannot hold the focus; the answer field takes it, and
    // Enter there falls through to the disabled default button.
    Memo_Anser->setFocus();
    Timer_DeadKey->start();
    CenterOnScreen(this);
    exec();
    // Closed by its close box before the dead time ended: the tick would come
    // to a hidden dialog.
    Timer_DeadKey->stop();
}

void TForm_Wrong::BitBtn_PronunciationClick() {
    // Any kind other than Voice is played as a wave-file path.
    if (lineSound_.kind == LineSound::Kind::Voice)
        PlayWord(lineSound_.textCp932);
    else
        PlayWave(lineSound_.textCp932);
}

void TForm_Wrong::Timer_DeadKeyTimer() {
    Timer_DeadKey->stop();
    // Only now can OK close the dialog, and the focus moves to it so that Enter from here
    // confirms.
    BitBtn_OK->setEnabled(true);
    BitBtn_OK->setFocus();
}

void TForm_Wrong::PlayWave(const std::string& pathCp932) {
    sound_.PlaySync(pathCp932);
}

void TForm_Wrong::PlayWord(const std::string& wordCp932) {
    sound_.PlayWordSync(wordCp932);
}

} // namespace vokabo
