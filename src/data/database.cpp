#include "data/database.h"
#include "data/convert.h"
#include "data/native_statement.h"
#include "data/result_model.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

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

Database::Database(QString connectionName) : m_name(std::move(connectionName))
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

void Database::close()
{
    forgetPrepared();
    m_nativeClient = nullptr;
    m_nativeConnection = nullptr;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = handle();
        if (db.isOpen())
            db.close();
    }
    m_inTransaction = false;
}

void Database::open(const ConnectionSettings &settings)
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
    m_settings = settings;
    m_settings.port = QString::number(port);
    m_configured = true;
    connectNow();
}

void Database::connectNow()
{
    QSqlDatabase db =
        QSqlDatabase::contains(m_name) ? handle() : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    forgetPrepared(); // statements prepared on an earlier connection are gone with it
    m_nativeClient = nullptr;
    m_nativeConnection = nullptr;
    if (db.isOpen())
        db.close();
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port.toInt());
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
    applySessionSettings();
    m_nativeConnection = NativeStatement::connectionOf(db);
    m_nativeClient = m_nativeConnection ? NativeStatement::clientFor(db) : nullptr;
}

void Database::applySessionSettings()
{
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_hungarian_ci")))
        throw DbError(serverText(q.lastError()), q.lastError().nativeErrorCode());
    if (!q.exec(QStringLiteral("SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'ONLY_FULL_GROUP_BY', '')")))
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

} // namespace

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

template <typename Body> auto Database::withReconnect(Body &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const ConnectionLostError &) {
        throw;
    } catch (const DbError &e) {
        if (!m_configured || !isConnectionLostCode(e.nativeCode()))
            throw;
        if (m_inTransaction) {
            m_inTransaction = false;
            throwLost(e.text());
        }
        // The connection is gone (server restart, idle time-out): reconnect once and retry.
        try {
            connectNow();
        } catch (const DbError &again) {
            throwLost(again.text());
        }
        try {
            return body();
        } catch (const DbError &again) {
            if (isConnectionLostCode(again.nativeCode()))
                throwLost(again.text());
            throw;
        }
    }
}

Database::QueryPtr Database::run(const QString &sql, const Params &params, bool forwardOnly, bool reuse)
{
    return withReconnect([&] { return runOnce(sql, params, forwardOnly, reuse); });
}

NativeStatement *Database::runNativeOnce(const QString &sql, const Params &params)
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
    if (names.isEmpty())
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
    try {
        kept->second.statement->execute(values);
    } catch (const DbError &) {
        m_native.erase(kept); // prepared afresh next time
        throw;
    }
    return kept->second.statement.get();
}

NativeStatement *Database::runNative(const QString &sql, const Params &params)
{
    return withReconnect([&] { return runNativeOnce(sql, params); });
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
    if (NativeStatement *st = runNative(sql, params))
        return st->cells().empty() || st->columns().isEmpty() ? QVariant() : st->cells().front();
    const QueryPtr q = run(sql, params, true, true);
    QVariant v;
    if (q->next())
        v = q->value(0);
    q->finish();
    return v;
}

void Database::fill(ResultModel &model, const QString &sql, const Params &params)
{
    if (NativeStatement *st = runNative(sql, params)) {
        // Every row is read before the model's signals can run other statements.
        QStringList columns = st->columns();
        model.setRows(std::move(columns), st->takeCells(), st->autoIncrement());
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

void Database::transaction(const std::function<void()> &body)
{
    if (m_inTransaction) {
        body();
        return;
    }
    // Starting the transaction is an ordinary statement, so a dead connection is mended here.
    run(QStringLiteral("START TRANSACTION"), {});
    m_inTransaction = true;
    try {
        body();
        // Still marked as inside the transaction: a COMMIT that meets a dead connection must
        // fail, never be retried on a fresh connection where it would commit nothing.
        run(QStringLiteral("COMMIT"), {});
        m_inTransaction = false;
    } catch (...) {
        const bool wasIn = m_inTransaction;
        m_inTransaction = false;
        if (wasIn && isOpen()) {
            QSqlQuery rb(handle());
            rb.exec(QStringLiteral("ROLLBACK"));
        }
        throw;
    }
}

} // namespace vz
