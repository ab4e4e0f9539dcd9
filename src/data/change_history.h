#pragma once
// The edit history: every change the program makes to a stored record through an editable grid
// or a screen's delete button leaves rows in `valtozasnaplo` (one row per column: who, on which
// workstation, when, which table and row, the operation, the value before and after). The rows of
// a change are written in the same transaction as the change itself, so a change is never stored
// without its trace and a refused change leaves none. The program only ever adds rows to it.
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace vz {

class Database;
class ResultModel;

// Who makes a change: the login name and the workstation's host name.
struct ChangeAuthor {
    QString user;
    QString workstation;
};

// This computer's host name, as the history names the workstation.
QString thisWorkstation();

enum class ChangeKind {
    Insert,
    Update,
    Delete
};

// The history's text of an operation: "felvétel", "módosítás", "törlés".
QString changeKindText(ChangeKind kind);

// One column of a change; a null QVariant is a missing value (no row before an insert, no row
// after a delete, or NULL in the table).
struct ColumnChange {
    QString column;
    QVariant before;
    QVariant after;
    bool operator==(const ColumnChange &) const = default;
};

// The columns of a change, in the record's column order, the key column left out (it is the row
// key of the history). Insert: every column of `after`; delete: every column of `before`; update:
// the columns whose value differs (by text; NULL differs from an empty text).
std::vector<ColumnChange> changedColumns(ChangeKind kind, const QSqlRecord &before, const QSqlRecord &after,
                                         const QString &keyColumn);

// The filters of the history screen. Empty texts do not filter; from/to are "YYYY-MM-DD", both
// days included.
struct ChangeFilter {
    QString from;
    QString to;
    QString table; // exactly
    QString user; // exactly
    QString text; // a part of the row key, the value before or the value after
};

class ChangeHistory {
public:
    static constexpr auto table = "valtozasnaplo";

    explicit ChangeHistory(Database &db) : m_db(db) {}

    // Runs `change`, a statement on the one row of `table` whose `keyColumn` is `key`, in one
    // transaction with its history rows; returns what `change` returns (the rows affected). The
    // row is locked and read before the change and read again after it, so the history holds the
    // stored values. A change that finds no row, or changes no value, leaves no history row.
    int tracked(const ChangeAuthor &author, ChangeKind kind, const QString &table, const QString &keyColumn,
                const QVariant &key, const std::function<int()> &change);

    // Runs `insert`, which adds one row to `table` and returns its key (its auto-increment value),
    // in one transaction with the history rows of the new row.
    QVariant trackedInsert(const ChangeAuthor &author, const QString &table, const QString &keyColumn,
                           const std::function<QVariant()> &insert);

    // Adds the history rows of one change (inside the caller's transaction). Nothing for an empty
    // list of columns.
    void record(const ChangeAuthor &author, ChangeKind kind, const QString &table, const QVariant &key,
                const std::vector<ColumnChange> &columns);

    // The history rows the filter lets through, newest first, with the columns "Időpont",
    // "Felhasználó", "Munkaállomás", "Tábla", "Kulcs", "Művelet", "Mező", "Régi érték",
    // "Új érték".
    void search(ResultModel &model, const ChangeFilter &filter);
    // The tables and the users the history names, in alphabetical order (the filters' lists).
    QStringList tables();
    QStringList users();

    // The whole row of `table` with this key (locked for the running transaction), or an empty
    // record when there is none.
    QSqlRecord lockedRow(const QString &table, const QString &keyColumn, const QVariant &key);

private:
    Database &m_db;
};

// A table or column name as SQL text in backquotes; throws for a name that is not a plain
// identifier (names come from the program, never from the user, but are checked all the same).
QString quotedName(const QString &name);

} // namespace vz
