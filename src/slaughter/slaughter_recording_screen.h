/*
 * The screen keeps the chosen delivery, the serial counter and a running head count as its own
 * state, next to the models and widgets that show them. Its database work goes through the one
 * SlaughterStore it owns, whose recordSlaughter decides whether a record is stored or has to be
 * confirmed first.
 */
#pragma once
// Recording the handing-over of delivered animals to slaughter: the open deliveries, the selected
// delivery's received / handed-over / remaining head, and the new slaughter record with its
// carcass serial range.
#include "data/result_model.h"
#include "slaughter/serial_range.h"
#include "slaughter/slaughter_store.h"
#include "ui/screen.h"

#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::slaughter {

class SlaughterRecordingScreen : public Screen {
    Q_OBJECT
public:
    explicit SlaughterRecordingScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    int runningHeadCount() const { return m_runningHeadCount; }
    int nextSerial() const { return m_serials.next(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void loadDeliveries();
    void selectDelivery(int row, bool byKeyboard);
    void applyAvailability(int received, int issued, bool copyPen);
    void recordSlaughter();
    void clearSelection();

    SlaughterStore m_store;
    ResultModel m_deliveries;
    ResultModel m_records;
    SerialCounter m_serials;
    int m_runningHeadCount = 0;
    // Empty while no delivery is chosen, so it has to be tested before use. Its handed-over sum
    // dates from the moment SlaughterStore::openDelivery built it and can be older than the table;
    // the store reads the sum again when recording.
    std::optional<OpenDelivery> m_selected;

    QLineEdit *m_code = nullptr;
    QLineEdit *m_key = nullptr;
    QLineEdit *m_arrival = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_pens = nullptr;
    QLineEdit *m_contract = nullptr;
    QLabel *m_supplier = nullptr;
    QLineEdit *m_received = nullptr;
    QLineEdit *m_issued = nullptr;
    QDateEdit *m_slaughterDate = nullptr;
    QLineEdit *m_count = nullptr;
    QLineEdit *m_pen = nullptr;
    QPushButton *m_record = nullptr;
    QLabel *m_running = nullptr;
    DataGrid *m_deliveryGrid = nullptr;
    DataGrid *m_recordGrid = nullptr;
};

} // namespace vz::slaughter
