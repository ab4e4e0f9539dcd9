#pragma once
// The fault report ("Hibabejelentő"): opens a ticket for one device of the floor plan, optionally
// announced by e-mail to the maintenance staff, and lists every earlier ticket of the device. One
// window for the run; the board fills the device and shows it.
#include "data/result_model.h"
#include "maintenance/maintenance_store.h"
#include "ui/screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::maintenance {

class FaultReportScreen : public Screen {
    Q_OBJECT
public:
    explicit FaultReportScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // Fills the device, starts a new report for it and shows the window.
    void showDevice(const QString &code, const QString &name);

signals:
    // A ticket was stored here.
    void ticketStored();

protected:
    void onActivated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void prepare(); // the place list, today's date, the first description, the history
    void loadHistory();
    void record();
    NewFaultTicket newTicket() const; // the ticket as the screen shows it
    void openHistoryTicket(int row);
    void printHistory();

    MaintenanceStore m_store;
    ResultModel m_history;

    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_place = nullptr;
    QDateEdit *m_reportDate = nullptr; // hidden: holds today
    QLineEdit *m_reportDateText = nullptr;
    QComboBox *m_description = nullptr;
    QCheckBox *m_sendMail = nullptr;
    QComboBox *m_recipient = nullptr;
    DataGrid *m_grid = nullptr;
};

} // namespace vz::maintenance
