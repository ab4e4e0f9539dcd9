#pragma once
// The day's slaughter order: open deliveries are posted, with a head count and a carcass serial
// range each, into the posting list shared by all workstations, which is printed and emptied.
// The delivery list refreshes itself at the end of a visible 120-second countdown.
#include "data/result_model.h"
#include "slaughter/serial_range.h"
#include "slaughter/slaughter_rules.h"
#include "slaughter/slaughter_store.h"
#include "ui/screen.h"

#include <optional>

class QDateEdit;
class QTimer;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::slaughter {

class DailyPostingScreen : public Screen {
    Q_OBJECT
public:
    explicit DailyPostingScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The head count posted since the program started (or since the last "Törlés").
    static int postedTotalForRun();

    // One tick of the refresh countdown; the screen's one-second timer calls it.
    void tickRefreshCountdown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void loadDeliveries();
    void loadPostingList();
    void selectDelivery(int row);
    void post();
    void print();
    void clearPostingList();
    void refreshNow();
    void restartCountdown();

    SlaughterStore m_store;
    ResultModel m_deliveries;
    ResultModel m_records;
    ResultModel m_postings;
    SerialCounter m_serials;
    RefreshCountdown m_countdown;
    QTimer *m_timer = nullptr; // objectName "refreshTimer"

    // The selected delivery; forgotten after each post.
    std::optional<OpenDelivery> m_selected;

    DataGrid *m_deliveryGrid = nullptr;
    DataGrid *m_recordGrid = nullptr;
    DataGrid *m_postingGrid = nullptr;
    QLabel *m_receivedCaption = nullptr;
    QLabel *m_received = nullptr;
    QLabel *m_issuedCaption = nullptr;
    QLabel *m_issued = nullptr;
    QLineEdit *m_count = nullptr;
    QPushButton *m_post = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_postedTotal = nullptr;
    QLabel *m_countdownLabel = nullptr;
};

} // namespace vz::slaughter
