#pragma once
// A server-side prepared statement driven straight through the client library of the open QMYSQL
// connection. Qt's driver sends a statement reset before every execution of a prepared statement
// (two round trips per run); this one executes a kept statement in a single round trip and reads
// the rows without a QSqlQuery in between. Values come back with the types Qt's driver gives them,
// so callers see no difference.
//
// Used only when the driver's connection handle and the client library it was built against can
// be reached; otherwise NativeStatement::available() is false and callers keep to QSqlQuery.
#include "data/server_list.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace vz {

struct NativeClient;
class RowSink;

// Checks of an open connection through the same client library; neither runs a statement.
// True when the server has closed the connection, found out without sending anything: between
// statements nothing is due from the server, so anything waiting on the socket is the end of the
// connection (or the notice the server sends just before closing it).
bool connectionClosed(const NativeClient &client, void *connection);
// One round trip to the server (no statement); false when it did not answer.
bool pingConnection(const NativeClient &client, void *connection);
// The host and port the connection was made to (of a host list, the one the client library took).
ServerAddress connectedServer(const NativeClient &client, void *connection);

class NativeStatement {
public:
    // The client library behind `db`'s driver, or nullptr when it cannot be used directly.
    static const NativeClient *clientFor(const QSqlDatabase &db);
    // The driver's connection handle (MYSQL*), or nullptr.
    static void *connectionOf(const QSqlDatabase &db);

    // Prepares `sql` (positional "?" placeholders) on the connection. Throws DbError with the
    // server's text and code when the server refuses it.
    NativeStatement(const NativeClient &client, void *connection, const QString &sql);
    ~NativeStatement();
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;

    // Executes with the given UTF-8 texts bound to the placeholders in order and reads every row.
    // Throws DbError (server text, native code) on failure; nothing is kept from a failed run.
    // With a sink the rows are handed to it in batches as they are read instead of being kept
    // (cells() stays empty); the sink may stop the reading.
    void execute(const std::vector<QByteArray> &values, RowSink *sink = nullptr);

    // The result of the last execute.
    const QStringList &columns() const { return m_columns; }
    // Per column: whether it is an auto-increment column of its table.
    const std::vector<bool> &autoIncrement() const { return m_autoIncrement; }
    // Row-major cells (without a sink).
    const std::vector<QVariant> &cells() const { return m_cells; }
    qint64 affectedRows() const { return m_affected; }

private:
    [[noreturn]] void fail();
    void readRows(RowSink *sink);

    const NativeClient &m_client;
    void *m_stmt = nullptr;
    QStringList m_columns;
    std::vector<bool> m_autoIncrement;
    std::vector<QVariant> m_cells;
    qint64 m_affected = 0;
};

} // namespace vz
