/*
 * Keeps the SQL of the slaughter work as constants and runs it through m_db, filling models for
 * the screens and writing records, delivery states and two working lists. The key sorsz_intra ties
 * a delivery in beszallitasok to its records in vagas, and levagott is "N" while the delivery is
 * open and "Y" once it is complete. recordSlaughter joins its reads and writes in one transaction;
 * the other writes are single statements. Lists and statistics choose their statement by an enum
 * value and bind the period or range to it.
 */
#include "slaughter/slaughter_store.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/result_model.h"
#include "slaughter/slaughter_rules.h"

#include <cmath>

namespace vz::slaughter {

namespace {

// --- deliveries ---
// `ora` is text: latest hour first by its number ("14" before "9"), an empty hour last.
constexpr const char *kOpenDeliveries =
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,szallas,bervagas from beszallitasok WHERE levagott= :plevagott "
    "ORDER BY datum DESC, CAST(ora AS SIGNED) DESC, ora DESC";
// Filters like kOpenDeliveries but orders by day alone, so the order of deliveries within a day is
// left to the server.
constexpr const char *kOpenDeliveriesForPosting =
    "Select kod,datum,db,tenyeszet,cim, bervagas, sorsz_intra from beszallitasok Where levagott= :plevagott ORDER BY "
    "datum DESC";
// This and the next two statements select the same columns in the same order and differ only in
// the filter, so a column change belongs in all three.
constexpr const char *kAllDeliveries =
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,rendszam,pot,bervagas,szallas from beszallitasok  ORDER BY datum "
    "DESC";
constexpr const char *kDeliveriesByKey =
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,rendszam,pot,bervagas,szallas from beszallitasok  WHERE "
    "sorsz_intra= :psorszi ORDER BY datum DESC";
constexpr const char *kDeliveriesByPeriod =
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,rendszam,pot,bervagas,szallas from beszallitasok  WHERE datum "
    "like :pdatum ORDER BY datum DESC";
// Locks every delivery row of one key until the recording transaction ends.
constexpr const char *kLockDelivery = "SELECT ID FROM beszallitasok WHERE sorsz_intra= :psorszi FOR UPDATE";
// Changes every delivery row with this key, the same set of rows that kLockDelivery locks.
constexpr const char *kSetSlaughtered = "UPDATE beszallitasok SET levagott = :plevagott WHERE sorsz_intra= :psorszi";

// --- slaughter records ---
constexpr const char *kHandedOverTotal = "Select SUM(db) as kiadott from vagas Where sorsz_intra= :psorszi";
// Has no ORDER BY, so the row order is up to the server, unlike the two record statements below,
// which put the latest day first.
constexpr const char *kRecordsForRecording = "Select datum,db,szallas from vagas Where sorsz_intra= :psorszi";
constexpr const char *kRecordsForPosting =
    "Select datum,db,tenyeszet,cim from vagas Where sorsz_intra= :psorszi ORDER BY datum DESC";
constexpr const char *kRecordsForTracking =
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas from vagas Where sorsz_intra= "
    ":psorszi ORDER BY datum DESC";
// Copies the delivery's own data into the record, which lets the slaughter lists further down read
// vagas without a join. A later change to the delivery does not reach records already stored.
constexpr const char *kInsertRecord =
    "INSERT INTO vagas (datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas) VALUES "
    "(:pdatum,:pkod,:psorszi,:ptenyeszet,:pcim,:pdb,:pbdatum,:pszallas,:psorszam,:pbervagas)";

// --- daily posting list ---
constexpr const char *kPostingList = "Select kdb,ktenyeszto,kcim,bervagas,sorsz_intra,kod,sorszam FROM temp_kiir ";
constexpr const char *kInsertPosting =
    "INSERT INTO temp_kiir (ktenyeszto,kcim,kdb,bervagas,sorsz_intra,kod,sorszam) VALUES "
    "(:pktenyeszto,:pkcim,:pkdb,:pbervagas,:psorszi,:pkod,:psorszam)";
// Without a WHERE clause this empties the whole list.
constexpr const char *kClearPostingList = "DELETE FROM temp_kiir ";

// --- weekend carry-over list ---
constexpr const char *kCarryOverList = "Select * from temp_hetvege";
constexpr const char *kInsertCarryOver =
    "INSERT INTO temp_hetvege (hkod,htenyeszto,hcim,hdb,hbervagas) VALUES (:phkod,:phtenyeszto,:phcim,:phdb,"
    ":phbervagas)";
constexpr const char *kClearCarryOverList = "DELETE FROM temp_hetvege ";

// --- slaughter lists: list statement and total statement ---
struct ListStatements {
    // Both statements are run with the same single parameter, so each must contain :pdatum and
    // filter the same rows; otherwise the total would not match the list.
    const char *list;
    const char *total;
};
constexpr ListStatements kDailyItems = {
    "Select bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,sorszam,bervagas from vagas WHERE datum like :pdatum "
    "ORDER BY ID ASC",
    "Select SUM(db) as napivagas from vagas WHERE datum like :pdatum ORDER BY datum ASC"};
constexpr ListStatements kMonthlyItems = {
    "Select datum,kod,sorsz_intra,tenyeszet,cim,db from vagas WHERE datum like :pdatum ORDER BY ID ASC",
    "Select SUM(db) as napivagas from vagas WHERE datum like :pdatum ORDER BY ID ASC"};
constexpr ListStatements kMonthlyPerDay = {
    "Select datum,SUM(db) from vagas WHERE datum like :pdatum GROUP By datum ORDER BY ID ASC",
    "Select SUM(db) as napivagas from vagas WHERE datum like :pdatum ORDER BY ID ASC"};
constexpr ListStatements kYearlyItems = {
    "Select datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas from vagas WHERE datum like :pdatum ORDER BY datum "
    "ASC",
    "Select SUM(db) as napivagas from vagas WHERE datum like :pdatum ORDER BY datum ASC"};
// substr counts from 1, so "2023-06-20" gives "06" and the cast makes it 6. The months are
// therefore numbers, not texts. The total carries the month as its first column, which
// slaughterListTotal has to step over.
constexpr ListStatements kYearlyPerMonth = {
    "Select CAST(substr(datum, 6, 2) as signed) as honap, SUM(db) from vagas WHERE datum like :pdatum GROUP BY honap ",
    "Select CAST(substr(datum, 6, 2) as signed) as honap, SUM(db) as napivagass from vagas WHERE datum like :pdatum "};
constexpr ListStatements kYearlyPerDay = {
    "Select datum,SUM(db) from vagas WHERE datum like :pdatum GROUP By datum ORDER BY datum ASC",
    "Select SUM(db) as napivagas from vagas WHERE datum like :pdatum ORDER BY datum ASC"};

const ListStatements &listStatements(SlaughterList list)
{
    switch (list) {
    case SlaughterList::DailyItems:
        return kDailyItems;
    case SlaughterList::MonthlyItems:
        return kMonthlyItems;
    case SlaughterList::MonthlyPerDay:
        return kMonthlyPerDay;
    case SlaughterList::YearlyItems:
        return kYearlyItems;
    case SlaughterList::YearlyPerMonth:
        return kYearlyPerMonth;
    case SlaughterList::YearlyPerDay:
        return kYearlyPerDay;
    }
    // Reached only by a value outside the enumerators, which then gets the daily list.
    return kDailyItems;
}

// --- statistics: the list statements of each delivery class, by period and by range ---
// The total is not a statement of its own: it is summed from the listed rows (statisticsTotal).
#define VZ_STAT_LIST                                                                                                   \
    "SELECT v.datum, v.db, v.tenyeszet,v.cim, b.sorsz_intra, v.kod FROM vagas v, beszallitasok b WHERE "               \
    "v.sorsz_intra=b.sorsz_intra"
// Continues the WHERE already opened in VZ_STAT_LIST, hence the leading AND. The pieces are joined
// as adjacent string literals, so cond must itself be a literal.
#define VZ_BY_PERIOD(cond) " AND v.datum LIKE :pdatum AND " cond " ORDER BY v.datum DESC"
// BETWEEN includes both end days, and a start later than the end matches nothing.
#define VZ_BY_RANGE(cond) "  AND " cond " AND v.datum BETWEEN :pkezd AND :pveg ORDER BY v.datum DESC"
// Puts one condition into both statements, so the two searches of a class select by the same rule.
// The values must follow the field order of StatisticsStatements, and each placeholder named in
// cond needs its value given here, since classParams skips a nullptr.
#define VZ_STAT_CLASS(caption, cond, bervagas, orszag, ht)                                                             \
    {                                                                                                                  \
        caption, VZ_STAT_LIST VZ_BY_PERIOD(cond), VZ_STAT_LIST VZ_BY_RANGE(cond), bervagas, orszag, ht                 \
    }

struct StatisticsStatements {
    const char *caption;
    const char *listByPeriod;
    const char *listByRange;
    const char *bervagas; // the class's parameters, nullptr where unused
    const char *orszag;
    const char *ht;
};

// Indexed by the numeric value of StatisticsClass, so the rows must stay in the order of that
// enum. The first two classes split on bervagas, but in SQL a NULL matches neither <> nor =, so a
// delivery with a NULL there would appear in neither of them. The last class needs two parameters,
// ht and bervagas.
constexpr StatisticsStatements kStatistics[] = {
    VZ_STAT_CLASS("Csak SAJÁT vágás", "b.bervagas <> :pbervagas", "Bérvágás", nullptr, nullptr),
    VZ_STAT_CLASS("Csak BÉR vágás", "b.bervagas = :pbervagas", "Bérvágás", nullptr, nullptr),
    VZ_STAT_CLASS("Csak KÜLFÖLDI vágás", "b.orszag = :porszag", nullptr, "K", nullptr),
    VZ_STAT_CLASS("Csak BELFÖLDI vágás", "b.orszag = :porszag", nullptr, "B", nullptr),
    VZ_STAT_CLASS("Csak HÁZTÁJI vágás", "b.ht = :pht", nullptr, nullptr, "I"),
    VZ_STAT_CLASS("Csak NAGYBÉR vágás", "b.ht = :pht  AND b.bervagas = :pbervagas", "Bérvágás", nullptr, "N"),
};

#undef VZ_STAT_CLASS
#undef VZ_BY_RANGE
#undef VZ_BY_PERIOD
#undef VZ_STAT_LIST

// The index is not checked, so the caller must pass a real enumerator.
const StatisticsStatements &statistics(StatisticsClass cls)
{
    return kStatistics[static_cast<int>(cls)];
}

// Adds only the parameters the class uses, so that the bound names match the placeholders of its
// condition. fromUtf8 keeps the accented letters of "Bérvágás" intact for the comparison.
Params classParams(const StatisticsStatements &s)
{
    Params p;
    if (s.bervagas)
        p.add(QStringLiteral("pbervagas"), QString::fromUtf8(s.bervagas));
    if (s.orszag)
        p.add(QStringLiteral("porszag"), QString::fromUtf8(s.orszag));
    if (s.ht)
        p.add(QStringLiteral("pht"), QString::fromUtf8(s.ht));
    return p;
}

QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

Params key(const QString &sorszIntra)
{
    return {{QStringLiteral("psorszi"), sorszIntra}};
}

// "N" marks a delivery that still has head to hand over; recordSlaughter changes it to "Y".
Params open()
{
    return {{QStringLiteral("plevagott"), QStringLiteral("N")}};
}

Params period(const QString &text)
{
    return {{QStringLiteral("pdatum"), periodParam(text)}};
}

// A handed-over SUM as a head count: 0 when there are no records.
int headCount(const QVariant &sum)
{
    if (sum.isNull() || !sum.isValid())
        return 0;
    // Rounds instead of cutting off, so a sum held as 29.9999 counts as 30 head.
    return static_cast<int>(std::llround(sum.toDouble()));
}

} // namespace

int OpenDelivery::received() const
{
    return toInt(db);
}

// Works from the sum saved when openDelivery ran, so records added since then are not in it.
int OpenDelivery::handedOver() const
{
    return headCount(handedOverSum);
}

void SlaughterStore::openDeliveries(ResultModel &model)
{
    m_db.fill(model, sql(kOpenDeliveries), open());
}

void SlaughterStore::openDeliveriesForPosting(ResultModel &model)
{
    m_db.fill(model, sql(kOpenDeliveriesForPosting), open());
}

// Reads the cells by column name, so the column order of the list statement does not matter here.
OpenDelivery SlaughterStore::openDelivery(const ResultModel &list, int row)
{
    OpenDelivery d;
    d.sorszIntra = list.text(row, QStringLiteral("sorsz_intra"));
    d.datum = list.text(row, QStringLiteral("datum"));
    d.kod = list.text(row, QStringLiteral("kod"));
    d.tenyeszet = list.text(row, QStringLiteral("tenyeszet"));
    d.cim = list.text(row, QStringLiteral("cim"));
    d.szallas = list.text(row, QStringLiteral("szallas"));
    d.bervagas = list.text(row, QStringLiteral("bervagas"));
    d.db = list.text(row, QStringLiteral("db"));
    // Asks the database at the moment of selection, because the list rows do not carry the
    // handed-over sum.
    d.handedOverSum = handedOverSum(d.sorszIntra);
    return d;
}

// SUM over no rows is NULL in SQL, so a delivery without records gives a null value here and 0
// from handedOverTotal.
QVariant SlaughterStore::handedOverSum(const QString &sorszIntra)
{
    return m_db.scalar(sql(kHandedOverTotal), key(sorszIntra));
}

int SlaughterStore::handedOverTotal(const QString &sorszIntra)
{
    return headCount(handedOverSum(sorszIntra));
}

void SlaughterStore::recordsForRecording(ResultModel &model, const QString &sorszIntra)
{
    m_db.fill(model, sql(kRecordsForRecording), key(sorszIntra));
}

void SlaughterStore::recordsForPosting(ResultModel &model, const QString &sorszIntra)
{
    m_db.fill(model, sql(kRecordsForPosting), key(sorszIntra));
}

void SlaughterStore::recordsForTracking(ResultModel &model, const QString &sorszIntra)
{
    m_db.fill(model, sql(kRecordsForTracking), key(sorszIntra));
}

// Stores one record and closes the delivery when its head count is reached, all in one
// transaction. With 30 received and 20 handed over, a count of 15 exceeds the remaining 10:
// unconfirmed, it returns NeedsConfirmation with 20 in handedOverBefore and inserts nothing;
// confirmed, it is stored and, as 35 is at least 30, the delivery is closed. The received count is
// taken from the caller, and a count below 1 has to be refused before the call.
RecordOutcome SlaughterStore::recordSlaughter(const SlaughterRecord &r, int received, bool overCountConfirmed)
{
    RecordOutcome outcome;
    m_db.transaction([&] {
        outcome = RecordOutcome{}; // a transaction run again starts afresh
        // Waits for any other workstation recording the same delivery (on a cluster the lock
        // holds on one node only: of two transactions writing the claim, the later commit fails
        // and runs again); the total read next is the first plain read of this transaction, so
        // it sees everything committed before.
        m_db.select(sql(kLockDelivery), key(r.sorszIntra));
        m_db.claim(QStringLiteral("beszallitas:") + r.sorszIntra);
        const int before = handedOverTotal(r.sorszIntra);
        outcome.handedOverBefore = before;
        // Handing over exactly what remains needs no confirmation: with 10 left, 10 passes and 11
        // asks.
        if (!overCountConfirmed && r.db > received - before) {
            outcome.status = RecordOutcome::NeedsConfirmation;
            // Leaves only the lambda; the outcome set so far is still returned at the end of the
            // method.
            return;
        }
        m_db.exec(sql(kInsertRecord),
                  {{QStringLiteral("pdatum"), r.datum},
                   {QStringLiteral("pkod"), r.kod},
                   {QStringLiteral("psorszi"), r.sorszIntra},
                   {QStringLiteral("ptenyeszet"), r.tenyeszet},
                   {QStringLiteral("pcim"), r.cim},
                   {QStringLiteral("pdb"), QString::number(r.db)},
                   {QStringLiteral("pbdatum"), r.bdatum},
                   {QStringLiteral("pszallas"), r.szallas},
                   {QStringLiteral("psorszam"), r.sorszam},
                   {QStringLiteral("pbervagas"), r.bervagas}});
        // Adds the new count to the total read under the lock instead of querying again. The
        // comparison is >= so that a confirmed over-count closes the delivery too.
        if (before + r.db >= received) {
            m_db.exec(sql(kSetSlaughtered),
                      {{QStringLiteral("plevagott"), QStringLiteral("Y")}, {QStringLiteral("psorszi"), r.sorszIntra}});
            outcome.complete = true;
        }
        outcome.status = RecordOutcome::Stored;
    });
    return outcome;
}

void SlaughterStore::postingList(ResultModel &model)
{
    m_db.fill(model, sql(kPostingList));
}

// The breeder and address texts go in as they are, while the remaining values lose their outer
// blanks.
void SlaughterStore::addPosting(const PostingRow &row)
{
    m_db.exec(sql(kInsertPosting),
              {{QStringLiteral("pktenyeszto"), row.ktenyeszto},
               {QStringLiteral("pkcim"), row.kcim},
               {QStringLiteral("pkdb"), row.kdb.trimmed()},
               {QStringLiteral("pbervagas"), row.bervagas.trimmed()},
               {QStringLiteral("psorszi"), row.sorszIntra.trimmed()},
               {QStringLiteral("pkod"), row.kod.trimmed()},
               {QStringLiteral("psorszam"), row.sorszam.trimmed()}});
}

void SlaughterStore::clearPostingList()
{
    m_db.exec(sql(kClearPostingList));
}

void SlaughterStore::allDeliveries(ResultModel &model)
{
    m_db.fill(model, sql(kAllDeliveries));
}

void SlaughterStore::deliveriesByKey(ResultModel &model, const QString &sorszIntra)
{
    m_db.fill(model, sql(kDeliveriesByKey), key(sorszIntra));
}

void SlaughterStore::deliveriesByPeriod(ResultModel &model, const QString &text)
{
    m_db.fill(model, sql(kDeliveriesByPeriod), period(text));
}

// The target need not be a plain model: the statistics screen passes its grid's background fill to
// the same kind of parameter.
void SlaughterStore::slaughterList(FillTarget model, SlaughterList list, const QString &text)
{
    m_db.fill(model, sql(listStatements(list).list), period(text));
}

// Runs as a query of its own, so it sees the table at that moment and not the rows already listed.
// An aggregate without GROUP BY returns one row even when nothing matches, so an empty period
// gives a null sum and not a missing row.
QVariant SlaughterStore::slaughterListTotal(SlaughterList list, const QString &text)
{
    QSqlQuery q = m_db.select(sql(listStatements(list).total), period(text));
    if (!q.next())
        return QVariant();
    // The per-month total names the month beside its sum; the sum is the last column.
    return q.value(list == SlaughterList::YearlyPerMonth ? 1 : 0);
}

void SlaughterStore::carryOverList(ResultModel &model)
{
    m_db.fill(model, sql(kCarryOverList));
}

void SlaughterStore::addCarryOver(const CarryOverRow &row)
{
    m_db.exec(sql(kInsertCarryOver),
              {{QStringLiteral("phkod"), row.hkod},
               {QStringLiteral("phtenyeszto"), row.htenyeszto},
               {QStringLiteral("phcim"), row.hcim},
               {QStringLiteral("phdb"), row.hdb},
               {QStringLiteral("phbervagas"), row.hbervagas}});
}

void SlaughterStore::clearCarryOverList()
{
    m_db.exec(sql(kClearCarryOverList));
}

// The position of a caption equals the numeric value of its StatisticsClass, which the statistics
// screen relies on to turn the chosen index back into a class.
QStringList SlaughterStore::statisticsClassCaptions()
{
    QStringList captions;
    for (const auto &s : kStatistics)
        captions << QString::fromUtf8(s.caption);
    return captions;
}

// The class parameters and the period go into one set, because the statement holds the
// placeholders of both.
void SlaughterStore::statisticsByPeriod(FillTarget model, StatisticsClass cls, const QString &text)
{
    const auto &s = statistics(cls);
    m_db.fill(model, sql(s.listByPeriod), classParams(s).add(QStringLiteral("pdatum"), periodParam(text)));
}

// Both ends are bound exactly as given, so they must be written in the same form as the stored
// datum for the comparison to work.
void SlaughterStore::statisticsByRange(FillTarget model, StatisticsClass cls, const QString &from, const QString &to)
{
    const auto &s = statistics(cls);
    m_db.fill(model, sql(s.listByRange),
              classParams(s).add(QStringLiteral("pkezd"), from).add(QStringLiteral("pveg"), to));
}

// Sums only the rows already in the model, so the fill must have finished before the call. The
// result is null when no row has a count.
QVariant SlaughterStore::statisticsTotal(const ResultModel &list)
{
    return serverSum(list, QStringLiteral("db"));
}

} // namespace vz::slaughter
