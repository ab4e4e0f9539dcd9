#pragma once
// A bar chart of the kilograms of each by-product category, under the totals.
#include <QChartView>
#include <QList>

namespace vz {

class ResultModel;

class ByproductWeightChart : public QChartView {
    Q_OBJECT
public:
    explicit ByproductWeightChart(QWidget *parent = nullptr);

    // One bar per row of the totals (Kategoria, Ossz_suly).
    void setTotals(const ResultModel &totals);
    void clear();
    // What the chart shows: its categories and bar heights in kilograms.
    QStringList categories() const;
    QList<double> values() const;
};

} // namespace vz
