#pragma once
// A bar chart under a list: one bar per category, the value printed above each bar.
#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>
#include <climits>

namespace vz {

struct ChartBar {
    QString label;
    double value = 0;
};

class BarChart : public QChartView {
    Q_OBJECT
public:
    // `seriesName` names the bars' set; `labelsFormat` is Qt Charts' bar label format (empty keeps
    // the default, the plain value).
    BarChart(const QString &seriesName, const QColor &color, const QString &labelsFormat = {},
             QWidget *parent = nullptr);

    // Replaces the bars. Bar labels are shown while there are at most `maxLabelledBars`; category
    // texts turn upright beyond `maxLevelCategories`.
    void setBars(const QList<ChartBar> &bars, int maxLabelledBars = INT_MAX, int maxLevelCategories = INT_MAX);
    void clear();
    // What the chart shows: its categories and bar heights.
    QStringList categories() const;
    QList<double> values() const;

private:
    QString m_seriesName;
    QColor m_color;
    QString m_labelsFormat;
};

} // namespace vz
