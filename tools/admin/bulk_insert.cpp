/*
 * Collects rows as one flat list of texts and writes them as multi-row INSERT statements. Each
 * full batch goes through one prepared statement that is kept and reused, while finish() prepares
 * a shorter one for the rest. Nothing is written on destruction, so a caller that leaves out
 * finish() loses the rows still held.
 */
#include "bulk_insert.h"
#include "data/database.h"
#include "data/errors.h"

#include <QSqlError>

namespace vz {

namespace {
// Prefers the database's own message and falls back to Qt's text when that is blank.
[[noreturn]] void fail(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    throw DbError(t, e.nativeErrorCode());
}
} // namespace

BulkInsert::BulkInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement) :
    m_db(db), m_table(table), m_columns(columns), m_rowsPerStatement(rowsPerStatement)
{
    // MariaDB allows at most 65535 placeholders in one prepared statement.
    const int maxRows = 60000 / static_cast<int>(columns.size());
    // With 26 columns the limit is 60000 / 26 = 2307 rows, so the default of 400 stands. The
    // column list must not be empty, since its size is the divisor.
    if (m_rowsPerStatement > maxRows)
        m_rowsPerStatement = maxRows;
    m_pending.reserve(static_cast<size_t>(m_rowsPerStatement) * static_cast<size_t>(columns.size()));
}

// Two rows of columns a and b give INSERT INTO `t` (`a`,`b`) VALUES (?,?),(?,?).
QString BulkInsert::statement(int rows) const
{
    QString cols;
    for (const QString &c : m_columns)
        cols += (cols.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1Char('`') + c + QLatin1Char('`');
    QString one = QStringLiteral("(");
    for (int i = 0; i < m_columns.size(); ++i)
        one += i ? QStringLiteral(",?") : QStringLiteral("?");
    one += QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO `%1` (%2) VALUES ").arg(m_table, cols);
    sql.reserve(sql.size() + rows * (one.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r)
            sql += QLatin1Char(',');
        sql += one;
    }
    return sql;
}

void BulkInsert::execute(QSqlQuery &query, int rows)
{
    const int n = rows * static_cast<int>(m_columns.size());
    // Values lie row after row, matching the order of the placeholders.
    for (int i = 0; i < n; ++i)
        query.bindValue(i, m_pending[static_cast<size_t>(i)]);
    if (!query.exec())
        fail(query);
    m_written += rows;
    m_pending.clear();
}

void BulkInsert::flushFull()
{
    if (!m_full) {
        m_full.emplace(m_db.handle());
        if (!m_full->prepare(statement(m_rowsPerStatement)))
            fail(*m_full);
    }
    execute(*m_full, m_rowsPerStatement);
}

void BulkInsert::row(const QStringList &values)
{
    if (values.size() != m_columns.size())
        throw Error(QStringLiteral("Belső hiba: a(z) %1 tábla sorában %2 érték van %3 helyett.")
                        .arg(m_table)
                        .arg(values.size())
                        .arg(m_columns.size()));
    // A null QString would be bound as SQL NULL; it is stored as an empty text instead.
    for (const QString &v : values)
        m_pending.push_back(v.isNull() ? QStringLiteral("") : v);
    if (m_pending.size() == static_cast<size_t>(m_rowsPerStatement) * static_cast<size_t>(m_columns.size()))
        flushFull();
}

void BulkInsert::finish()
{
    if (m_pending.empty())
        return;
    const int rows = static_cast<int>(m_pending.size() / static_cast<size_t>(m_columns.size()));
    QSqlQuery rest(m_db.handle());
    if (!rest.prepare(statement(rows)))
        fail(rest);
    execute(rest, rows);
}

} // namespace vz
