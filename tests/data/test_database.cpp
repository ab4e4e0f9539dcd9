#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "data/schema.h"
#include "support/test_db.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
} // namespace

class DatabaseTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_database")); }
    void cleanupTestCase() { delete env; }
    void init() { env->reset(); }

    void everyTableAndColumnInOrder()
    {
        QCOMPARE(expectedTables.size(), 27);
        QCOMPARE(schemaTables().size(), 27);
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

    void reconnectsAfterServerRestartAndReportsAnUnreachableServer()
    {
        // A server of this test's own, so restarting it disturbs no other test.
        QTemporaryDir dir;
        QVERIFY(runScript({"start", dir.path(), "t_restart"}));
        QFile portFile(dir.filePath("port"));
        QVERIFY(portFile.open(QIODevice::ReadOnly));
        ConnectionSettings s;
        s.host = "127.0.0.1";
        s.port = QString::fromLatin1(portFile.readAll()).trimmed();
        s.user = "root";
        s.database = "t_restart";
        Database db("restart");
        db.open(s);
        db.exec("INSERT INTO bolt (boltnev) VALUES ('a')");

        QVERIFY(runScript({"stop", dir.path()}));
        try {
            db.scalar("SELECT COUNT(*) FROM bolt");
            QFAIL("statement ran with the server down");
        } catch (const ConnectionLostError &e) {
            QVERIFY2(e.text().startsWith("Az adatbázis-kiszolgáló nem érhető el"), qPrintable(e.text()));
        }
        QVERIFY(runScript({"start", dir.path()}));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 1);
        QVERIFY(runScript({"stop", dir.path()}));
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "test_database.moc"
