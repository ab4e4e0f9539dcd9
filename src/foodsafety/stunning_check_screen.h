#pragma once
// The stunning equipment check: one check recorded per save with proposed readings, the list of
// every check edited in place, and the checks of a typed date range printed.
#include "data/result_model.h"
#include "foodsafety/foodsafety_store.h"
#include "ui/screen.h"

#include <QRandomGenerator>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSqlTableModel;
class QTableView;

namespace vz {

class GridNavigator;

} // namespace vz

namespace vz::foodsafety {

class StunningCheckScreen : public Screen {
    Q_OBJECT
public:
    explicit StunningCheckScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void onActivated() override;

private:
    void buildUi();
    // New readings in the voltage and current fields.
    void proposeReadings();
    void saveCheck();
    void printChecks();

    FoodSafetyStore m_store;
    QRandomGenerator m_rng;
    ResultModel m_printRows; // the checks of the last print
    QDateEdit *m_date = nullptr;
    QLineEdit *m_frequency = nullptr;
    QLineEdit *m_voltage = nullptr;
    QLineEdit *m_current = nullptr;
    QComboBox *m_signal = nullptr;
    QComboBox *m_adequacy = nullptr;
    QLineEdit *m_printFrom = nullptr;
    QLineEdit *m_printTo = nullptr;
    QSqlTableModel *m_list = nullptr;
    QTableView *m_grid = nullptr;
    GridNavigator *m_navigator = nullptr;
};

} // namespace vz::foodsafety
