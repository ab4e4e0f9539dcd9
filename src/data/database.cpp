#include "data/database.h"
#include "data/background_fill.h"
#include "data/connection_state.h"
#include "data/convert.h"
#include "data/native_statement.h"
#include "data/result_model.h"
#include "data/server_errors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>

namespace vz {

namespace {

QString serverText(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = QStringLiteral("Ismeretlen adatbázis-hiba.");
    return t;
}

// Every value is bound as text; a value that is not text is written the way the grids show it.
QVariant boundText(const QVariant &v)
{
    QString s = v.typeId() == QMetaType::QString ? v.toString() : displayText(v);
    if (s.isNull())
        s = QStringLiteral(""); // an empty text, never NULL
    return QVariant(s);
}

} // namespace

bool isConnectionLostCode(const QString &nativeCode)
{
    static const QStringList lost = {
        QStringLiteral("2006"), // server has gone away
        QStringLiteral("2013"), // lost connection during query
        QStringLiteral("2055"), // lost connection at reading
        QStringLiteral("2002"), // can't connect through socket
        QStringLiteral("2003"), // can't connect to server
        QStringLiteral("1927"), // connection was killed
        QStringLiteral("4031"), // disconnected because of inactivity
        QStringLiteral("1053"), // server shutdown in progress
    };
    return lost.contains(nativeCode.trimmed());
}

Database::Database(QString connectionName) :
    m_name(std::move(connectionName)), m_state(std::make_shared<ConnectionState>())
{}

Database::~Database()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && handle().isOpen();
}

void Database::forgetPrepared()
{
    m_prepared.clear();
    m_native.clear();
}

void Database::setReading(const QString &sql, const QueryPtr &query, bool reading)
{
    const auto it = m_prepared.find(sql);
    if (it != m_prepared.end() && it->second.query == query)
        it->second.reading = reading;
}

FillWorkers &Database::fillWorkers()
{
    if (!m_fillWorkers)
        m_fillWorkers = std::make_unique<FillWorkers>(*this);
    return *m_fillWorkers;
}

void Database::close()
{
    m_fillWorkers.reset(); // their fills are cancelled; the threads end with their connections
    forgetPrepared();
    m_indexes.clear();
    m_nativeClient = nullptr;
    m_nativeConnection = nullptr;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = handle();
        if (db.isOpen())
            db.close();
    }
    m_inTransaction = false;
    m_transactionLost = false;
}

void Database::open(const ConnectionSettings &settings)
{
    try {
        openNow(settings);
    } catch (const Error &) {
        m_state->report(false); // no connection at all
        throw;
    }
    m_state->report(true);
}

