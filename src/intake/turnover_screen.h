#pragma once
// "1099 Áruforgalmi statisztika lekérdezés": the own purchases directly from producers in a period,
// by county, for the statistical office's goods-turnover form; exported with head counts and
// weights as numbers so the county totals add up in the spreadsheet.
#include "data/result_model.h"
#include "intake/delivery_reports_store.h"
#include "ui/screen.h"

class QLineEdit;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::intake {

class TurnoverScreen : public Screen {
    Q_OBJECT
public:
    explicit TurnoverScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void onActivated() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void search();
    void exportList();

    DeliveryReportsStore m_store;
    ResultModel m_list;
    QLineEdit *m_period = nullptr;
    DataGrid *m_grid = nullptr;
};

} // namespace vz::intake
