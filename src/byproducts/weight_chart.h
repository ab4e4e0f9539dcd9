#pragma once
// A bar chart of the kilograms of each by-product category, under the totals.
#include "ui/bar_chart.h"

namespace vz {

class ResultModel;

} // namespace vz

namespace vz::byproducts {

class ByproductWeightChart : public BarChart {
    Q_OBJECT
public:
    explicit ByproductWeightChart(QWidget *parent = nullptr);

    // One bar per row of the totals (Kategoria, Ossz_suly).
    void setTotals(const ResultModel &totals);
};

} // namespace vz::byproducts
