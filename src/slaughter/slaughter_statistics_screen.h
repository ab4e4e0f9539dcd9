#pragma once
// Head slaughtered in a period for one class of deliveries (own, contract, foreign, domestic,
// household, large contract), searched by period text or by date range, with the total, a chart
// and the spreadsheet export.
#include "data/result_model.h"
#include "slaughter/slaughter_store.h"
#include "ui/screen.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vz {

class DataGrid;
class DateRangePicker;

} // namespace vz

namespace vz::slaughter {

class HeadCountChart;

class SlaughterStatisticsScreen : public Screen {
    Q_OBJECT
public:
    explicit SlaughterStatisticsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void onActivated() override;

private:
    void buildUi();
    void searchByPeriod();
    void searchByRange();
    // Shows the total of the listed rows and their chart.
    void showResult();
    void resetPeriod();
    void exportList();
    StatisticsClass selectedClass() const;

    SlaughterStore m_store;
    ResultModel m_list;
    QLineEdit *m_period = nullptr;
    QComboBox *m_class = nullptr;
    DateRangePicker *m_range = nullptr;
    QLabel *m_total = nullptr;
    DataGrid *m_grid = nullptr;
    HeadCountChart *m_chart = nullptr;
};

} // namespace vz::slaughter
