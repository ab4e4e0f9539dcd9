#pragma once
// Every statement of the intake screens: registration, delivery browser and sheet, supplier base
// data, shipment weights. Values are always bound; the statement texts are fixed.
#include "data/database.h"
#include "intake/delivery_rules.h"

#include <QString>
#include <optional>

namespace vz {

class FillTarget;
class ResultModel;

} // namespace vz

namespace vz::intake {

// The two supplier tables: contract slaughter (`bervagas`) and own slaughter (`sajatvagas`).
enum class SupplierTable {
    Contract,
    Own
};

struct SupplierRow {
    QString kod, beszallito, helyseg, megye;
};

// One delivery as a row of a delivery result shows it: its ID and the registration's columns. A
// column the statement did not select stays empty.
struct StoredDelivery {
    QString id;
    intake::DeliveryRecord record;
};

// The orders the delivery browser offers.
enum class DeliveryOrder {
    DateAsc,
    DateDesc,
    SupplierAsc,
    SupplierDesc,
    PlateAsc,
    PlateDesc
};

class IntakeStore {
public:
    explicit IntakeStore(Database &db) : m_db(db) {}

    // Registration ---------------------------------------------------------------------------
    // Every column of the deliveries of one year ("2023"), newest date and latest hour first.
    void deliveriesOfYear(FillTarget model, const QString &year);
    // All suppliers of a table, by code ascending (columns kod, beszallito, helyseg, megye).
    void suppliers(ResultModel &model, SupplierTable table);
    // The first supplier whose code matches `code` as a LIKE pattern (no wildcard added; "%" and "_"
    // are wildcards, a backslash matches itself).
    std::optional<SupplierRow> findSupplier(SupplierTable table, const QString &code);
    // Inserts one delivery (26 columns); returns its ID.
    qint64 insertDelivery(const intake::DeliveryRecord &record);

    // Browser and sheet ----------------------------------------------------------------------
    // Deliveries of a year ("2021"), or of every year when year is empty, in the given order.
    void browseDeliveries(FillTarget model, const QString &year, DeliveryOrder order);
    // The slaughter records of a delivery key (the key is a LIKE pattern as stored; a backslash
    // matches itself).
    void slaughterRecords(ResultModel &model, const QString &deliveryKey);

    // Supplier base data ---------------------------------------------------------------------
    void addSupplier(SupplierTable table, const SupplierRow &row);
    void clearSuppliers(SupplierTable table);

    // Shipment weights -----------------------------------------------------------------------
    void deliveryWeights(ResultModel &model);
    // Writes the weight text into `kg` of the delivery with this ID text; returns rows changed.
    int setDeliveryWeight(const QString &id, const QString &kg);

    // The typed rows of the results above: a supplier of suppliers(), a delivery of
    // deliveriesOfYear(), browseDeliveries() or deliveryWeights(). The row must exist.
    static SupplierRow supplierAt(const ResultModel &model, int row);
    static StoredDelivery deliveryAt(const ResultModel &model, int row);

    static QString tableName(SupplierTable table);

private:
    Database &m_db;
};

} // namespace vz::intake
