#pragma once
// "NéBiH beszállítás feladás": the deliveries of a date range in the fields of the veterinary
// authority's delivery notification, exported as an .xlsx workbook for upload.
#include "data/result_model.h"
#include "intake/delivery_reports_store.h"
#include "spreadsheet/export_options.h"
#include "ui/screen.h"

namespace vz {

class DataGrid;
class DateRangePicker;

} // namespace vz

namespace vz::intake {

class AuthorityReportScreen : public Screen {
    Q_OBJECT
public:
    explicit AuthorityReportScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The sheet name and column kinds of the upload file: codes as text (leading zeros stay),
    // counts and weights as numbers.
    static const QString sheetName;
    static ExportOptions exportOptions();

private:
    void search();
    void exportWorkbook();

    DeliveryReportsStore m_store;
    ResultModel m_list;
    DateRangePicker *m_range = nullptr;
    DataGrid *m_grid = nullptr;
};

} // namespace vz::intake