void Database::openNow(const ConnectionSettings &settings)
{
    close();
    // The port is converted first: a port that is not a whole number fails before any attempt.
    const int port = toInt(settings.port);
    if (!settings.clientLibrary.isEmpty()) {
        if (!QFile::exists(settings.clientLibrary))
            throw DbError(QStringLiteral("Az adatbázis kliens könyvtár nem található: %1").arg(settings.clientLibrary));
        QLibrary lib(settings.clientLibrary);
        lib.setLoadHints(QLibrary::ExportExternalSymbolsHint);
        if (!lib.load())
            throw DbError(QStringLiteral("Az adatbázis kliens könyvtár nem tölthető be: %1 (%2)")
                              .arg(settings.clientLibrary, lib.errorString()));
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")))
        throw DbError(QStringLiteral("A MySQL/MariaDB adatbázis-meghajtó (QMYSQL) nincs telepítve."));
    const QList<ServerAddress> servers = parseServerList(settings.host, port);
    m_settings = settings;
    m_settings.port = QString::number(port);
    m_servers = servers;
    m_configured = true;
    connectNow();
}

void Database::connectNow()
{
    // A node that answers but is not ready is passed over for the others, one at a time.
    QList<ServerAddress> candidates = m_servers;
    for (;;) {
        connectTo(candidates);
        QString name;
        if (serverReady(&name)) {
            if (m_reportsServer)
                m_state->reportServer(name);
            return;
        }
        const ServerAddress at =
            m_nativeClient ? connectedServer(*m_nativeClient, m_nativeConnection) : ServerAddress{};
        handle().close();
        m_nativeClient = nullptr;
        m_nativeConnection = nullptr;
        const qsizetype before = candidates.size();
        candidates.removeIf([&](const ServerAddress &s) { return s == at; });
        if (candidates.isEmpty() || candidates.size() == before)
            throw DbError(QStringLiteral("Az adatbázis-kiszolgáló (%1) nem része a fürt működő többségének, "
                                         "és más csomópont nem érhető el.")
                              .arg(name),
                          QStringLiteral("2003"));
    }
}

void Database::connectTo(const QList<ServerAddress> &servers)
{
    QSqlDatabase db =
        QSqlDatabase::contains(m_name) ? handle() : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    forgetPrepared(); // statements prepared on an earlier connection are gone with it
    m_indexes.clear();
    m_nativeClient = nullptr;
    m_nativeConnection = nullptr;
    if (db.isOpen())
        db.close();
    const int port = m_settings.port.toInt();
    db.setHostName(connectorHostText(servers, port));
    db.setPort(port);
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    QStringList options;
    options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(m_settings.connectTimeoutSeconds);
    if (!m_settings.unixSocket.isEmpty())
        options << QStringLiteral("UNIX_SOCKET=%1").arg(m_settings.unixSocket);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open())
        throw DbError(serverText(db.lastError()), db.lastError().nativeErrorCode());
    try {
        applySessionSettings();
    } catch (const DbError &) {
        db.close(); // never left open without its session settings
        throw;
    }
    m_nativeConnection = NativeStatement::connectionOf(db);
    m_nativeClient = m_nativeConnection ? NativeStatement::clientFor(db) : nullptr;
    m_idle.restart();
}

bool Database::serverReady(QString *name)
{
    // Statements a node that is not ready still answers. A server without clustering shows
    // wsrep_on off (MariaDB) or has no such variable (MySQL).
    QSqlQuery q(handle());
    QString wsrepOn;
    QString nodeName;
    if (q.exec(QStringLiteral("SHOW VARIABLES WHERE Variable_name IN ('wsrep_on', 'wsrep_node_name')"))) {
        while (q.next()) {
            if (q.value(0).toString() == QLatin1String("wsrep_on"))
                wsrepOn = q.value(1).toString();
            else
                nodeName = q.value(1).toString();
        }
    }
    const bool clustered = wsrepOn.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
    if (clustered && !nodeName.isEmpty()) {
        *name = nodeName;
    } else {
        const ServerAddress at =
            m_nativeClient ? connectedServer(*m_nativeClient, m_nativeConnection) : ServerAddress{};
        if (!m_settings.unixSocket.isEmpty() && (at.host.isEmpty() || at.host == QLatin1String("localhost")))
            *name = m_settings.unixSocket;
        else
            *name = at.host.isEmpty() ? m_settings.host : at.text();
    }
    if (!clustered)
        return true;
    if (!q.exec(QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'")) || !q.next())
        return false;
    return q.value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
}

void Database::applySessionSettings()
{
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_hungarian_ci")))
        throw DbError(serverText(q.lastError()), q.lastError().nativeErrorCode());
    // Strict mode whatever the server's default: a value too long for its column is refused, never
    // cut short without a word. A backslash stays the escape character of LIKE patterns.
    if (!q.exec(QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', REPLACE(REPLACE(@@SESSION.sql_mode, "
                               "'ONLY_FULL_GROUP_BY', ''), 'NO_BACKSLASH_ESCAPES', ''), 'STRICT_TRANS_TABLES')")))
        throw DbError(serverText(q.lastError()), q.lastError().nativeErrorCode());
}

namespace {

// Calls found(position, length, name) for every named placeholder; text inside quotes is skipped.
template <typename Found> void scanPlaceholders(const QString &sql, Found &&found)
{
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
            (i == 0 || (!sql[i - 1].isLetterOrNumber() && sql[i - 1] != QLatin1Char(':')))) {
            int j = i + 1;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            found(i, j - i, sql.mid(i + 1, j - i - 1));
            i = j - 1;
        }
    }
}

// The words of a statement that decide what running it again would do; text inside quotes and
// comments is skipped.
struct StatementWords {
    QStringList leading; // the first two words, upper case
    bool into = false; // the word INTO
    bool session = false; // a user variable or a function reading the connection's last statement
    bool executableComment = false; // /*! ... */ or /*M! ... */, whose text the server runs
    bool several = false; // a word after a ";"
};

