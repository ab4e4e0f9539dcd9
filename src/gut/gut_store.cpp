/*
 * Keeps gut batches in the belsorsz table and moves them through issue, closing, delivery and
 * unlocking, with queries for lists and recall beside them. The SQL texts stand together at the
 * top, and the methods bind values to them. A batch's state follows from its dates: an empty
 * lezarva means open, a filled one with an empty kidatum means in stock. The updates that close or
 * deliver repeat such conditions in their WHERE clause, so a stale screen cannot close or deliver
 * a batch that has already been delivered. Issuing reads and writes several rows and therefore
 * runs in a transaction.
 */
#include "gut/gut_store.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"

namespace vz::gut {

namespace {

// --- serial issue ---
constexpr const char *kIssuedBatches =
    "Select ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db, gyarto, gyartazon "
    "FROM belsorsz ORDER BY ID DESC";
constexpr const char *kCounter = "SELECT sor FROM belsor WHERE ID=:pid";
// Every issuing workstation locks the counter row first, so issues run one after the other.
constexpr const char *kLockCounter = "SELECT sor FROM belsor WHERE ID=:pid FOR UPDATE";
// The serial carries the year suffix, so an existing 15/20 does not stand in the way of 15/21.
constexpr const char *kSerialExists = "SELECT COUNT(*) FROM belsorsz WHERE sorszam=:psorszam";
constexpr const char *kInsertBatch =
    "INSERT INTO belsorsz (sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db,gyarto,"
    "gyartazon) VALUES (:psorszam,:pkdatum,:ptartalom,:ptarolo,:plezarva,:pfogyaszthato,:pcimzett,:pkidatum,"
    ":pkeszito,:pdb,:pgyarto,:pgyartazon)";
constexpr const char *kAdvanceCounter = "UPDATE belsor SET sor = :psor WHERE ID = :pid";
// The column order is what batchFrom() reads by position, so the two must change together. Should
// a serial occur more than once, the row with the highest ID is taken.
constexpr const char *kBatchBySerial =
    "Select ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett,kidatum,keszito,db, gyarto, gyartazon "
    "FROM belsorsz WHERE sorszam=:psorszam ORDER BY ID DESC LIMIT 1";

// --- workers ---
constexpr const char *kWorkerNames = "SELECT nev FROM bdolgozo ORDER BY nev ASC";
constexpr const char *kWorkers = "SELECT ID, nev FROM bdolgozo ORDER BY nev ASC";
constexpr const char *kAddWorker = "INSERT INTO bdolgozo (nev) VALUES (:pnev)";

// --- daily items ---
constexpr const char *kOpenSerials = "SELECT sorszam FROM belsorsz WHERE lezarva=:plezarva ORDER BY ID DESC ";
constexpr const char *kBatchDays = "SELECT sorszam,tdatum FROM beltetel WHERE sorszam=:psorszam ORDER by tdatum DESC";
constexpr const char *kLotsOfDay = "Select datum,sorsz_intra,kod,tenyeszet,cim,db from vagas Where datum= :pdatum ";
constexpr const char *kLotsOfDayWithArrival =
    "Select datum,sorsz_intra,kod,tenyeszet,cim,db,bdatum from vagas Where datum= :pdatum ";
// The day is stored only while the batch is open, in the same statement that checks it.
constexpr const char *kAddDay =
    "INSERT INTO beltetel (sorszam,tdatum) SELECT :psorszam, :ptdatum FROM DUAL WHERE EXISTS (SELECT 1 FROM "
    "belsorsz WHERE sorszam=:pbatch AND lezarva=:plezarva)";

// --- closing and delivery ---
constexpr const char *kOpenBatches =
    "SELECT sorszam,kdatum,tartalom,tarolo FROM belsorsz WHERE lezarva=:plezarva AND kidatum=:pkidatum ORDER BY ID "
    "DESC ";
constexpr const char *kClosedUndelivered =
    "Select sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, db FROM belsorsz WHERE "
    "kidatum=:pkidatum AND lezarva <> :plezarva ORDER BY ID DESC ";
// One row per content and container kind: two stocked batches of "gyomor" in "láda" with
// quantities 10 and 15 give keszlet 2 and osszesdb 25.
constexpr const char *kStock =
    "Select tartalom, COUNT(tarolo) as keszlet, tarolo, SUM(db) as osszesdb FROM belsorsz WHERE kidatum=:pkidatum "
    "AND lezarva <> :plezarva GROUP BY tartalom,tarolo ORDER BY tartalom ASC ";
constexpr const char *kClosedContents = "SELECT tartalom FROM belsorsz WHERE lezarva<>:plezarva GROUP by tartalom";
constexpr const char *kBuyers = "SELECT vneve FROM bvevo ORDER BY vneve ASC";
// The days are joined here rather than by GROUP_CONCAT, whose result the server cuts short
// without a word once it passes group_concat_max_len.
constexpr const char *kDaysOldestFirst =
    "SELECT tdatum FROM beltetel WHERE sorszam=:psorszam ORDER BY tdatum ASC, id ASC";
// The condition on kidatum keeps a delivered batch from being closed again. A closed batch still
// in stock does match, and closing it once more replaces its dates and quantity.
constexpr const char *kCloseBatch =
    "UPDATE belsorsz SET lezarva = :plezarva, fogyaszthato = :pfogyaszthato, db = :pdb  WHERE sorszam = :psorszam "
    "AND kidatum = :pkidatum";
constexpr const char *kUndeliveredExists =
    "SELECT COUNT(*) FROM belsorsz WHERE sorszam = :psorszam AND kidatum = :pkidatum";
// :pnincs is the empty value expected in the old kidatum. It needs a name of its own because
// :pkidatum carries the new date in the same statement.
constexpr const char *kDeliverBatch =
    "UPDATE belsorsz SET cimzett = :pcimzett, kidatum = :pkidatum  WHERE sorszam = :psorszam AND lezarva <> :plezarva "
    "AND kidatum = :pnincs";
constexpr const char *kClosedOfContent =
    "SELECT ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,keszito,db FROM belsorsz WHERE "
    "lezarva<>:plezarva AND tartalom=:ptartalom ORDER BY ID DESC";

// --- traceability ---
constexpr const char *kUnlock =
    "UPDATE belsorsz SET lezarva = :plezarva, fogyaszthato = :pfogyaszthato,  cimzett = :pcimzett, kidatum = "
    ":pkidatum, db = :pdb WHERE id= :pid";

// --- lists ---
constexpr const char *kDeliveredToBuyer =
    "Select sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, keszito FROM belsorsz WHERE "
    "cimzett=:pcimzett  ORDER BY ID DESC ";
// BETWEEN includes both ends, so batches delivered on the first or the last day are listed.
constexpr const char *kDeliveredBetween =
    "Select sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, keszito FROM belsorsz WHERE "
    "kidatum BETWEEN :pkezd AND :pveg ORDER BY ID DESC";
// meter is the stored quantity times 9.5, so a db of 10 gives 95.
constexpr const char *kDeliveredBetweenToBuyer =
    "Select sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, keszito, db, db * 9.5 AS meter "
    "FROM belsorsz WHERE kidatum BETWEEN :pkezd AND :pveg AND cimzett=:pcimzett ORDER BY ID DESC";
// Filters on the delivery date but takes the minimum and maximum of the close date. Without GROUP
// BY it returns one row even when nothing matches, with NULL in all three columns.
constexpr const char *kDeliveredSummary =
    "Select MIN(lezarva) as kicsi, MAX(lezarva) as nagy, SUM(db) as ossz FROM belsorsz WHERE kidatum BETWEEN :pkezd "
    "AND :pveg AND cimzett=:pcimzett";

// --- recall chain ---
constexpr const char *kRecallDays = "SELECT DISTINCT tdatum FROM beltetel WHERE sorszam=:psorszam ORDER BY tdatum ASC";
// A slaughter lot belongs to the delivery of its key and arrival date; the delivery gives its
// holding code.
constexpr const char *kRecallDeliveries =
    "SELECT v.datum, v.sorsz_intra, v.kod, v.tenyeszet, v.cim, (SELECT MAX(b.kitkod) FROM beszallitasok b WHERE "
    "b.sorsz_intra = v.sorsz_intra AND b.datum = v.bdatum) AS kitkod, SUM(v.db) AS db FROM vagas v WHERE v.datum IN "
    "(SELECT tdatum FROM beltetel WHERE sorszam=:psorszam) GROUP BY v.datum, v.sorsz_intra, v.bdatum, v.kod, "
    "v.tenyeszet, v.cim ORDER BY v.datum ASC, v.sorsz_intra ASC";
// t1 supplies the slaughter days of the given batch and t2 the batches that share one of them. If
// A has days 1 and 2, B day 2 and C day 3, the list for A holds A and B. The first condition keeps
// the batch itself in the list even when it has no days. The comparison in ORDER BY is 1 for that
// batch and 0 for the others, so DESC puts it on top.
constexpr const char *kRecallBatches =
    "SELECT b.sorszam, b.tartalom, b.tarolo, b.lezarva, b.cimzett, b.kidatum FROM belsorsz b WHERE b.sorszam = "
    ":psorszam OR b.sorszam IN (SELECT t2.sorszam FROM beltetel t1 JOIN beltetel t2 ON t2.tdatum = t1.tdatum "
    "WHERE t1.sorszam = :pbatch) ORDER BY (b.sorszam = :pself) DESC, b.kidatum ASC, b.id ASC";

// ID of the belsor row that holds the counter; reading, locking and advancing must all name the
// same row.
const QString one = QStringLiteral("1");

QString q(const char *sql)
{
    return QString::fromUtf8(sql);
}

// A fresh query stands before its first row, so next() comes ahead of each read; a result without
// rows gives an empty list.
QStringList firstColumn(Database &db, const char *sql, const Params &params = {})
{
    QStringList out;
    QSqlQuery query = db.select(q(sql), params);
    while (query.next())
        out << query.value(0).toString();
    return out;
}

// Reads by position and expects a query already standing on a row, as batch() ensures with next().
Batch batchFrom(const QSqlQuery &r)
{
    Batch b;
    b.id = r.value(0).toString();
    b.sorszam = r.value(1).toString();
    b.kdatum = r.value(2).toString();
    b.tartalom = r.value(3).toString();
    b.tarolo = r.value(4).toString();
    b.lezarva = r.value(5).toString();
    b.fogyaszthato = r.value(6).toString();
    b.cimzett = r.value(7).toString();
    b.kidatum = r.value(8).toString();
    b.keszito = r.value(9).toString();
    b.db = r.value(10).toString();
    b.gyarto = r.value(11).toString();
    b.gyartazon = r.value(12).toString();
    return b;
}

} // namespace

void GutStore::issuedBatches(FillTarget model)
{
    m_db.fill(model, q(kIssuedBatches));
}

// Reads without a lock, so the number may be used elsewhere before it is issued; issueBatch()
// reads it again under the lock. An invalid result gives empty text here, while issueBatch()
// throws.
QString GutStore::counter()
{
    const QVariant v = m_db.scalar(q(kCounter), {{QStringLiteral("pid"), one}});
    return v.isValid() ? v.toString() : QString();
}

// Gives a batch its serial, stores it and moves the counter on. A number that differs from the
// proposal counts as typed by hand and is either used as it stands or refused; an unchanged
// proposal lets the counter decide. The outcome tells the caller which serial was chosen, whether
// it replaced the proposal, and what the counter now holds.
IssueOutcome GutStore::issueBatch(const BatchIssue &in)
{
    IssueOutcome out;
    m_db.transaction([&] {
        const QVariant locked = m_db.scalar(q(kLockCounter), {{QStringLiteral("pid"), one}});
        // Without the row there is nothing to lock or advance, so the exception leaves before any
        // write.
        if (!locked.isValid())
            throw Error(QStringLiteral("A sorszámláló sora hiányzik az adatbázisból (belsor, ID 1)."));
        const QString counterText = locked.toString().trimmed();
        const int counterValue = toInt(counterText);
        const QString number = in.number.trimmed();
        // Both sides are trimmed, so stray blanks do not turn an untouched proposal into a typed
        // number.
        const bool typed = number != in.proposed.trimmed();
        auto taken = [this](const QString &serial) {
            return m_db.scalar(q(kSerialExists), {{QStringLiteral("psorszam"), serial}}).toLongLong() > 0;
        };
        // This value stands for a typed number: with the counter at 15, typing 40 issues 40 and
        // moves the counter to 16.
        int nextValue = counterValue + 1;
        if (typed) {
            out.number = number;
            out.serial = batchSerial(out.number, in.kdatum);
            // The early return ends the callback before the insert, and the counter text is handed
            // back unchanged.
            if (taken(out.serial)) {
                out.status = IssueOutcome::SerialTaken;
                out.nextCounter = counterText;
                return;
            }
        } else {
            // The first serial from the counter on that no batch holds: a number typed ahead of
            // the counter, or issued by another workstation since the proposal, is passed over.
            int value = counterValue;
            // With the counter at 15 and both 15/21 and 16/21 taken, the loop stops at 17; the
            // batch gets 17/21 and the counter becomes 18. The row lock keeps another issue from
            // picking the same number meanwhile.
            while (taken(batchSerial(QString::number(value), in.kdatum)))
                ++value;
            out.number = QString::number(value);
            out.serial = batchSerial(out.number, in.kdatum);
            // True when, for example, a proposal of 15 ended as 17, so the caller can tell that
            // the number changed.
            out.proposalReplaced = out.number != number;
            nextValue = value + 1;
        }
        // Any manufacturer text other than the own one counts as foreign. Such a batch brings its
        // close date, consumable-until date and quantity along, so with a close date it is in
        // stock at once. For an own batch those inputs are ignored and it starts open.
        const bool foreign = in.gyarto != ownManufacturer;
        m_db.exec(q(kInsertBatch),
                  {{QStringLiteral("psorszam"), out.serial},
                   {QStringLiteral("pkdatum"), in.kdatum},
                   {QStringLiteral("ptartalom"), in.tartalom},
                   {QStringLiteral("ptarolo"), in.tarolo},
                   {QStringLiteral("plezarva"), foreign ? in.lezarva : QString()},
                   {QStringLiteral("pfogyaszthato"), foreign ? in.fogyaszthato : QString()},
                   {QStringLiteral("pcimzett"), QString()},
                   {QStringLiteral("pkidatum"), QString()},
                   {QStringLiteral("pkeszito"), in.keszito},
                   {QStringLiteral("pdb"), foreign ? in.db : QString()},
                   {QStringLiteral("pgyarto"), foreign ? in.gyarto : ownManufacturer},
                   {QStringLiteral("pgyartazon"), foreign ? in.gyartazon : ownManufacturerId}});
        // The counter moves on from its own value (past the serial it gave), not from a number
        // typed by hand.
        out.nextCounter = QString::number(nextValue);
        // Runs in the same transaction as the insert, so the next issue to get the lock finds both
        // the new serial and the new counter value.
        m_db.exec(q(kAdvanceCounter), {{QStringLiteral("psor"), out.nextCounter}, {QStringLiteral("pid"), one}});
    });
    return out;
}

// Trims the serial before the lookup and returns nullopt when no batch carries it.
std::optional<Batch> GutStore::batch(const QString &serial)
{
    QSqlQuery r = m_db.select(q(kBatchBySerial), {{QStringLiteral("psorszam"), serial.trimmed()}});
    if (!r.next())
        return std::nullopt;
    return batchFrom(r);
}

// Reads by column name, so unlike batchFrom() it does not depend on the column order; the names
// must match those in the SELECT that filled the model.
Batch GutStore::batchOfRow(const ResultModel &m, int row)
{
    Batch b;
    b.id = m.text(row, QStringLiteral("ID"));
    b.sorszam = m.text(row, QStringLiteral("sorszam"));
    b.kdatum = m.text(row, QStringLiteral("kdatum"));
    b.tartalom = m.text(row, QStringLiteral("tartalom"));
    b.tarolo = m.text(row, QStringLiteral("tarolo"));
    b.lezarva = m.text(row, QStringLiteral("lezarva"));
    b.fogyaszthato = m.text(row, QStringLiteral("fogyaszthato"));
    b.cimzett = m.text(row, QStringLiteral("cimzett"));
    b.kidatum = m.text(row, QStringLiteral("kidatum"));
    b.keszito = m.text(row, QStringLiteral("keszito"));
    b.db = m.text(row, QStringLiteral("db"));
    b.gyarto = m.text(row, QStringLiteral("gyarto"));
    b.gyartazon = m.text(row, QStringLiteral("gyartazon"));
    return b;
}

QStringList GutStore::workerNames()
{
    return firstColumn(m_db, kWorkerNames);
}

void GutStore::workers(ResultModel &model)
{
    m_db.fill(model, q(kWorkers));
}

void GutStore::addWorker(const QString &name)
{
    m_db.exec(q(kAddWorker), {{QStringLiteral("pnev"), name}});
}

QStringList GutStore::openSerials()
{
    return firstColumn(m_db, kOpenSerials, {{QStringLiteral("plezarva"), QString()}});
}

// Lists the newest day first, the reverse of daysText().
void GutStore::batchDays(ResultModel &model, const QString &serial)
{
    m_db.fill(model, q(kBatchDays), {{QStringLiteral("psorszam"), serial}});
}

// Both variants return the lots of one day; the longer one adds bdatum, the arrival date by which
// the recall query matches a lot to its delivery.
void GutStore::slaughterLotsOfDay(ResultModel &model, const QString &day, bool withArrival)
{
    m_db.fill(model, q(withArrival ? kLotsOfDayWithArrival : kLotsOfDay), {{QStringLiteral("pdatum"), day}});
}

// The SELECT yields a row while the batch is open and none otherwise, so false means the serial is
// unknown or already closed and nothing was stored. The serial is bound twice, once as the value
// to store and once for the check.
bool GutStore::addDay(const QString &serial, const QString &day)
{
    return m_db.exec(q(kAddDay),
                     {{QStringLiteral("psorszam"), serial},
                      {QStringLiteral("ptdatum"), day},
                      {QStringLiteral("pbatch"), serial},
                      {QStringLiteral("plezarva"), QString()}}) > 0;
}

// Asks for both dates to be empty, unlike openSerials(), which looks at the close date alone.
void GutStore::openBatches(ResultModel &model)
{
    m_db.fill(model, q(kOpenBatches),
              {{QStringLiteral("plezarva"), QString()}, {QStringLiteral("pkidatum"), QString()}});
}

void GutStore::closedUndelivered(ResultModel &model)
{
    m_db.fill(model, q(kClosedUndelivered),
              {{QStringLiteral("pkidatum"), QString()}, {QStringLiteral("plezarva"), QString()}});
}

void GutStore::stock(ResultModel &model)
{
    m_db.fill(model, q(kStock), {{QStringLiteral("pkidatum"), QString()}, {QStringLiteral("plezarva"), QString()}});
}

QStringList GutStore::closedContents()
{
    return firstColumn(m_db, kClosedContents, {{QStringLiteral("plezarva"), QString()}});
}

QStringList GutStore::buyers()
{
    return firstColumn(m_db, kBuyers);
}

// Two days give text such as "2021-03-01, 2021-03-02", and a batch without days gives empty text.
// A day stored twice appears twice, unlike in recallDays().
QString GutStore::daysText(const QString &serial)
{
    return firstColumn(m_db, kDaysOldestFirst, {{QStringLiteral("psorszam"), serial}}).join(QStringLiteral(", "));
}

// Returns false when the serial is unknown or the batch is already delivered, since neither the
// update nor the count after it then matches a row.
bool GutStore::closeBatch(const QString &serial, const QString &lezarva, const QString &fogyaszthato, const QString &db)
{
    const int changed = m_db.exec(q(kCloseBatch),
                                  {{QStringLiteral("plezarva"), lezarva},
                                   {QStringLiteral("pfogyaszthato"), fogyaszthato},
                                   {QStringLiteral("pdb"), db},
                                   {QStringLiteral("psorszam"), serial},
                                   {QStringLiteral("pkidatum"), QString()}});
    if (changed > 0)
        return true;
    // The server counts only rows it changed: closing again with the same values is no refusal.
    return m_db.scalar(q(kUndeliveredExists),
                       {{QStringLiteral("psorszam"), serial}, {QStringLiteral("pkidatum"), QString()}})
               .toLongLong() > 0;
}

// The update matches a batch that is closed and not yet delivered. Open, delivered and unknown
// serials change nothing and give false, so a second delivery cannot overwrite the first buyer and
// date.
bool GutStore::deliverBatch(const QString &serial, const QString &buyer, const QString &kidatum)
{
    return m_db.exec(q(kDeliverBatch),
                     {{QStringLiteral("pcimzett"), buyer},
                      {QStringLiteral("pkidatum"), kidatum},
                      {QStringLiteral("psorszam"), serial},
                      {QStringLiteral("plezarva"), QString()},
                      {QStringLiteral("pnincs"), QString()}}) > 0;
}

// Delivered batches are included, because the query tests the close date and the content but not
// kidatum.
void GutStore::closedOfContent(ResultModel &model, const QString &content)
{
    m_db.fill(model, q(kClosedOfContent),
              {{QStringLiteral("plezarva"), QString()}, {QStringLiteral("ptartalom"), content.trimmed()}});
}

// Clears close date, consumable-until date, buyer, delivery date and quantity together, which puts
// the batch back to open from either later state. The slaughter days in beltetel stay. The row is
// found by ID, not by serial, and the result is the number of rows changed.
int GutStore::unlockBatch(const QString &id)
{
    return m_db.exec(q(kUnlock),
                     {{QStringLiteral("plezarva"), QString()},
                      {QStringLiteral("pfogyaszthato"), QString()},
                      {QStringLiteral("pcimzett"), QString()},
                      {QStringLiteral("pkidatum"), QString()},
                      {QStringLiteral("pdb"), QString()},
                      {QStringLiteral("pid"), id.trimmed()}});
}

void GutStore::deliveredToBuyer(ResultModel &model, const QString &buyer)
{
    m_db.fill(model, q(kDeliveredToBuyer), {{QStringLiteral("pcimzett"), buyer}});
}

void GutStore::deliveredBetween(ResultModel &model, const QString &from, const QString &to)
{
    m_db.fill(model, q(kDeliveredBetween), {{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}});
}

void GutStore::deliveredBetweenToBuyer(ResultModel &model, const QString &from, const QString &to, const QString &buyer)
{
    m_db.fill(model, q(kDeliveredBetweenToBuyer),
              {{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}, {QStringLiteral("pcimzett"), buyer}});
}

// Condenses the rows that deliveredBetweenToBuyer() lists for the same arguments. Batches of 10
// and 15 closed on 2021-03-01 and 2021-03-05 give those dates as min and max and a total of 25.
GutStore::Summary GutStore::deliveredSummary(const QString &from, const QString &to, const QString &buyer)
{
    Summary s;
    QSqlQuery r = m_db.select(
        q(kDeliveredSummary),
        {{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}, {QStringLiteral("pcimzett"), buyer}});
    if (r.next()) {
        // The NULLs of a search without hits become empty text, in the total as well, rather than
        // a zero.
        s.min = r.value(0).isNull() ? QString() : r.value(0).toString();
        s.max = r.value(1).isNull() ? QString() : r.value(1).toString();
        s.total = r.value(2).isNull() ? QString() : displayText(r.value(2));
    }
    return s;
}

// Lists a day once even if beltetel holds it more than once for the batch.
QStringList GutStore::recallDays(const QString &serial)
{
    return firstColumn(m_db, kRecallDays, {{QStringLiteral("psorszam"), serial.trimmed()}});
}

// Adds up lots that agree in all grouped columns: two vagas rows of 10 and 12 become one of 22.
// The days are matched with IN rather than a join, so a day stored twice does not double the sum.
// bdatum is grouped but not selected, so lots that differ in arrival date alone stay separate
// rows.
void GutStore::recallDeliveries(ResultModel &model, const QString &serial)
{
    m_db.fill(model, q(kRecallDeliveries), {{QStringLiteral("psorszam"), serial.trimmed()}});
}

void GutStore::recallBatches(ResultModel &model, const QString &serial)
{
    // One value goes in under three names: for the batch itself, for the match by shared days and
    // for the sort that puts it first.
    const QString s = serial.trimmed();
    m_db.fill(model, q(kRecallBatches),
              {{QStringLiteral("psorszam"), s}, {QStringLiteral("pbatch"), s}, {QStringLiteral("pself"), s}});
}

} // namespace vz::gut
