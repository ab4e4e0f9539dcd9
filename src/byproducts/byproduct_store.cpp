/*
 * Runs the SQL on the `atev` table: inserting a row, checking whether an equal one exists, and
 * summing weights by category. Values are bound as named parameters.
 */
#include "byproducts/byproduct_store.h"
#include "data/database.h"
#include "data/result_model.h"

namespace vz::byproducts {

namespace {
constexpr auto kInsertConsignment = "INSERT INTO atev (datum, kategoria, suly) VALUES (:pdatum, :pkategoria, :psuly)";
constexpr auto kSameConsignment =
    "SELECT COUNT(*) FROM atev WHERE datum = :pdatum AND kategoria = :pkategoria AND suly = :psuly";
// The chart looks these aliases up by name, so renaming one means changing it there too. A
// category with weights 900 and 600 gives Ossz_suly 1500 and Tonna 1.5. A range whose start is
// after its end matches nothing.
constexpr auto kTotals = "Select kategoria as Kategoria, SUM(suly) as Ossz_suly, SUM(suly)/1000 as Tonna from atev "
                         "WHERE datum BETWEEN :pkezd AND :pveg GROUP BY kategoria";
} // namespace

// Inserts without looking for an equal row; a caller that must avoid repeats asks hasConsignment()
// first.
void ByproductStore::recordConsignment(const QString &datum, const QString &kategoria, const QString &suly)
{
    m_db.exec(QString::fromUtf8(kInsertConsignment),
              {{QStringLiteral("pdatum"), datum},
               {QStringLiteral("pkategoria"), kategoria},
               {QStringLiteral("psuly"), suly}});
}

bool ByproductStore::hasConsignment(const QString &datum, const QString &kategoria, const QString &suly)
{
    return m_db.scalar(QString::fromUtf8(kSameConsignment),
                       {{QStringLiteral("pdatum"), datum},
                        {QStringLiteral("pkategoria"), kategoria},
                        {QStringLiteral("psuly"), suly}})
               .toLongLong() > 0;
}

void ByproductStore::totalsByCategory(ResultModel &model, const QString &from, const QString &to)
{
    m_db.fill(model, QString::fromUtf8(kTotals), {{QStringLiteral("pkezd"), from}, {QStringLiteral("pveg"), to}});
}

} // namespace vz::byproducts
