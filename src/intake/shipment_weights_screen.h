#pragma once
// Shipment weights ("Szállítmány súlyok felvitele"): the live weight of a delivery written after
// the vehicle has been weighed. Opening the window starts from empty fields; each time the user comes
// back to it the grid is read again (deliveries registered meanwhile appear) and the chosen delivery
// and the weight being typed stay.
#include "intake/intake_store.h"
#include "ui/screen.h"

class QLineEdit;
class QPushButton;

namespace vz {

class DataGrid;
class ResultModel;

} // namespace vz

namespace vz::intake {

class ShipmentWeightsScreen : public Screen {
    Q_OBJECT
public:
    explicit ShipmentWeightsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void onActivated() override;

private:
    void reload();
    void clearFields();
    void chooseDelivery(int row);
    void saveWeight();

    IntakeStore m_store;
    ResultModel *m_model;
    DataGrid *m_grid;
    QLineEdit *m_id;
    QLineEdit *m_date;
    QLineEdit *m_key;
    QLineEdit *m_supplier;
    QLineEdit *m_locality;
    QLineEdit *m_headCount;
    QLineEdit *m_weight;
    QPushButton *m_save;
};

} // namespace vz::intake
