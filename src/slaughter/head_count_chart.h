#pragma once
// A bar chart of head counts under a list: one bar per day or month.
#include "slaughter/slaughter_rules.h"
#include "ui/bar_chart.h"

namespace vz::slaughter {

class HeadCountChart : public BarChart {
    Q_OBJECT
public:
    explicit HeadCountChart(QWidget *parent = nullptr);

    void setBars(const QList<HeadCountBar> &bars);
};

} // namespace vz::slaughter
