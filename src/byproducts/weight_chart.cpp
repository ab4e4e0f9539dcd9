/*
 * Turns the category totals into labelled bars, one per result row, in row order.
 */
#include "byproducts/weight_chart.h"
#include "data/result_model.h"

namespace vz::byproducts {

ByproductWeightChart::ByproductWeightChart(QWidget *parent) :
    BarChart(QStringLiteral("kg"), QColor(0x6b, 0x8e, 0x23), QStringLiteral("@value kg"), parent)
{
    setObjectName(QStringLiteral("weightChart"));
    setAccessibleName(QStringLiteral("Kategóriák súlya"));
    setMinimumHeight(200);
}

// Builds a fresh list on each call and hands it over whole; totals without rows give an empty
// list, and a NULL sum becomes 0.
void ByproductWeightChart::setTotals(const ResultModel &totals)
{
    QList<ChartBar> bars;
    for (int r = 0; r < totals.rowCount(); ++r)
        bars.append(
            {totals.text(r, QStringLiteral("Kategoria")), totals.value(r, QStringLiteral("Ossz_suly")).toDouble()});
    setBars(bars);
}

} // namespace vz::byproducts
