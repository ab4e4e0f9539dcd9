#include "slaughter/head_count_chart.h"

namespace vz::slaughter {

HeadCountChart::HeadCountChart(QWidget *parent) :
    BarChart(QStringLiteral("Darabszám"), QColor(0x2b, 0x57, 0x97), {}, parent)
{
    setObjectName(QStringLiteral("headCountChart"));
    setMinimumHeight(220);
}

void HeadCountChart::setBars(const QList<HeadCountBar> &bars)
{
    QList<ChartBar> chartBars;
    chartBars.reserve(bars.size());
    for (const HeadCountBar &b : bars)
        chartBars.append({b.label, b.count});
    // A month's days keep their counts readable; longer spans only show the bars.
    BarChart::setBars(chartBars, 31, 12);
}

} // namespace vz::slaughter
