// The finish dialog: announces that a run has gone through its whole problem
// list, and whether that was the last block. Made once and reused.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace vokabo {

class TForm_Finish : public QDialog {
    Q_OBJECT

public:
    explicit TForm_Finish(QWidget* parent = nullptr);

    // Shows the dialog, with the last-block line when lastBlock, and returns
    // when it has been closed, whichever way.
    void ShowFinished(bool lastBlock);

private:
    QLabel* Label1 = nullptr;
    QLabel* Label_FinishedLastBlock = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

} // namespace vokabo
