#pragma once
// Shipment weights ("Szállítmány súlyok felvitele"): the live weight of a delivery written after
// the vehicle has been weighed.
#include "intake/intake_store.h"
#include "ui/screen.h"

class QLineEdit;
class QPushButton;

namespace vz {

class DataGrid;
class ResultModel;

class ShipmentWeightsScreen : public Screen {
    Q_OBJECT
public:
    explicit ShipmentWeightsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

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

} // namespace vz
