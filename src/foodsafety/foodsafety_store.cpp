/*
 * Keeps the SQL of the three tables as constants and runs it through the Database the store was
 * given, with named parameters. The record methods insert one row, the list methods fill a model
 * the caller owns, and the totals come back as a struct. Storing a packaging purchase is the one
 * write here that opens a transaction, because the check for a free lot code and the insert must
 * stand or fall together.
 */
#include "foodsafety/foodsafety_store.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"

namespace vz::foodsafety {

namespace {
constexpr auto kInsertStunning = "INSERT INTO kabito (datum, frekvencia, feszultseg, aramer, fenyhang, kabmertek) "
                                 "VALUES (:pdatum, :pfrekvencia, :pfeszultseg, :paramer, :pfenyhang, :pkabmertek)";
// BETWEEN asks for datum >= :pkezd and datum <= :pveg at once, so a start after the end
// (2024-03-10 to 2024-03-01) gives no rows and no error. The other period queries behave alike.
constexpr auto kStunningBetween =
    "Select datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek from kabito WHERE datum "
    "BETWEEN :pkezd AND :pveg ORDER BY datum DESC";
constexpr auto kInsertConfiscation =
    "INSERT INTO kobzas (datum, okod, sorintra, leiras, db) VALUES (:pdatum, :pokod, :psorintra, :pleiras, :pdb)";
constexpr auto kConfiscations = "Select datum,okod,sorintra,leiras,db from kobzas ORDER BY datum DESC";
constexpr auto kConfiscationsBetween = "SELECT datum,okod, sorintra, leiras, db FROM kobzas WHERE datum BETWEEN :pkezd "
                                       "AND :pveg ORDER BY datum DESC";
constexpr auto kInsertPackaging = "INSERT INTO csomagolo (datum, szamlaszam, megnev, mennyiseg, kg, kod) VALUES "
                                  "(:pdatum, :pszamlaszam, :pmegnev, :pmennyiseg, :pkg, :pkod)";
// A locking read: a second workstation checking the same code waits for this transaction, or the
// server picks one of the two as a deadlock's victim and rolls it back.
constexpr auto kPurchasesOfLotCode = "SELECT id FROM csomagolo WHERE kod = :pkod FOR UPDATE";
constexpr auto kPackagingOfMaterial = "Select datum,szamlaszam,megnev,mennyiseg,kg,kod  From csomagolo WHERE "
                                      "megnev=:pmegnev AND  datum BETWEEN :pkezd AND :pveg ORDER BY datum DESC";
// Sums without GROUP BY give exactly one row, even when no purchase matches; both sums are then
// null.
constexpr auto kPackagingTotals = "Select SUM(mennyiseg) as osszm ,SUM(kg) as osszkg From csomagolo WHERE "
                                  "megnev=:pmegnev AND  datum BETWEEN :pkezd AND :pveg ORDER BY datum DESC";
constexpr auto kAllPackaging = "Select datum,szamlaszam,megnev,mennyiseg,kg,kod from csomagolo  ORDER BY kod DESC";

QString q(const char *sql)
{
    return QString::fromUtf8(sql);
}
} // namespace

void FoodSafetyStore::recordStunningCheck(const StunningCheck &c)
{
    // Each name must equal a placeholder of the statement without its colon; the order of the
    // pairs follows the column list only for reading.
    m_db.exec(q(kInsertStunning),
              {{QStringLiteral("pdatum"), c.datum},
               {QStringLiteral("pfrekvencia"), c.frekvencia},
               {QStringLiteral("pfeszultseg"), c.feszultseg},
               {QStringLiteral("paramer"), c.aramer},
               {QStringLiteral("pfenyhang"), c.fenyhang},
               {QStringLiteral("pkabmertek"), c.kabmertek}});
}

void FoodSafetyStore::stunningChecksBetween(ResultModel &model, const QString &from, const QString &to)
{
    m_db.fill(model, q(kStunningBetween), {{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}});
}

void FoodSafetyStore::recordConfiscation(const Confiscation &c)
{
    m_db.exec(q(kInsertConfiscation),
              {{QStringLiteral("pdatum"), c.datum},
               {QStringLiteral("pokod"), c.okod},
               {QStringLiteral("psorintra"), c.sorintra},
               {QStringLiteral("pleiras"), c.leiras},
               {QStringLiteral("pdb"), c.db}});
}

void FoodSafetyStore::confiscations(FillTarget model)
{
    m_db.fill(model, q(kConfiscations));
}

void FoodSafetyStore::confiscationsBetween(ResultModel &model, const QString &from, const QString &to)
{
    m_db.fill(model, q(kConfiscationsBetween), {{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}});
}

// The text tells the user that the lot was not saved. That holds because requireFreeLotCode()
// throws before the statement that would store the code is run.
QString FoodSafetyStore::duplicateLotCodeText(const QString &kod)
{
    return QStringLiteral("A(z) „%1” egyedi kód már egy másik tételé. Egy kód csak egy tételhez tartozhat: a "
                          "tétel nem került mentésre.")
        .arg(kod);
}

// Reads the rows that have the code, locking them, and throws at the first one that is not
// exceptId. If none is found it claims the code trimmed and case-folded, so "AB1 " and "ab1" both
// claim "csomagolo.kod:ab1".
void FoodSafetyStore::requireFreeLotCode(const QString &kod, const QVariant &exceptId)
{
    // A code of blanks only counts as empty too: it takes no lock and no claim, so any number of
    // purchases may go without a code.
    if (kod.trimmed().isEmpty())
        return;
    QSqlQuery rows = m_db.select(q(kPurchasesOfLotCode), {{QStringLiteral("pkod"), kod}});
    // Goes through all the rows, since older purchases may share a code: for exceptId 12, the rows
    // 12 and 15 are refused at 15, while 12 alone passes. The ids are compared as text because the
    // two variants may hold different types.
    while (rows.next())
        if (exceptId.isNull() || rows.value(0).toString() != exceptId.toString())
            throw Error(duplicateLotCodeText(kod));
    // The lock of the read holds on one node of a cluster only.
    m_db.claim(QStringLiteral("csomagolo.kod:") + kod.trimmed().toCaseFolded());
}

void FoodSafetyStore::recordPackaging(const PackagingPurchase &p)
{
    // Another workstation storing the same code at the same moment makes one of the two the
    // victim of a deadlock (or, on a cluster, of a conflict); its transaction runs again, and the
    // check then sees the other purchase.
    m_db.transaction([&] {
        // A new purchase has no id yet, so no row is excepted. A throw here skips the insert. As
        // the block may run more than once, it should change nothing but the database.
        requireFreeLotCode(p.kod, QVariant());
        m_db.exec(q(kInsertPackaging),
                  {{QStringLiteral("pdatum"), p.datum},
                   {QStringLiteral("pszamlaszam"), p.szamlaszam},
                   {QStringLiteral("pmegnev"), p.megnev},
                   {QStringLiteral("pmennyiseg"), p.mennyiseg},
                   {QStringLiteral("pkg"), p.kg},
                   {QStringLiteral("pkod"), p.kod}});
    });
}

void FoodSafetyStore::packagingOfMaterial(ResultModel &model, const QString &material, const QString &from,
                                          const QString &to)
{
    // The filter is the same as in packagingTotals(). Change both together, or the totals printed
    // with a list no longer belong to its rows.
    m_db.fill(model, q(kPackagingOfMaterial),
              {{QStringLiteral("pmegnev"), material}, {QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}});
}

PackagingTotals FoodSafetyStore::packagingTotals(const QString &material, const QString &from, const QString &to)
{
    QSqlQuery query = m_db.select(
        q(kPackagingTotals),
        {{QStringLiteral("pmegnev"), material}, {QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}});
    PackagingTotals totals;
    // The values are read by position, so 0 and 1 follow the order of the sums in
    // kPackagingTotals. Without a row both members stay invalid variants, which also count as
    // null.
    if (query.next()) {
        totals.pieces = query.value(0);
        totals.kg = query.value(1);
    }
    return totals;
}

void FoodSafetyStore::allPackaging(ResultModel &model)
{
    m_db.fill(model, q(kAllPackaging));
}

} // namespace vz::foodsafety