StatementWords wordsOf(const QString &sql)
{
    const auto isWordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
    };
    StatementWords w;
    bool afterSemicolon = false;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            for (++i; i < n && sql[i] != c; ++i)
                if (sql[i] == QLatin1Char('\\') && c != QLatin1Char('`'))
                    ++i;
            ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const QStringView rest = QStringView(sql).mid(i + 2);
            if (rest.startsWith(QLatin1Char('!')) || rest.startsWith(QLatin1String("M!")))
                w.executableComment = true;
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('#') ||
                   (c == QLatin1Char('-') && next == QLatin1Char('-') && (i + 2 >= n || sql[i + 2].isSpace()))) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('@')) {
            if (next == QLatin1Char('@')) { // a system variable: set again on every new connection
                for (i += 2; i < n && (isWordChar(sql[i]) || sql[i] == QLatin1Char('.')); ++i) {
                }
            } else {
                w.session = true;
                ++i;
            }
        } else if (c == QLatin1Char(';')) {
            afterSemicolon = true;
            ++i;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i).toUpper();
            if (w.leading.size() < 2)
                w.leading << word;
            if (word == QLatin1String("INTO"))
                w.into = true;
            else if (word == QLatin1String("LAST_INSERT_ID") || word == QLatin1String("FOUND_ROWS") ||
                     word == QLatin1String("ROW_COUNT"))
                w.session = true;
            w.several = w.several || afterSemicolon;
            i = j;
        } else {
            ++i;
        }
    }
    return w;
}

bool isCommit(const QString &sql)
{
    return wordsOf(sql).leading.value(0) == QLatin1String("COMMIT");
}

// The detail of an error raised when the connection was found closed before a statement was sent.
QString closedBeforeSending()
{
    return QStringLiteral("A kiszolgáló lezárta a kapcsolatot.");
}

} // namespace

Database::StatementEffect Database::statementEffect(const QString &sql)
{
    const StatementWords w = wordsOf(sql);
    if (w.session)
        return StatementEffect::ReadsSession;
    if (w.into || w.executableComment || w.several || w.leading.isEmpty())
        return StatementEffect::MayStore;
    const QString &first = w.leading.first();
    if (first == QLatin1String("SELECT") || first == QLatin1String("SHOW") || first == QLatin1String("DESCRIBE") ||
        first == QLatin1String("DESC"))
        return StatementEffect::StoresNothing;
    if (first == QLatin1String("START") && w.leading.value(1) == QLatin1String("TRANSACTION"))
        return StatementEffect::StoresNothing;
    return StatementEffect::MayStore;
}

QStringList Database::placeholders(const QString &sql)
{
    QStringList names;
    scanPlaceholders(sql, [&](int, int, const QString &name) { names << name; });
    return names;
}

QString Database::positional(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    int copied = 0;
    scanPlaceholders(sql, [&](int at, int length, const QString &name) {
        out += QStringView(sql).mid(copied, at - copied);
        out += QLatin1Char('?');
        copied = at + length;
        if (names)
            *names << name;
    });
    out += QStringView(sql).mid(copied);
    return out;
}

