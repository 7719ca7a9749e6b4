/*
 * Up and down tool buttons that step a clamped integer position for a line edit. Button clicks and
 * the field's Up/Down keys, caught by an event filter on the buddy, both go to Step, which hands
 * the field's text, the position and the range to a step helper and writes the result back as
 * text. SetRange and SetPosition keep the position within [min, max].
 */
#include "ui/look/UpDown.h"

#include "settings/SetEnvRules.h"
#include "study/Blocks.h"
#include "text/Cp932.h"
#include "ui/look/QtText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace vokabo {

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // The buttons never take focus, so a click leaves the caret in the field and its Up and
        // Down keys keep reaching eventFilter.
        b->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setObjectName(QStringLiteral("Up"));
    down_->setObjectName(QStringLiteral("Down"));
    SetAccessibleNames(QStringLiteral("値"));
    connect(up_, &QToolButton::clicked, this, &TUpDown::StepUp);
    connect(down_, &QToolButton::clicked, this, &TUpDown::StepDown);
}

void TUpDown::SetBuddy(QLineEdit* buddy) {
    // The old field loses the filter, so its arrow keys stop stepping this control; QPointer turns
    // buddy_ null if that field is destroyed.
    if (buddy_)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_)
        buddy_->installEventFilter(this);
}

void TUpDown::SetAccessibleNames(const QString& what) {
    up_->setAccessibleName(what + QStringLiteral("を増やす"));
    down_->setAccessibleName(what + QStringLiteral("を減らす"));
}

void TUpDown::SetRange(int min, int max) {
    min_ = min;
    // An inverted range collapses to one value, e.g. SetRange(5, 3) gives 5..5, so std::clamp here
    // and in SetPosition always gets min <= max.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
}

void TUpDown::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
}

void TUpDown::Step(int delta) {
    // Arrow keys reach Step through the filter even while this widget is disabled; this check
    // makes them obey the enabled state too.
    if (!isEnabled())
        return;
    if (thousands_) {
        position_ = StepNumberField(FieldText(), position_, delta, min_, max_);
        if (buddy_)
            buddy_->setText(QString::fromStdString(FormatNumberField(position_)));
        return;
    }
    position_ = StepBlockNumber(FieldText(), position_, delta, min_, max_);
    if (buddy_)
        buddy_->setText(QString::number(position_));
}

std::string TUpDown::FieldText() const {
    return buddy_ ? FromQt(buddy_->text()) : std::string();
}

int TUpDown::TakeFieldValue() {
    position_ = NumberFieldValue(FieldText(), position_, min_, max_);
    return position_;
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? +1 : -1);
            // Consumed, so the line edit itself never sees Up or Down.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // An odd height gives the extra pixel to the down arrow, e.g. 23 makes halves of 11 and 12, so
    // the two buttons fill the widget with no gap.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

} // namespace vokabo
