#pragma once
// Records which slaughter days an open batch holds: one day at a time, with the batch's days and
// the slaughter lots of a clicked day beside them.
#include "data/result_model.h"
#include "gut/gut_store.h"
#include "ui/screen.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace vz {
class DataGrid;
}

namespace vz::gut {

class DailyItemsScreen : public Screen {
    Q_OBJECT
public:
    explicit DailyItemsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

private:
    void buildUi();
    void loadSerials();
    void showBatch(const QString &serial);
    void serialChosen();
    void addDay();
    void showLots(int row);

    GutStore m_store;
    ResultModel m_days;
    ResultModel m_lots;

    QComboBox *m_serialCombo = nullptr;
    QLabel *m_bigSerial = nullptr;
    QLabel *m_issued = nullptr;
    QLabel *m_content = nullptr;
    QLabel *m_container = nullptr;
    QDateEdit *m_day = nullptr;
    QPushButton *m_save = nullptr;
    DataGrid *m_dayGrid = nullptr;
    DataGrid *m_lotGrid = nullptr;
};

} // namespace vz::gut
