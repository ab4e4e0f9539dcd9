#pragma once
// The plant floor-plan status board ("Karbantartási napló"): every device of the plan with a
// status LED and icon (red and the fault icon while it has an open ticket), the open tickets, the
// fault list and the completed-repairs list, and a refresh every 300 seconds. A device opens the
// fault report for it; an open ticket opens the ticket actions screen.
#include "data/result_model.h"
#include "maintenance/board_widgets.h"
#include "maintenance/maintenance_rules.h"
#include "maintenance/maintenance_store.h"
#include "ui/screen.h"

#include <QHash>
#include <QPointer>

class QAbstractButton;
class QDateEdit;
class QLabel;
class QTimer;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::maintenance {

class FloorPlanScreen : public Screen {
    Q_OBJECT
public:
    explicit FloorPlanScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // One tick of the refresh countdown; the screen's one-second timer calls it.
    void tickRefreshCountdown();
    // The file name of the icon a device shows now ("Apply.ico", "Settings.ico", "Left.ico", ...).
    QString deviceIcon(const QString &code) const;

protected:
    void onActivated() override;

private:
    struct DeviceView {
        const maintenance::Device *device = nullptr;
        QAbstractButton *control = nullptr;
        maintenance::StatusLed *led = nullptr;
        QLabel *icon = nullptr;
    };

    void buildUi();
    void buildPlan(QWidget *plan);
    void setDeviceOk(const QString &code);
    void setDeviceFaulty(const QString &code);
    void setDeviceIcon(DeviceView &view, maintenance::StatusIcon icon);
    void showArrow(const QString &code);
    void loadOpenTickets();
    void markFaultyDevices();
    void refreshStatus(); // every device OK, the open tickets loaded and marked
    void refresh(); // "Frissít": refreshStatus and the countdown from 300
    void reportFault(const QString &code);
    void openTicket(int row);
    void printFaultList();
    void printCompletedRepairs();
    void connectTicketScreens();

    MaintenanceStore m_store;
    ResultModel m_open;
    ResultModel m_completed;
    maintenance::StatusIconSet m_icons;
    maintenance::BoardCountdown m_countdown;
    QHash<QString, DeviceView> m_devices;
    QString m_arrowCode; // the device whose ticket is on the ticket actions screen

    QTimer *m_timer = nullptr; // objectName "refreshTimer"
    DataGrid *m_grid = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLabel *m_countdownLabel = nullptr;
};

} // namespace vz::maintenance
