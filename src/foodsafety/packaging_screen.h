#pragma once
// Packaging material traceability: every purchase of packaging material recorded with its
// invoice and lot code, the list of all purchases edited in place, and printed lists of one
// material in a period (with totals) or of everything.
#include "data/result_model.h"
#include "foodsafety/foodsafety_store.h"
#include "ui/screen.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QSqlTableModel;
class QTableView;

namespace vz {

class TrackedTableModel;
class TypedEditKeeper;

} // namespace vz

namespace vz::foodsafety {

class PackagingScreen : public Screen {
    Q_OBJECT
public:
    explicit PackagingScreen(ScreenContext &ctx, QWidget *parent = nullptr);

private:
    void buildUi();
    void loadMaterials();
    void savePurchase();
    void printMaterial();
    void printAll();

    FoodSafetyStore m_store;
    ResultModel m_printRows; // the purchases of the last print
    QDateEdit *m_date = nullptr;
    QLineEdit *m_invoice = nullptr;
    QComboBox *m_material = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_pieces = nullptr;
    QLineEdit *m_kg = nullptr;
    QDateEdit *m_printFrom = nullptr;
    QDateEdit *m_printTo = nullptr;
    QComboBox *m_printMaterial = nullptr;
    TrackedTableModel *m_list = nullptr;
    QTableView *m_grid = nullptr;
    TypedEditKeeper *m_edits = nullptr; // what is typed into the grid is written, never dropped
};

} // namespace vz::foodsafety
