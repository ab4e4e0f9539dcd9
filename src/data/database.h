#pragma once
// The program's one database connection and its statement helper.
//
// Every statement is SQL text with named parameters (":pdatum"); every value is bound as text and
// every placeholder must be bound (an unbound one is an error, never a silent NULL).
//
// A lost connection never makes a change twice. Before a statement is sent the connection is
// checked without running anything (after a pause of pingAfterIdle a ping, otherwise a look at the
// socket, which shows a connection the server has closed); one found dead is renewed and the
// statement runs on the new one. A statement that loses the connection on its way runs again
// only when it certainly did not run (it failed while being prepared) or when running it again
// changes nothing (statementEffect() == StoresNothing). Any other statement gives an
// OutcomeUnknownError and the connection is renewed for the next one. Nothing inside a
// transaction is run again: the server rolls the transaction back, and every further statement of
// it fails. A server that cannot be reached gives one ConnectionLostError with a clear message.
//
// A cluster (MariaDB Galera) is named by its nodes' list (data/server_list.h): the client library
// connects to the first node that answers, and a node that answers but is not part of the
// cluster's working majority (wsrep_ready off) is left for the next one. A statement such a node
// refuses did not run: it runs again on another node, as after a connection found dead.
#include "data/errors.h"
#include "data/result_model.h"
#include "data/server_list.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vz {

class ResultModel;
class ConnectionState;
class NativeStatement;
struct NativeClient;
class FillWorkers;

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

// Receives a result while it is read, without the whole of it being held: the column names first,
// then the rows in batches, encoded (ResultModel::EncodedRows, numbered by one CellEncoder per
// result: a batch carries only the values new in their column). Called on the thread that runs
// the statement.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const QStringList &names, const std::vector<bool> &autoIncrement) = 0;
    // Asked after every row read: whether the rows read since the last batch go out now.
    virtual bool batchDue(size_t pendingRows) = 0;
    // Takes the rows read since the last batch (it may move them out); false stops the reading
    // and the rest of the result is discarded.
    virtual bool rows(ResultModel::EncodedRows &rows) = 0;
};

class BackgroundFill;

// Where Database::fill puts a result. A ResultModel is filled on the calling thread: fill()
// returns with every row in it. A BackgroundFill (data/background_fill.h) fills its model from a
// thread of its own: fill() returns at once and the rows follow. A store's method that fills a
// grid takes a FillTarget, so its screen chooses: `store.list(model)` or
// `store.list(grid->background())` for a grid set up with DataGrid::loadInBackground.
class FillTarget {
public:
    FillTarget(ResultModel &model) : m_model(&model) {}
    FillTarget(BackgroundFill &fill);
    ResultModel &model() const { return *m_model; }
    BackgroundFill *background() const { return m_background; }

private:
    ResultModel *m_model;
    BackgroundFill *m_background = nullptr;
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
    // The settings of the last open(); connections of other threads are made with these.
    const ConnectionSettings &settings() const { return m_settings; }
    // The threads that fill models in the background, each with a connection of its own made with
    // settings(); started on first use, stopped by close().
    FillWorkers &fillWorkers();
    // Whether statements reach the server (data/connection_state.h): reported after every
    // statement and every open(). The connections of the background fills share this one.
    ConnectionState &connectionState() const { return *m_state; }
    const std::shared_ptr<ConnectionState> &sharedConnectionState() const { return m_state; }
    // A connection that shares another's state (a background fill's) does not report its server.
    void shareConnectionState(std::shared_ptr<ConnectionState> state)
    {
        m_state = std::move(state);
        m_reportsServer = false;
    }

