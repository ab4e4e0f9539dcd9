/*
 * Builds the fixed SQL of the delivery reports and runs it with bound values. The eight questions
 * share one table of statement parts, from which a listing and a summary are put together with the
 * same parameters; the other reports have whole statements of their own. Reports shown in a grid
 * are filled straight into a model, while the head-count balance streams its rows through
 * RowReader into plain structures. balanceInput depends on its order of reading: the period's
 * records decide which earlier deliveries are fetched, and those decide which earlier slaughter
 * sums are asked for.
 */
#include "intake/delivery_reports_store.h"
#include "data/convert.h"
#include "data/like_pattern.h"
#include "data/result_model.h"

#include <QDate>
#include <QHash>
#include <array>
#include <functional>

namespace vz::intake {

namespace {

// Delivery questions. Each question filters one column with "like" against the search text and a
// "%"; all but "Dátum" also filter the arrival date against the year prefix and a "%". `ora` is
// text: hours are ordered by their number ("9" before "14").
struct QuestionStatements {
    const char *caption;
    const char *templateName;
    const char *columns; // of the deliveries
    // Names the placeholders that questionParams must bind: :pdatum in each entry, :pdatum1 where
    // VZ_YEAR is pasted in, and :pht for "Háztáji". A new placeholder here needs a matching value
    // there.
    const char *filter; // the WHERE clause
    const char *summaryColumns;
    const char *groupColumn; // nullptr: one summary row
    bool byHour; // the deliveries are ordered by hour within a date
};

// These must stay string literals: the table joins them to their neighbours by literal
// concatenation, as in VZ_BREEDER_COLUMNS ",kod,szallas,integrator".
#define VZ_BREEDER_COLUMNS "datum,ora,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas"
#define VZ_PER_BREEDER "tenyeszet,cim,COUNT(tenyeszet) as beerkezes,SUM(db) as osszesdb,bervagas"
#define VZ_YEAR " AND datum like :pdatum1"

// The entries stand in the order of DeliveryQuestion, because question() uses the enum value as
// the index. Moving an entry without its enumerator would give a question another one's caption,
// template and filter.
constexpr std::array<QuestionStatements, 8> kQuestions{{
    {"Dátum", "beszall_datum.lrf",
     "datum,ora,kod,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,szallas,integrator", "datum like :pdatum",
     "COUNT(tenyeszet) as beszallitas,SUM(db) as osszesen", nullptr, true},
    {"Tenyésztő", "beszall_tenyeszto.lrf", VZ_BREEDER_COLUMNS, "tenyeszet like :pdatum" VZ_YEAR, VZ_PER_BREEDER,
     "tenyeszet", false},
    {"Rendszám", "beszall_rendszam.lrf", "datum,ora,rendszam,pot,tenyeszet,cim,db,bervagas",
     "rendszam like :pdatum" VZ_YEAR, "rendszam,pot,COUNT(tenyeszet) as beszallitas,SUM(db) as beszallitottdb",
     "rendszam", false},
    {"Sorszám/Intra", "sor-int_beszall.lrf", VZ_BREEDER_COLUMNS, "sorsz_intra like :pdatum" VZ_YEAR, VZ_PER_BREEDER,
     "tenyeszet", false},
    {"Integrátor", "integrator.lrf", VZ_BREEDER_COLUMNS ",kod,szallas,integrator", "integrator like :pdatum" VZ_YEAR,
     VZ_PER_BREEDER, "tenyeszet", false},
    {"Helység", "beszall_cim.lrf", VZ_BREEDER_COLUMNS, "cim like :pdatum" VZ_YEAR,
     "cim,COUNT(tenyeszet) as beerkezes,SUM(db) as osszesdb,bervagas", "cim", false},
    {"Bérvágás", "beszall_ber.lrf", VZ_BREEDER_COLUMNS, "bervagas like :pdatum" VZ_YEAR,
     "COUNT(tenyeszet) as beerkezes,SUM(db) as osszesdb,bervagas", "bervagas", false},
    {"Háztáji", "beszall_ber.lrf", VZ_BREEDER_COLUMNS, "bervagas like :pdatum" VZ_YEAR " AND ht=:pht",
     "COUNT(tenyeszet) as beerkezes,SUM(db) as osszesdb,bervagas", "bervagas", false},
}};

#undef VZ_BREEDER_COLUMNS
#undef VZ_PER_BREEDER
#undef VZ_YEAR

// Breeder, for example, has the value 1 and so gets the "Tenyésztő" entry. at() throws for a value
// beyond the table instead of reading past it.
const QuestionStatements &question(DeliveryQuestion q)
{
    return kQuestions.at(size_t(q));
}

// Monthly goods turnover: own purchases (no integrator, not contract slaughter).
constexpr const char *kTurnover =
    "Select datum,megye,CONCAT(tenyeszet,' - ', cim) as beszallito,db,kg from beszallitasok WHERE datum like "
    ":pdatum AND integrator = :pintegrator AND bervagas = :pbervagas ORDER BY megye ASC, datum ASC";

// Infected areas. The total is a SUM without GROUP BY: one row, null over no deliveries.
constexpr const char *kInfectedAll =
    "Select datum,tenyeszet, cim, megye, db, fert FROM beszallitasok WHERE fert=:pfert ORDER BY datum DESC";
constexpr const char *kInfectedAllTotal = "SELECT SUM(db) as osszesdb FROM beszallitasok WHERE fert=:pfert";
// BETWEEN includes both end dates. The WHERE clause is the same as that of the total below, so the
// head count covers exactly the listed deliveries; change the two together.
constexpr const char *kInfectedRange = "SELECT datum,tenyeszet, cim, megye, db, fert FROM beszallitasok WHERE "
                                       "fert=:pfert AND datum BETWEEN :pkezd AND :pveg ORDER BY datum DESC";
constexpr const char *kInfectedRangeTotal =
    "SELECT SUM(db) as osszesdb FROM beszallitasok WHERE fert=:pfert AND datum BETWEEN :pkezd AND :pveg";

// The authority's delivery notification. Literals in single quotes, so the statement means the same
// whatever the server's ANSI_QUOTES mode.
constexpr const char *kAuthority =
    "SELECT tkod, bizt, okod, IF(sorsz_intra LIKE 'INTRA%','',sorsz_intra) sorszam, IF(intrakabo LIKE "
    "'INTRA%',REPLACE(intrakabo,'.',''),'') as intrakabo, kitkod, REPLACE(kidatum,'-','.') as kidatum, db as kidb, "
    "impszall, REPLACE(datum,'-','.') as bedatum, db as bedb, REPLACE(rendszam,'-','') as rendszam, "
    "REPLACE(pot,'-','') as pot, kg, nemjel FROM beszallitasok WHERE datum BETWEEN :pkezd AND :pveg ORDER BY datum "
    "DESC, ID";

// Traceability. A slaughter record belongs to the delivery of its key and arrival date: keys can
// repeat (an empty key, a serial used again), the pair does not in practice.
constexpr const char *kIntakeTrace =
    "Select datum,ora,sorsz_intra,tenyeszet,cim,rendszam,pot,db,bervagas,kod,szallas,integrator from beszallitasok "
    "WHERE datum like :pdatum ORDER BY datum DESC, CAST(ora AS SIGNED) DESC, ora DESC";
// The inner join drops deliveries without a slaughter record and repeats a delivery for each
// record it has. A delivery of 100 head with records of 60 and 40 gives two rows, both with db
// 100, and vdb 60 and 40, so adding up db would count it twice. The v columns need their aliases
// because both tables have a datum, sorsz_intra, db and szallas.
constexpr const char *kSlaughterTrace =
    "Select b.datum,b.ora,b.sorsz_intra,b.tenyeszet,b.cim,b.rendszam,b.pot,b.db,b.bervagas,b.kod,b.szallas,"
    "b.integrator, v.datum AS vdatum,v.sorsz_intra AS vsorsz_intra, v.db AS vdb,v.szallas AS vszallas, v.sorszam AS "
    "vsorszam FROM beszallitasok b JOIN vagas v ON v.sorsz_intra = b.sorsz_intra AND v.bdatum = b.datum WHERE "
    "b.datum like :pdatum ORDER BY b.datum DESC, b.ID DESC, v.datum ASC, v.ID ASC";

// Daily balance.
constexpr const char *kBalanceDeliveries =
    "SELECT datum, sorsz_intra, tenyeszet, db FROM beszallitasok WHERE datum BETWEEN :pkezd AND :pveg ORDER BY "
    "datum, ID";
// Earlier deliveries still open by their flag.
constexpr const char *kBalanceOpenBefore =
    "SELECT datum, sorsz_intra, tenyeszet, db FROM beszallitasok WHERE levagott <> :plevagott AND datum < :pkezd "
    "ORDER BY datum, ID";
// balanceInput takes the cells of the balance statements by position, so a change in the order of
// these columns must be made there too.
constexpr const char *kBalanceRecords = "SELECT datum, sorsz_intra, bdatum, tenyeszet, db, sorszam FROM vagas WHERE "
                                        "datum BETWEEN :pkezd AND :pveg ORDER BY datum, ID";
// What the earlier deliveries had handed over before the period.
constexpr const char *kBalanceSlaughteredBefore =
    "SELECT sorsz_intra, bdatum, SUM(db) AS db FROM vagas WHERE bdatum BETWEEN :pkezd AND :pveg AND datum < "
    ":pdatum GROUP BY sorsz_intra, bdatum";
constexpr const char *kPostedTotal = "SELECT SUM(kdb) AS osszesen FROM temp_kiir";
constexpr const char *kCarriedOverTotal = "SELECT SUM(hdb) AS osszesen FROM temp_hetvege";

QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

// A range of delivery dates is read through the date index where the schema has it: for a year the
// server's own plan reads the whole table and sorts it, twice as slow.
QString byDeliveryDate(Database &db, const char *text)
{
    // The replacement is case-sensitive and needs the exact text "FROM beszallitasok WHERE". A
    // statement written with a lower-case "from", such as kIntakeTrace, would fail the assertion
    // in a debug build and run without the index hint in a release build.
    QString statement = sql(text);
    static const QString from = QStringLiteral("FROM beszallitasok WHERE");
    Q_ASSERT(statement.contains(from));
    // The server rejects a FORCE INDEX that names an index the table does not have, so the schema
    // is asked first and the plain statement is kept otherwise.
    if (db.hasIndex(QStringLiteral("beszallitasok"), QStringLiteral("ix_beszallitasok_datum")))
        statement.replace(from, QStringLiteral("FROM beszallitasok FORCE INDEX (ix_beszallitasok_datum) WHERE"));
    return statement;
}

// One row of a statement read by RowReader.
struct Row {
    // Points into the reader's own row buffer, which the next row overwrites. A function that
    // takes a Row must copy what it wants to keep, as text() does.
    const QVariant *cells;
    QString text(int column) const { return cells[column].toString(); }
};

// Hands each row of a statement to a function as the rows are read, without keeping them (only
// each column's distinct values, by which the rows arrive encoded).
class RowReader : public RowSink {
public:
    // Keeps a reference to the function, not a copy, so the function must outlive the reader. A
    // lambda passed straight to this constructor would become a temporary std::function that is
    // gone before the first row arrives.
    explicit RowReader(const std::function<void(const Row &)> &take) : m_take(take) {}
    void columns(const QStringList &names, const std::vector<bool> &) override
    {
        // Forgets the values of an earlier statement and makes one value list and one row cell for
        // each column.
        m_values.assign(static_cast<size_t>(names.size()), {});
        m_row.assign(m_values.size(), QVariant());
    }
    // Limits how many rows wait before they are handed over, so that a long result is worked off
    // in portions.
    bool batchDue(size_t pendingRows) override { return pendingRows >= 4096; }
    bool rows(ResultModel::EncodedRows &rows) override
    {
        const size_t n = m_values.size();
        // The new values must be appended before the indexes are decoded, since the rows of this
        // batch may already refer to them. Indexes count across batches: if a column brought "A"
        // and "B" in the first batch and "C" in the second, "C" has index 2.
        for (size_t c = 0; c < n && c < rows.newValues.size(); ++c)
            m_values[c].insert(m_values[c].end(), rows.newValues[c].begin(), rows.newValues[c].end());
        // The indexes lie row after row, one per column: with 4 columns, 8 indexes are two rows,
        // starting at 0 and 4. The test for n > 0 matters because a result without columns would
        // otherwise never advance the loop.
        for (size_t at = 0; n > 0 && at + n <= rows.indexes.size(); at += n) {
            for (size_t c = 0; c < n; ++c)
                m_row[c] = m_values[c][rows.indexes[at + c]];
            m_take(Row{m_row.data()});
        }
        return true;
    }

private:
    const std::function<void(const Row &)> &m_take;
    std::vector<std::vector<QVariant>> m_values;
    std::vector<QVariant> m_row;
};

// Joins key and arrival date into one hash key. The control character between them keeps the end
// of the key from running into the date.
QString idOf(const QString &key, const QString &arrival)
{
    return key + QChar(0x1f) + arrival;
}

// Keeps "no value" apart from zero: a SUM over no rows is null and becomes an empty optional,
// whereas a sum of 0 stays 0.
std::optional<double> optionalNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

QStringList DeliveryReportsStore::questionCaptions()
{
    QStringList out;
    for (const QuestionStatements &q : kQuestions)
        out << QString::fromUtf8(q.caption);
    return out;
}

QString DeliveryReportsStore::questionTemplate(DeliveryQuestion q)
{
    return QString::fromUtf8(question(q).templateName);
}

// Must agree with the filters in kQuestions: true exactly for those that contain :pdatum1, because
// questionParams binds that name on this answer.
bool DeliveryReportsStore::usesYear(DeliveryQuestion q)
{
    return q != DeliveryQuestion::Date;
}

// For "Dátum" descending the order becomes "datum DESC, CAST(ora AS SIGNED) DESC, ora DESC". The
// cast puts "14" after "9" in ascending order, and the plain ora settles ties between texts of the
// same number, such as "9" and "09". The other questions are ordered by date alone.
QString DeliveryReportsStore::questionDeliveriesSql(DeliveryQuestion q, bool ascending)
{
    const QuestionStatements &s = question(q);
    const QString dir = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString text = QStringLiteral("Select %1 from beszallitasok WHERE %2 ORDER BY datum%3")
                       .arg(sql(s.columns), sql(s.filter), dir);
    if (s.byHour)
        text += QStringLiteral(", CAST(ora AS SIGNED)%1, ora%1").arg(dir);
    return text;
}

// Without a group column the result is one row even when nothing matches, with a count of 0 and a
// null sum. With one, the groups are sorted by that same column, and a search without matches
// gives no rows.
QString DeliveryReportsStore::questionSummarySql(DeliveryQuestion q, bool ascending)
{
    const QuestionStatements &s = question(q);
    QString text = QStringLiteral("Select %1 from beszallitasok WHERE %2").arg(sql(s.summaryColumns), sql(s.filter));
    if (s.groupColumn)
        text += QStringLiteral(" GROUP BY %1 ORDER BY %1%2")
                    .arg(sql(s.groupColumn), ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return text;
}

// The added "%" makes the search a match on the beginning: "AB" is bound as "AB%", and an empty
// text as "%", which fits any value except null. The "%" is appended after the conversion, so it
// stays a wildcard.
Params DeliveryReportsStore::questionParams(DeliveryQuestion q, const QString &text, const QString &yearPrefix)
{
    Params p{{QStringLiteral("pdatum"), likePatternKeepingBackslashes(text) + QLatin1Char('%')}};
    if (usesYear(q))
        p.add(QStringLiteral("pdatum1"), yearPrefix + QLatin1Char('%'));
    // "Háztáji" shares its search column with "Bérvágás" and differs by this flag, which
    // makeDeliveryRecord writes as "I" for household deliveries.
    if (q == DeliveryQuestion::Household)
        p.add(QStringLiteral("pht"), QStringLiteral("I"));
    return p;
}

void DeliveryReportsStore::questionDeliveries(FillTarget model, DeliveryQuestion q, const QString &text,
                                              const QString &yearPrefix, bool ascending)
{
    m_db.fill(model, questionDeliveriesSql(q, ascending), questionParams(q, text, yearPrefix));
}

// Takes the same filter and parameters as questionDeliveries, so for equal arguments the summary
// counts the deliveries that the listing shows.
void DeliveryReportsStore::questionSummary(FillTarget model, DeliveryQuestion q, const QString &text,
                                           const QString &yearPrefix, bool ascending)
{
    m_db.fill(model, questionSummarySql(q, ascending), questionParams(q, text, yearPrefix));
}

// Integrator and contract marker are compared with "=", so a delivery with null in either column
// is left out.
void DeliveryReportsStore::turnover(FillTarget model, const QString &period)
{
    m_db.fill(model, sql(kTurnover),
              {{QStringLiteral("pdatum"), periodParam(period)},
               {QStringLiteral("pintegrator"), QStringLiteral("-")},
               {QStringLiteral("pbervagas"), QString()}});
}

void DeliveryReportsStore::infectedAreaDeliveries(FillTarget model)
{
    m_db.fill(model, sql(kInfectedAll), {{QStringLiteral("pfert"), QStringLiteral("I")}});
}

void DeliveryReportsStore::infectedAreaDeliveries(FillTarget model, const QString &from, const QString &to)
{
    m_db.fill(model, sql(kInfectedRange),
              {{QStringLiteral("pfert"), QStringLiteral("I")},
               {QStringLiteral("pkezd"), from},
               {QStringLiteral("pveg"), to}});
}

QVariant DeliveryReportsStore::infectedAreaTotal()
{
    return m_db.scalar(sql(kInfectedAllTotal), {{QStringLiteral("pfert"), QStringLiteral("I")}});
}

QVariant DeliveryReportsStore::infectedAreaTotal(const QString &from, const QString &to)
{
    return m_db.scalar(sql(kInfectedRangeTotal),
                       {{QStringLiteral("pfert"), QStringLiteral("I")},
                        {QStringLiteral("pkezd"), from},
                        {QStringLiteral("pveg"), to}});
}

// Not static like the other statement texts, because the result depends on whether this database
// has the date index.
QString DeliveryReportsStore::authorityNotificationSql()
{
    return byDeliveryDate(m_db, kAuthority);
}

void DeliveryReportsStore::authorityNotification(FillTarget model, const QString &from, const QString &to)
{
    m_db.fill(model, authorityNotificationSql(), {{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}});
}

QString DeliveryReportsStore::intakeTraceSql()
{
    return sql(kIntakeTrace);
}

QString DeliveryReportsStore::slaughterTraceSql()
{
    return sql(kSlaughterTrace);
}

void DeliveryReportsStore::intakeTrace(ResultModel &model, const QString &period)
{
    m_db.fill(model, sql(kIntakeTrace), {{QStringLiteral("pdatum"), periodParam(period)}});
}

void DeliveryReportsStore::slaughterTrace(ResultModel &model, const QString &period)
{
    m_db.fill(model, sql(kSlaughterTrace), {{QStringLiteral("pdatum"), periodParam(period)}});
}

// Collects the deliveries in three steps: those from before the period that are still open, those
// from before it that the period's records name, and finally those of the period itself. An
// earlier delivery also gets the head count slaughtered before the first day. Dates are compared
// as text, which works because "YYYY-MM-DD" sorts in date order.
BalanceInput DeliveryReportsStore::balanceInput(const QString &from, const QString &to)
{
    BalanceInput in;
    in.from = from;
    in.to = to;
    in.today = dateText(QDate::currentDate());
    const Params range{{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}};
    // A year's records and deliveries: each row is taken as it is read.
    const auto read = [&](const QString &statement, const Params &params,
                          const std::function<void(const Row &)> &take) {
        // The rows must have been taken by the time this returns, since the steps below use the
        // collected records and deliveries at once.
        RowReader reader(take);
        m_db.stream(statement, params, reader);
    };
    const QString deliveriesOfDays = byDeliveryDate(m_db, kBalanceDeliveries);
    // Serves both delivery statements, which therefore have to select the same four columns in the
    // same order.
    const auto deliveryOf = [](const Row &row) {
        return BalanceDelivery{row.text(0), row.text(1), row.text(2), row.text(3), 0};
    };

    // Finds how far back the period's records reach. With from "2023-05-08" and arrivals
    // "2023-05-06", "2023-05-09" and an empty one, the result is "2023-05-06". The empty arrival
    // has to be skipped: it sorts before any date and would stretch the read below over the whole
    // past.
    QString earliestArrival = from;
    read(sql(kBalanceRecords), range, [&](const Row &row) {
        BalanceRecord r{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)};
        if (!r.arrival.isEmpty() && r.arrival < earliestArrival)
            earliestArrival = r.arrival;
        in.records.push_back(std::move(r));
    });

    // Holds indexes rather than pointers, because the list keeps growing and may move its
    // elements.
    QHash<QString, size_t> earlier; // key and arrival date -> index of an earlier delivery
    auto readDeliveries = [&](const QString &statement, const Params &params, bool before) {
        read(statement, params, [&](const Row &row) {
            BalanceDelivery d = deliveryOf(row);
            // The index is taken before the delivery is appended, so size() is the place it will
            // get. If two open deliveries share key and date, both are kept but the first one
            // holds the index, so their earlier slaughter sum is credited once.
            if (before && !earlier.contains(idOf(d.key, d.datum)))
                earlier.insert(idOf(d.key, d.datum), in.deliveries.size());
            in.deliveries.push_back(std::move(d));
        });
    };
    readDeliveries(sql(kBalanceOpenBefore),
                   {{QStringLiteral("plevagott"), QStringLiteral("Y")}, {QStringLiteral("pkezd"), from}}, true);
    // The last day of the earlier stretch: for "2023-03-01" it is "2023-02-28". BETWEEN includes
    // its ends, so using from itself would bring in deliveries that the period's own read adds
    // again.
    const QString dayBefore = dateText(dateFromText(from).addDays(-1));
    if (earliestArrival < from) {
        // Only the deliveries that the period's records name are wanted from these days.
        QHash<QString, bool> named;
        // An empty arrival passes this test too, but it matches nothing, since the deliveries read
        // below have a date within the range.
        for (const BalanceRecord &r : in.records)
            if (r.arrival < from)
                named.insert(idOf(r.key, r.arrival), true);
        // (the deliveries of the earlier arrival dates, of which only the named ones are kept)
        read(deliveriesOfDays, {{QStringLiteral("pkezd"), earliestArrival}, {QStringLiteral("pveg"), dayBefore}},
             [&](const Row &row) {
                 BalanceDelivery d = deliveryOf(row);
                 const QString id = idOf(d.key, d.datum);
                 // Skips deliveries that no record names and those already taken as open, which
                 // would otherwise appear twice in the balance.
                 if (!named.contains(id) || earlier.contains(id))
                     return;
                 earlier.insert(id, in.deliveries.size());
                 in.deliveries.push_back(std::move(d));
             });
    }
    // At this point the list holds earlier deliveries alone, so this is the oldest arrival whose
    // slaughter records are needed.
    QString earliestDelivery = from;
    for (const BalanceDelivery &d : in.deliveries)
        earliestDelivery = std::min(earliestDelivery, d.datum);
    if (!in.deliveries.empty() && earliestDelivery < from) {
        // A delivery of "2023-05-06" with 60 head slaughtered on "2023-05-07" gets
        // slaughteredBefore 60 in a period that starts on "2023-05-08". Records from the first day
        // on are left out here, as they are already in in.records.
        read(sql(kBalanceSlaughteredBefore),
             {{QStringLiteral("pkezd"), earliestDelivery},
              {QStringLiteral("pveg"), dayBefore},
              {QStringLiteral("pdatum"), from}},
             [&](const Row &row) {
                 // The sums cover any delivery that arrived in these days, so those without an
                 // entry in the hash are passed over.
                 const auto it = earlier.constFind(idOf(row.text(0), row.text(1)));
                 if (it != earlier.constEnd())
                     in.deliveries[*it].slaughteredBefore = row.cells[2].toDouble();
             });
    }
    // Read last and without hash entries: these deliveries arrived within the period and take no
    // part in the search for earlier slaughter.
    readDeliveries(deliveriesOfDays, range, false);

    // Both totals run over the whole of their tables, whatever from and to are, and stay empty
    // when a table has no rows.
    in.posted = optionalNumber(m_db.scalar(sql(kPostedTotal)));
    in.carriedOver = optionalNumber(m_db.scalar(sql(kCarriedOverTotal)));
    return in;
}

} // namespace vz::intake
