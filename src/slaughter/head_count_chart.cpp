#include "slaughter/head_count_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

namespace vz {

HeadCountChart::HeadCountChart(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("headCountChart"));
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(220);
    chart()->legend()->hide();
    chart()->setMargins(QMargins(4, 4, 4, 4));
}

void HeadCountChart::setBars(const QList<HeadCountBar> &bars)
{
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
    if (bars.isEmpty())
        return;

    auto *set = new QBarSet(QStringLiteral("Darabszám"));
    set->setColor(QColor(0x2b, 0x57, 0x97));
    QStringList labels;
    double top = 0;
    for (const HeadCountBar &b : bars) {
        *set << b.count;
        labels << b.label;
        top = std::max(top, b.count);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(bars.size() <= 31);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    c->addSeries(series);

    auto *x = new QBarCategoryAxis;
    x->append(labels);
    if (bars.size() > 12)
        x->setLabelsAngle(-90);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setRange(0, top > 0 ? top * 1.15 : 1);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

QStringList HeadCountChart::categories() const
{
    for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal))
        if (auto *x = qobject_cast<QBarCategoryAxis *>(axis))
            return x->categories();
    return {};
}

QList<double> HeadCountChart::values() const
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
