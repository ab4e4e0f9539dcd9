#include "byproducts/weight_chart.h"
#include "data/result_model.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

namespace vz {

ByproductWeightChart::ByproductWeightChart(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("weightChart"));
    setAccessibleName(QStringLiteral("Kategóriák súlya"));
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(200);
    chart()->legend()->hide();
    chart()->setMargins(QMargins(4, 4, 4, 4));
}

void ByproductWeightChart::clear()
{
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis);
}

void ByproductWeightChart::setTotals(const ResultModel &totals)
{
    clear();
    if (totals.rowCount() == 0)
        return;
    auto *set = new QBarSet(QStringLiteral("kg"));
    set->setColor(QColor(0x6b, 0x8e, 0x23));
    QStringList labels;
    double top = 0;
    for (int r = 0; r < totals.rowCount(); ++r) {
        const double kg = totals.value(r, QStringLiteral("Ossz_suly")).toDouble();
        *set << kg;
        labels << totals.text(r, QStringLiteral("Kategoria"));
        top = std::max(top, kg);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value kg"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart()->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setRange(0, top > 0 ? top * 1.15 : 1);
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

QStringList ByproductWeightChart::categories() const
{
    for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal))
        if (auto *x = qobject_cast<QBarCategoryAxis *>(axis))
            return x->categories();
    return {};
}

QList<double> ByproductWeightChart::values() const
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
