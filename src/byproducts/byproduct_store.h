#pragma once
// Every statement of the by-product screens: the consignment row of the commercial document and
// the statistics by category.
#include <QString>

namespace vz {

class Database;
class ResultModel;

} // namespace vz

namespace vz::byproducts {

class ByproductStore {
public:
    explicit ByproductStore(Database &db) : m_db(db) {}

    // One `atev` row: datum, kategoria, suly.
    void recordConsignment(const QString &datum, const QString &kategoria, const QString &suly);
    // Whether an `atev` row with these three values is stored.
    bool hasConsignment(const QString &datum, const QString &kategoria, const QString &suly);
    // Kilograms and tonnes per category of the consignments from `from` to `to` (both included,
    // "YYYY-MM-DD"); columns Kategoria, Ossz_suly, Tonna.
    void totalsByCategory(ResultModel &model, const QString &from, const QString &to);

    static constexpr auto table = "atev";

private:
    Database &m_db;
};

} // namespace vz::byproducts
