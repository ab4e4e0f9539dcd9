/*
 * Builds a test's database from nothing and connects to it, with the server's address taken from
 * the environment. One shared administrator connection drops and creates databases, and a
 * short-lived second one puts the schema in. TestEnv runs that first, then fills its config with
 * the same address, opens its own connection from it and applies the config to the context.
 */
#include "support/test_db.h"
#include "data/schema.h"

#include <QDir>
#include <QUuid>

namespace vz::test {

namespace {
QString env(const char *name, const QString &def = QString())
{
    const QString v = qEnvironmentVariable(name);
    // A variable that is set but empty counts as unset.
    return v.isEmpty() ? def : v;
}

Database &adminDb()
{
    // Deliberately never destroyed: it must outlive Qt's connection registry at exit.
    static Database *db = new Database(QStringLiteral("vz_test_admin"));
    // Opened on first use without a database name, since the test's database may not exist yet.
    if (!db->isOpen())
        db->open(TestServer::settings(QString()));
    return *db;
}
} // namespace

QString TestServer::socket()
{
    return env("VZ_TEST_DB_SOCKET");
}
QString TestServer::port()
{
    return env("VZ_TEST_DB_PORT", QStringLiteral("3306"));
}
QString TestServer::sourceDir()
{
    return env("VZ_SOURCE_DIR", QDir::currentPath());
}
QString TestServer::buildDir()
{
    return env("VZ_BUILD_DIR", QDir::currentPath());
}

ConnectionSettings TestServer::settings(const QString &database)
{
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port();
    s.unixSocket = socket();
    s.user = QStringLiteral("root");
    s.database = database;
    return s;
}

void TestServer::adminExec(const QString &sql)
{
    adminDb().exec(sql);
}

void TestServer::dropDatabase(const QString &name)
{
    adminDb().exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

void TestServer::recreateDatabase(const QString &name)
{
    dropDatabase(name);
    adminDb().exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(name));
    Database db(QStringLiteral("vz_test_schema_") + name);
    db.open(settings(name));
    createSchema(db);
    db.close();
}

TestEnv::TestEnv(const QString &databaseName) : dbName(databaseName), db(QStringLiteral("vz_test_") + databaseName)
{
    TestServer::recreateDatabase(dbName);
    config.programDir = TestServer::buildDir();
    config.sqlHost = QStringLiteral("127.0.0.1");
    config.sqlPort = TestServer::port();
    config.sqlSocket = TestServer::socket();
    config.sqlDb = dbName;
    config.sqlUser = QStringLiteral("root");
    db.open(connectionSettings(config));
    ctx.applyConfig();
}

TestEnv::~TestEnv()
{
    // The database stays on the server until the next TestEnv of that name drops it.
    db.close();
}

void TestEnv::reset()
{
    // TRUNCATE also restarts AUTO_INCREMENT counters, so ids don't depend on earlier tests.
    for (const QString &t : schemaTables())
        db.exec(QStringLiteral("TRUNCATE TABLE `%1`").arg(t));
    // Has to follow the loop, which would otherwise empty this row's table again.
    db.exec(QStringLiteral("INSERT INTO belsor (ID, sor) VALUES (1, '1')"));
    dialogs.clear();
}

} // namespace vz::test
