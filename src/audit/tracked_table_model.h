#pragma once
// The table model of the editable grids: it writes inserts, edits and deletes itself, each row in
// one transaction with its rows in the edit history (audit/change_history.h). A change the server
// refuses is rolled back with its history; the model keeps the row pending, as a table model does,
// and the error is kept for the caller to show (takeFailure()).
#include "audit/change_history.h"

#include <QSqlTableModel>
#include <exception>
#include <functional>

namespace vz {

class Database;

class TrackedTableModel : public QSqlTableModel {
    Q_OBJECT
public:
    // `author` is asked at each write: the user who is logged in then.
    TrackedTableModel(Database &db, std::function<ChangeAuthor()> author, QObject *parent = nullptr);

    // The error that stopped the last submit (with its own type: a refused statement, a lost
    // connection, an outcome not known), and forgets it; nullptr when there was none.
    std::exception_ptr takeFailure() { return std::exchange(m_failure, nullptr); }

protected:
    bool insertRowIntoTable(const QSqlRecord &values) override;
    bool updateRowInTable(int row, const QSqlRecord &values) override;
    bool deleteRowFromTable(int row) override;

private:
    // The one column of the table's primary key.
    QString keyColumn() const;
    // Runs a write; an error is kept (takeFailure) and the model's last error set to its text.
    bool attempt(const std::function<void()> &write);

    Database &m_db;
    ChangeHistory m_history;
    std::function<ChangeAuthor()> m_author;
    std::exception_ptr m_failure;
};

} // namespace vz
