/*
 * Draws a list of labelled values as a bar chart and reads them back from it. Each setBars() call
 * discards the old series and axes and builds new ones, so the chart itself is the only store of
 * the data; categories() and values() query its axis and series, and return empty lists after
 * clear().
 */
#include "ui/bar_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

namespace vz {

BarChart::BarChart(const QString &seriesName, const QColor &color, const QString &labelsFormat, QWidget *parent) :
    QChartView(parent), m_seriesName(seriesName), m_color(color), m_labelsFormat(labelsFormat)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    chart()->setMargins(QMargins(4, 4, 4, 4));
}

void BarChart::clear()
{
    QChart *c = chart();
    c->removeAllSeries(); // deletes them
    // Removing the series leaves the axes in the chart; without this loop each setBars() would add
    // another pair.
    for (QAbstractAxis *axis : c->axes()) {
        c->removeAxis(axis); // gives the axis back to us
        delete axis;
    }
}

void BarChart::setBars(const QList<ChartBar> &bars, int maxLabelledBars, int maxLevelCategories)
{
    clear();
    // An empty list leaves the chart blank, without axes.
    if (bars.isEmpty())
        return;
    QChart *c = chart();
    auto *set = new QBarSet(m_seriesName);
    set->setColor(m_color);
    QStringList labels;
    double top = 0;
    for (const ChartBar &b : bars) {
        *set << b.value;
        labels << b.label;
        top = std::max(top, b.value);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(bars.size() <= maxLabelledBars);
    if (!m_labelsFormat.isEmpty())
        series->setLabelsFormat(m_labelsFormat);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    c->addSeries(series);

    auto *x = new QBarCategoryAxis;
    x->append(labels);
    if (bars.size() > maxLevelCategories)
        x->setLabelsAngle(-90);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    // The 15 % above the tallest bar leaves space for its label: a top of 200 gives an axis to
    // 230. When no value is above 0 the axis runs to 1, so the range is not empty.
    y->setRange(0, top > 0 ? top * 1.15 : 1);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    // A series can be attached only to axes already added to its chart.
    series->attachAxis(x);
    series->attachAxis(y);
}

QStringList BarChart::categories() const
{
    for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal))
        if (auto *x = qobject_cast<QBarCategoryAxis *>(axis))
            return x->categories();
    return {};
}

QList<double> BarChart::values() const
{
    QList<double> v;
    for (QAbstractSeries *s : chart()->series())
        if (auto *bars = qobject_cast<QBarSeries *>(s))
            for (QBarSet *set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    v << set->at(i);
    return v;
}

} // namespace vz
