#pragma once
// By-product weights and statistics: the kilograms and tonnes of each category over a date range
// with a bar chart, and the full list of recorded consignments, edited in place.
#include "byproducts/byproduct_store.h"
#include "data/result_model.h"
#include "ui/screen.h"

class QSqlTableModel;
class QTableView;

namespace vz {

class DataGrid;
class DateRangePicker;
class GridNavigator;

} // namespace vz

namespace vz::byproducts {

class ByproductWeightChart;

class ByproductStatisticsScreen : public Screen {
    Q_OBJECT
public:
    explicit ByproductStatisticsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void onActivated() override;

private:
    void buildUi();
    void search();

    ByproductStore m_store;
    ResultModel m_totals;
    QSqlTableModel *m_list = nullptr;
    DateRangePicker *m_range = nullptr;
    DataGrid *m_totalsGrid = nullptr;
    ByproductWeightChart *m_chart = nullptr;
    QTableView *m_listGrid = nullptr;
    GridNavigator *m_navigator = nullptr;
};

} // namespace vz::byproducts
