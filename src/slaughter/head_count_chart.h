#pragma once
// A bar chart of head counts under a list: one bar per day or month.
#include "slaughter/slaughter_rules.h"

#include <QChartView>

class QBarSet;

namespace vz {

class HeadCountChart : public QChartView {
    Q_OBJECT
public:
    explicit HeadCountChart(QWidget *parent = nullptr);

    void setBars(const QList<HeadCountBar> &bars);
    void clear() { setBars({}); }
    // What the chart shows: its categories and bar heights.
    QStringList categories() const;
    QList<double> values() const;
};

} // namespace vz
