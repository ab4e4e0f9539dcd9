#pragma once
// "Igazolással rendelkező beszállítások a fertőzött területekről": the deliveries registered from an
// infected area with a certificate, every one at opening or those of a date range, with their
// head count in red and the spreadsheet export.
#include "data/result_model.h"
#include "intake/delivery_reports_store.h"
#include "ui/screen.h"

class QGroupBox;
class QLabel;

namespace vz {

class DataGrid;
class DateRangePicker;

} // namespace vz

namespace vz::intake {

class InfectedAreasScreen : public Screen {
    Q_OBJECT
public:
    explicit InfectedAreasScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showAll();
    void search();
    void showTotal(const QVariant &total);
    void exportList();

    DeliveryReportsStore m_store;
    ResultModel m_list;
    DateRangePicker *m_range = nullptr;
    QGroupBox *m_totalBox = nullptr;
    QLabel *m_total = nullptr;
    DataGrid *m_grid = nullptr;
};

} // namespace vz::intake
