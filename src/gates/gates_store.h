#pragma once
// Every statement of the gate log screens: the personnel entrance, the dirty-zone vehicle logs
// (domestic and foreign), the clean-zone goods gate, their printing and the list of who is on
// site now. Screens call these methods and show what they return.
#include "data/change_history.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vz {

class Database;
class FillTarget;
class ResultModel;

} // namespace vz

namespace vz::gates {

inline const QString onSiteOverADay = QStringLiteral("több mint egy napja bent");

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
    void recordVehicle(Origin origin, const VehicleEntry &entry);

    // --- clean-zone goods gate ---
    // Both in Hungarian alphabetical order.
    QStringList companies();
    QStringList plates();
    void addCompany(const QString &company); // trimmed
    void addPlate(const QString &plate); // trimmed
    void recordCleanZone(const CleanZoneEntry &entry);

    // --- every log ---
    // The whole log as its entry screen shows it, newest day and latest arrival first; each row
    // keeps its key (value(row, "id")), which the grids do not show. A grid filled in the
    // background shows the first rows at once and the rest as they come.
    void entryLog(FillTarget model, GateLog which);
    // The log rows of a period (the printing screen), newest day and latest arrival first.
    void searchLog(FillTarget model, GateLog which, const QString &period);
    // Deletes the one row with this key (identical rows are common at a gate: never by values).
    // Returns the number of rows deleted (0 when someone else deleted it already). The deleted
    // row's values go to the edit history in the same transaction.
    int deleteLogRow(GateLog which, qint64 id, const ChangeAuthor &by);
    // Sets the departure time of the one row with this key; a changed value goes to the edit
    // history in the same transaction.
    int setDeparture(GateLog which, qint64 id, const QString &tavozas, const ChangeAuthor &by);

    // Who is on site at `now`, at every gate: each stay whose departure is empty or still ahead
    // (stillOnSite), whatever the day it began. Columns `kapu`, `datum`, `megnevezes` (name, or
    // plate and locality or company), `erkezes`, `tavozas` (a departure still ahead, else empty),
    // `megjegyzes` (onSiteOverADay for a stay that began more than a day before `now`); persons
    // first, then domestic and foreign vehicles, then the clean-zone gate, each by date and arrival.
    void onSite(ResultModel &model, const QDateTime &now);

private:
    Database &m_db;
};

} // namespace vz::gates
