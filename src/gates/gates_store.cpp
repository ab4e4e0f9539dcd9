#include "gates/gates_store.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "gates/gate_rules.h"

namespace vz {

namespace {

// --- personnel entrance ---
constexpr const char *kPersonNames = "SELECT nev FROM tszemelyeknev ORDER BY nev ASC";
constexpr const char *kAddPersonName = "Insert into tszemelyeknev(nev) values(:pnev)";
constexpr const char *kRecordPersonnel =
    "Insert into tszemelyek(datum,nev,erkezes,tavozas) values(:pdatum,:pnev,:perkezes,:ptavozas)";

// --- dirty zone ---
constexpr const char *kDeliveries = "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE "
                                    "orszag=:porszag ORDER BY datum DESC";
constexpr const char *kDeliveriesByPeriod = "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok "
                                            "WHERE datum like :pdatum AND orszag=:porszag ORDER BY datum DESC";
constexpr const char *kNewestDelivery = "SELECT MAX(datum) FROM beszallitasok WHERE orszag=:porszag";
constexpr const char *kOldestDelivery = "SELECT MIN(datum) FROM beszallitasok WHERE orszag=:porszag";
constexpr const char *kRecentDeliveries = "Select datum,ora,tenyeszet,cim,rendszam,db,orszag FROM beszallitasok WHERE "
                                          "orszag=:porszag AND datum>=:ptol ORDER BY datum DESC";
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
    const char *columns; // as the entry screen shows them, the key last
    const char *search; // a period on the printing screen
    const char *remove;
    const char *departure;
};

LogStatements statements(GateLog which)
{
    switch (which) {
    case GateLog::Personnel:
        return {"tszemelyek", "datum,nev,erkezes,tavozas,id",
                "Select datum,nev,erkezes,tavozas,id FROM tszemelyek WHERE datum like :pdatum ORDER BY datum DESC, "
                "erkezes DESC",
                "DELETE FROM tszemelyek WHERE id=:pid", "UPDATE tszemelyek SET tavozas=:ptavozas WHERE id=:pid"};
    case GateLog::DirtyDomestic:
        return {"szennyesbelfold", "datum,helyseg,rendszam,erkezes,tavozas,id",
                "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyesbelfold WHERE datum like :pdatum "
                "ORDER BY datum DESC, erkezes DESC",
                "DELETE FROM szennyesbelfold WHERE id=:pid",
                "UPDATE szennyesbelfold SET tavozas=:ptavozas WHERE id=:pid"};
    case GateLog::DirtyForeign:
        return {"szennyeskulfold", "datum,helyseg,rendszam,erkezes,tavozas,id",
                "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyeskulfold WHERE datum like :pdatum "
                "ORDER BY datum DESC, erkezes DESC",
                "DELETE FROM szennyeskulfold WHERE id=:pid",
                "UPDATE szennyeskulfold SET tavozas=:ptavozas WHERE id=:pid"};
    case GateLog::CleanZone:
        return {"tisztaovezeti", "datum,ceg,rendszam,erkezes,tavozas,id",
                "Select datum,ceg,rendszam,erkezes,tavozas,id FROM tisztaovezeti WHERE datum like :pdatum ORDER BY "
                "datum DESC, erkezes DESC",
                "DELETE FROM tisztaovezeti WHERE id=:pid", "UPDATE tisztaovezeti SET tavozas=:ptavozas WHERE id=:pid"};
    }
    throw Error(QStringLiteral("Ismeretlen kapunapló."));
}

// A stay without a departure: nothing chosen, or a row stored with neither hour nor minute.
constexpr const char *kOnSite =
    "SELECT kapu,datum,megnevezes,erkezes FROM ("
    " SELECT 'Személyi bejárat' AS kapu,datum,nev AS megnevezes,erkezes,1 AS sorrend FROM tszemelyek"
    "  WHERE datum IN (:pma,:ptegnap) AND tavozas IN ('',':')"
    " UNION ALL"
    " SELECT 'Szennyes övezet - belföldi',datum,CONCAT(rendszam,' - ',helyseg),erkezes,2 FROM szennyesbelfold"
    "  WHERE datum IN (:pma,:ptegnap) AND tavozas IN ('',':')"
    " UNION ALL"
    " SELECT 'Szennyes övezet - külföldi',datum,CONCAT(rendszam,' - ',helyseg),erkezes,3 FROM szennyeskulfold"
    "  WHERE datum IN (:pma,:ptegnap) AND tavozas IN ('',':')"
    ") jelen ORDER BY sorrend, datum, erkezes";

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

QString originCode(Origin origin)
{
    return origin == Origin::Domestic ? QStringLiteral("B") : QStringLiteral("K");
}

// The first day of the window ending at the newest stored date (`newest`). When that is no date
// (a stray text), the window opens at the oldest stored value (`oldest`), so a stray text never hides
// the list: an empty start would not do, as the server's collation pads the shorter text with blanks
// and a text led by a tab or a line break sorts before ''.
QString windowStart(Database &db, const QString &newest, const QString &oldest, const Params &params, int days)
{
    const QDate last = dateFromText(db.scalar(newest, params).toString());
    return last.isValid() ? dateText(last.addDays(-days)) : db.scalar(oldest, params).toString();
}

} // namespace

