#pragma once
// Every statement of the gate log screens: the personnel entrance, the dirty-zone vehicle logs
// (domestic and foreign), the clean-zone goods gate, their printing and the list of who is on
// site now. Screens call these methods and show what they return.
#include "audit/change_history.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace vz {

class Database;
class FillTarget;
class ResultModel;

// The four gate logs.
enum class GateLog {
    Personnel, // `tszemelyek`
    DirtyDomestic, // `szennyesbelfold`
    DirtyForeign, // `szennyeskulfold`
    CleanZone // `tisztaovezeti`
};

// Where the deliveries of a dirty-zone screen come from (`beszallitasok.orszag`).
enum class Origin {
    Domestic, // "B"
    Foreign // "K"
};

// The dirty-zone log of an origin.
GateLog dirtyZoneLog(Origin origin);
// The table of a log.
QString gateLogTable(GateLog which);

// One row of `tszemelyek`, in the column order of the insert.
struct PersonnelEntry {
    QString datum, nev, erkezes, tavozas;
};
// One row of `szennyesbelfold` / `szennyeskulfold`.
struct VehicleEntry {
    QString datum, helyseg, rendszam, erkezes, tavozas;
};
// One row of `tisztaovezeti`.
struct CleanZoneEntry {
    QString datum, ceg, rendszam, erkezes, tavozas;
};

class GatesStore {
public:
    // The window of the dirty-zone screens' lists at opening, in days before the newest row.
    static constexpr int recentDays = 31;

    explicit GatesStore(Database &db) : m_db(db) {}

    // --- personnel entrance ---
    // The known names in Hungarian alphabetical order (see hungarianSorted: the server's collation
    // does not treat the double letters as letters of their own).
    QStringList personNames();
    // Adds the name trimmed; the same name may be added twice.
    void addPersonName(const QString &name);
    void recordPersonnel(const PersonnelEntry &entry);

    // --- dirty zone ---
    // The deliveries of one origin, newest first: every one when the period is empty, else those
    // whose date starts with the period text.
    void deliveries(FillTarget model, Origin origin, const QString &period = QString());
    // What the dirty-zone screen opens with: the deliveries of one origin dated within
    // recentDays of that origin's newest delivery, newest first (a gate keeper picks the vehicle
    // arriving now; older deliveries are reached with a period). A store whose newest date is
    // not a date lists every delivery of the origin.
    void recentDeliveries(FillTarget model, Origin origin);
    void recordVehicle(Origin origin, const VehicleEntry &entry);

    // --- clean-zone goods gate ---
    // Both in Hungarian alphabetical order.
    QStringList companies();
    QStringList plates();
    void addCompany(const QString &company); // trimmed
    void addPlate(const QString &plate); // trimmed
    void recordCleanZone(const CleanZoneEntry &entry);

    // --- every log ---
    // The log as its entry screen shows it: the rows dated within recentDays of the log's newest
    // row (yesterday's vehicles and visitors still inside among them), and every row from `since`
    // on when that is earlier (an entry stored for an older day stays in sight; older days are
    // searched on the printing screen). Newest day and latest arrival first; each row keeps its
    // key (value(row, "id")), which the grids do not show.
    void recentLog(FillTarget model, GateLog which, const QString &since = QString());
    // The log rows of a period (the printing screen), newest day and latest arrival first.
    void searchLog(FillTarget model, GateLog which, const QString &period);
    // Deletes the one row with this key (identical rows are common at a gate: never by values).
    // Returns the number of rows deleted (0 when someone else deleted it already). The deleted
    // row's values go to the edit history in the same transaction.
    int deleteLogRow(GateLog which, qint64 id, const ChangeAuthor &by);
    // Sets the departure time of the one row with this key; a changed value goes to the edit
    // history in the same transaction.
    int setDeparture(GateLog which, qint64 id, const QString &tavozas, const ChangeAuthor &by);

    // Who is on site: personnel arrivals and dirty-zone vehicles of `today` or of the day before
    // (a stay past midnight) that have no departure time yet; columns `kapu`, `datum`,
    // `megnevezes` (name, or plate and locality), `erkezes`; persons first, then domestic and
    // foreign vehicles, each by date and arrival.
    void onSite(ResultModel &model, const QDate &today);

private:
    Database &m_db;
};

} // namespace vz
