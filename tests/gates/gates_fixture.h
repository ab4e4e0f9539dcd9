#pragma once
// Rows the gate tests start from, written straight into the private database.
#include "data/database.h"
#include "data/result_model.h"

#include <QSqlRecord>
#include <QStringList>

namespace vz::test {

struct GateDelivery {
    QString datum, ora, tenyeszet, cim, rendszam, db, orszag;
};

inline void insertGateDelivery(Database &db, const GateDelivery &d)
{
    db.exec(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, db, orszag) "
                           "VALUES (:pdatum, :pora, :ptenyeszet, :pcim, :prendszam, :pdb, :porszag)"),
            {{"pdatum", d.datum},
             {"pora", d.ora},
             {"ptenyeszet", d.tenyeszet},
             {"pcim", d.cim},
             {"prendszam", d.rendszam},
             {"pdb", d.db},
             {"porszag", d.orszag}});
}

// Every row of a table as "value|value|..." in key order (the key itself left out).
inline QStringList tableRows(Database &db, const QString &table, const QString &columns)
{
    QSqlQuery q = db.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columns, table));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < q.record().count(); ++c)
            values << q.value(c).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

inline QStringList modelColumn(const ResultModel &m, const QString &name)
{
    QStringList values;
    for (int r = 0; r < m.rowCount(); ++r)
        values << m.text(r, name);
    return values;
}

} // namespace vz::test
