#pragma once
// The dirty-zone log of animal transport vehicles, domestic or foreign (one class, the origin
// given): the gate keeper picks the delivery registered at intake, the screen copies its date,
// locality, plate and arrival hour, the keeper completes the arrival minute and the departure
// (or leaves the departure empty while the vehicle is inside), and one log row is stored.
// Both lists open on every row (the deliveries of the screen's origin, the whole log), filled in
// the background: the newest rows show at once, the rest follow.
#include "data/result_model.h"
#include "gates/gate_widgets.h"
#include "gates/gates_store.h"
#include "ui/screen.h"

class QComboBox;
class QLineEdit;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::gates {

class StayChoice;

namespace gatetexts {
inline const QString pickDelivery = QStringLiteral("Válassz beszállítást a lenti listából!");
} // namespace gatetexts

class DirtyZoneScreen : public Screen {
    Q_OBJECT
public:
    DirtyZoneScreen(ScreenContext &ctx, Origin origin, QWidget *parent = nullptr);

    Origin origin() const { return m_origin; }

private:
    void buildUi();
    void filter();
    void pickDelivery(int row);
    void arrivalMinuteChanged();
    void stayChosen(int hours);
    void save();
    void recordDeparture();
    void reloadLog();

    Origin m_origin;
    GatesStore m_store;
    ResultModel m_deliveries;
    ResultModel m_log;

    QLineEdit *m_period = nullptr;
    DataGrid *m_deliveryGrid = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_supplier = nullptr;
    QLineEdit *m_locality = nullptr;
    QLineEdit *m_plate = nullptr;
    QLineEdit *m_arrivalHour = nullptr;
    QLineEdit *m_headCount = nullptr;
    QComboBox *m_arrivalMinute = nullptr;
    QComboBox *m_departureHour = nullptr;
    QComboBox *m_departureMinute = nullptr;
    ClockFields m_arrival, m_departure;
    StayChoice *m_stay = nullptr;
    DataGrid *m_logGrid = nullptr;
};

} // namespace vz::gates
