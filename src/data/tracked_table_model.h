#pragma once
// The table model of the editable grids: it writes inserts, edits and deletes itself, each row in
// one transaction with its rows in the edit history (data/change_history.h). A change the server
// refuses is rolled back with its history; the model keeps the row pending, as a table model does,
// and the error is kept for the caller to show (takeFailure()). A reload (select()) writes the
// pending changes first, so reloading never drops an edit.
#include "data/change_history.h"

#include <QSqlTableModel>
#include <exception>
#include <functional>

namespace vz {

// Drops the rows inserted into the model whose every value is still empty (a reload or a closing
// window would otherwise store them as blank rows).
void revertUntouchedNewRows(QSqlTableModel &model);

class Database;

class TrackedTableModel : public QSqlTableModel {
    Q_OBJECT
public:
    // `author` is asked at each write: the user who is logged in then.
    TrackedTableModel(Database &db, std::function<ChangeAuthor()> author, QObject *parent = nullptr);

    // The error that stopped the last submit (with its own type: a refused statement, a lost
    // connection, an outcome not known), and forgets it; nullptr when there was none.
    std::exception_ptr takeFailure() { return std::exchange(m_failure, nullptr); }

    // Reloads the rows after writing every pending change (aboutToWrite() first, so views hand
    // over text still in an open cell editor). When a write is refused nothing is reloaded: the
    // changes stay pending, false is returned and takeFailure() has the error.
    bool select() override;

    // A rule of the table checked for every row written, inside the write's transaction just
    // before the statement; it throws (a vz::Error with the user's text) to refuse the row.
    // `values`: the columns the write sets (isGenerated), `key`: the row's key, null for a new row.
    using RowCheck = std::function<void(const QSqlRecord &values, const QVariant &key)>;
    void setRowCheck(RowCheck check) { m_rowCheck = std::move(check); }

signals:
    // Pending changes are about to be written or the rows reloaded.
    void aboutToWrite();

protected:
    bool insertRowIntoTable(const QSqlRecord &values) override;
    bool updateRowInTable(int row, const QSqlRecord &values) override;
    bool deleteRowFromTable(int row) override;

private:
    // The one column of the table's primary key.
    QString keyColumn() const;
    // Runs a write; an error is kept (takeFailure) and the model's last error set to its text.
    bool attempt(const std::function<void()> &write);
    void check(const QSqlRecord &values, const QVariant &key) const;

    Database &m_db;
    ChangeHistory m_history;
    std::function<ChangeAuthor()> m_author;
    RowCheck m_rowCheck;
    std::exception_ptr m_failure;
};

} // namespace vz