GateLog dirtyZoneLog(Origin origin)
{
    return origin == Origin::Domestic ? GateLog::DirtyDomestic : GateLog::DirtyForeign;
}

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
    return hungarianSorted(column(m_db.select(sql(kPersonNames))));
}

void GatesStore::addPersonName(const QString &name)
{
    m_db.exec(sql(kAddPersonName), {{QStringLiteral("pnev"), name.trimmed()}});
}

void GatesStore::recordPersonnel(const PersonnelEntry &e)
{
    m_db.exec(sql(kRecordPersonnel),
              {{QStringLiteral("pdatum"), e.datum},
               {QStringLiteral("pnev"), e.nev},
               {QStringLiteral("perkezes"), e.erkezes},
               {QStringLiteral("ptavozas"), e.tavozas}});
}

void GatesStore::deliveries(FillTarget model, Origin origin, const QString &period)
{
    if (period.isEmpty())
        m_db.fill(model, sql(kDeliveries), {{QStringLiteral("porszag"), originCode(origin)}});
    else
        m_db.fill(model, sql(kDeliveriesByPeriod),
                  {{QStringLiteral("pdatum"), periodParam(period)}, {QStringLiteral("porszag"), originCode(origin)}});
}

void GatesStore::recentDeliveries(FillTarget model, Origin origin)
{
    // The newest date is looked up on the connection that reads the rows (in the background, on
    // the fill's thread, while the window is still being built).
    m_db.fill(model, sql(kRecentDeliveries), [code = originCode(origin)](Database &db) {
        const Params origin{{QStringLiteral("porszag"), code}};
        const QString from = windowStart(db, sql(kNewestDelivery), sql(kOldestDelivery), origin, recentDays);
        return Params{{QStringLiteral("porszag"), code}, {QStringLiteral("ptol"), from}};
    });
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

void GatesStore::recentLog(FillTarget model, GateLog which, const QString &since)
{
    const LogStatements st = statements(which);
    const QString table = QString::fromLatin1(st.table);
    m_db.fill(model,
              QStringLiteral("Select %1 FROM %2 WHERE datum>=:ptol ORDER BY datum DESC, erkezes DESC")
                  .arg(QString::fromLatin1(st.columns), table),
              [newest = QStringLiteral("SELECT MAX(datum) FROM %1").arg(table),
               oldest = QStringLiteral("SELECT MIN(datum) FROM %1").arg(table), since](Database &db) {
                  QString from = windowStart(db, newest, oldest, {}, recentDays);
                  if (!since.isEmpty() && since < from)
                      from = since;
                  return Params{{QStringLiteral("ptol"), from}};
              });
}

void GatesStore::searchLog(FillTarget model, GateLog which, const QString &period)
{
    m_db.fill(model, sql(statements(which).search), {{QStringLiteral("pdatum"), periodParam(period)}});
}

int GatesStore::deleteLogRow(GateLog which, qint64 id, const ChangeAuthor &by)
{
    return ChangeHistory(m_db).tracked(by, ChangeKind::Delete, gateLogTable(which), QStringLiteral("id"), id, [&] {
        return m_db.exec(sql(statements(which).remove), {{QStringLiteral("pid"), id}});
    });
}

int GatesStore::setDeparture(GateLog which, qint64 id, const QString &tavozas, const ChangeAuthor &by)
{
    return ChangeHistory(m_db).tracked(by, ChangeKind::Update, gateLogTable(which), QStringLiteral("id"), id, [&] {
        return m_db.exec(sql(statements(which).departure),
                         {{QStringLiteral("ptavozas"), tavozas}, {QStringLiteral("pid"), id}});
    });
}

void GatesStore::onSite(ResultModel &model, const QDate &today)
{
    m_db.fill(model, sql(kOnSite),
              {{QStringLiteral("pma"), dateText(today)}, {QStringLiteral("ptegnap"), dateText(today.addDays(-1))}});
}

} // namespace vz
