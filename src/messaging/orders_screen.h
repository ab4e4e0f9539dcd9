#pragma once
// The shop order form: delivery date and shop, three pages of item rows with weight estimates,
// storing a new order or changing one picked from the orders of the chosen date, and a printed
// order sheet.
#include "data/result_model.h"
#include "messaging/order_rules.h"
#include "messaging/order_store.h"
#include "ui/screen.h"

#include <QList>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::messaging {

class OrdersScreen : public Screen {
    Q_OBJECT
public:
    explicit OrdersScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The form's item rows as an order would store them (rows left at their starting values are
    // left out).
    std::vector<OrderItem> itemsOnForm() const;
    // The id of the order picked for changing; 0 when the form holds a new order.
    qint64 editedOrderId() const { return m_editedId; }
    // Reloads the shop list (the shop list window calls it after a save).
    void loadShops();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ItemRow {
        const OrderRowSpec *rowDef = nullptr;
        QLineEdit *quantity = nullptr;
        QLineEdit *weight = nullptr;
        QComboBox *unit = nullptr;
        QLineEdit *extras = nullptr;
        QLineEdit *remark = nullptr;
        QList<QCheckBox *> boxes;
        QString problem; // why the quantity is not usable; empty when it is
        bool problemShown = false; // the message of this problem has been shown
    };

    void buildUi();
    QWidget *buildPage(const QString &page);
    void addItemRow(class QGridLayout *grid, int line, const OrderRowSpec &rowDef, QWidget *page);
    ItemRow *rowOf(const QString &label);
    void quantityEdited(ItemRow &row);
    void recomputeWeight(ItemRow &row);
    void setProblem(ItemRow &row, const QString &problem);
    void reportProblem(ItemRow &row);
    void extraToggled(ItemRow &row, QCheckBox *box, bool on);
    void resetForm();
    void fillForm(const Order &order);
    Order orderOnForm() const;
    bool checkForm();
    void loadOrders();
    void pickOrder(int row);
    void storeOrder();
    void updateOrder();
    void openShopList();
    void printOrder();

    OrderStore m_store;
    ResultModel m_orders;
    std::vector<ItemRow> m_rows;
    qint64 m_editedId = 0;

    QDateEdit *m_date = nullptr;
    QComboBox *m_shop = nullptr;
    QPushButton *m_newShop = nullptr;
    QPushButton *m_storeButton = nullptr;
    QPushButton *m_updateButton = nullptr;
    QPushButton *m_printButton = nullptr;
    DataGrid *m_grid = nullptr;
    QTabWidget *m_pages = nullptr;
};

// The ASCII form of a row label used in objectNames: "comb-császár" gives "comb_csaszar".
QString orderRowKey(const QString &label);

} // namespace vz::messaging