Database::QueryPtr Database::runOnce(const QString &sql, const Params &params, bool forwardOnly, bool reuse)
{
    if (!m_configured || !QSqlDatabase::contains(m_name))
        throw DbError(QStringLiteral("Nincs adatbázis-kapcsolat."));
    QSqlDatabase db = handle();
    if (!db.isOpen())
        throw DbError(QStringLiteral("Nincs adatbázis-kapcsolat."), QStringLiteral("2006"));
    const QStringList names = placeholders(sql);
    if (names.isEmpty()) {
        auto q = std::make_shared<QSqlQuery>(db);
        q->setForwardOnly(forwardOnly);
        m_sent = true;
        if (!q->exec(sql))
            throw DbError(serverText(q->lastError()), q->lastError().nativeErrorCode());
        return q;
    }
    for (const QString &n : names) {
        bool found = false;
        for (const auto &p : params.items())
            if (p.first == n)
                found = true;
        if (!found)
            throw DbError(QStringLiteral("A(z) „:%1” paraméter nincs megadva.").arg(n));
    }
    const auto kept = reuse ? m_prepared.find(sql) : m_prepared.end();
    QueryPtr q;
    if (kept != m_prepared.end() && !kept->second.reading) {
        q = kept->second.query;
    } else {
        q = std::make_shared<QSqlQuery>(db);
        q->setForwardOnly(forwardOnly);
        if (!q->prepare(sql))
            throw DbError(serverText(q->lastError()), q->lastError().nativeErrorCode());
        if (reuse && kept == m_prepared.end()) {
            if (m_prepared.size() >= 64)
                m_prepared.clear();
            m_prepared[sql] = Prepared{q, false};
        }
    }
    for (const auto &p : params.items())
        if (names.contains(p.first))
            q->bindValue(QLatin1Char(':') + p.first, boundText(p.second));
    m_sent = true;
    if (!q->exec()) {
        const QSqlError e = q->lastError();
        // A kept statement that failed is prepared afresh next time.
        const auto it = m_prepared.find(sql);
        if (it != m_prepared.end() && it->second.query == q)
            m_prepared.erase(it);
        throw DbError(serverText(e), e.nativeErrorCode());
    }
    return q;
}

void Database::throwLost(const QString &text)
{
    throw ConnectionLostError(QStringLiteral("Az adatbázis-kiszolgáló nem érhető el, a művelet nem történt meg. "
                                             "Kérjük, próbálja újra később.\n\n%1")
                                  .arg(text),
                              QStringLiteral("2006"));
}

void Database::throwOutcomeUnknown(const QString &detail, const QString &nativeCode)
{
    throw OutcomeUnknownError(QStringLiteral("A kapcsolat megszakadt a művelet közben; nem tudható, hogy a változás "
                                             "mentésre került-e. Ellenőrizze az adatokat.\n\n%1")
                                  .arg(detail),
                              nativeCode);
}

bool Database::connectionAlive()
{
    if (!m_nativeClient || !m_nativeConnection)
        return true; // cannot be told without the client library; the statement finds out
    if (!m_idle.isValid() || m_idle.elapsed() >= m_pingAfterIdle.count())
        return pingConnection(*m_nativeClient, m_nativeConnection);
    return !connectionClosed(*m_nativeClient, m_nativeConnection);
}

void Database::reconnectQuietly()
{
    try {
        connectNow();
    } catch (const DbError &) {
        // The connection stays closed; the next statement tries again and reports the failure.
    }
}

void Database::checkBeforeSending(const QString &sql)
{
    if (m_transactionLost)
        throwLost(closedBeforeSending());
    if (isOpen() && connectionAlive()) {
        m_idle.restart();
        return;
    }
    if (m_inTransaction) {
        // The server rolls the transaction back; its remaining statements must not run outside it
        // (they fail until transaction() ends), and later ones get a new connection.
        m_transactionLost = true;
        reconnectQuietly();
        throwLost(closedBeforeSending());
    }
    // Nothing has been sent: the statement runs on a new connection.
    try {
        connectNow();
    } catch (const DbError &e) {
        throwLost(e.text());
    }
    if (statementEffect(sql) == StatementEffect::ReadsSession)
        throwOutcomeUnknown(closedBeforeSending(), QStringLiteral("2006"));
}

namespace {

// Whether a failed statement met a server that answered (and refused it).
bool serverAnswered(const DbError &e)
{
    return !dynamic_cast<const ConnectionLostError *>(&e) && !dynamic_cast<const OutcomeUnknownError *>(&e) &&
        !isConnectionLostCode(e.nativeCode());
}

} // namespace

template <typename Body> auto Database::withReconnect(const QString &sql, Body &&body) -> decltype(body())
{
    for (int attempt = 1;; ++attempt) {
        try {
            auto result = reconnecting(sql, body);
            m_state->report(true);
            return result;
        } catch (const DbError &e) {
            m_state->report(m_configured && serverAnswered(e));
            // A statement of its own (outside a transaction) that met a conflict was rolled back
            // whole: it runs again. Inside a transaction the whole transaction does.
            if (!isConflict(e) || m_inTransaction)
                throw;
            if (attempt == conflictAttempts)
                throw conflictError(e);
            pauseAfterConflict(attempt);
        }
    }
}

