/*
 * Draws the study history as a chart dialog. The dialog loads the history once, offers a range and
 * a dictionary, and on each change Refresh recomputes the series through ChartSeries and hands it
 * to ProgressChartView. That view regroups days into bars whenever the series or its width
 * changes, and paints count bars, a right-rate line and date labels. Once review states are given,
 * a check box swaps the chart for ReviewForecastView's bars of words due over the coming 30 days.
 * Both views take paper and ink colours from the palette through InkOf.
 */
#include "ui/history/ProgressChartForm.h"

#include "history/ChartChoices.h"
#include "history/StudyHistory.h"
#include "review/ReviewStates.h"
#include "ui/look/DialogLook.h"
#include "ui/look/Fonts.h"
#include "ui/look/LabelFit.h"
#include "ui/look/QtText.h"
#include "ui/look/WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace vokabo {
namespace {

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 436;

// The bar and line colours are fixed, unlike the palette-derived ink.
const QColor BarColor(100, 149, 237);
const QColor LineColor(220, 20, 60);

// The chart's paper, writing, grid and axes from its palette, so that it
// follows a dark scheme as the windows do; under a light palette they are
// white, black and two greys.
struct ChartInk {
    QColor paper, text, grid, axis, note;
};

// The grid mixes paper and text with weight 0.14 and the axis with weight 0.5. The notes' colour
// is ReadableOn applied to the axis colour over the paper.
ChartInk InkOf(const QPalette& palette) {
    ChartInk ink;
    ink.paper = palette.color(QPalette::Active, QPalette::Base);
    ink.text = palette.color(QPalette::Active, QPalette::Text);
    ink.grid = Blend(ink.paper, ink.text, 0.14);
    ink.axis = Blend(ink.paper, ink.text, 0.5);
    ink.note = ReadableOn(ink.axis, ink.paper);
    return ink;
}

// The top of the count axis: four grid steps of 1, 2 or 5 times a power of
// ten, not below n.
std::int64_t NiceCeiling(std::int64_t n) {
    // Worked: n = 0 gives 4, n = 7 gives 8, and n = 45 runs 4, 8, 20, 40 before it reaches 80. The
    // result is at least 4 and a multiple of 4, so dividing by it is safe and top*k/4 is exact.
    for (std::int64_t power = 1;; power *= 10)
        for (std::int64_t f : {1, 2, 5})
            if (f * power * 4 >= n)
                return f * power * 4;
}

// The year takes two zero-padded digits, while the month and day are not padded: 2024-03-05
// becomes "24/3/5", or "3/5" without the year.
QString DateText(std::int32_t day, bool withYear) {
    const CivilDate d = DateOfDay(day);
    return withYear ? QStringLiteral("%1/%2/%3")
                          .arg(d.year % 100, 2, 10, QLatin1Char('0'))
                          .arg(d.month)
                          .arg(d.day)
                    : QStringLiteral("%1/%2").arg(d.month).arg(d.day);
}

} // namespace

// --- The chart -------------------------------------------------------------

ProgressChartView::ProgressChartView(QWidget* parent) : QWidget(parent) {
    // Every paint fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The grouping depends on the number of days, so a new series is regrouped before it is drawn.
void ProgressChartView::SetSeries(const ProgressSeries& series) {
    series_ = series;
    Regroup();
    update();
}

void ProgressChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Regroup();
}

// Worked with a plot 508 pixels wide: 400 days give one bar a day. 1000 days need 2 a bar, which
// rounds up to 7; 4000 days need 8, which rounds up to 14. Grouping in whole weeks keeps the
// number of bars no greater than the width.
void ProgressChartView::Regroup() {
    // One bar a day while a day has a pixel; else a week, or weeks, a bar.
    const std::size_t width = static_cast<std::size_t>(std::max(1, PlotArea().width()));
    const std::size_t days = series_.days.size();
    perBar_ = 1;
    if (days > width)
        perBar_ = (days + width - 1) / width;
    if (perBar_ > 1)
        perBar_ = (perBar_ + 6) / 7 * 7;
    bars_ = GroupDays(series_.days, perBar_);
}

// The margins leave 52 pixels at the left for counts, 48 at the right for percents, 30 at the top
// for the legend and 34 at the bottom for dates.
QRect ProgressChartView::PlotArea() const {
    return rect().adjusted(52, 30, -48, -34);
}

void ProgressChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ChartInk ink = InkOf(palette());
    const QColor& GridColor = ink.grid;
    const QColor& AxisColor = ink.axis;
    p.fillRect(rect(), ink.paper);
    p.setPen(AxisColor);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect plot = PlotArea();
    const QFontMetrics fm = fontMetrics();

    // The scale comes from the tallest bar. With no bars, most stays 0 and the top becomes 4.
    std::int64_t most = 0;
    for (const ProgressDay& b : bars_)
        most = std::max(most, b.problems);
    const std::int64_t top = NiceCeiling(most);

    // Grid, the count axis at the left and the percent axis at the right.
    for (int k = 0; k <= 4; ++k) {
        const int y = plot.bottom() - plot.height() * k / 4;
        p.setPen(k == 0 ? AxisColor : GridColor);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(ink.text);
        p.drawText(QRect(0, y - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(top * k / 4));
        // The right axis reads 0% to 100% on the same five grid lines, so a rate of 1 reaches the
        // plot's top.
        p.drawText(QRect(plot.right() + 6, y - 8, 44, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1%").arg(25 * k));
    }
    p.setPen(AxisColor);
    p.drawLine(plot.left(), plot.top(), plot.left(), plot.bottom());
    p.drawLine(plot.right(), plot.top(), plot.right(), plot.bottom());

    // Legend.
    p.fillRect(QRect(plot.left(), 9, 12, 12), BarColor);
    p.setPen(ink.text);
    QString bars = QStringLiteral("問題数");
    // Once days are grouped, the legend says how many days one bar holds, for example 7.
    if (perBar_ > 1)
        bars += QStringLiteral("（1本 = %1日）").arg(perBar_);
    p.drawText(plot.left() + 16, 20, bars);
    // The line's legend begins 24 pixels after the bar legend's text, measured in the current
    // font.
    const int lineLegend = plot.left() + 16 + fm.horizontalAdvance(bars) + 24;
    p.setPen(QPen(LineColor, 2));
    p.drawLine(lineLegend, 15, lineLegend + 16, 15);
    p.setPen(ink.text);
    p.drawText(lineLegend + 20, 20, QStringLiteral("正答率"));

    const int n = static_cast<int>(bars_.size());
    // With no bars, only the frame, grid, axes and legend are drawn.
    if (n == 0)
        return;
    // The slot is fractional so the bars span the whole plot width even when it does not divide
    // evenly.
    const double slot = static_cast<double>(plot.width()) / n;
    const auto xOf = [&](int i) { return plot.left() + slot * i; };

    // Bars, with a gap while there is room for one.
    const double gap = slot >= 4 ? std::max(1.0, slot * 0.2) : 0.0;
    // While a slot is at least 4 pixels wide, a fifth of it, but not less than one pixel, is left
    // as a gap. A 10-pixel slot gets an 8-pixel bar starting one pixel in.
    for (int i = 0; i < n; ++i) {
        const ProgressDay& b = bars_[static_cast<std::size_t>(i)];
        if (b.problems <= 0)
            continue;
        const double h = static_cast<double>(plot.height()) * static_cast<double>(b.problems) /
                         static_cast<double>(top);
        p.fillRect(QRectF(xOf(i) + gap / 2, plot.bottom() - h + 1, std::max(1.0, slot - gap), h),
                   BarColor);
    }

    // The right rate of every day studied, joined in order.
    QPainterPath line;
    std::vector<QPointF> points;
    for (int i = 0; i < n; ++i) {
        const ProgressDay& b = bars_[static_cast<std::size_t>(i)];
        // Slots with no problems add no point, so the line joins the days studied on either side
        // and does not drop to zero between them.
        if (b.problems <= 0)
            continue;
        // problems is positive here, so the rate lies in 0..1 and maps onto the plot's height.
        const double rate = static_cast<double>(b.right) / static_cast<double>(b.problems);
        const QPointF pt(xOf(i) + slot / 2, plot.bottom() - rate * plot.height());
        if (points.empty())
            line.moveTo(pt);
        else
            line.lineTo(pt);
        points.push_back(pt);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(LineColor, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    // Dots are drawn only where slots are wide enough for the bar gap, so dense charts show a bare
    // line.
    if (slot >= 4) {
        p.setBrush(LineColor);
        for (const QPointF& pt : points)
            p.drawEllipse(pt, 2.5, 2.5);
    }
    // Antialiasing is turned off again so the date ticks stay one pixel wide.
    p.setRenderHint(QPainter::Antialiasing, false);

    // Dates below: the first and last day and a few between, never crowded.
    const bool withYear = DateOfDay(series_.firstDay).year != DateOfDay(series_.lastDay).year ||
                          series_.days.size() > 366;
    // Years are shown when the range crosses a year or spans more than 366 days.
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("00/00/00")) + 16;
    // As many labels as fit the plot width, but never fewer than 2 or more than 8.
    const int labels = std::clamp(plot.width() / labelWidth, 2, 8);
    p.setPen(ink.text);
    for (int k = 0; k < labels; ++k) {
        // The labels fall on evenly spread bars and always include the first and last one. With 30
        // bars and 7 labels they land on 0, 4, 9, 14, 19, 24 and 29.
        const int i = static_cast<int>(static_cast<long long>(n - 1) * k / (labels - 1));
        const double x = xOf(i) + slot / 2;
        p.setPen(AxisColor);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        p.setPen(ink.text);
        const QString text = DateText(bars_[static_cast<std::size_t>(i)].day, withYear);
        const int w = fm.horizontalAdvance(text);
        // The text is shifted so that it stays inside the view at the edges.
        const int left = std::clamp(static_cast<int>(x) - w / 2, 0, width() - w - 1);
        p.drawText(left, plot.bottom() + 8 + fm.ascent(), text);
    }

    // ChartEmptyText decides from the totals whether a note belongs over the plot.
    if (const std::optional<std::string> empty = ChartEmptyText(series_.totals)) {
        p.setPen(ink.note);
        p.drawText(plot, Qt::AlignCenter, ToQt(*empty));
    }
}

// --- The daily review's forecast -------------------------------------------

ReviewForecastView::ReviewForecastView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// due holds one count per day, starting with today.
void ReviewForecastView::SetForecast(std::int32_t today, const std::vector<std::int64_t>& due) {
    today_ = today;
    due_ = due;
    update();
}

void ReviewForecastView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ChartInk ink = InkOf(palette());
    p.fillRect(rect(), ink.paper);
    p.setPen(ink.axis);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect plot = rect().adjusted(52, 30, -48, -34);
    const QFontMetrics fm = fontMetrics();
    std::int64_t most = 0;
    for (const std::int64_t n : due_)
        most = std::max(most, n);
    // The scale never goes below 4, so an all-zero forecast shows 0 to 4 in steps of 1.
    const std::int64_t top = NiceCeiling(std::max<std::int64_t>(most, 4));
    for (int k = 0; k <= 4; ++k) {
        const int y = plot.bottom() - static_cast<int>(plot.height() * k / 4);
        p.setPen(k == 0 ? ink.axis : ink.grid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(ink.text);
        const QString label = QString::number(top * k / 4);
        p.drawText(plot.left() - 6 - fm.horizontalAdvance(label), y + fm.ascent() / 2, label);
    }
    p.setPen(ink.text);
    p.drawText(plot.left() - 44, plot.top() - 12, QStringLiteral("復習する単語"));
    const int n = static_cast<int>(due_.size());
    if (n == 0)
        return;
    const double slot = static_cast<double>(plot.width()) / n;
    for (int i = 0; i < n; ++i) {
        const double h = plot.height() * static_cast<double>(due_[static_cast<std::size_t>(i)]) /
                         static_cast<double>(top);
        // Each bar takes the middle 70% of its slot.
        const QRectF bar(plot.left() + slot * i + slot * 0.15, plot.bottom() - h, slot * 0.7, h);
        p.fillRect(bar, BarColor);
    }
    // Today and every fifth day after it.
    for (int i = 0; i < n; i += 5) {
        // Labels go on days 0, 5, 10 and so on. Day 0 reads "today", and each later day reads its
        // month and day.
        const double x = plot.left() + slot * i + slot / 2;
        p.setPen(ink.axis);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 4));
        p.setPen(ink.text);
        const QString text = i == 0 ? QStringLiteral("今日") : DateText(today_ + i, false);
        p.drawText(static_cast<int>(x) - fm.horizontalAdvance(text) / 2,
                   plot.bottom() + 8 + fm.ascent(), text);
    }
}

// --- The dialog ------------------------------------------------------------

TForm_ProgressChart::TForm_ProgressChart(const StudyHistory& history, std::int32_t today,
                                         QWidget* parent)
    : QDialog(parent, FixedDialogFlags), today_(today) {
    setObjectName(QStringLiteral("Form_ProgressChart"));
    setWindowTitle(QStringLiteral("学習グラフ"));
    setFont(JapaneseFont(12));
    setFixedSize(ClientWidth, ClientHeight);

    // The history is read once, with the current year. The choices and every later refresh work on
    // this copy.
    history_.Load(history.Lines(), DateOfDay(today).year);

    Label_Range = MakeLabel(this, "Label_Range", QStringLiteral("期間(&D):"), {16, 15, 60, 16});
    ComboBox_Range = Make<QComboBox>(this, "ComboBox_Range", {76, 12, 120, 22});
    for (const std::string& text : ChartRangeItems())
        ComboBox_Range->addItem(ToQt(text));
    Label_Range->setBuddy(ComboBox_Range);

    Label_Dictionary =
        MakeLabel(this, "Label_Dictionary", QStringLiteral("辞書(&J):"), {216, 15, 50, 16});
    ComboBox_Dictionary = Make<QComboBox>(this, "ComboBox_Dictionary", {266, 12, 240, 22});
    for (const std::string& item : ChartDictionaryItems(history_))
        ComboBox_Dictionary->addItem(ToQt(item));
    ComboBox_Dictionary->setMaxVisibleItems(20);
    Label_Dictionary->setBuddy(ComboBox_Dictionary);

    // The chart and the forecast share the same bounds. Refresh keeps exactly one of them visible.
    Chart = Make<ProgressChartView>(this, "Chart", {16, 44, 608, 318});
    Label_Totals = MakeLabel(this, "Label_Totals", QString(), {16, 367, 608, 18});
    // Beside the close button, a line a note.
    Label_Notes = MakeLabel(this, "Label_Notes", QString(), {16, 386, 505, 46});
    Label_Notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The daily review's forecast, offered once its states are given.
    CheckBox_Forecast = Make<QCheckBox>(this, "CheckBox_Forecast", {520, 14, 104, 18});
    CheckBox_Forecast->setText(QStringLiteral("復習の予定(&F)"));
    // The check box stays hidden until SetReviewStates supplies review states.
    CheckBox_Forecast->hide();
    connect(CheckBox_Forecast, &QCheckBox::toggled, this, &TForm_ProgressChart::ShowForecast);
    Forecast = Make<ReviewForecastView>(this, "Forecast", {16, 44, 608, 318});
    Forecast->hide();

    BitBtn_Close = Make<QPushButton>(this, "BitBtn_Close", {531, 398, 93, 28});
    BitBtn_Close->setText(QStringLiteral("閉じる(&C)"));
    BitBtn_Close->setDefault(true);
    connect(BitBtn_Close, &QPushButton::clicked, this, &QDialog::accept);

    // activated fires only on the user's choice. The handlers then redraw for the new index.
    connect(ComboBox_Range, &QComboBox::activated, this, &TForm_ProgressChart::SelectRange);
    connect(ComboBox_Dictionary, &QComboBox::activated, this,
            &TForm_ProgressChart::SelectDictionary);
    // Refresh runs first so the labels hold their text before FitLabelsToText sizes them.
    Refresh();
    FitLabelsToText(this);
    CenterOnScreen(this);
}

void TForm_ProgressChart::SelectRange(int index) {
    ComboBox_Range->setCurrentIndex(index);
    Refresh();
}

void TForm_ProgressChart::SelectDictionary(int index) {
    ComboBox_Dictionary->setCurrentIndex(index);
    Refresh();
}

// Null review states hide the check box and return the dialog to the history chart.
void TForm_ProgressChart::SetReviewStates(const ReviewStates* review) {
    review_ = review;
    CheckBox_Forecast->setVisible(review != nullptr);
    if (!review)
        ShowForecast(false);
}

void TForm_ProgressChart::ShowForecast(bool shown) {
    shown = shown && review_ != nullptr;
    // setChecked emits toggled, which calls this method again. Because the state then already
    // matches, that second call only refreshes, which stops the recursion.
    if (CheckBox_Forecast->isChecked() != shown)
        CheckBox_Forecast->setChecked(shown);
    Refresh();
}

void TForm_ProgressChart::Refresh() {
    // The forecast is shown only while review states exist and the box is checked.
    const bool forecast = review_ && CheckBox_Forecast->isChecked();
    Chart->setVisible(!forecast);
    Forecast->setVisible(forecast);
    // The range is of the past; the forecast is always the coming 30 days.
    ComboBox_Range->setEnabled(!forecast);
    if (forecast) {
        const std::optional<std::string> dictionary =
            ChartForecastDictionary(history_, ComboBox_Dictionary->currentIndex());
        // The forecast always covers 30 days from today, which is why the range box is disabled in
        // this mode.
        const std::vector<std::int64_t> due = review_->Forecast(dictionary, 30);
        Forecast->SetForecast(today_, due);
        Label_Totals->setText(ToQt(ChartForecastText(due, review_->ObservedRetention(dictionary),
                                                     review_->AimedRetention())));
        // The notes concern the history chart, so they are cleared while the forecast is shown.
        Label_Notes->clear();
        return;
    }
    // The series is kept in the dialog, and the chart, totals and notes are all drawn from it.
    series_ = ChartSeries(history_, today_, ComboBox_Range->currentIndex(),
                          ComboBox_Dictionary->currentIndex());
    Chart->SetSeries(series_);
    Label_Totals->setText(ToQt(ChartTotalsText(series_.totals)));
    Label_Notes->setText(ToQt(ChartNotesText(series_.totals, history_)));
}

} // namespace vokabo
