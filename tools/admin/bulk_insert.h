#pragma once
// Fast loading of many rows: multi-row INSERT statements with positional bound values, the
// full-size statement prepared once and executed again for every batch.
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vz {
class Database;

class BulkInsert {
public:
    BulkInsert(Database &db, const QString &table, const QStringList &columns, int rowsPerStatement = 400);
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // Adds one row (one value per column, in column order); writes a batch when it is full.
    void row(const QStringList &values);
    // Writes the rows still held. Call it before the surrounding transaction commits.
    void finish();

    qint64 rowsWritten() const { return m_written; }
    const QString &table() const { return m_table; }

private:
    QString statement(int rows) const;
    void execute(QSqlQuery &query, int rows);
    void flushFull();

    Database &m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    std::vector<QString> m_pending;
    std::optional<QSqlQuery> m_full; // prepared on first use
    qint64 m_written = 0;
};

} // namespace vz
