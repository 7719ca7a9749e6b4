// Up-down arrows bound to a number field: each step reads the field's number,
// moves it by one within the range without wrapping, and writes it back into
// the field, whose change handler then runs. The arrow keys in the field step
// it too.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

class QLineEdit;
class QToolButton;

namespace vokabo {

class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    // The arrows' names for a screen reader: "<what>を増やす", "<what>を減らす".
    void SetAccessibleNames(const QString& what);
    void SetRange(int min, int max);
    int Position() const { return position_; }
    void SetPosition(int position);

    // The settings dialog's number fields: the field shows the position with
    // a thousands separator from 1,000 on, and its text counts only when it
    // is a whole number within the range (separators and blanks ignored);
    // otherwise the position stays as it was.
    void SetThousands(bool on) { thousands_ = on; }
    // The field's value when it is asked for (OK): its text when valid, else
    // the last position; the position then holds it.
    int TakeFieldValue();

public slots:
    void StepUp() { Step(+1); }
    void StepDown() { Step(-1); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int delta);
    // The field's text in CP932, "" without a field.
    std::string FieldText() const;

    QPointer<QLineEdit> buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 1;
    int max_ = 9999;
    int position_ = 1;
    bool thousands_ = false;
};

} // namespace vokabo
