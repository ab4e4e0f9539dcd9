/*
 * Holds the SQL for deliveries and suppliers and runs it through m_db. Lists are filled into a
 * model given by the caller, and supplierAt() and deliveryAt() turn a row of such a model back
 * into a plain record. Contract and own suppliers live in two tables with the same four columns,
 * so the supplier methods pick their statement by SupplierTable. Deliveries are written from a
 * DeliveryRecord by column name, which ties the insert text to that type's column list.
 */
#include "intake/intake_store.h"
#include "data/convert.h"
#include "data/like_pattern.h"
#include "data/result_model.h"

namespace vz::intake {

namespace {

// `ora` is text: the hours are ordered by their number ("9" before "14"; "7:30" by its 7, then as
// text after "7"; an empty hour counts as 0), the dates as they are.

// Registration.
constexpr const char *kDeliveriesOfYear = "Select * from beszallitasok Where datum like :pdatum ORDER BY datum DESC, "
                                          "CAST(ora AS SIGNED) DESC, ora DESC ";
constexpr const char *kContractSuppliers = "Select kod, beszallito, helyseg, megye from bervagas ORDER BY kod";
constexpr const char *kOwnSuppliers = "Select kod, beszallito, helyseg, megye from sajatvagas ORDER BY kod";
// findSupplier() reads these four columns by position, so their order matters here; supplierAt()
// reads the lists above by name.
constexpr const char *kFindContractSupplier =
    "Select kod, beszallito, helyseg, megye from bervagas Where kod like :pkod";
constexpr const char *kFindOwnSupplier = "Select kod, beszallito, helyseg, megye from sajatvagas Where kod like :pkod";
// Each placeholder is the column name with a p in front, the way insertDelivery() builds it from
// DeliveryRecord::columns(). A column added there has to be added here as well.
constexpr const char *kInsertDelivery =
    "INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra, "
    "szallas, integrator, levagott, orszag, ht, kg, megye, fert, tkod, bizt, okod, kitkod, kidatum, impszall, "
    "nemjel, intrakabo) VALUES (:pdatum, :pora, :ptenyeszet, :pcim, :prendszam, :ppot, :pdb, :pbervagas, :pkod, "
    ":psorsz_intra, :pszallas, :pintegrator, :plevagott, :porszag, :pht, :pkg, :pmegye, :pfert, :ptkod, :pbizt, "
    ":pokod, :pkitkod, :pkidatum, :pimpszall, :pnemjel, :pintrakabo)";

// Browser: the statement is the base, the year filter for a year scope, and one of the orders.
constexpr const char *kBrowseBase = "Select * from beszallitasok";
constexpr const char *kBrowseYear = " WHERE datum like :pdatum";
constexpr const char *kOrderDateAsc = " ORDER BY datum ASC, CAST(ora AS SIGNED) ASC, ora ASC";
constexpr const char *kOrderDateDesc = " ORDER BY datum DESC, CAST(ora AS SIGNED) DESC, ora DESC";
// There is no second sort key, so deliveries of the same supplier come in whatever order the
// server returns them.
constexpr const char *kOrderSupplierAsc = " ORDER BY tenyeszet";
constexpr const char *kOrderSupplierDesc = " ORDER BY tenyeszet DESC";
constexpr const char *kOrderPlateAsc = " ORDER BY rendszam";
constexpr const char *kOrderPlateDesc = " ORDER BY rendszam DESC";
// Every delivery by date: the server sorts them all before it sends the first row. Meanwhile the
// newest (or oldest) hundred-odd show, read through the date index: every delivery from the
// hundredth date on, a range the whole order begins with.
constexpr const char *kLeadNewestFrom = "SELECT datum FROM beszallitasok ORDER BY datum DESC LIMIT 1 OFFSET 99";
constexpr const char *kLeadOldestTo = "SELECT datum FROM beszallitasok ORDER BY datum ASC LIMIT 1 OFFSET 99";
// The bound is the date of the hundredth row, and the comparison takes in all deliveries of that
// date. If it has 12 deliveries and 7 of them fall within the first hundred, 105 rows are read.
constexpr const char *kLeadNewest = " WHERE datum >= :pdatum";
constexpr const char *kLeadOldest = " WHERE datum <= :pdatum";

// Sheet.
constexpr const char *kSlaughterRecords =
    "Select datum, db, sorszam, szallas from vagas Where sorsz_intra like :psorsz ORDER BY datum DESC ";

// Supplier base data.
constexpr const char *kAddContractSupplier =
    "INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES (:pkod, :pbeszallito, :phelyseg, :pmegye)";
constexpr const char *kAddOwnSupplier =
    "INSERT INTO sajatvagas (kod, beszallito, helyseg, megye) VALUES (:pkod, :pbeszallito, :phelyseg, :pmegye)";
constexpr const char *kClearContractSuppliers = "DELETE FROM bervagas ";
constexpr const char *kClearOwnSuppliers = "DELETE FROM sajatvagas ";

// Shipment weights.
constexpr const char *kDeliveryWeights =
    "Select ID,datum,sorsz_intra,tenyeszet,cim,db,kg  from beszallitasok ORDER BY ID DESC";
constexpr const char *kSetDeliveryWeight = "UPDATE beszallitasok SET kg = :pkg WHERE ID= :pid";

const char *orderClause(DeliveryOrder order)
{
    switch (order) {
    case DeliveryOrder::DateAsc:
        return kOrderDateAsc;
    case DeliveryOrder::DateDesc:
        return kOrderDateDesc;
    case DeliveryOrder::SupplierAsc:
        return kOrderSupplierAsc;
    case DeliveryOrder::SupplierDesc:
        return kOrderSupplierDesc;
    case DeliveryOrder::PlateAsc:
        return kOrderPlateAsc;
    case DeliveryOrder::PlateDesc:
        return kOrderPlateDesc;
    }
    // Reached only by a value outside the enumerators; the list is then sorted newest first.
    return kOrderDateDesc;
}

} // namespace

QString IntakeStore::tableName(SupplierTable table)
{
    return table == SupplierTable::Contract ? QStringLiteral("bervagas") : QStringLiteral("sajatvagas");
}

SupplierRow IntakeStore::supplierAt(const ResultModel &model, int row)
{
    return SupplierRow{model.text(row, QStringLiteral("kod")), model.text(row, QStringLiteral("beszallito")),
                       model.text(row, QStringLiteral("helyseg")), model.text(row, QStringLiteral("megye"))};
}

// Collects the values in the order of columns() and hands them to fromValues() in that order. The
// ID is read separately, as the insert does not write it.
StoredDelivery IntakeStore::deliveryAt(const ResultModel &model, int row)
{
    QStringList values;
    for (const QString &column : intake::DeliveryRecord::columns())
        values << model.text(row, column);
    return StoredDelivery{model.text(row, QStringLiteral("ID")), intake::DeliveryRecord::fromValues(values)};
}

void IntakeStore::deliveriesOfYear(FillTarget model, const QString &year)
{
    m_db.fill(model, QString::fromUtf8(kDeliveriesOfYear), {{QStringLiteral("pdatum"), periodParam(year)}});
}

void IntakeStore::suppliers(ResultModel &model, SupplierTable table)
{
    m_db.fill(model, QString::fromUtf8(table == SupplierTable::Contract ? kContractSuppliers : kOwnSuppliers));
}

std::optional<SupplierRow> IntakeStore::findSupplier(SupplierTable table, const QString &code)
{
    // The code is compared with LIKE, so it is turned into a pattern first. If several rows match,
    // the first one the server sends is used.
    QSqlQuery q =
        m_db.select(QString::fromUtf8(table == SupplierTable::Contract ? kFindContractSupplier : kFindOwnSupplier),
                    {{QStringLiteral("pkod"), likePatternKeepingBackslashes(code)}});
    if (!q.next())
        return std::nullopt;
    return SupplierRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

qint64 IntakeStore::insertDelivery(const intake::DeliveryRecord &record)
{
    const QStringList columns = intake::DeliveryRecord::columns();
    const QStringList values = record.values();
    Params params;
    for (int i = 0; i < columns.size(); ++i)
        params.add(QStringLiteral("p") + columns.at(i), values.at(i));
    m_db.exec(QString::fromUtf8(kInsertDelivery), params);
    // Read straight after the insert, before another statement on this database can replace the
    // value.
    return m_db.lastInsertId();
}

// An empty year means all deliveries. For the two date orders a second, shorter statement then
// supplies the beginning of the list while the full one is still being sorted.
void IntakeStore::browseDeliveries(FillTarget model, const QString &year, DeliveryOrder order)
{
    QString sql = QString::fromUtf8(kBrowseBase);
    Params params;
    if (!year.isEmpty()) {
        sql += QString::fromUtf8(kBrowseYear);
        params.add(QStringLiteral("pdatum"), periodParam(year));
    }
    sql += QString::fromUtf8(orderClause(order));
    const bool byDate = order == DeliveryOrder::DateDesc || order == DeliveryOrder::DateAsc;
    // A year filter or an order by supplier or plate takes the plain path, because the leading
    // rows are defined for the full list sorted by date.
    if (!year.isEmpty() || !byDate) {
        m_db.fill(model, sql, params);
        return;
    }
    const bool newest = order == DeliveryOrder::DateDesc;
    Database::LeadingRows lead;
    // Uses the same order clause as the full statement, so the leading rows stand in the order in
    // which the full result begins.
    lead.sql = QString::fromUtf8(kBrowseBase) + QString::fromUtf8(newest ? kLeadNewest : kLeadOldest) +
        QString::fromUtf8(orderClause(order));
    // newest is captured by value and the bound is read through the Database passed in, so the
    // function does not depend on this method's local variables.
    lead.params = [newest](Database &db) {
        // Fewer deliveries than that: the empty text, and the range still begins the order.
        const QVariant bound = db.scalar(QString::fromUtf8(newest ? kLeadNewestFrom : kLeadOldestTo));
        return Params{{QStringLiteral("pdatum"), bound.isValid() ? bound.toString() : QString()}};
    };
    m_db.fill(model, sql, params, std::move(lead));
}

// deliveryKey is matched against the serial in sorsz_intra, not against the delivery's ID.
void IntakeStore::slaughterRecords(ResultModel &model, const QString &deliveryKey)
{
    m_db.fill(model, QString::fromUtf8(kSlaughterRecords),
              {{QStringLiteral("psorsz"), likePatternKeepingBackslashes(deliveryKey)}});
}

void IntakeStore::addSupplier(SupplierTable table, const SupplierRow &row)
{
    m_db.exec(QString::fromUtf8(table == SupplierTable::Contract ? kAddContractSupplier : kAddOwnSupplier),
              {{QStringLiteral("pkod"), row.kod},
               {QStringLiteral("pbeszallito"), row.beszallito},
               {QStringLiteral("phelyseg"), row.helyseg},
               {QStringLiteral("pmegye"), row.megye}});
}

// The statements have no filter: the whole table of the chosen kind is emptied, and the other one
// stays untouched.
void IntakeStore::clearSuppliers(SupplierTable table)
{
    m_db.exec(QString::fromUtf8(table == SupplierTable::Contract ? kClearContractSuppliers : kClearOwnSuppliers));
}

void IntakeStore::deliveryWeights(ResultModel &model)
{
    m_db.fill(model, QString::fromUtf8(kDeliveryWeights));
}

// Writes kg on the row with this ID, passing both on as the text given, without a check here.
int IntakeStore::setDeliveryWeight(const QString &id, const QString &kg)
{
    return m_db.exec(QString::fromUtf8(kSetDeliveryWeight), {{QStringLiteral("pkg"), kg}, {QStringLiteral("pid"), id}});
}

} // namespace vz::intake
