#pragma once
// "Napi egyenleg": the daily head-count balance of a period (see intake/head_count_balance.h):
// head received, slaughtered, posted, carried over for the weekend, in the pens and the
// difference per day; the deliveries still open at the period's end; and the slaughter records
// whose carcass serial ranges are at fault (head_count_balance.h). Differences and serial faults
// are shown in red, also when selected. Printed through "napiegyenleg.lrf" (the days, then the
// open deliveries and the serial faults), exported as one .xlsx workbook with a sheet per table.
#include "data/result_model.h"
#include "intake/delivery_reports_store.h"
#include "ui/screen.h"

#include <optional>

namespace vz {

class DataGrid;
class DateRangePicker;

} // namespace vz

namespace vz::intake {

class DailyBalanceScreen : public Screen {
    Q_OBJECT
public:
    explicit DailyBalanceScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    static QString templateName() { return QStringLiteral("napiegyenleg.lrf"); }
    // Fills the three models from a computed balance (columns as the grids show them).
    static void showBalance(const Balance &balance, ResultModel &days, ResultModel &open, ResultModel &serials);
    // Whether a row of the day model has a difference.
    static bool dayHasDifference(const ResultModel &days, int row);
    // The print's second data set: the deliveries open at the period's end, then the serial
    // faults, in the columns tetel (which of the two), bdatum, sorsz_intra, tenyeszet, db,
    // levagott, marad (open deliveries), vdatum, sorszam, hiba (serial faults).
    static void deliveryNotes(const Balance &balance, ResultModel &notes);
    static inline const QString openDeliveryNote = QStringLiteral("nyitott szállítás");
    static inline const QString serialFaultNote = QStringLiteral("sorszám eltérés");

private:
    void search();
    void print();
    void exportBalance();
    std::optional<QString> reportVariable(const QString &name) const;

    DeliveryReportsStore m_store;
    ResultModel m_days;
    ResultModel m_open;
    ResultModel m_serials;
    ResultModel m_notes; // printed after the days
    DateRangePicker *m_range = nullptr;
    DataGrid *m_dayGrid = nullptr;
    DataGrid *m_openGrid = nullptr;
    DataGrid *m_serialGrid = nullptr;
    QString m_from, m_to; // of the balance shown
};

} // namespace vz::intake
