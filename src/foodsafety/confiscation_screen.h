#pragma once
// Confiscation records: carcasses condemned at meat inspection, recorded one by one and listed,
// all or for a date range.
#include "data/result_model.h"
#include "foodsafety/foodsafety_store.h"
#include "ui/screen.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace vz {

class DataGrid;
class DateRangePicker;

} // namespace vz

namespace vz::foodsafety {

class ConfiscationScreen : public Screen {
    Q_OBJECT
public:
    explicit ConfiscationScreen(ScreenContext &ctx, QWidget *parent = nullptr);

private:
    void buildUi();
    void showAll();
    void saveConfiscation();
    void searchRange();

    FoodSafetyStore m_store;
    ResultModel m_list;
    QDateEdit *m_date = nullptr;
    QComboBox *m_country = nullptr;
    QLineEdit *m_enar = nullptr;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_quantity = nullptr;
    DateRangePicker *m_range = nullptr;
    DataGrid *m_grid = nullptr;
};

} // namespace vz::foodsafety
