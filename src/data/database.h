#pragma once
// The program's one database connection and its statement helper.
//
// Every statement is SQL text with named parameters (":pdatum"); every value is bound as text and
// every placeholder must be bound (an unbound one is an error, never a silent NULL). A statement
// that finds the connection gone reconnects once and runs again; a server that cannot be reached
// gives one ConnectionLostError with a clear message.
#include "data/errors.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vz {

class ResultModel;
class NativeStatement;
struct NativeClient;

struct ConnectionSettings {
    QString host;
    QString port; // text as configured; converted strictly before connecting
    QString database;
    QString user;
    QString password;
    QString clientLibrary; // full path of the client library to load first, or empty
    QString unixSocket; // optional
    int connectTimeoutSeconds = 5;
};

// Named parameters: {{"pdatum", "2023%"}, {"pkod", 12}}. Names are given without the colon.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> list) : m_items(list) {}
    Params &add(const QString &name, const QVariant &value)
    {
        m_items.emplace_back(name, value);
        return *this;
    }
    const std::vector<std::pair<QString, QVariant>> &items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }

private:
    std::vector<std::pair<QString, QVariant>> m_items;
};

class Database {
public:
    explicit Database(QString connectionName = QStringLiteral("vezerlopult"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (or re-opens) the connection. Throws ConversionError for a port that is not a whole
    // number (before any connection attempt) and DbError for everything the server or the client
    // library refuses.
    void open(const ConnectionSettings &settings);
    void close();
    bool isOpen() const;
    QSqlDatabase handle() const;
    const QString &connectionName() const { return m_name; }

    // A statement that returns rows; the query is forward-only and stands before the first row.
    QSqlQuery select(const QString &sql, const Params &params = {});
    // A statement that changes rows; returns the number of rows affected.
    int exec(const QString &sql, const Params &params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});
    // Runs the statement and fills the model with all its rows (column titles = column names).
    void fill(ResultModel &model, const QString &sql, const Params &params = {});
    // The auto-increment key of the last insert on this connection.
    qint64 lastInsertId();

    // Runs body inside one transaction: commit when it returns, roll back when it throws.
    void transaction(const std::function<void()> &body);
    bool inTransaction() const { return m_inTransaction; }

    // Named placeholders of a statement, in order of appearance (text inside quotes is skipped).
    static QStringList placeholders(const QString &sql);
    // The statement with every named placeholder replaced by "?"; `names` gets them in order.
    static QString positional(const QString &sql, QStringList *names);

    // Statements with parameters run through the client library directly (one round trip per
    // run of a kept statement) whenever the driver allows it; false sends everything through
    // QSqlQuery. Both give the same values of the same types.
    void setNativeStatements(bool on)
    {
        m_nativeWanted = on;
        forgetPrepared();
    }
    bool usesNativeStatements() const { return m_nativeWanted && m_nativeClient; }

private:
    // reuse: the caller reads the result at once (fill, scalar, exec), so the prepared statement
    // can be kept and executed again for the next run of the same text (one round trip, not three).
    using QueryPtr = std::shared_ptr<QSqlQuery>;
    QueryPtr runOnce(const QString &sql, const Params &params, bool forwardOnly, bool reuse);
    QueryPtr run(const QString &sql, const Params &params, bool forwardOnly = true, bool reuse = false);
    // Runs body; a connection found gone is reopened once and body runs again (never inside a
    // transaction).
    template <typename Body> auto withReconnect(Body &&body) -> decltype(body());
    // Runs a statement with parameters as a kept native statement; nullptr when the statement
    // has no parameters or the native path is not available (the caller uses QSqlQuery then).
    NativeStatement *runNativeOnce(const QString &sql, const Params &params);
    NativeStatement *runNative(const QString &sql, const Params &params);
    // Marks the kept statement of `sql` as being read (not to be executed again meanwhile).
    void setReading(const QString &sql, const QueryPtr &query, bool reading);
    void forgetPrepared();
    void connectNow();
    void applySessionSettings();
    [[noreturn]] void throwLost(const QString &serverText);

    QString m_name;
    ConnectionSettings m_settings;
    bool m_configured = false;
    bool m_inTransaction = false;
    struct Prepared {
        QueryPtr query;
        bool reading = false;
    };
    std::map<QString, Prepared> m_prepared; // prepared statements kept for their next run
    bool m_nativeWanted = true;
    const NativeClient *m_nativeClient = nullptr; // set while a connection is open and usable
    void *m_nativeConnection = nullptr;
    struct Native {
        std::unique_ptr<NativeStatement> statement;
        QStringList names; // placeholder names in the order of the statement's "?"
    };
    std::map<QString, Native> m_native;
};

// True for the client error codes that mean the connection is gone (server restarted, idle
// time-out, network lost).
bool isConnectionLostCode(const QString &nativeCode);

} // namespace vz
