#pragma once
// One batch with its data, its slaughter days and the slaughter lots of a chosen day, so that a
// container can be traced back to the deliveries of live animals; a closed or delivered batch can
// be put back to open here. The recall chain of any batch (the one shown, or a serial typed or
// scanned) is shown and saved as a pack for the authority. One window for the whole run, shown
// beside the modal serial screen and kept above other windows.
#include "data/result_model.h"
#include "gut/gut_store.h"
#include "gut/recall_pack.h"
#include "ui/screen.h"

class QLabel;
class QLineEdit;

namespace vz {
class DataGrid;
}

namespace vz::gut {

class BatchTraceScreen : public Screen {
    Q_OBJECT
public:
    explicit BatchTraceScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // Shows the batch as the issued list holds it (the batch row is not read again).
    void fill(const Batch &batch);
    const RecallChain &recallChain() const { return m_chain; }

protected:
    void onActivated() override;

private:
    void buildUi();
    void loadDays();
    void showLots(int row);
    void unlock();
    void trace();
    void clearTrace();
    void savePack();

    GutStore m_store;
    Batch m_batch;
    ResultModel m_days;
    ResultModel m_lots;
    RecallChain m_chain;

    QLabel *m_serial = nullptr;
    QLabel *m_quantity = nullptr;
    QLabel *m_issued = nullptr;
    QLabel *m_content = nullptr;
    QLabel *m_container = nullptr;
    QLabel *m_closed = nullptr;
    QLabel *m_consumable = nullptr;
    QLabel *m_buyer = nullptr;
    QLabel *m_delivered = nullptr;
    QLabel *m_workers = nullptr;
    DataGrid *m_dayGrid = nullptr;
    DataGrid *m_lotGrid = nullptr;

    QLineEdit *m_recallSerial = nullptr;
    QLabel *m_recallDays = nullptr;
    DataGrid *m_recallDeliveryGrid = nullptr;
    DataGrid *m_recallBatchGrid = nullptr;
};

} // namespace vz::gut
