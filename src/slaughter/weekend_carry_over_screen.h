#pragma once
// The animals that stay in the pens over the weekend: for picked open deliveries, the head still to
// be handed over, collected in a list shared by all workstations, printed and emptied.
#include "data/result_model.h"
#include "slaughter/slaughter_store.h"
#include "ui/screen.h"

class QLineEdit;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::slaughter {

class WeekendCarryOverScreen : public Screen {
    Q_OBJECT
public:
    explicit WeekendCarryOverScreen(ScreenContext &ctx, QWidget *parent = nullptr);

private:
    void buildUi();
    void pickDelivery(int row);
    void addToList();
    void clearList();
    void print();

    SlaughterStore m_store;
    ResultModel m_deliveries;
    ResultModel m_carryOver;

    QLineEdit *m_code = nullptr;
    QLineEdit *m_supplier = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_contract = nullptr;
    QLineEdit *m_received = nullptr;
    QLineEdit *m_issued = nullptr;
    QLineEdit *m_remaining = nullptr;
    DataGrid *m_carryOverGrid = nullptr;
    DataGrid *m_deliveryGrid = nullptr;
};

} // namespace vz::slaughter
