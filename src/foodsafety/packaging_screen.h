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

class PackagingScreen : public Screen {
    Q_OBJECT
public:
    explicit PackagingScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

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
    QSqlTableModel *m_list = nullptr;
    QString m_listError; // the list file could not be read: told when the screen is first shown
    QTableView *m_grid = nullptr;
};

} // namespace vz