template <typename Body> auto Database::reconnecting(const QString &sql, Body &&body) -> decltype(body())
{
    if (!m_configured)
        return body(); // fails with "no connection"
    checkBeforeSending(sql);
    m_sent = false;
    try {
        return body();
    } catch (const ConnectionLostError &) {
        throw;
    } catch (const DbError &e) {
        // A cluster node outside the working majority refuses every statement before running it.
        const bool nodeNotReady = e.nativeCode() == QLatin1String("1047");
        if (nodeNotReady)
            m_sent = false;
        if (!nodeNotReady && !isConnectionLostCode(e.nativeCode())) {
            if (isRefusedValueCode(e.nativeCode()))
                throw readableDbError(e);
            throw;
        }
        const StatementEffect effect = statementEffect(sql);
        if (m_inTransaction) {
            // The server rolls back a transaction whose connection is gone; only a COMMIT that
            // reached it may have been carried out.
            m_transactionLost = true;
            reconnectQuietly();
            if (m_sent && isCommit(sql))
                throwOutcomeUnknown(e.text(), e.nativeCode());
            throwLost(e.text());
        }
        if (m_sent && effect != StatementEffect::StoresNothing) {
            // The server may have carried it out: never sent again.
            reconnectQuietly();
            throwOutcomeUnknown(e.text(), e.nativeCode());
        }
        // It did not run (the connection failed while it was prepared), or running it again
        // changes nothing: once more on a new connection.
        try {
            connectNow();
        } catch (const DbError &again) {
            throwLost(again.text());
        }
        if (effect == StatementEffect::ReadsSession)
            throwOutcomeUnknown(e.text(), e.nativeCode()); // what it would read went with the old session
        m_sent = false;
        try {
            return body();
        } catch (const DbError &again) {
            if (!isConnectionLostCode(again.nativeCode())) {
                if (isRefusedValueCode(again.nativeCode()))
                    throw readableDbError(again);
                throw;
            }
            if (m_sent && effect != StatementEffect::StoresNothing) {
                reconnectQuietly();
                throwOutcomeUnknown(again.text(), again.nativeCode());
            }
            throwLost(again.text());
        }
    }
}

Database::QueryPtr Database::run(const QString &sql, const Params &params, bool forwardOnly, bool reuse)
{
    return withReconnect(sql, [&] { return runOnce(sql, params, forwardOnly, reuse); });
}

NativeStatement *Database::runNativeOnce(const QString &sql, const Params &params, bool always, RowSink *sink)
{
    if (!m_nativeWanted || !m_nativeClient || !m_nativeConnection || !isOpen())
        return nullptr;
    auto kept = m_native.find(sql);
    QStringList scanned;
    const QStringList *namesOf = nullptr;
    QString text;
    if (kept != m_native.end()) {
        namesOf = &kept->second.names;
    } else {
        text = positional(sql, &scanned);
        namesOf = &scanned;
    }
    const QStringList &names = *namesOf;
    if (names.isEmpty() && !always)
        return nullptr;
    std::vector<QByteArray> values;
    values.reserve(static_cast<size_t>(names.size()));
    for (const QString &n : names) {
        const QVariant *value = nullptr;
        for (const auto &p : params.items())
            if (p.first == n)
                value = &p.second;
        if (!value)
            throw DbError(QStringLiteral("A(z) „:%1” paraméter nincs megadva.").arg(n));
        values.push_back(boundText(*value).toString().toUtf8());
    }
    if (kept == m_native.end()) {
        if (m_native.size() >= 64)
            m_native.clear();
        auto statement = std::make_unique<NativeStatement>(*m_nativeClient, m_nativeConnection, text);
        kept = m_native.emplace(sql, Native{std::move(statement), scanned}).first;
    }
    m_sent = true;
    try {
        kept->second.statement->execute(values, sink);
    } catch (const DbError &) {
        m_native.erase(kept); // prepared afresh next time
        throw;
    }
    return kept->second.statement.get();
}

NativeStatement *Database::runNative(const QString &sql, const Params &params)
{
    return withReconnect(sql, [&] { return runNativeOnce(sql, params); });
}

