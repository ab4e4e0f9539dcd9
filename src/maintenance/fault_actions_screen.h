#pragma once
// The fault ticket actions ("Hibajegyzék műveletek"): one ticket, its work log and, when opened
// from the board's open tickets, adding work-log entries and closing the ticket. Opened from a
// device's history the ticket is shown read-only (the action tabs are hidden). One window for the
// run; the opener fills it and shows it.
#include "maintenance/maintenance_store.h"
#include "ui/screen.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace vz::maintenance {

class FaultActionsScreen : public Screen {
    Q_OBJECT
public:
    explicit FaultActionsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // Fills the screen with the ticket and shows it; withActions shows the two action tabs.
    void showTicket(const FaultTicket &ticket, bool withActions);
    QString ticketId() const { return m_id; }

signals:
    // The ticket of the device with this code is shown now (the board shows its arrow).
    void ticketShown(const QString &code);
    // The ticket was closed here.
    void ticketClosed();

private:
    void buildUi();
    void showElapsedDays();
    void addEntry();
    void saveWorkLog();
    void closeTicket();
    void showStoredLog(const QString &stored);

    MaintenanceStore m_store;
    QString m_id;
    QStringList m_newEntries; // added since the ticket was shown or last saved

    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPlainTextEdit *m_storedLog = nullptr;
    QLabel *m_elapsed = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_reportDate = nullptr;
    QDateEdit *m_closeDate = nullptr;
    QComboBox *m_closedBy = nullptr;
    QComboBox *m_operation = nullptr;
    QLineEdit *m_other = nullptr;
    QPlainTextEdit *m_editedLog = nullptr;
};

} // namespace vz::maintenance
