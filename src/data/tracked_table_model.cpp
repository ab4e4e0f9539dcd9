/*
 * Replaces the statements QSqlTableModel would write itself. The insert, update and delete hooks
 * build SQL with bound parameters from the pending row and pass it as a lambda to m_history, which
 * is handed the author, table and key with it. Every hook runs inside attempt(), which turns an
 * exception into the false return and lastError() the base class works with, and keeps the
 * exception itself in m_failure. select() goes through the same hooks, by way of submitAll(),
 * before it reloads.
 */
#include "data/tracked_table_model.h"
#include "data/database.h"
#include "data/errors.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>

namespace vz {

TrackedTableModel::TrackedTableModel(Database &db, std::function<ChangeAuthor()> author, QObject *parent) :
    QSqlTableModel(parent, db.handle()), m_db(db), m_history(db), m_author(std::move(author))
{}

QString TrackedTableModel::keyColumn() const
{
    // No primary key (count 0) and a composite one (2 or more) are both refused: the WHERE clauses
    // and history calls below identify a row by one column.
    const QSqlIndex key = primaryKey();
    if (key.count() != 1)
        throw Error(QStringLiteral("A(z) %1 tábla sorai nem azonosíthatók egy kulccsal.").arg(tableName()));
    return key.fieldName(0);
}

void revertUntouchedNewRows(QSqlTableModel &model)
{
    // From the last row upwards, because reverting a new row removes it and moves the later ones
    // up: with new rows 3 and 4, dropping 4 first leaves 3 in place.
    for (int row = model.rowCount() - 1; row >= 0; --row) {
        if (model.headerData(row, Qt::Vertical).toString() != QLatin1String("*")) // not a new row
            continue;
        // A new row starts with empty texts (GridNavigator::insert): one still empty is untouched.
        const QSqlRecord values = model.record(row);
        // One non-empty value in a column marked as set keeps the row. Null reads as empty text; a
        // single space does not, so it counts as typed.
        bool typed = false;
        for (int c = 0; c < values.count() && !typed; ++c)
            typed = values.isGenerated(c) && !values.value(c).toString().isEmpty();
        if (!typed)
            model.revertRow(row);
    }
}

bool TrackedTableModel::select()
{
    // The signal comes before the clean-up: a new row whose only text is still in an open cell
    // editor would otherwise look untouched and be dropped.
    emit aboutToWrite();
    revertUntouchedNewRows(*this);
    // With manual submits submitAll() ends by calling select() itself, with nothing pending.
    if (isDirty() && !submitAll())
        return false;
    return QSqlTableModel::select();
}

void TrackedTableModel::check(const QSqlRecord &values, const QVariant &key) const
{
    if (m_rowCheck)
        m_rowCheck(values, key);
}

bool TrackedTableModel::attempt(const std::function<void()> &write)
{
    // Cleared first, so that a write that succeeds never leaves an older error for takeFailure().
    m_failure = nullptr;
    try {
        write(); // a write that meets a deadlock runs again in its transaction (Database::transaction)
        return true;
    } catch (const Error &e) {
        m_failure = std::current_exception();
        const auto *db = dynamic_cast<const DbError *>(&e);
        // The text goes in as the database text, with the driver text empty. The native code is
        // filled for a DbError only.
        setLastError(QSqlError(QString(), e.text(), QSqlError::StatementError, db ? db->nativeCode() : QString()));
    } catch (const std::exception &e) {
        m_failure = std::current_exception();
        setLastError(QSqlError(QString(), QString::fromUtf8(e.what()), QSqlError::UnknownError));
    }
    return false;
}

bool TrackedTableModel::insertRowIntoTable(const QSqlRecord &values)
{
    return attempt([&] {
        const QString key = keyColumn();
        QStringList columns, placeholders;
        Params params;
        QVariant givenKey;
        for (int i = 0; i < values.count(); ++i) {
            // Columns not marked as set are left out of the statement, so the server applies their
            // defaults.
            if (!values.isGenerated(i))
                continue;
            const QString name = values.fieldName(i);
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                givenKey = values.value(i);
            // Placeholders are numbered by position in the record, not in the statement: with
            // columns 0 and 2 set they are :p0 and :p2.
            const QString p = QStringLiteral("p%1").arg(i);
            columns << quotedName(name);
            placeholders << QLatin1Char(':') + p;
            params.add(p, values.value(i));
        }
        const QString statement = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quotedName(tableName()))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quotedName(tableName()), columns.join(QStringLiteral(", ")),
                       placeholders.join(QStringLiteral(", ")));
        m_history.trackedInsert(m_author(), tableName(), key, [&]() -> QVariant {
            check(values, QVariant());
            m_db.exec(statement, params);
            // The history gets the key typed by the user or, when that is null or empty text, the
            // id of the row just inserted.
            return givenKey.isNull() || givenKey.toString().isEmpty() ? QVariant(m_db.lastInsertId()) : givenKey;
        });
    });
}

bool TrackedTableModel::updateRowInTable(int row, const QSqlRecord &values)
{
    return attempt([&] {
        const QString key = keyColumn();
        // The key as last read from the database, so the WHERE clause looks for the stored row and
        // not for a value typed since.
        const QVariant keyValue = primaryValues(row).value(key);
        QStringList assignments;
        Params params;
        for (int i = 0; i < values.count(); ++i) {
            if (!values.isGenerated(i))
                continue;
            const QString p = QStringLiteral("p%1").arg(i);
            assignments << quotedName(values.fieldName(i)) + QStringLiteral(" = :") + p;
            params.add(p, values.value(i));
        }
        // With nothing to set attempt() still reports success, and neither a statement nor the
        // history is run.
        if (assignments.isEmpty())
            return;
        // This name cannot clash with the numbered :p0, :p1 of the assignments.
        params.add(QStringLiteral("pkulcs"), keyValue);
        const QString statement =
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :pkulcs")
                .arg(quotedName(tableName()), assignments.join(QStringLiteral(", ")), quotedName(key));
        m_history.tracked(m_author(), ChangeKind::Update, tableName(), key, keyValue, [&] {
            check(values, keyValue);
            return m_db.exec(statement, params);
        });
    });
}

bool TrackedTableModel::deleteRowFromTable(int row)
{
    return attempt([&] {
        const QString key = keyColumn();
        const QVariant keyValue = primaryValues(row).value(key);
        const QString statement =
            QStringLiteral("DELETE FROM %1 WHERE %2 = :pkulcs").arg(quotedName(tableName()), quotedName(key));
        // The row check is not asked here: it judges the values a write sets, and a deletion sets
        // none.
        m_history.tracked(m_author(), ChangeKind::Delete, tableName(), key, keyValue, [&] {
            return m_db.exec(statement, {{QStringLiteral("pkulcs"), keyValue}});
        });
    });
}

} // namespace vz
