#pragma once
// The statements of the maintenance log on `karbantartas`: open tickets, a device's history,
// completed repairs, new tickets, the work log and closing.
#include <QString>
#include <QStringList>

namespace vz {

class Database;
class ResultModel;

} // namespace vz

namespace vz::maintenance {

// One ticket as the screens show it.
struct FaultTicket {
    QString id;
    QString kod;
    QString megnev;
    QString hiba;
    QString bdatum;
    QString ldatum;
    QString lezarva;
    QString eltelt;
    QString muvelet;
};

// Who closed a ticket and when; both empty while it is open.
struct TicketClosing {
    bool found = false; // the ticket is in the table
    QString closeDate; // "YYYY-MM-DD"
    QString closedBy;
};

struct NewFaultTicket {
    QString kod;
    QString megnev;
    QString hiba;
    QString bdatum; // "YYYY-MM-DD"
};

class MaintenanceStore {
public:
    explicit MaintenanceStore(Database &db) : m_db(db) {}

    // Tickets without a close date, newest first.
    void openTickets(ResultModel &model);
    // The device codes of the tickets a model holds, in its order.
    static QStringList codesOf(const ResultModel &model);
    // Tickets closed between the two dates ("YYYY-MM-DD", both included), by close date.
    void completedRepairs(ResultModel &model, const QString &from, const QString &to);
    // Every ticket of the device with exactly this code, newest first.
    void deviceHistory(ResultModel &model, const QString &code);
    // The ticket on a row of one of the models above.
    static FaultTicket ticketAt(const ResultModel &model, int row);

    // Stores a new open ticket; returns its ID.
    qint64 addTicket(const NewFaultTicket &ticket);
    // Appends lines (each stored with CR LF) to the ticket's work log in one statement, so entries
    // saved meanwhile elsewhere stay; a log not ending in a line break gets one first.
    void appendWorkLog(const QString &id, const QStringList &lines);
    // The ticket's stored work log.
    QString workLog(const QString &id);
    // Closes the ticket if it is still open and appends the new work-log lines, in one
    // transaction. Returns false, storing nothing, when the ticket is closed already (by another
    // workstation meanwhile): closingOf() tells by whom.
    bool closeTicket(const QString &id, const QString &closeDate, const QString &closedBy, const QString &elapsed,
                     const QStringList &newLines = {});
    TicketClosing closingOf(const QString &id);

private:
    Database &m_db;
};

} // namespace vz::maintenance
