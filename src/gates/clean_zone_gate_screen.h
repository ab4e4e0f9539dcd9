#pragma once
// The clean-zone goods gate: a company and a plate picked from the known values, the day, the
// arrival and the departure time; one log row per "Rögzít". "Új felvitel" adds companies and
// plates to the lists in a small dialog.
#include "data/result_model.h"
#include "gates/gate_widgets.h"
#include "gates/gates_store.h"
#include "ui/screen.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::gates {

class StayChoice;

class CleanZoneGateScreen : public Screen {
    Q_OBJECT
public:
    explicit CleanZoneGateScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // Re-read the lists; `select` is chosen when given and listed, else the choice is kept.
    void reloadCompanies(const QString &select = QString());
    void reloadPlates(const QString &select = QString());

private:
    void buildUi();
    void reloadLog();
    void stayChosen(int hours);
    void save();
    void openNewEntryDialog();

    GatesStore m_store;
    ResultModel m_log;

    QComboBox *m_company = nullptr;
    QComboBox *m_plate = nullptr;
    QDateEdit *m_day = nullptr;
    QComboBox *m_arrivalHour = nullptr;
    QComboBox *m_arrivalMinute = nullptr;
    QComboBox *m_departureHour = nullptr;
    QComboBox *m_departureMinute = nullptr;
    ClockFields m_arrival, m_departure;
    StayChoice *m_stay = nullptr;
    DataGrid *m_logGrid = nullptr;
};

// "Új Cégnév vagy Rendszám felvitele": adds companies and plates to the gate's lists; stays open
// for further entries until closed. A window of its own, modal over the gate screen.
class NewCompanyOrPlateDialog : public Screen {
    Q_OBJECT
public:
    NewCompanyOrPlateDialog(ScreenContext &ctx, CleanZoneGateScreen *gate);

private:
    void saveCompany();
    void savePlate();

    GatesStore m_store;
    CleanZoneGateScreen *m_gate;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_plate = nullptr;
};

} // namespace vz::gates
