// The progress chart (学習グラフ): per day the problems of the runs (bars) and
// the right answers in percent (a line), over the last 30, 90 or 365 days or
// the whole history, for every dictionary or one, with a line of totals below
// and, when the totals need them, notes on what they leave out.
// The sums are the core's (history/ProgressChart.h); this dialog chooses and
// draws. Made when its menu item is chosen and gone when closed.
#pragma once

#include "history/ProgressChart.h"

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vokabo {

class ReviewStates;
class StudyHistory;

// The daily review's forecast: the entries falling due on each of the coming
// days, as bars on a count axis, the dates below.
class ReviewForecastView : public QWidget {
    Q_OBJECT

public:
    explicit ReviewForecastView(QWidget* parent = nullptr);
    void SetForecast(std::int32_t today, const std::vector<std::int64_t>& due);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t today_ = 0;
    std::vector<std::int64_t> due_;
};

// The chart itself, drawn with QPainter: bars on a count axis at the left,
// the right rate on a percent axis at the right, dates below.
class ProgressChartView : public QWidget {
    Q_OBJECT

public:
    explicit ProgressChartView(QWidget* parent = nullptr);
    void SetSeries(const ProgressSeries& series);
    // Days summed into one bar when the days are more than the pixels.
    std::size_t DaysPerBar() const { return perBar_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Regroup();
    QRect PlotArea() const;

    ProgressSeries series_;
    std::vector<ProgressDay> bars_;
    std::size_t perBar_ = 1;
};

class TForm_ProgressChart : public QDialog {
    Q_OBJECT

public:
    // today: the day the chart ends with (DayNumber of the local date).
    TForm_ProgressChart(const StudyHistory& history, std::int32_t today, QWidget* parent = nullptr);

    // The choice of days as the list offers it: 30, 90, 365, 0 (all).
    void SelectRange(int index);
    // 0: every dictionary; k: the k-th dictionary of the history.
    void SelectDictionary(int index);

    // The daily review's states: the dialog then offers their forecast.
    void SetReviewStates(const ReviewStates* review);
    // Shows the forecast of the coming 30 days in place of the runs, or the
    // runs again.
    void ShowForecast(bool shown);

    const ProgressSeries& Series() const { return series_; }
    const ProgressHistory& History() const { return history_; }

private:
    void Refresh();

    ProgressHistory history_;
    ProgressSeries series_;
    std::int32_t today_;

    QLabel* Label_Range = nullptr;
    QComboBox* ComboBox_Range = nullptr;
    QLabel* Label_Dictionary = nullptr;
    QComboBox* ComboBox_Dictionary = nullptr;
    ProgressChartView* Chart = nullptr;
    QLabel* Label_Totals = nullptr;
    QLabel* Label_Notes = nullptr;
    QPushButton* BitBtn_Close = nullptr;
    // The daily review.
    const ReviewStates* review_ = nullptr;
    QCheckBox* CheckBox_Forecast = nullptr;
    ReviewForecastView* Forecast = nullptr;
};

} // namespace vokabo
