/*
 * Runs the SQL for fault tickets through the Database reference, the only state it keeps. List
 * queries fill the caller's ResultModel, and the static helpers then read codes or whole tickets
 * from it by column name, so the three list statements must go on selecting the same columns. A
 * ticket is added, may collect work-log lines, and is closed at most once, because the closing
 * update itself tests the close date. When closing is refused, closingOf tells a ticket closed
 * elsewhere from one that is gone.
 */
#include "maintenance/maintenance_store.h"
#include "data/database.h"
#include "data/result_model.h"
#include "maintenance/maintenance_rules.h"

#include <QSqlQuery>

namespace vz::maintenance {

namespace {

// An empty close date matches the one-blank parameter (PAD SPACE collation).
constexpr const char *kOpenTickets = "Select ID,kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet from karbantartas "
                                     "WHERE ldatum = :pldatum  ORDER BY ID DESC";
// Dates written as YYYY-MM-DD sort as text in calendar order, which the range and the ordering
// rely on. A start later than the end finds no rows.
constexpr const char *kCompletedRepairs =
    "Select ID,kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet from karbantartas WHERE ldatum BETWEEN :pkezd "
    "AND :pveg ORDER BY ldatum";
// Device codes are compared exactly: "xa" is not the code "XA".
constexpr const char *kDeviceHistory = "Select ID,kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet from "
                                       "karbantartas WHERE BINARY kod = :pkod  ORDER BY ID DESC";
constexpr const char *kInsertTicket =
    "INSERT INTO karbantartas (kod,megnev,hiba,bdatum,ldatum,lezarva,eltelt,muvelet) VALUES "
    "(:pkod,:pmegnev,:phiba,:pbdatum,:pldatum,:plezarva,:peltelt,:pmuvelet)";
// IFNULL is needed because CONCAT with a NULL argument gives NULL, which would lose the new lines.
// The extra CR LF goes in only when the log has text that does not end in LF: the log "a" plus the
// line "b" becomes "a", CR LF, "b", CR LF.
constexpr const char *kAppendWorkLog =
    "UPDATE karbantartas SET muvelet = CONCAT(IFNULL(muvelet, ''), IF(CHAR_LENGTH(IFNULL(muvelet, '')) = 0 OR "
    "RIGHT(muvelet, 1) = :plf, '', :pcrlf), :pmuvelet)  WHERE ID= :pID";
constexpr const char *kWorkLog = "Select muvelet from karbantartas WHERE ID= :pID";
// Only a ticket still open is closed (an empty close date matches the one-blank parameter): a
// second workstation never overwrites the first closing.
constexpr const char *kCloseTicket =
    "UPDATE karbantartas SET ldatum = :pldatum, lezarva = :pllezarva, eltelt = :peltelt  "
    "WHERE ID= :pID AND ldatum = :pnyitott";
constexpr const char *kClosing = "Select ldatum,lezarva from karbantartas WHERE ID= :pID";

} // namespace

void MaintenanceStore::openTickets(ResultModel &model)
{
    m_db.fill(model, QString::fromUtf8(kOpenTickets), {{QStringLiteral("pldatum"), QStringLiteral(" ")}});
}

QStringList MaintenanceStore::codesOf(const ResultModel &model)
{
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes << model.value(row, QStringLiteral("kod")).toString();
    return codes;
}

void MaintenanceStore::completedRepairs(ResultModel &model, const QString &from, const QString &to)
{
    m_db.fill(model, QString::fromUtf8(kCompletedRepairs),
              {{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}});
}

void MaintenanceStore::deviceHistory(ResultModel &model, const QString &code)
{
    m_db.fill(model, QString::fromUtf8(kDeviceHistory), {{QStringLiteral("pkod"), code}});
}

FaultTicket MaintenanceStore::ticketAt(const ResultModel &model, int row)
{
    FaultTicket t;
    t.id = model.text(row, QStringLiteral("ID"));
    t.kod = model.value(row, QStringLiteral("kod")).toString();
    t.megnev = model.value(row, QStringLiteral("megnev")).toString();
    t.hiba = model.value(row, QStringLiteral("hiba")).toString();
    t.bdatum = model.value(row, QStringLiteral("bdatum")).toString();
    t.ldatum = model.value(row, QStringLiteral("ldatum")).toString();
    t.lezarva = model.value(row, QStringLiteral("lezarva")).toString();
    t.eltelt = model.value(row, QStringLiteral("eltelt")).toString();
    t.muvelet = model.value(row, QStringLiteral("muvelet")).toString();
    return t;
}

qint64 MaintenanceStore::addTicket(const NewFaultTicket &t)
{
    const QString empty = QStringLiteral("");
    m_db.exec(QString::fromUtf8(kInsertTicket),
              {{QStringLiteral("pkod"), t.kod},
               {QStringLiteral("pmegnev"), t.megnev},
               {QStringLiteral("phiba"), t.hiba},
               {QStringLiteral("pbdatum"), t.bdatum},
               {QStringLiteral("pldatum"), empty},
               {QStringLiteral("plezarva"), empty},
               {QStringLiteral("peltelt"), empty},
               {QStringLiteral("pmuvelet"), empty}});
    // Read straight after the insert, before another insert through m_db can replace the value.
    return m_db.lastInsertId();
}

void MaintenanceStore::appendWorkLog(const QString &id, const QStringList &lines)
{
    // Without this return an empty list would still run the update, which adds a line break to a
    // log that does not end in one.
    if (lines.isEmpty())
        return;
    m_db.exec(QString::fromUtf8(kAppendWorkLog),
              {{QStringLiteral("plf"), QStringLiteral("\n")},
               {QStringLiteral("pcrlf"), QStringLiteral("\r\n")},
               {QStringLiteral("pmuvelet"), maintenance::storedWorkLog(lines)},
               {QStringLiteral("pID"), id}});
}

QString MaintenanceStore::workLog(const QString &id)
{
    return m_db.scalar(QString::fromUtf8(kWorkLog), {{QStringLiteral("pID"), id}}).toString();
}

bool MaintenanceStore::closeTicket(const QString &id, const QString &closeDate, const QString &closedBy,
                                   const QString &elapsed, const QStringList &newLines)
{
    bool closed = false;
    // The closing and its work-log lines share one transaction, so a ticket is not left closed
    // without the lines that belong to it.
    m_db.transaction([&] {
        // The count of changed rows is the test for "still open". If two workstations close the
        // same ticket, the second update no longer matches the blank close date, changes no row
        // and leaves closed false.
        closed = m_db.exec(QString::fromUtf8(kCloseTicket),
                           {{QStringLiteral("pldatum"), closeDate},
                            {QStringLiteral("pllezarva"), closedBy},
                            {QStringLiteral("peltelt"), elapsed},
                            {QStringLiteral("pID"), id},
                            {QStringLiteral("pnyitott"), QStringLiteral(" ")}}) > 0;
        // Lines are added only by the call that did the closing; otherwise they would land in a
        // ticket that someone else has closed, or that no longer exists.
        if (closed)
            appendWorkLog(id, newLines);
    });
    return closed;
}

TicketClosing MaintenanceStore::closingOf(const QString &id)
{
    QSqlQuery q = m_db.select(QString::fromUtf8(kClosing), {{QStringLiteral("pID"), id}});
    TicketClosing c;
    // Without a row, found stays false. An open ticket differs from that: found is true and the
    // close date is blank.
    if (q.next()) {
        c.found = true;
        // Values are read by position, so these indexes must follow the column order in kClosing.
        c.closeDate = q.value(0).toString();
        c.closedBy = q.value(1).toString();
    }
    return c;
}

} // namespace vz::maintenance
