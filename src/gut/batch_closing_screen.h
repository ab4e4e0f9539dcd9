#pragma once
// Closes a full container (close date, consumable-until date, quantity) and prints its label with
// a QR code; records the buyer and delivery date of a closed container; prints the closed batches
// of one content and shows the stock of closed, undelivered containers.
#include "data/result_model.h"
#include "gut/gut_store.h"
#include "print/page_layout.h"
#include "ui/screen.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {
class DataGrid;
}

namespace vz::gut {

class BatchClosingScreen : public Screen {
    Q_OBJECT
public:
    explicit BatchClosingScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The label page of the last close (for the preview and tests).
    const std::optional<Page> &lastLabel() const { return m_lastLabel; }

private:
    void buildUi();
    void loadAll();
    void openRowClicked(int row);
    void closedRowClicked(int row);
    void closeAndPrint();
    void deliver();
    void printList();

    GutStore m_store;
    ResultModel m_open;
    ResultModel m_closed;
    ResultModel m_stock;
    ResultModel m_list;
    // The row last clicked in the open grid, and in the closed-undelivered grid.
    Batch m_held;
    QString m_heldForDelivery;
    std::optional<Page> m_lastLabel;

    DataGrid *m_openGrid = nullptr;
    QDateEdit *m_closeDate = nullptr;
    QDateEdit *m_consumable = nullptr;
    QLineEdit *m_quantity = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_qr = nullptr;
    DataGrid *m_closedGrid = nullptr;
    QDateEdit *m_deliveryDate = nullptr;
    QComboBox *m_buyer = nullptr;
    QPushButton *m_deliverButton = nullptr;
    QComboBox *m_listContent = nullptr;
    DataGrid *m_stockGrid = nullptr;
};

} // namespace vz::gut
