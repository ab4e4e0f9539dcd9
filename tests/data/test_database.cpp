#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "data/schema.h"
#include "support/test_db.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <chrono>
#include <functional>
#include <memory>

using namespace vz;
using namespace vz::test;

namespace {
// The tables and their columns in the order the statements name them.
const QList<QPair<QString, QStringList>> expectedTables = {
    {"beszallitasok",
     {"ID",   "datum",       "ora",     "tenyeszet",  "cim",      "rendszam", "pot",      "db",     "bervagas",
      "kod",  "sorsz_intra", "szallas", "integrator", "levagott", "orszag",   "ht",       "kg",     "megye",
      "fert", "tkod",        "bizt",    "okod",       "kitkod",   "kidatum",  "impszall", "nemjel", "intrakabo"}},
    {"vagas",
     {"ID", "datum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "bdatum", "szallas", "sorszam", "bervagas"}},
    {"bervagas", {"kod", "beszallito", "helyseg", "megye"}},
    {"sajatvagas", {"kod", "beszallito", "helyseg", "megye"}},
    {"temp_kiir", {"ktenyeszto", "kcim", "kdb", "bervagas", "sorsz_intra", "kod", "sorszam"}},
    {"temp_hetvege", {"hkod", "htenyeszto", "hcim", "hdb", "hbervagas"}},
    {"kobzas", {"datum", "okod", "sorintra", "leiras", "db"}},
    {"kabito", {"datum", "frekvencia", "feszultseg", "aramer", "fenyhang", "kabmertek"}},
    {"atev", {"datum", "kategoria", "suly"}},
    {"tszemelyek", {"datum", "nev", "erkezes", "tavozas"}},
    {"tszemelyeknev", {"nev"}},
    {"szennyesbelfold", {"datum", "helyseg", "rendszam", "erkezes", "tavozas"}},
    {"szennyeskulfold", {"datum", "helyseg", "rendszam", "erkezes", "tavozas"}},
    {"tisztaovezeti", {"datum", "ceg", "rendszam", "erkezes", "tavozas"}},
    {"tceg", {"ceg"}},
    {"trendszam", {"rendszam"}},
    {"belsorsz",
     {"id", "sorszam", "kdatum", "tartalom", "tarolo", "lezarva", "fogyaszthato", "cimzett", "kidatum", "keszito", "db",
      "gyarto", "gyartazon"}},
    {"belsor", {"ID", "sor"}},
    {"beltetel", {"sorszam", "tdatum"}},
    {"bdolgozo", {"ID", "nev"}},
    {"bvevo", {"vneve"}},
    {"karbantartas", {"ID", "kod", "megnev", "hiba", "bdatum", "ldatum", "lezarva", "eltelt", "muvelet"}},
    {"csomagolo", {"datum", "szamlaszam", "megnev", "mennyiseg", "kg", "kod"}},
    {"login", {"user", "password", "level"}},
    {"chatuser", {"user", "active"}},
    {"chatdb", {"id", "time", "sender", "delim", "receiver", "message"}},
    {"bolt", {"boltnev"}},
};

QString localDbScript()
{
    return TestServer::sourceDir() + QStringLiteral("/scripts/local-db");
}

bool runScript(const QStringList &args)
{
    QProcess p;
    p.start(localDbScript(), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const QString unknownOutcome = QStringLiteral("A kapcsolat megszakadt a művelet közben; nem tudható, hogy a változás "
                                              "mentésre került-e. Ellenőrizze az adatokat.");
const QString notRun = QStringLiteral("Az adatbázis-kiszolgáló nem érhető el, a művelet nem történt meg.");

QString connectionId(Database &db)
{
    return db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
}

// Kills connection `id` while it is idle and waits until the server has let it go.
bool killWhileIdle(Database &admin, const QString &id)
{
    admin.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    for (int i = 0; i < 3000; ++i) {
        if (admin
                .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :pid"),
                        {{"pid", id}})
                .toInt() == 0)
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Runs `act` from a connection of its own as soon as the statement of connection `id` sleeps (in
// SLEEP()), while the test thread waits inside that statement.
class WhenItSleeps {
public:
    WhenItSleeps(const ConnectionSettings &settings, const QString &id, std::function<void(Database &)> act) :
        m_thread(QThread::create([this, settings, id, act] { watch(settings, id, act); }))
    {
        m_thread->start();
    }
    ~WhenItSleeps() { m_thread->wait(); }
    WhenItSleeps(const WhenItSleeps &) = delete;
    WhenItSleeps &operator=(const WhenItSleeps &) = delete;

    // Empty once `act` has run, otherwise what went wrong.
    QString failure()
    {
        m_thread->wait();
        return m_failure;
    }

    static std::function<void(Database &)> kill(const QString &id)
    {
        return [id](Database &watcher) { watcher.exec(QStringLiteral("KILL CONNECTION %1").arg(id)); };
    }

private:
    void watch(const ConnectionSettings &settings, const QString &id, const std::function<void(Database &)> &act)
    {
        Database watcher(QStringLiteral("watcher"));
        try {
            watcher.open(settings);
            for (int i = 0; i < 3000; ++i) {
                if (watcher
                        .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                               "WHERE ID = :pid AND STATE = 'User sleep'"),
                                {{"pid", id}})
                        .toInt() > 0) {
                    act(watcher);
                    m_failure.clear();
                    return;
                }
                QThread::msleep(10);
            }
            m_failure = QStringLiteral("the statement never slept");
        } catch (const Error &e) {
            m_failure = e.text();
        }
    }

    QString m_failure = QStringLiteral("not run");
    std::unique_ptr<QThread> m_thread;
};
} // namespace

class DatabaseTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    Database *admin = nullptr; // a second connection, to kill the one under test

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_database"));
        // Tables of these tests only. MyISAM keeps the rows a statement stored before it was cut
        // off, so a statement run a second time shows in the row count.
        env->db.exec("CREATE TABLE probe (v VARCHAR(20)) ENGINE=MyISAM");
        env->db.exec("CREATE TABLE gate (nyitva INT) ENGINE=InnoDB");
        admin = new Database(QStringLiteral("t_database_admin"));
        admin->open(TestServer::settings(env->dbName));
    }
    void cleanupTestCase()
    {
        delete admin;
        delete env;
    }
    void init()
    {
        env->reset();
        env->db.exec("TRUNCATE TABLE probe");
        env->db.exec("TRUNCATE TABLE gate");
        env->db.setNativeStatements(true);
        env->db.setPingAfterIdle(std::chrono::seconds(30));
    }

    void everyTableAndColumnInOrder()
    {
        QCOMPARE(expectedTables.size(), 27);
        QCOMPARE(schemaTables().size(), 31);
        for (const auto &t : expectedTables) {
            QSqlQuery q =
                env->db.select("SELECT COLUMN_NAME, EXTRA, COLLATION_NAME FROM information_schema.COLUMNS "
                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :ptable ORDER BY ORDINAL_POSITION",
                               {{"ptable", t.first}});
            QStringList cols;
            bool hasAutoIncrement = false;
            while (q.next()) {
                cols << q.value(0).toString();
                hasAutoIncrement |= q.value(1).toString().contains("auto_increment");
                if (!q.value(2).isNull())
                    QCOMPARE(q.value(2).toString(), QStringLiteral("utf8mb4_hungarian_ci"));
            }
            QVERIFY2(hasAutoIncrement, qPrintable(t.first));
            // Tables without a named key carry an added `id` after their own columns.
            if (cols.size() == t.second.size() + 1 && cols.last() == "id")
                cols.removeLast();
            QCOMPARE(cols, t.second);
        }
        QCOMPARE(env->db.scalar("SELECT sor FROM belsor WHERE ID = 1").toString(), QStringLiteral("1"));
    }

    void serverBehaviourTheScreensRelyOn()
    {
        auto &db = env->db;
        db.exec("INSERT INTO beszallitasok (datum, db, kg, tenyeszet) VALUES "
                "('2023-09-30','5','',''),('2023-10-01','7','100','Kovács'),('2023-12-31','',''  ,''),"
                "('2023-01-15','3','',''),('2024-10-01','9','','Ábel')");
        // A one-blank parameter matches an empty text.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM beszallitasok WHERE tenyeszet = :pt", {{"pt", " "}}).toInt(), 3);
        // "2023-1%" selects October to December 2023 only.
        QCOMPARE(
            db.scalar("SELECT COUNT(*) FROM beszallitasok WHERE datum LIKE :pdatum", {{"pdatum", "2023-1%"}}).toInt(),
            2);
        // An empty period selects every row.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM beszallitasok WHERE datum LIKE :pdatum", {{"pdatum", "%"}}).toInt(),
                 5);
        // SUM over digits and empty texts counts the empty ones as 0.
        QCOMPARE(db.scalar("SELECT SUM(db) FROM beszallitasok").toInt(), 24);
        QCOMPARE(db.scalar("SELECT SUM(kg) FROM beszallitasok").toInt(), 100);
        // A range whose end lies before its start selects nothing; both ends are included.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM beszallitasok WHERE datum BETWEEN :pkezd AND :pveg",
                           {{"pkezd", "2023-10-01"}, {"pveg", "2023-12-31"}})
                     .toInt(),
                 2);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM beszallitasok WHERE datum BETWEEN :pkezd AND :pveg",
                           {{"pkezd", "2023-12-31"}, {"pveg", "2023-10-01"}})
                     .toInt(),
                 0);
        // An aggregate beside plain columns without GROUP BY.
        QSqlQuery q = db.select("SELECT datum, SUM(db) AS osszesdb FROM beszallitasok WHERE datum LIKE '2023%'");
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), 15);
        // GROUP_CONCAT with ", ".
        QCOMPARE(db.scalar("SELECT GROUP_CONCAT(tenyeszet ORDER BY tenyeszet SEPARATOR ', ') FROM beszallitasok "
                           "WHERE tenyeszet <> ''")
                     .toString(),
                 QStringLiteral("Ábel, Kovács"));
        // Accented text survives the round trip.
        db.exec("INSERT INTO bolt (boltnev) VALUES (:pb)", {{"pb", "Árvíztűrő tükörfúrógép ŐŰ"}});
        QCOMPARE(db.scalar("SELECT boltnev FROM bolt").toString(), QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ"));
    }

    void parametersAreBoundAsTextAndChecked()
    {
        auto &db = env->db;
        // A value that looks like SQL stays a value.
        db.exec("INSERT INTO bolt (boltnev) VALUES (:pb)", {{"pb", "x'); DROP TABLE bolt; --"}});
        QCOMPARE(db.scalar("SELECT boltnev FROM bolt").toString(), QStringLiteral("x'); DROP TABLE bolt; --"));
        // Numbers and empty values are written as text, never NULL.
        db.exec("INSERT INTO atev (datum, kategoria, suly) VALUES (:pdatum, :pkat, :psuly)",
                {{"pdatum", QString()}, {"pkat", 3}, {"psuly", 12.5}});
        QSqlQuery q = db.select("SELECT datum, kategoria, suly FROM atev");
        QVERIFY(q.next());
        QVERIFY(!q.value(0).isNull());
        QCOMPARE(q.value(0).toString(), QString());
        QCOMPARE(q.value(1).toString(), QStringLiteral("3"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("12.5"));
        // An unbound placeholder is an error, not a silent NULL; quoted colons are no placeholders.
        try {
            db.exec("INSERT INTO atev (datum, suly) VALUES (:pdatum, :psuly)", {{"pdatum", "2024-01-01"}});
            QFAIL("unbound placeholder accepted");
        } catch (const DbError &e) {
            QVERIFY(e.text().contains(":psuly"));
        }
        QCOMPARE(Database::placeholders("SELECT ':x', a FROM t WHERE b = :pb AND c LIKE :pc AND d = '12:30'"),
                 (QStringList{"pb", "pc"}));
        // The server's own text for a refused statement.
        try {
            db.exec("SELECT nincsilyen FROM bolt");
            QFAIL("refused statement accepted");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains("nincsilyen"), qPrintable(e.text()));
        }
    }

    void resultModelShowsNumbersPlain()
    {
        auto &db = env->db;
        db.exec("INSERT INTO vagas (datum, db) VALUES ('2024-01-01','600000'),('2024-01-02','634567')");
        ResultModel m;
        db.fill(m, "SELECT datum, SUM(db) AS napivagas FROM vagas GROUP BY datum WITH ROLLUP");
        QCOMPARE(m.columns(), (QStringList{"datum", "napivagas"}));
        QCOMPARE(m.rowCount(), 3);
        QCOMPARE(m.data(m.index(2, 1)).toString(), QStringLiteral("1234567"));
        QCOMPARE(m.text(0, "NAPIVAGAS"), QStringLiteral("600000"));
    }

    // A table without a key of its own has an auto-increment `id` added as its last column; a
    // `SELECT *` result leaves it out of the columns it offers (grids, exports and reports) but can
    // still read it by name. Statements with parameters are read through the native statements,
    // those without through Qt's driver: both tell the model which column is auto-increment.
    void resultModelLeavesOutTheAddedKey_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("keyReadable");
        const QStringList own{"hkod", "htenyeszto", "hcim", "hdb", "hbervagas"};
        QTest::newRow("select *") << "Select * from temp_hetvege" << own << true;
        QTest::newRow("select * with a parameter") << "Select * from temp_hetvege WHERE hkod LIKE :pkod" << own << true;
        QTest::newRow("named last, auto-increment: left out as well")
            << "Select hkod, hdb, id from temp_hetvege WHERE hkod LIKE :pkod" << QStringList{"hkod", "hdb"} << true;
        QTest::newRow("a key the table names itself stays")
            << "Select * from chatdb" << QStringList{"id", "time", "sender", "delim", "receiver", "message"} << true;
        QTest::newRow("not auto-increment: a computed id stays")
            << "Select hkod, CONCAT(id, '') AS id from temp_hetvege" << QStringList{"hkod", "id"} << true;
        QTest::newRow("another title stays")
            << "Select hkod, id AS ID from temp_hetvege WHERE hkod LIKE :pkod" << QStringList{"hkod", "ID"} << true;
        QTest::newRow("the key alone stays") << "Select id from temp_hetvege" << QStringList{"id"} << true;
        QTest::newRow("without the key") << "Select hkod, hdb from temp_hetvege" << QStringList{"hkod", "hdb"} << false;
    }
    void resultModelLeavesOutTheAddedKey()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, offered);
        QFETCH(bool, keyReadable);
        env->db.exec("INSERT INTO temp_hetvege (hkod, htenyeszto, hcim, hdb, hbervagas) VALUES "
                     "('12', 'Kovács', 'Mezőtúr', '15', '')");
        env->db.exec("INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES ('8:00', 'a', '', 'b', 'c')");
        ResultModel m;
        env->db.fill(m, sql, sql.contains(":pkod") ? Params{{"pkod", "12"}} : Params{});
        QStringList titles;
        for (int c = 0; c < m.columnCount(); ++c)
            titles << m.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, offered);
        QCOMPARE(m.headerData(m.columnCount(), Qt::Horizontal), QVariant());
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.hidesAddedKey(), m.columns().size() > m.columnCount());
        QCOMPARE(m.value(0, "id").isValid(), keyReadable);
        if (keyReadable)
            QVERIFY(m.text(0, "id").toInt() > 0);
    }

    void transactionRollsBackOnError()
    {
        auto &db = env->db;
        try {
            db.transaction([&] {
                db.exec("INSERT INTO bolt (boltnev) VALUES ('egy')");
                db.exec("INSERT INTO nincsilyen VALUES (1)");
            });
            QFAIL("no error");
        } catch (const DbError &) {
        }
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 0);
        db.transaction([&] { db.exec("INSERT INTO bolt (boltnev) VALUES ('kettő')"); });
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 1);
    }

    void reconnectsAfterTheServerDropsTheConnection()
    {
        auto &db = env->db;
        const QString id = db.scalar("SELECT CONNECTION_ID()").toString();
        TestServer::adminExec(QStringLiteral("KILL %1").arg(id));
        // The next statement finds the connection gone, reconnects once and runs.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 0);
        QVERIFY(db.scalar("SELECT CONNECTION_ID()").toString() != id);
        // The session settings are in force on the new connection too.
        QVERIFY(!db.scalar("SELECT @@SESSION.sql_mode").toString().contains("ONLY_FULL_GROUP_BY"));
    }

    // Connection killed while idle: the statement finds it closed before sending anything, so it
    // runs once on a new connection. The socket shows the closed connection; after a pause a ping
    // does (a pause of 0 pings before every statement).
    void aStatementFindingTheConnectionClosedRunsOnANewOne_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("native");
        QTest::addColumn<int>("pingAfterIdleMs");
        QTest::addColumn<bool>("write");
        const QString insert = "INSERT INTO bolt (boltnev) VALUES (:pb)";
        const QString count = "SELECT COUNT(*) FROM bolt WHERE boltnev <> :pb";
        const int never = 3600 * 1000;
        QTest::newRow("write, socket, native") << insert << true << never << true;
        QTest::newRow("write, socket, driver") << insert << false << never << true;
        QTest::newRow("write, socket, text") << "INSERT INTO bolt (boltnev) VALUES ('Új')" << true << never << true;
        QTest::newRow("write, ping, native") << insert << true << 0 << true;
        QTest::newRow("write, ping, driver") << insert << false << 0 << true;
        QTest::newRow("read, socket, native") << count << true << never << false;
        QTest::newRow("read, socket, text") << "SELECT COUNT(*) FROM bolt" << true << never << false;
        QTest::newRow("read, ping, driver") << count << false << 0 << false;
    }
    void aStatementFindingTheConnectionClosedRunsOnANewOne()
    {
        QFETCH(QString, sql);
        QFETCH(bool, native);
        QFETCH(int, pingAfterIdleMs);
        QFETCH(bool, write);
        auto &db = env->db;
        db.setNativeStatements(native);
        db.setPingAfterIdle(std::chrono::milliseconds(pingAfterIdleMs));
        db.exec("INSERT INTO bolt (boltnev) VALUES ('Régi')");
        const QString id = connectionId(db);
        QVERIFY(killWhileIdle(*admin, id));
        if (write) {
            QCOMPARE(db.exec(sql, {{"pb", "Új"}}), 1);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt WHERE boltnev = 'Új'").toInt(), 1);
        } else {
            QCOMPARE(db.scalar(sql, {{"pb", "Új"}}).toInt(), 1);
        }
        QVERIFY(connectionId(db) != id);
        QCOMPARE(db.usesNativeStatements(), native);
    }

    // Connection killed while a write runs: the server may have stored (part of) it, so it is not
    // sent again; the user is told the outcome is unknown and the next statement works.
    void aWriteCutOffMidwayIsNotSentAgain_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("native");
        // The first row is stored before the second one sleeps.
        const QString bound = "INSERT INTO probe (v) SELECT IF(seq = 1, :pv, SLEEP(30)) FROM seq_1_to_2";
        QTest::newRow("text") << "INSERT INTO probe (v) SELECT IF(seq = 1, 'első', SLEEP(30)) FROM seq_1_to_2" << true;
        QTest::newRow("driver") << bound << false;
        QTest::newRow("native") << bound << true;
    }
    void aWriteCutOffMidwayIsNotSentAgain()
    {
        QFETCH(QString, sql);
        QFETCH(bool, native);
        auto &db = env->db;
        db.setNativeStatements(native);
        const QString id = connectionId(db);
        WhenItSleeps killer(TestServer::settings(env->dbName), id, WhenItSleeps::kill(id));
        try {
            db.exec(sql, {{"pv", "első"}});
            QFAIL("the statement survived the kill");
        } catch (const OutcomeUnknownError &e) {
            QVERIFY2(e.text().startsWith(unknownOutcome), qPrintable(e.text()));
            QVERIFY2(isConnectionLostCode(e.nativeCode()), qPrintable(e.nativeCode()));
        }
        QCOMPARE(killer.failure(), QString());
        // Only the row stored before the cut: the statement was not run a second time.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM probe").toInt(), 1);
        QVERIFY(connectionId(db) != id);
        QCOMPARE(db.exec("INSERT INTO probe (v) VALUES (:pv)", {{"pv", "második"}}), 1);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM probe").toInt(), 2);
    }

    // Connection killed while a read runs: it runs again on a new connection and gives its rows.
    void aReadCutOffMidwayRunsAgain_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("native");
        // Sleeps while the gate table has a row; the killer empties it before the kill.
        const QString text = "SELECT boltnev, IF((SELECT COUNT(*) FROM gate) > 0, SLEEP(30), 0) AS varakozas "
                             "FROM bolt ORDER BY boltnev";
        const QString bound = "SELECT boltnev, IF((SELECT COUNT(*) FROM gate) > 0, SLEEP(30), 0) AS varakozas "
                              "FROM bolt WHERE boltnev <> :pb ORDER BY boltnev";
        QTest::newRow("text") << text << true;
        QTest::newRow("driver") << bound << false;
        QTest::newRow("native") << bound << true;
    }
    void aReadCutOffMidwayRunsAgain()
    {
        QFETCH(QString, sql);
        QFETCH(bool, native);
        auto &db = env->db;
        db.setNativeStatements(native);
        db.exec("INSERT INTO bolt (boltnev) VALUES ('Körte'), ('Alma')");
        db.exec("INSERT INTO gate (nyitva) VALUES (1)");
        const QString id = connectionId(db);
        WhenItSleeps killer(TestServer::settings(env->dbName), id, [id](Database &watcher) {
            watcher.exec("DELETE FROM gate");
            watcher.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
        });
        ResultModel m;
        db.fill(m, sql, {{"pb", "nincs ilyen"}});
        QCOMPARE(killer.failure(), QString());
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.text(0, "boltnev"), QStringLiteral("Alma"));
        QCOMPARE(m.text(1, "boltnev"), QStringLiteral("Körte"));
        QCOMPARE(m.text(0, "varakozas"), QStringLiteral("0"));
        QVERIFY(connectionId(db) != id);
    }

    // LAST_INSERT_ID() after the connection was lost would read a new, empty session.
    void aValueOfTheLostSessionIsNotReadFromANewOne()
    {
        auto &db = env->db;
        db.exec("INSERT INTO bolt (boltnev) VALUES (:pb)", {{"pb", "Egy"}});
        const QString id = connectionId(db);
        QVERIFY(db.lastInsertId() > 0);
        QVERIFY(killWhileIdle(*admin, id));
        try {
            const qint64 lost = db.lastInsertId();
            QFAIL(qPrintable(QStringLiteral("read %1 from a new connection").arg(lost)));
        } catch (const OutcomeUnknownError &e) {
            QVERIFY2(e.text().startsWith(unknownOutcome), qPrintable(e.text()));
        }
        QVERIFY(connectionId(db) != id);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 1);
    }

    // The server rolls back a transaction whose connection is gone: no statement of it runs again,
    // not even one the transaction's body tries after catching the error, and it is not committed.
    void nothingInsideATransactionRunsAgain_data()
    {
        QTest::addColumn<bool>("midStatement");
        QTest::addColumn<bool>("native");
        QTest::newRow("killed between statements, native") << false << true;
        QTest::newRow("killed between statements, driver") << false << false;
        QTest::newRow("cut off inside a statement, native") << true << true;
        QTest::newRow("cut off inside a statement, driver") << true << false;
    }
    void nothingInsideATransactionRunsAgain()
    {
        QFETCH(bool, midStatement);
        QFETCH(bool, native);
        auto &db = env->db;
        db.setNativeStatements(native);
        const QString insert = "INSERT INTO bolt (boltnev) VALUES (:pb)";
        const QString sleepingInsert = "INSERT INTO bolt (boltnev) SELECT IF(SLEEP(30) = 0, :pb, 'x')";
        const QString id = connectionId(db);
        std::unique_ptr<WhenItSleeps> killer;
        bool killedIdle = false;
        int lostInside = 0;
        try {
            db.transaction([&] {
                db.exec(insert, {{"pb", "Első"}});
                if (midStatement)
                    killer =
                        std::make_unique<WhenItSleeps>(TestServer::settings(env->dbName), id, WhenItSleeps::kill(id));
                else
                    killedIdle = killWhileIdle(*admin, id);
                for (const QString name : {"Második", "Harmadik"}) {
                    try {
                        db.exec(midStatement && name == "Második" ? sleepingInsert : insert, {{"pb", name}});
                    } catch (const ConnectionLostError &) {
                        ++lostInside;
                    }
                }
            });
            QFAIL("the transaction was committed");
        } catch (const ConnectionLostError &e) {
            QVERIFY2(e.text().startsWith(notRun), qPrintable(e.text()));
        }
        if (midStatement)
            QCOMPARE(killer->failure(), QString());
        else
            QVERIFY(killedIdle);
        QCOMPARE(lostInside, 2);
        QVERIFY(!db.inTransaction());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 0);
        QVERIFY(connectionId(db) != id);
        db.transaction([&] { db.exec(insert, {{"pb", "Negyedik"}}); });
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 1);
    }

    void acrossAServerRestart()
    {
        // A server of this test's own, so restarting it disturbs no other test.
        QTemporaryDir dir;
        QVERIFY(runScript({"start", dir.path(), "t_restart"}));
        // Through the server's socket file: its TCP port may change on a restart while a client
        // still holds a connection to it.
        ConnectionSettings s;
        s.host = "localhost";
        s.port = "3306";
        s.unixSocket = dir.filePath("mysqld.sock");
        s.user = "root";
        s.database = "t_restart";
        Database db("restart");
        db.open(s);
        db.exec("CREATE TABLE probe (v VARCHAR(20)) ENGINE=MyISAM");
        db.exec("INSERT INTO bolt (boltnev) VALUES ('a')");
        // Temporary tables stay inside the server's folder. Named after the server's process id,
        // they collided in a shared /tmp with a server in another process namespace.
        QCOMPARE(db.scalar("SELECT @@tmpdir").toString(), dir.filePath("tmp"));

        // Restarted while the connection was idle: the next write finds it closed and is stored once.
        QVERIFY(runScript({"stop", dir.path()}));
        QVERIFY(runScript({"start", dir.path()}));
        QCOMPARE(db.exec("INSERT INTO bolt (boltnev) VALUES (:pb)", {{"pb", "b"}}), 1);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 2);

        // Stopped while a write runs: its outcome is unknown and it is not sent again.
        {
            const QString id = connectionId(db);
            bool stopped = false;
            WhenItSleeps stopper(s, id, [&](Database &) { stopped = runScript({"stop", dir.path()}); });
            try {
                db.exec("INSERT INTO probe (v) SELECT IF(seq = 1, :pv, SLEEP(30)) FROM seq_1_to_2", {{"pv", "első"}});
                QFAIL("the statement survived the shutdown");
            } catch (const OutcomeUnknownError &e) {
                QVERIFY2(e.text().startsWith(unknownOutcome), qPrintable(e.text()));
            }
            QCOMPARE(stopper.failure(), QString());
            QVERIFY(stopped);
        }

        // While the server is down: one clear message, and the program goes on.
        try {
            db.scalar("SELECT COUNT(*) FROM bolt");
            QFAIL("statement ran with the server down");
        } catch (const ConnectionLostError &e) {
            QVERIFY2(e.text().startsWith(notRun), qPrintable(e.text()));
        }
        QVERIFY(runScript({"start", dir.path()}));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 2);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM probe").toInt(), 1);
        QVERIFY(runScript({"stop", dir.path()}));
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "test_database.moc"
