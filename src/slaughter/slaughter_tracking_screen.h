#pragma once
// For any delivery: head received, head handed over to slaughter so far, and the slaughter records
// (date, count, pen, carcass serial range). Searches by delivery key or arrival date; prints the
// records of the selected delivery.
#include "data/result_model.h"
#include "slaughter/slaughter_store.h"
#include "ui/screen.h"

class QLabel;
class QLineEdit;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::slaughter {

class SlaughterTrackingScreen : public Screen {
    Q_OBJECT
public:
    explicit SlaughterTrackingScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void reset();
    void selectDelivery(int row);
    void searchByKey();
    void searchByDate();
    void print();
    void setCountsVisible(bool visible);

    SlaughterStore m_store;
    ResultModel m_deliveries;
    ResultModel m_records;
    // The last selected delivery: its arrival date, pens and head count are printed.
    OpenDelivery m_selected;

    DataGrid *m_recordGrid = nullptr;
    DataGrid *m_deliveryGrid = nullptr;
    QLineEdit *m_keySearch = nullptr;
    QLineEdit *m_dateSearch = nullptr;
    QLabel *m_receivedCaption = nullptr;
    QLabel *m_received = nullptr;
    QLabel *m_issuedCaption = nullptr;
    QLabel *m_issued = nullptr;
};

} // namespace vz::slaughter
