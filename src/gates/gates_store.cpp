/*
 * Holds the SQL of the gate logs and runs it through the Database. A GateLog value picks the table
 * and its statements, so reading, searching, deleting and setting a departure share one code path
 * for the four logs. Deletes and departure updates run inside ChangeHistory, which gets the table,
 * the key and the author; the inserts go straight to the database. The name, company and plate
 * lists are sorted again in Hungarian order after reading. onSite() merges the four tables in one
 * query and leaves the final decision to the gate rules.
 */
#include "gates/gates_store.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "gates/gate_rules.h"

namespace vz::gates {

namespace {

// --- personnel entrance ---
constexpr const char *kPersonNames = "SELECT nev FROM tszemelyeknev ORDER BY nev ASC";
constexpr const char *kAddPersonName = "Insert into tszemelyeknev(nev) values(:pnev)";
constexpr const char *kRecordPersonnel =
    "Insert into tszemelyek(datum,nev,erkezes,tavozas) values(:pdatum,:pnev,:perkezes,:ptavozas)";

// --- dirty zone ---
constexpr const char *kDeliveries = "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE "
                                    "orszag=:porszag ORDER BY datum DESC";
// The newest deliveries of an origin, read first while the server sorts the whole list (it sorts
// every row before it sends the first): from the hundredth newest date on, found on the origin's
// date index.
constexpr const char *kLeadDeliveries = "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE "
                                        "orszag=:porszag AND datum>=:pdatum ORDER BY datum DESC";
// OFFSET 99 skips 99 rows and gives the date of the hundredth. The >= in kLeadDeliveries then
// takes in the whole of that date, so no day is cut in two: if the 98th to the 103rd delivery
// share a date, 103 rows are read first.
constexpr const char *kLeadDeliveriesFrom =
    "SELECT datum FROM beszallitasok WHERE orszag=:porszag ORDER BY datum DESC LIMIT 1 OFFSET 99";
constexpr const char *kDeliveriesByPeriod = "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok "
                                            "WHERE datum like :pdatum AND orszag=:porszag ORDER BY datum DESC";
// This and kRecordForeign use the same columns and parameter names, so recordVehicle can bind one
// list to either.
constexpr const char *kRecordDomestic = "Insert into szennyesbelfold(datum,helyseg,rendszam,erkezes,tavozas) "
                                        "values(:pdatum,:phelyseg,:prendszam,:perkezes,:ptavozas)";
constexpr const char *kRecordForeign = "Insert into szennyeskulfold(datum,helyseg,rendszam,erkezes,tavozas) "
                                       "values(:pdatum,:phelyseg,:prendszam,:perkezes,:ptavozas)";

// --- clean-zone goods gate ---
constexpr const char *kCompanies = "SELECT ceg FROM tceg ORDER BY ceg ASC";
constexpr const char *kPlates = "SELECT rendszam FROM trendszam ORDER BY rendszam ASC";
constexpr const char *kAddCompany = "Insert into tceg(ceg) values(:pceg)";
constexpr const char *kAddPlate = "Insert into trendszam(rendszam) values(:prendszam)";
constexpr const char *kRecordCleanZone = "Insert into tisztaovezeti(datum,ceg,rendszam,erkezes,tavozas) "
                                         "values(:pdatum,:pceg,:prendszam,:perkezes,:ptavozas)";

// --- the four logs ---
// Each log statement also reads the row's key (the last column, which grids do not show), so a
// row is deleted or completed by its key.
struct LogStatements {
    const char *table;
    const char *entry; // the whole log, as its entry screen shows it
    const char *search; // a period on the printing screen
    const char *remove;
    const char *departure;
};

// The id column has to keep its name, as the screens' row bar reads the key by it. Ordering by
// erkezes follows the clock only with zero-filled hours: as text "07:30" sorts below "16:00", but
// "7:30" would sort above it.
LogStatements statements(GateLog which)
{
    switch (which) {
    case GateLog::Personnel:
        return {"tszemelyek", "Select datum,nev,erkezes,tavozas,id FROM tszemelyek ORDER BY datum DESC, erkezes DESC",
                "Select datum,nev,erkezes,tavozas,id FROM tszemelyek WHERE datum like :pdatum ORDER BY datum DESC, "
                "erkezes DESC",
                "DELETE FROM tszemelyek WHERE id=:pid", "UPDATE tszemelyek SET tavozas=:ptavozas WHERE id=:pid"};
    case GateLog::DirtyDomestic:
        return {
            "szennyesbelfold",
            "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyesbelfold ORDER BY datum DESC, erkezes DESC",
            "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyesbelfold WHERE datum like :pdatum "
            "ORDER BY datum DESC, erkezes DESC",
            "DELETE FROM szennyesbelfold WHERE id=:pid", "UPDATE szennyesbelfold SET tavozas=:ptavozas WHERE id=:pid"};
    case GateLog::DirtyForeign:
        return {
            "szennyeskulfold",
            "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyeskulfold ORDER BY datum DESC, erkezes DESC",
            "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyeskulfold WHERE datum like :pdatum "
            "ORDER BY datum DESC, erkezes DESC",
            "DELETE FROM szennyeskulfold WHERE id=:pid", "UPDATE szennyeskulfold SET tavozas=:ptavozas WHERE id=:pid"};
    case GateLog::CleanZone:
        return {"tisztaovezeti",
                "Select datum,ceg,rendszam,erkezes,tavozas,id FROM tisztaovezeti ORDER BY datum DESC, erkezes DESC",
                "Select datum,ceg,rendszam,erkezes,tavozas,id FROM tisztaovezeti WHERE datum like :pdatum ORDER BY "
                "datum DESC, erkezes DESC",
                "DELETE FROM tisztaovezeti WHERE id=:pid", "UPDATE tisztaovezeti SET tavozas=:ptavozas WHERE id=:pid"};
    }
    throw Error(QStringLiteral("Ismeretlen kapunapló."));
}

// Who may be on site: every stay without a departure (nothing chosen, or a row stored with neither
// hour nor minute), whatever its day, and the stays of the last days with a departure, which may
// still lie ahead (a departure set from "Itt töltött idő: " when the vehicle came in).
constexpr const char *kOnSiteCandidates =
    "SELECT kapu,datum,megnevezes,erkezes,tavozas FROM ("
    " SELECT 'Személyi bejárat' AS kapu,datum,nev AS megnevezes,erkezes,tavozas,1 AS sorrend FROM tszemelyek"
    "  WHERE tavozas IN ('',':') OR datum>=:ptol"
    " UNION ALL"
    " SELECT 'Szennyes övezet - belföldi',datum,CONCAT(rendszam,' - ',helyseg),erkezes,tavozas,2 FROM szennyesbelfold"
    "  WHERE tavozas IN ('',':') OR datum>=:ptol"
    " UNION ALL"
    " SELECT 'Szennyes övezet - külföldi',datum,CONCAT(rendszam,' - ',helyseg),erkezes,tavozas,3 FROM szennyeskulfold"
    "  WHERE tavozas IN ('',':') OR datum>=:ptol"
    " UNION ALL"
    " SELECT 'Tiszta övezeti kapu',datum,CONCAT(rendszam,' - ',ceg),erkezes,tavozas,4 FROM tisztaovezeti"
    "  WHERE tavozas IN ('',':') OR datum>=:ptol"
    ") jelen ORDER BY sorrend, datum, erkezes";
// How far back a departure may still lie ahead: the longest stay the screens set is 4 hours from
// an arrival at 23 (27:xx, the next day); a few days more for typed hours.
constexpr int kDepartureDaysAhead = 4;

// Some statements hold accented text such as 'Személyi bejárat', so the bytes have to be decoded
// as UTF-8.
QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList column(QSqlQuery query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// These letters are compared with beszallitasok.orszag, so they must match what that column holds
// for the two origins.
QString originCode(Origin origin)
{
    return origin == Origin::Domestic ? QStringLiteral("B") : QStringLiteral("K");
}

} // namespace

// Must name the log recordVehicle writes for the same origin, or a screen would list and delete in
// the other one.
GateLog dirtyZoneLog(Origin origin)
{
    return origin == Origin::Domestic ? GateLog::DirtyDomestic : GateLog::DirtyForeign;
}

// The change history gets its table name from here while the statement comes from statements(), so
// for each log the two functions have to name the same table.
QString gateLogTable(GateLog which)
{
    switch (which) {
    case GateLog::Personnel:
        return QStringLiteral("tszemelyek");
    case GateLog::DirtyDomestic:
        return QStringLiteral("szennyesbelfold");
    case GateLog::DirtyForeign:
        return QStringLiteral("szennyeskulfold");
    case GateLog::CleanZone:
        return QStringLiteral("tisztaovezeti");
    }
    throw Error(QStringLiteral("Ismeretlen kapunapló."));
}

QStringList GatesStore::personNames()
{
    // The collator's order replaces the server's; where it finds two names equal, as with a
    // difference in case only, the stable sort keeps them as the server sent them.
    return hungarianSorted(column(m_db.select(sql(kPersonNames))));
}

void GatesStore::addPersonName(const QString &name)
{
    m_db.exec(sql(kAddPersonName), {{QStringLiteral("pnev"), name.trimmed()}});
}

void GatesStore::recordPersonnel(const PersonnelEntry &e)
{
    // The entry is stored as given: the times should already be in the form clockText writes,
    // since the sort orders and stillOnSite rely on it.
    m_db.exec(sql(kRecordPersonnel),
              {{QStringLiteral("pdatum"), e.datum},
               {QStringLiteral("pnev"), e.nev},
               {QStringLiteral("perkezes"), e.erkezes},
               {QStringLiteral("ptavozas"), e.tavozas}});
}

void GatesStore::deliveries(FillTarget model, Origin origin, const QString &period)
{
    if (period.isEmpty()) {
        Database::LeadingRows lead;
        // The columns and the order have to be the same as in kDeliveries, since these rows stand
        // for the beginning of that list.
        lead.sql = sql(kLeadDeliveries);
        // The origin's code is captured by value, so the function does not depend on this call's
        // variables still existing, and it queries the Database it is handed rather than m_db.
        lead.params = [code = originCode(origin)](Database &db) {
            // Fewer deliveries than that: the empty text, and the range still begins the list.
            const Params origin{{QStringLiteral("porszag"), code}};
            const QVariant from = db.scalar(sql(kLeadDeliveriesFrom), origin);
            return Params{{QStringLiteral("porszag"), code},
                          {QStringLiteral("pdatum"), from.isValid() ? from.toString() : QString()}};
        };
        m_db.fill(model, sql(kDeliveries), {{QStringLiteral("porszag"), originCode(origin)}}, std::move(lead));
    } else
        m_db.fill(model, sql(kDeliveriesByPeriod),
                  {{QStringLiteral("pdatum"), periodParam(period)}, {QStringLiteral("porszag"), originCode(origin)}});
}

void GatesStore::recordVehicle(Origin origin, const VehicleEntry &e)
{
    m_db.exec(sql(origin == Origin::Domestic ? kRecordDomestic : kRecordForeign),
              {{QStringLiteral("pdatum"), e.datum},
               {QStringLiteral("phelyseg"), e.helyseg},
               {QStringLiteral("prendszam"), e.rendszam},
               {QStringLiteral("perkezes"), e.erkezes},
               {QStringLiteral("ptavozas"), e.tavozas}});
}

QStringList GatesStore::companies()
{
    return hungarianSorted(column(m_db.select(sql(kCompanies))));
}

QStringList GatesStore::plates()
{
    return hungarianSorted(column(m_db.select(sql(kPlates))));
}

void GatesStore::addCompany(const QString &company)
{
    m_db.exec(sql(kAddCompany), {{QStringLiteral("pceg"), company.trimmed()}});
}

void GatesStore::addPlate(const QString &plate)
{
    m_db.exec(sql(kAddPlate), {{QStringLiteral("prendszam"), plate.trimmed()}});
}

void GatesStore::recordCleanZone(const CleanZoneEntry &e)
{
    m_db.exec(sql(kRecordCleanZone),
              {{QStringLiteral("pdatum"), e.datum},
               {QStringLiteral("pceg"), e.ceg},
               {QStringLiteral("prendszam"), e.rendszam},
               {QStringLiteral("perkezes"), e.erkezes},
               {QStringLiteral("ptavozas"), e.tavozas}});
}

void GatesStore::entryLog(FillTarget model, GateLog which)
{
    m_db.fill(model, sql(statements(which).entry));
}

void GatesStore::searchLog(FillTarget model, GateLog which, const QString &period)
{
    m_db.fill(model, sql(statements(which).search), {{QStringLiteral("pdatum"), periodParam(period)}});
}

int GatesStore::deleteLogRow(GateLog which, qint64 id, const ChangeAuthor &by)
{
    // The delete runs only as the callback given to tracked(), next to the table, key column and
    // id. These must point at the very row the statement changes, which holds because both sides
    // use the same `which` and `id`.
    return ChangeHistory(m_db).tracked(by, ChangeKind::Delete, gateLogTable(which), QStringLiteral("id"), id, [&] {
        return m_db.exec(sql(statements(which).remove), {{QStringLiteral("pid"), id}});
    });
}

int GatesStore::setDeparture(GateLog which, qint64 id, const QString &tavozas, const ChangeAuthor &by)
{
    // Only tavozas is written, and as given, so the caller should pass it in the form clockText
    // writes.
    return ChangeHistory(m_db).tracked(by, ChangeKind::Update, gateLogTable(which), QStringLiteral("id"), id, [&] {
        return m_db.exec(sql(statements(which).departure),
                         {{QStringLiteral("ptavozas"), tavozas}, {QStringLiteral("pid"), id}});
    });
}

void GatesStore::onSite(ResultModel &model, const QDateTime &now)
{
    // The query selects broadly and stillOnSite decides below. Four days back is enough for typed
    // hours too: clockMoment accepts at most two digits, and 99 hours are 4 days and 3 hours, so
    // "99:00" on 1 May ends on 5 May at 03:00, when the bound is still 1 May.
    QSqlQuery q = m_db.select(sql(kOnSiteCandidates),
                              {{QStringLiteral("ptol"), dateText(now.date().addDays(-kDepartureDaysAhead))}});
    // One flat list, row after row: every row kept adds exactly six cells, four copied, then the
    // departure and the remark, to match the six column names given to setRows. A new column means
    // changing both places.
    std::vector<QVariant> cells;
    while (q.next()) {
        const QString datum = q.value(1).toString(), erkezes = q.value(3).toString(), tavozas = q.value(4).toString();
        // Drops the rows whose departure has passed: at 15:00 a departure at "14:30" today is left
        // out, one at "16:00" stays.
        if (!stillOnSite(datum, tavozas, now))
            continue;
        for (int c = 0; c < 4; ++c)
            cells.push_back(q.value(c).toString());
        // The departure is shown only when it can be read as a time; an empty one, ":" or
        // unreadable text leaves the cell empty, while "26:30" is shown as stored.
        cells.push_back(stillOnSite(datum, tavozas, now) && clockMoment(datum, tavozas).isValid() ? tavozas
                                                                                                  : QString());
        // The remark depends on the arrival and not on the departure: someone who came on 1 May at
        // 07:00 gets it once 07:00 on 2 May has passed.
        cells.push_back(insideOverADay(datum, erkezes, now) ? onSiteOverADay : QString());
    }
    model.setRows({QStringLiteral("kapu"), QStringLiteral("datum"), QStringLiteral("megnevezes"),
                   QStringLiteral("erkezes"), QStringLiteral("tavozas"), QStringLiteral("megjegyzes")},
                  std::move(cells));
}

} // namespace vz::gates
