// Up-down arrows bound to a number field: each step reads the field's number,
// moves it by one within the range without wrapping, and writes it back into
// the field, whose change handler then runs. The arrow keys in the field step
// it too.
#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vokabo {

class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    void SetRange(int min, int max);
    int Position() const { return position_; }
    void SetPosition(int position);

public slots:
    void StepUp() { Step(+1); }
    void StepDown() { Step(-1); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int delta);

    QPointer<QLineEdit> buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 1;
    int max_ = 9999;
    int position_ = 1;
};

} // namespace vokabo
