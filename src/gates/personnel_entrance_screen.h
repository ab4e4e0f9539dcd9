#pragma once
// The personnel entrance log: a person picked from the known names, the day, the arrival and the
// departure time; one log row per "Rögzít". A person still inside is stored without a departure,
// which is recorded later on the selected log row ("Távozás rögzítése"). "Új név" adds a name to
// the list in a small dialog.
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

class PersonnelEntranceScreen : public Screen {
    Q_OBJECT
public:
    explicit PersonnelEntranceScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // Re-reads the name list; selects `select` when given and listed, else keeps the current name.
    void reloadNames(const QString &select = QString());

private:
    void buildUi();
    void reloadLog();
    void save();
    void recordDeparture();
    void openNewNameDialog();

    GatesStore m_store;
    ResultModel m_log;

    QComboBox *m_name = nullptr;
    QDateEdit *m_day = nullptr;
    QComboBox *m_arrivalHour = nullptr;
    QComboBox *m_arrivalMinute = nullptr;
    QComboBox *m_departureHour = nullptr;
    QComboBox *m_departureMinute = nullptr;
    ClockFields m_arrival, m_departure;
    DataGrid *m_logGrid = nullptr;
};

// "Új név rögzítése:": adds one name to the list of the personnel entrance, then closes. A window
// of its own, modal over the entrance screen.
class NewPersonNameDialog : public Screen {
    Q_OBJECT
public:
    NewPersonNameDialog(ScreenContext &ctx, PersonnelEntranceScreen *entrance);

private:
    void save();

    GatesStore m_store;
    PersonnelEntranceScreen *m_entrance;
    QLineEdit *m_name = nullptr;
};

} // namespace vz::gates