QSqlQuery Database::select(const QString &sql, const Params &params)
{
    return std::move(*run(sql, params, true));
}

int Database::exec(const QString &sql, const Params &params)
{
    if (NativeStatement *st = runNative(sql, params))
        return static_cast<int>(st->affectedRows());
    const QueryPtr q = run(sql, params, true, true);
    const int n = q->numRowsAffected();
    q->finish();
    return n;
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    // A statement without parameters is prepared and kept too: its next runs take one round trip
    // and no parsing (the driver's text query took half as long again as a look-up of the newest
    // date). One the server does not prepare runs as a text query.
    NativeStatement *st = nullptr;
    try {
        st = withReconnect(sql, [&] { return runNativeOnce(sql, params, true); });
    } catch (const DbError &e) {
        if (e.nativeCode() != QLatin1String("1295")) // ER_UNSUPPORTED_PS
            throw;
    }
    if (st)
        return st->cells().empty() || st->columns().isEmpty() ? QVariant() : st->cells().front();
    const QueryPtr q = run(sql, params, true, true);
    QVariant v;
    if (q->next())
        v = q->value(0);
    q->finish();
    return v;
}

void Database::stream(const QString &sql, const Params &params, RowSink &sink)
{
    // Notes whether the sink has had anything, so a lost connection is not mended by a second run.
    struct Watch : RowSink {
        RowSink &inner;
        bool started = false;
        explicit Watch(RowSink &s) : inner(s) {}
        void columns(const QStringList &names, const std::vector<bool> &autoIncrement) override
        {
            started = true;
            inner.columns(names, autoIncrement);
        }
        bool batchDue(size_t pendingRows) override { return inner.batchDue(pendingRows); }
        bool rows(ResultModel::EncodedRows &rows) override { return inner.rows(rows); }
    } watch(sink);
    const auto once = [&]() -> bool {
        try {
            return runNativeOnce(sql, params, true, &watch) != nullptr;
        } catch (const DbError &e) {
            if (watch.started && isConnectionLostCode(e.nativeCode()))
                throw ConnectionLostError(
                    QStringLiteral("A kapcsolat megszakadt az adatok betöltése közben.\n\n%1").arg(e.text()),
                    e.nativeCode());
            throw;
        }
    };
    if (withReconnect(sql, once))
        return;
    // No native statements: QSqlQuery reads the whole result, which then goes out in batches.
    const QueryPtr q = run(sql, params, true, false);
    const QSqlRecord rec = q->record();
    QStringList names;
    std::vector<bool> autoIncrement;
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        autoIncrement.push_back(rec.field(i).isAutoValue());
    }
    sink.columns(names, autoIncrement);
    CellEncoder encoder(static_cast<int>(names.size()));
    std::vector<QVariant> cells;
    size_t pending = 0;
    while (q->next()) {
        for (int i = 0; i < names.size(); ++i)
            cells.push_back(q->value(i));
        if (sink.batchDue(++pending)) {
            pending = 0;
            ResultModel::EncodedRows rows = encoder.encode(cells);
            if (!sink.rows(rows))
                return;
        }
    }
    if (pending > 0) {
        ResultModel::EncodedRows rows = encoder.encode(cells);
        sink.rows(rows);
    }
}

FillTarget::FillTarget(BackgroundFill &fill) : m_model(&fill.model()), m_background(&fill)
{}

void Database::fill(FillTarget target, const QString &sql, ParamsOn params)
{
    if (BackgroundFill *background = target.background()) {
        background->start(*this, sql, std::move(params));
        return;
    }
    fill(target, sql, params(*this));
}

void Database::fill(FillTarget target, const QString &sql, const Params &params, LeadingRows lead)
{
    if (BackgroundFill *background = target.background()) {
        background->start(
            *this, sql, [params](Database &) { return params; }, std::move(lead));
        return;
    }
    fill(target, sql, params);
}

