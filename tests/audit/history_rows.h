#pragma once
// The edit history as tests compare it.
#include "data/database.h"

#include <QSqlQuery>
#include <QStringList>

namespace vz::test {

// Every history row, oldest first, as "muvelet|tabla|kulcs|mezo|regi|uj|felhasznalo|gep"; a NULL
// value shows as "-".
inline QStringList historyRows(Database &db)
{
    QSqlQuery q = db.select(QStringLiteral("SELECT muvelet, tabla, kulcs, mezo, IFNULL(regi, '-'), IFNULL(uj, '-'), "
                                           "felhasznalo, gep FROM valtozasnaplo ORDER BY id"));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < 8; ++c)
            values << q.value(c).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// "muvelet|tabla|kulcs|mezo|regi|uj|felhasznalo|gep" of one expected history row.
inline QString historyRow(const QString &kind, const QString &table, const QString &key, const QString &column,
                          const QString &before, const QString &after, const QString &user, const QString &workstation)
{
    return QStringList{kind, table, key, column, before, after, user, workstation}.join(QLatin1Char('|'));
}

} // namespace vz::test
