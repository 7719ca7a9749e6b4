// The wrong-answer dialog: shows the right answer after a wrong one, can speak
// the word, and refuses to be closed by a key or a click during its first half
// second, so that a key press meant for the answer field cannot dismiss it
// unseen. Made once and reused; the study run decides what it shows.
#pragma once

#include "study/LineSound.h"

#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vokabo {

class SoundPlayer;

class TForm_Wrong : public QDialog {
    Q_OBJECT

public:
    explicit TForm_Wrong(SoundPlayer& sound, QWidget* parent = nullptr);

    // Replaces the answer shown; lines are separated by "\r\n" or "\n". The
    // field shows its first line with the caret at the start.
    void SetAnser(const std::string& textCp932);
    // A path enables the pronunciation button for it; nothing disables the
    // button and keeps the path of the last word that had a wave file.
    void SetWaveFile(const std::optional<std::string>& wavePathCp932);
    // The same for the line's sound, a wave file or its word in the voice.
    void SetLineSound(const std::optional<LineSound>& line);
    // Shows the dialog for a wrong answer and returns when it has been closed,
    // whichever way.
    void ShowWrong();

public slots:
    void BitBtn_PronunciationClick();
    void Timer_DeadKeyTimer();

protected:
    // The one way the dialog reaches the sound player; waits until the sound
    // has ended. Virtual so that a test can see the request while the player
    // makes no sound it could hear.
    virtual void PlayWave(const std::string& pathCp932);
    // The same for a word in the synthesized voice.
    virtual void PlayWord(const std::string& wordCp932);

private:
    SoundPlayer& sound_;
    // The last word's sound: its wave file, its folder joined by the caller,
    // or the word for the voice.
    LineSound lineSound_;

    QLabel* Label_Wrong = nullptr;
    QLabel* Label_TimeUp = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo_Anser = nullptr;
    QPushButton* BitBtn_OK = nullptr;
    QPushButton* BitBtn_Pronunciation = nullptr;
    QTimer* Timer_DeadKey = nullptr;
};

} // namespace vokabo