void Database::fill(FillTarget target, const QString &sql, const Params &params)
{
    if (BackgroundFill *background = target.background()) {
        background->start(*this, sql, [params](Database &) { return params; });
        return;
    }
    ResultModel &model = target.model();
    // All rows read (one batch, at the end) before the model's signals can run other statements;
    // a statement without parameters is prepared as well (kept for its next run). A run again
    // after a lost connection starts afresh.
    struct Collector : RowSink {
        QStringList names;
        std::vector<bool> autoIncrement;
        ResultModel::EncodedRows all;
        void columns(const QStringList &n, const std::vector<bool> &a) override
        {
            names = n;
            autoIncrement = a;
            all = {};
            all.newValues.resize(static_cast<size_t>(n.size()));
        }
        bool batchDue(size_t) override { return false; }
        bool rows(ResultModel::EncodedRows &rows) override
        {
            all = std::move(rows);
            return true;
        }
    } collector;
    const auto native = [&] {
        collector.names.clear();
        collector.all = {};
        return runNativeOnce(sql, params, true, &collector) != nullptr;
    };
    if (withReconnect(sql, native)) {
        model.setEncodedRows(std::move(collector.names), std::move(collector.all), collector.autoIncrement);
        return;
    }
    const QueryPtr q = run(sql, params, true, true);
    // The model's signals may run other statements; they must not execute this one meanwhile.
    setReading(sql, q, true);
    try {
        model.load(*q);
    } catch (...) {
        setReading(sql, q, false);
        throw;
    }
    setReading(sql, q, false);
    q->finish();
}

qint64 Database::lastInsertId()
{
    return scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}

bool Database::hasIndex(const QString &table, const QString &index)
{
    const auto key = std::make_pair(table, index);
    if (const auto it = m_indexes.find(key); it != m_indexes.end())
        return it->second;
    const bool found = scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                             "DATABASE() AND TABLE_NAME = :ptable AND INDEX_NAME = :pindex"),
                              {{QStringLiteral("ptable"), table}, {QStringLiteral("pindex"), index}})
                           .toLongLong() > 0;
    m_indexes.emplace(key, found);
    return found;
}

void Database::transaction(const std::function<void()> &body)
{
    if (m_inTransaction) {
        body();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            transactionOnce(body);
            return;
        } catch (const DbError &e) {
            if (!isConflict(e))
                throw;
            if (attempt == conflictAttempts)
                throw conflictError(e);
            pauseAfterConflict(attempt);
        }
    }
}

bool Database::isConflict(const DbError &e)
{
    return e.nativeCode() == QLatin1String("1213"); // ER_LOCK_DEADLOCK, also a cluster's conflict
}

DbError Database::conflictError(const DbError &e)
{
    return DbError(QStringLiteral("A művelet többször is ütközött egy másik munkaállomás egyidejű "
                                  "változtatásával, ezért nem történt meg. Kérjük, próbálja újra."),
                   e.nativeCode());
}

void Database::pauseAfterConflict(int attempt)
{
    // The other side's change is finishing: a short, growing pause, never in step with another
    // workstation doing the same.
    QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(5, 40) * attempt));
}

void Database::transactionOnce(const std::function<void()> &body)
{
    // Starting the transaction is an ordinary statement, so a dead connection is mended here.
    run(QStringLiteral("START TRANSACTION"), {});
    m_inTransaction = true;
    m_transactionLost = false;
    try {
        body();
        // Still marked as inside the transaction: a COMMIT that meets a dead connection must
        // fail, never be retried on a fresh connection where it would commit nothing.
        run(QStringLiteral("COMMIT"), {});
        m_inTransaction = false;
    } catch (...) {
        // A transaction whose connection is gone was rolled back by the server.
        const bool rollBack = m_inTransaction && !m_transactionLost;
        m_inTransaction = false;
        m_transactionLost = false;
        if (rollBack && isOpen()) {
            QSqlQuery rb(handle());
            rb.exec(QStringLiteral("ROLLBACK"));
        }
        throw;
    }
}

void Database::claim(const QString &name)
{
    if (!m_inTransaction)
        throw Error(QStringLiteral("Belső hiba: foglalás csak tranzakción belül lehet (%1).").arg(name));
    // By the name's digest: a claim never fails for a long name (the statement's own checks tell
    // the user of a text too long for its column).
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
    exec(QStringLiteral("INSERT INTO foglalas (nev, szamlalo) VALUES (:pnev, 1) "
                        "ON DUPLICATE KEY UPDATE szamlalo = szamlalo + 1"),
         {{QStringLiteral("pnev"), key}});
}

} // namespace vz