    // A statement that returns rows; the query is forward-only and stands before the first row.
    QSqlQuery select(const QString &sql, const Params &params = {});
    // A statement that changes rows; returns the number of rows affected.
    int exec(const QString &sql, const Params &params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});
    // Runs the statement and fills the target's model with all its rows (column titles = column
    // names): at once, or in the background when the target is a BackgroundFill (see FillTarget).
    void fill(FillTarget target, const QString &sql, const Params &params = {});
    // The same, with parameters worked out first on the connection that runs the statement (a
    // look-up the statement depends on, such as the newest date of a list). In the background
    // both run on the fill's thread, so `params` must use only the Database it is given.
    using ParamsOn = std::function<Params(Database &)>;
    void fill(FillTarget target, const QString &sql, ParamsOn params);
    // The first rows of a result the server sorts whole before it sends any: a quick statement
    // that reads exactly the rows the result begins with, in its order (ties aside), with its
    // parameters worked out as above. A fill in the background runs it first and shows its rows
    // until the result's own rows arrive and take their place; a fill at once leaves it out.
    struct LeadingRows {
        QString sql;
        ParamsOn params;
    };
    void fill(FillTarget target, const QString &sql, const Params &params, LeadingRows lead);
    // Runs a statement that returns rows and hands them to the sink as they are read. Every
    // statement runs as a server-side prepared statement when the client library can be reached
    // (rows stream from the server); otherwise the whole result is read first. Once the sink has
    // had the column names, a lost connection is not mended by running the statement again (the
    // sink would get rows twice): it throws ConnectionLostError.
    void stream(const QString &sql, const Params &params, RowSink &sink);
    // The auto-increment key of the last insert on this connection.
    qint64 lastInsertId();
    // Whether a table of the connection's database has an index of that name. Read from the
    // server once per connection, so a statement names an index only where the schema made it.
    bool hasIndex(const QString &table, const QString &index);

    // Runs body inside one transaction: commit when it returns, roll back when it throws.
    // A transaction the server gave up for a conflict (a deadlock, or on a cluster a change
    // committed meanwhile on another node) stored nothing: it is run again from its start, at
    // most conflictAttempts times in all, so body may run more than once and must set, not
    // accumulate, what it hands back. Only when every attempt conflicts does the user hear of it.
    void transaction(const std::function<void()> &body);
    bool inTransaction() const { return m_inTransaction; }
    // A statement of its own (outside a transaction) that meets a conflict is run again the same way.
    static constexpr int conflictAttempts = 10;
    // Inside a transaction: writes the named claim row (table `foglalas`). Two transactions that
    // claim the same name never both commit: on one server the second waits for the first, on a
    // cluster the second fails at its commit and is run again. A rule that reads, then writes
    // (no more slaughtered than received) claims what it reads, since a lock taken by reading
    // (SELECT ... FOR UPDATE) holds on one node of a cluster only.
    void claim(const QString &name);

    // What running a statement a second time, on a new connection, would do. Decided on the text
    // outside quotes and comments:
    //  - ReadsSession: it names a user variable (@name) or LAST_INSERT_ID, FOUND_ROWS or ROW_COUNT,
    //    whose values belong to the connection that is gone;
    //  - StoresNothing: otherwise, when its first word is SELECT, SHOW, DESCRIBE or DESC (or it is
    //    START TRANSACTION) and the word INTO and executable comments do not occur in it;
    //  - MayStore: every other statement.
    // A SELECT that changes data through a stored function would be taken for StoresNothing; the
    // schema has no such function.
    enum class StatementEffect {
        StoresNothing,
        ReadsSession,
        MayStore
    };
    static StatementEffect statementEffect(const QString &sql);

    // A statement sent after at least this long a pause is preceded by a ping; 0 pings before
    // every statement. Without a ping the socket alone is looked at (no round trip).
    void setPingAfterIdle(std::chrono::milliseconds pause) { m_pingAfterIdle = pause; }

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
    // Runs body, which runs `sql`, by the rules at the top of this file. Body sets m_sent just
    // before it hands the statement to the server for execution.
    template <typename Body> auto withReconnect(const QString &sql, Body &&body) -> decltype(body());
    template <typename Body> auto reconnecting(const QString &sql, Body &&body) -> decltype(body());
    // Before a statement is sent: a connection found dead is renewed (or, inside a transaction,
    // the transaction is given up).
    void checkBeforeSending(const QString &sql);
    // Whether the open connection still works, found out without running a statement.
    bool connectionAlive();
    // Renews the connection after a failure; a failure now is left to the next statement.
    void reconnectQuietly();
    [[noreturn]] void throwOutcomeUnknown(const QString &detail, const QString &nativeCode);
    // Runs a statement with parameters as a kept native statement; nullptr when the statement
    // has no parameters or the native path is not available (the caller uses QSqlQuery then).
    // always: also a statement without parameters (to stream its rows); sink: see stream().
    NativeStatement *runNativeOnce(const QString &sql, const Params &params, bool always = false,
                                   RowSink *sink = nullptr);
    NativeStatement *runNative(const QString &sql, const Params &params);
    // Marks the kept statement of `sql` as being read (not to be executed again meanwhile).
    void setReading(const QString &sql, const QueryPtr &query, bool reading);
    void forgetPrepared();
    void openNow(const ConnectionSettings &settings);
    void connectNow();
    void applySessionSettings();
    [[noreturn]] void throwLost(const QString &serverText);

    // Connects to the first of `servers` that answers and is ready; returns the address taken.
    void connectTo(const QList<ServerAddress> &servers);
    void transactionOnce(const std::function<void()> &body);
    static bool isConflict(const DbError &e);
    static DbError conflictError(const DbError &e);
    static void pauseAfterConflict(int attempt);
    // Whether the server is ready for statements (a cluster node in the working majority);
    // `name` gets the name it is shown by (the node's name, or host and port).
    bool serverReady(QString *name);

    QString m_name;
    ConnectionSettings m_settings;
    QList<ServerAddress> m_servers; // of m_settings.host
    bool m_reportsServer = true;
    bool m_configured = false;
    bool m_inTransaction = false;
    bool m_transactionLost = false; // the connection of the running transaction is gone
    bool m_sent = false; // the statement of the current attempt has been handed to the server
    QElapsedTimer m_idle; // since the last statement was sent or the connection was made
    std::chrono::milliseconds m_pingAfterIdle{30000};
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
    std::map<std::pair<QString, QString>, bool> m_indexes; // hasIndex, for the open connection
    std::unique_ptr<FillWorkers> m_fillWorkers;
    std::shared_ptr<ConnectionState> m_state;
};

// True for the client error codes that mean the connection is gone (server restarted, idle
// time-out, network lost).
bool isConnectionLostCode(const QString &nativeCode);

} // namespace vz
