// The admin tool as an administrator runs it: the built vezerlopult-admin against a config.ini
// that names a database of the private test server; the results are read back from the tables.
#include "data/database.h"
#include "data/passwords.h"
#include "data/schema.h"
#include "demo_data.h"
#include "support/test_db.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::test;

namespace {

// Outcome of one run of the tool. exitCode stays -1 when the process did not start, did not finish
// in time or crashed, so it cannot be mistaken for the codes 0, 1 and 2 the tests expect.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built tool against one database. The object owns a temporary directory holding its
// config.ini, which is removed with the object, so it has to outlive the runs made through it.
class AdminTool {
public:
    explicit AdminTool(const QString &database) : m_database(database)
    {
        // The file is flushed and closed when f goes out of scope at the end of the constructor,
        // so a later run() finds it complete on disk.
        QFile f(m_dir.filePath(QStringLiteral("config.ini")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
            qFatal("cannot write config.ini");
        // The three-argument arg() fills the placeholders in one pass, so a percent sign inside
        // the database name or socket path is not taken for another placeholder.
        f.write(QStringLiteral("[db]\nsql_host=127.0.0.1\nsql_port=%1\nsql_db=%2\nsql_user=root\nsql_password=\n"
                               "sql_socket=%3\n")
                    .arg(TestServer::port(), database, TestServer::socket())
                    .toUtf8());
    }

    // Starts the tool, feeds it the input, closes its standard input and waits for the end.
    // Failures are reported in the result rather than asserted here, so the calling test decides
    // what counts as an error and prints err as the reason.
    RunResult run(const QStringList &args, const QString &input = QString()) const
    {
        QProcess p;
        p.setProgram(TestServer::buildDir() + QStringLiteral("/vezerlopult-admin"));
        // The --config option goes before the caller's arguments, so the tests pass just the
        // command and its own options.
        p.setArguments(QStringList{QStringLiteral("--config"), m_dir.filePath(QStringLiteral("config.ini"))} + args);
        p.start();
        RunResult r;
        if (!p.waitForStarted(10000)) {
            r.err = QStringLiteral("not started: ") + p.errorString();
            return r;
        }
        // The default QString() is null and writes nothing; commands that read a password get
        // their text here, newline included.
        if (!input.isNull())
            p.write(input.toUtf8());
        // Without closing the channel, a tool reading standard input up to its end would wait
        // until the time limit below instead of seeing the end of input.
        p.closeWriteChannel();
        // The five-minute limit leaves room for filling a year of demo data. After kill() the
        // second wait lets the process really end before the QProcess object is destroyed.
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("did not finish");
            return r;
        }
        // QProcess::exitCode() is only meaningful after a normal exit, so a crash is mapped to -1.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        // The reason is appended to err because the tests print err when a check fails; a tool
        // that exits with 1 and says nothing still shows " [exit code 1]".
        if (p.exitStatus() != QProcess::NormalExit)
            r.err += QStringLiteral(" [the tool crashed: %1]").arg(p.errorString());
        else if (r.exitCode != 0)
            r.err += QStringLiteral(" [exit code %1]").arg(r.exitCode);
        return r;
    }

private:
    QString m_database;
    QTemporaryDir m_dir;
};

// A database connection of the test itself, to read back what the tool wrote.
class Reader {
public:
    // The string given to m_db differs for each database, which matters in
    // sameSeedGivesSameRows(), where three readers are open together.
    explicit Reader(const QString &database) : m_db(QStringLiteral("reader_") + database)
    {
        m_db.open(TestServer::settings(database));
    }
    QVariant scalar(const QString &sql, const Params &p = {}) { return m_db.scalar(sql, p); }
    // A NULL result converts to 0, so MAX or MIN over an empty table reads as 0 and not as an
    // error.
    qint64 count(const QString &sql, const Params &p = {}) { return m_db.scalar(sql, p).toLongLong(); }
    QString checksum(const QString &table)
    {
        // CHECKSUM TABLE answers with one row of table name and checksum, hence column 1. The
        // table name is put into the text because an identifier cannot be a bound parameter.
        QSqlQuery q = m_db.select(QStringLiteral("CHECKSUM TABLE `%1`").arg(table));
        return q.next() ? q.value(1).toString() : QString();
    }
    // Gives the tests the connection itself, for statements that change rows and for queries read
    // row by row.
    Database &db() { return m_db; }

private:
    Database m_db;
};

// Leaves a database with no tables at all, so that init-db has the whole schema to create. The
// drop comes first because CREATE DATABASE fails if one of that name remains from an earlier run.
void createEmptyDatabase(const QString &name)
{
    TestServer::dropDatabase(name);
    TestServer::adminExec(
        QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_hungarian_ci").arg(name));
}

// A ready SQL list, brackets included, to be appended straight after "IN ".
// foreignSuppliersCarryCountryCodes() expects exactly these five codes, so a change here must be
// matched by its count.
const QString foreignCodes = QStringLiteral("('SK','CZ','DE','PL','HR')");

} // namespace

// Qt Test runs initTestCase() first, then the private slots in the order declared, then
// cleanupTestCase(). The tests that inspect demo rows share reader a on demoA and only read
// through it; tests that write rows use databases of their own.
class AdminToolTest : public QObject {
    Q_OBJECT

    // Two databases filled with the same seed, one with another seed, one year each.
    const QString demoA = QStringLiteral("t_admin_demo_a");
    const QString demoB = QStringLiteral("t_admin_demo_b");
    const QString demoOther = QStringLiteral("t_admin_demo_c");
    std::unique_ptr<Reader> a;

    // Recreates the database and fills it with one year ending on a fixed day, so the rows depend
    // on the seed and not on the day the test runs. A failed check returns from this helper only,
    // but the running test is already marked as failed.
    void fillDemo(const QString &database, const QString &seed)
    {
        TestServer::recreateDatabase(database);
        const RunResult r = AdminTool(database).run({QStringLiteral("demo-data"), QStringLiteral("--years"),
                                                     QStringLiteral("1"), QStringLiteral("--seed"), seed,
                                                     QStringLiteral("--until"), QStringLiteral("2026-12-15")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        QVERIFY2(r.out.contains(QStringLiteral("beszallitasok ")), qPrintable(r.out));
        // The final newline is trimmed first, so a one-line summary counts zero newlines and a
        // second line would count one.
        QCOMPARE(r.out.trimmed().count(QLatin1Char('\n')), 0); // one line
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(TestServer::buildDir() + QStringLiteral("/vezerlopult-admin")),
                 "vezerlopult-admin is not built");
        // The seed must be the one sameSeedGivesSameRows() later uses for demoB, since that test
        // compares the two databases table by table.
        fillDemo(demoA, QStringLiteral("7"));
        a = std::make_unique<Reader>(demoA);
    }

    void cleanupTestCase()
    {
        // The reader is released before the database it is connected to is dropped.
        a.reset();
        for (const QString &d :
             {demoA, demoB, demoOther, QStringLiteral("t_admin_init"), QStringLiteral("t_admin_users")})
            TestServer::dropDatabase(d);
    }

    void initDbCreatesSchemaAndIsIdempotent()
    {
        const QString name = QStringLiteral("t_admin_init");
        createEmptyDatabase(name);
        AdminTool tool(name);
        RunResult r = tool.run({QStringLiteral("init-db")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        Reader db(name);
        // information_schema covers the whole server, so the count has to be limited to this
        // database. Parameters are bound by name, with the colon in the SQL but not in the key.
        const QString tables =
            QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = :pdb");
        // The total catches a table too many; the loop after it checks each expected name and
        // reports the one that is missing.
        QCOMPARE(db.count(tables, {{QStringLiteral("pdb"), name}}), qint64(schemaTables().size()));
        for (const QString &t : schemaTables())
            QVERIFY2(db.count(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = :pdb "
                                             "AND table_name = :pt"),
                              {{QStringLiteral("pdb"), name}, {QStringLiteral("pt"), t}}) == 1,
                     qPrintable(t));
        // init-db also has to create the counter row, starting at 1; a table without that row
        // would fail here.
        QCOMPARE(db.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).toString(), QStringLiteral("1"));

        // A second run leaves existing tables and their rows alone.
        db.db().exec(QStringLiteral("INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES ('5', 'Kiss János', "
                                    "'Makó', 'Csongrád-Csanád')"));
        // The changed value makes a reset visible: if the second init-db wrote the counter row
        // again, it would read 1 instead of 42, or there would be two rows.
        db.db().exec(QStringLiteral("UPDATE belsor SET sor = '42' WHERE ID = 1"));
        r = tool.run({QStringLiteral("init-db")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(db.count(tables, {{QStringLiteral("pdb"), name}}), qint64(schemaTables().size()));
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM bervagas")), qint64(1));
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM belsor")), qint64(1));
        QCOMPARE(db.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).toString(), QStringLiteral("42"));
    }

    // One data row for each table lets Qt Test report an empty table by its name and still check
    // the others.
    void everyTableHasRows_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString &t : schemaTables())
            QTest::newRow(qPrintable(t)) << t;
    }
    void everyTableHasRows()
    {
        QFETCH(QString, table);
        const qint64 n = a->count(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table));
        // A table that must stay empty is checked for exactly zero rows rather than skipped, so
        // demo data leaking into a working table fails as well.
        if (table.startsWith(QLatin1String("temp_")) || table == QLatin1String("foglalas"))
            QCOMPARE(n, qint64(0)); // working tables start empty; claims come with the first records
        else
            QVERIFY2(n > 0, qPrintable(table));
    }

    void sameSeedGivesSameRows()
    {
        // demoB repeats the seed of demoA and must match it; demoOther uses 8, to show that the
        // seed really has an effect.
        fillDemo(demoB, QStringLiteral("7"));
        fillDemo(demoOther, QStringLiteral("8"));
        Reader b(demoB), other(demoOther);
        for (const QString &t : schemaTables()) {
            if (t == QLatin1String("login"))
                continue; // every password hash has a fresh salt
            QCOMPARE(b.checksum(t), a->checksum(t));
        }
        // Two empty tables have equal checksums too, so this makes sure that the comparison above
        // covered real slaughter records.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM vagas")) > 0);
        // Only these two tables are required to differ between seeds; others may hold the same
        // rows whatever the seed.
        QVERIFY(other.checksum(QStringLiteral("beszallitasok")) != a->checksum(QStringLiteral("beszallitasok")));
        QVERIFY(other.checksum(QStringLiteral("vagas")) != a->checksum(QStringLiteral("vagas")));
    }

    void deliveriesLookReal()
    {
        // Working days only, within the fixed demo period, several deliveries a day.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE DAYOFWEEK(datum) IN (1, 7)")),
                 qint64(0));
        // 2026-12-15, the --until day given in fillDemo(), is a Tuesday, so it has deliveries
        // itself and must be the newest date. MAX works on the text because the dates are written
        // year first.
        QCOMPARE(a->scalar(QStringLiteral("SELECT MAX(datum) FROM beszallitasok")).toString(),
                 QStringLiteral("2026-12-15"));
        // The inner query counts deliveries per day and the outer one takes the quietest day. Days
        // without deliveries form no group, so they are covered by the count of distinct days
        // below.
        QVERIFY(a->count(QStringLiteral(
                    "SELECT MIN(n) FROM (SELECT COUNT(*) AS n FROM beszallitasok GROUP BY datum) x")) >= 3);
        // A year has about 261 weekdays, so the limit of 240 leaves some twenty for holidays.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(DISTINCT datum) FROM beszallitasok")) >= 240);
        // Keys are unique: each delivery's slaughter adds up on its own.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT sorsz_intra) FROM beszallitasok")),
                 qint64(0));
        // intrakabo has to repeat the delivery key in the same row; one differing pair makes the
        // count non-zero.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE intrakabo <> sorsz_intra")),
                 qint64(0));
        // Value forms: digits, flags, bare hours.
        QCOMPARE(a->count(QStringLiteral(
                     "SELECT COUNT(*) FROM beszallitasok WHERE db NOT REGEXP '^[0-9]+$' "
                     "OR kg NOT REGEXP '^[0-9]*$' OR ora NOT REGEXP '^[1-9][0-9]?$' "
                     "OR szallas NOT REGEXP '^[1-8]( [1-8])*$' OR levagott NOT IN ('Y','N') "
                     "OR orszag NOT IN ('K','B') OR ht NOT IN ('I','N') OR fert NOT IN ('I','N') "
                     "OR bizt NOT IN ('BEJELENTES','MODOSITAS','TORLES') OR nemjel NOT REGEXP '^[0-9]+$' "
                     "OR datum NOT REGEXP '^[0-9]{4}-[0-9]{2}-[0-9]{2}$'")),
                 qint64(0));
        // Contract slaughter: household codes above 100 are marked "Háztáji", the others not.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE bervagas = 'Bérvágás' "
                                         "AND (ht = 'I') <> (CAST(kod AS UNSIGNED) > 100)")),
                 qint64(0));
        // The rule above, by which code 150 needs ht 'I' and code 40 must not have it, would also
        // hold over no rows. These checks show that both code ranges, marked deliveries and
        // deliveries with an empty bervagas exist.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM bervagas WHERE CAST(kod AS UNSIGNED) <= 100")) > 0);
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM bervagas WHERE CAST(kod AS UNSIGNED) > 100")) > 0);
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE ht = 'I'")) > 0);
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE bervagas = ''")) > 0);
    }

    void foreignSuppliersCarryCountryCodes()
    {
        // Counting distinct values proves that all five codes occur among the suppliers, not just
        // that some foreign supplier exists.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(DISTINCT megye) FROM sajatvagas WHERE megye IN ") +
                         foreignCodes) == 5);
        // A foreign delivery comes from a foreign own-slaughter supplier and carries the INTRA key.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE orszag = 'K'")) > 0);
        // Counts foreign deliveries that break at least one of three conditions: a listed country
        // code, a key starting with INTRA.EU. and an empty bervagas. This form of query finds
        // violations, so zero is the passing result.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE orszag = 'K' AND (megye NOT IN ") +
                          foreignCodes + QStringLiteral(" OR sorsz_intra NOT LIKE 'INTRA.EU.%' OR bervagas <> '')")),
                 qint64(0));
        // The reverse rule for domestic rows. Together with the check above it means the country
        // code and the key prefix appear exactly on the rows with orszag 'K'.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE orszag = 'B' AND (megye IN ") +
                          foreignCodes + QStringLiteral(" OR sorsz_intra LIKE 'INTRA.EU.%')")),
                 qint64(0));
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM bervagas WHERE megye IN ") + foreignCodes), qint64(0));
        // Code and country must match in the same supplier row; finding the code under one
        // supplier and the country under another is not enough.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok b WHERE orszag = 'K' AND NOT EXISTS "
                                         "(SELECT 1 FROM sajatvagas s WHERE s.kod = b.kod AND s.megye = b.megye)")),
                 qint64(0));
    }

    void slaughterCompletesDeliveriesExactly()
    {
        // "Y" exactly when the handed-over total equals the delivered head count.
        const QString totals = QStringLiteral(
            "SELECT b.sorsz_intra, b.db, b.levagott, b.datum, COALESCE(SUM(v.db), 0) AS kiadott, COUNT(v.ID) AS n "
            "FROM beszallitasok b LEFT JOIN vagas v ON v.sorsz_intra = b.sorsz_intra GROUP BY b.ID");
        // Both brackets are 0 or 1, so unequal means a wrong flag: with 50 delivered, 50 handed
        // over requires 'Y' and 30 requires 'N'. The LEFT JOIN keeps deliveries without records,
        // and COALESCE turns their missing sum into 0.
        QCOMPARE(
            a->count(
                QStringLiteral("SELECT COUNT(*) FROM (%1) t WHERE (levagott = 'Y') <> (kiadott = db)").arg(totals)),
            qint64(0));
        // The previous check does not see this case: 60 handed over out of 50 with flag 'N' makes
        // both brackets 0, so exceeding the head count is ruled out separately.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM (%1) t WHERE kiadott > db").arg(totals)), qint64(0));
        // Some open deliveries are partly slaughtered, some not at all, all of them from the last days.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM (%1) t WHERE levagott = 'N' AND n > 0").arg(totals)) > 0);
        // n counts v.ID, which is NULL when the join found no record, so a delivery not yet
        // slaughtered gives 0; COUNT(*) would give 1.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM (%1) t WHERE levagott = 'N' AND n = 0").arg(totals)) > 0);
        // Some completed deliveries must be spread over several records, otherwise the sums above
        // would be tested on single records only.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM (%1) t WHERE levagott = 'Y' AND n > 1").arg(totals)) > 0);
        // The limit is two weeks before the fixed end of the demo period. If the --until day in
        // fillDemo() changes, this date has to move with it.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM (%1) t WHERE levagott = 'N' AND datum < '2026-12-01'")
                             .arg(totals)) == 0);
        // Records copy their delivery and are never dated before its arrival.
        QCOMPARE(a->count(QStringLiteral(
                     "SELECT COUNT(*) FROM vagas v JOIN beszallitasok b ON b.sorsz_intra = v.sorsz_intra "
                     "WHERE v.bdatum <> b.datum OR v.datum < b.datum OR v.kod <> b.kod "
                     "OR v.tenyeszet <> b.tenyeszet OR v.cim <> b.cim OR v.bervagas <> b.bervagas "
                     "OR CONCAT(' ', b.szallas, ' ') NOT LIKE CONCAT('% ', v.szallas, ' %')")),
                 qint64(0));
    }

    // Walks through the records in insertion order and keeps in next the serial the following
    // record must start with. For records of 12 and 8 head on one day the texts must be "1 - 12"
    // and "13 - 20"; the next day starts from 1 again.
    void carcassSerialsRunFromOneEachDay()
    {
        QSqlQuery q = a->db().select(QStringLiteral("SELECT datum, db, sorszam FROM vagas ORDER BY ID"));
        QString day;
        int next = 1, rows = 0;
        const QRegularExpression range(QStringLiteral("^(\\d+) - (\\d+)$"));
        while (q.next()) {
            if (q.value(0).toString() != day) {
                // The date must grow strictly at a change of day. A day that came back later would
                // otherwise restart its numbering here and go unnoticed.
                QVERIFY2(q.value(0).toString() > day, "records are in date order");
                day = q.value(0).toString();
                next = 1;
            }
            const auto m = range.match(q.value(2).toString());
            // The pattern is anchored at both ends and needs one space on either side of the dash,
            // so any other spelling of the range fails here before its numbers are used.
            QVERIFY2(m.hasMatch(), qPrintable(q.value(2).toString()));
            QCOMPARE(m.captured(1).toInt(), next);
            // Both ends of the range are included, hence the + 1: "13 - 20" is 20 - 13 + 1 = 8
            // head, which must equal the record's db.
            QCOMPARE(m.captured(2).toInt() - m.captured(1).toInt() + 1, q.value(1).toString().toInt());
            next = m.captured(2).toInt() + 1;
            ++rows;
        }
        // The checks in the loop prove nothing if the query returns no rows, so a realistic number
        // of records is required as well.
        QVERIFY(rows > 1000);
    }

    void gutBatchesInEveryState()
    {
        // The counter row proposes the serial after the highest one issued.
        const qint64 highest =
            a->count(QStringLiteral("SELECT MAX(CAST(SUBSTRING_INDEX(sorszam, '/', 1) AS UNSIGNED)) FROM belsorsz"));
        // For a highest serial of "57/26" the part before the slash gives 57 and the counter must
        // hold 58. The query casts to a number because, as text, "9" would sort above "57".
        QCOMPARE(a->scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).toString(),
                 QString::number(highest + 1));
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM belsor")), qint64(1));
        // The difference is zero only when no serial occurs twice.
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT sorszam) FROM belsorsz")), qint64(0));
        // SUBSTRING counts from 1, so characters 3 and 4 of kdatum are the two-digit year: with a
        // kdatum of 2026-03-10, number 57 must be written "57/26".
        QCOMPARE(a->count(QStringLiteral(
                     "SELECT COUNT(*) FROM belsorsz WHERE sorszam <> CONCAT(SUBSTRING_INDEX(sorszam, '/', 1), "
                     "'/', SUBSTRING(kdatum, 3, 2))")),
                 qint64(0));
        // Open, closed in stock and delivered batches all exist.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM belsorsz WHERE lezarva = '' AND kidatum = ''")) > 0);
        // A missing date is stored as an empty text, not as NULL; a NULL would satisfy neither of
        // the two comparisons and the row would drop out of these counts.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM belsorsz WHERE lezarva <> '' AND kidatum = ''")) > 0);
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM belsorsz WHERE lezarva <> '' AND kidatum <> ''")) > 0);
        // Closing a batch requires both fogyaszthato and db to be filled in.
        QCOMPARE(a->count(QStringLiteral(
                     "SELECT COUNT(*) FROM belsorsz WHERE lezarva <> '' AND (fogyaszthato = '' OR db = '')")),
                 qint64(0));
        // A batch with an issue date must name a recipient listed in bvevo; the next check is the
        // counterpart, that a batch without that date names nobody.
        QCOMPARE(a->count(QStringLiteral(
                     "SELECT COUNT(*) FROM belsorsz WHERE kidatum <> '' AND cimzett NOT IN (SELECT vneve FROM bvevo)")),
                 qint64(0));
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM belsorsz WHERE kidatum = '' AND cimzett <> ''")),
                 qint64(0));
        // Slaughter days of a batch are real slaughter days of an existing batch.
        QCOMPARE(
            a->count(QStringLiteral(
                "SELECT COUNT(*) FROM beltetel t WHERE NOT EXISTS (SELECT 1 FROM vagas v WHERE v.datum = t.tdatum) "
                "OR NOT EXISTS (SELECT 1 FROM belsorsz b WHERE b.sorszam = t.sorszam)")),
            qint64(0));
    }

    void faultTicketsOpenAndClosed()
    {
        // Both kinds of ticket must exist, or the rules checked below would hold over no rows.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM karbantartas WHERE ldatum = ''")) > 0);
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM karbantartas WHERE ldatum <> ''")) > 0);
        // An open ticket, one with an empty ldatum, may carry neither a lezarva nor an eltelt
        // value.
        QCOMPARE(a->count(QStringLiteral(
                     "SELECT COUNT(*) FROM karbantartas WHERE ldatum = '' AND (lezarva <> '' OR eltelt <> '')")),
                 qint64(0));
        // eltelt holds the days between the two dates as text: from 2026-03-02 to 2026-03-05 it
        // must be '3'. The doubled backslashes reach the server as \r\n, which MySQL reads as a
        // line break, so muvelet has to end with one.
        QCOMPARE(a->count(QStringLiteral(
                     "SELECT COUNT(*) FROM karbantartas WHERE ldatum <> '' AND (lezarva = '' "
                     "OR eltelt <> CAST(DATEDIFF(ldatum, bdatum) AS CHAR) OR muvelet NOT LIKE '%\\r\\n')")),
                 qint64(0));
        // Two line breaks in the pattern mean that at least one ticket has more than one line of
        // work recorded.
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(*) FROM karbantartas WHERE muvelet LIKE '%\\r\\n%\\r\\n'")) > 0);
        QVERIFY(a->count(QStringLiteral("SELECT COUNT(DISTINCT kod) FROM karbantartas")) > 10);
    }

    void messagesAndLogins()
    {
        // Sender and receiver must both be known in chatuser, and the text must begin with "@" and
        // two spaces.
        QCOMPARE(a->count(QStringLiteral(
                     "SELECT COUNT(*) FROM chatdb WHERE delim <> '=>' OR message NOT LIKE '@  %' "
                     "OR sender NOT IN (SELECT user FROM chatuser) OR receiver NOT IN (SELECT user FROM chatuser)")),
                 qint64(0));
        // The levels are single digits, so sorting them gives the order of demoUsers whether they
        // are text or numbers; i then serves as both the expected level and the index.
        QSqlQuery q = a->db().select(QStringLiteral("SELECT user, password, level FROM login ORDER BY level"));
        int i = 0;
        while (q.next()) {
            // Stops before demoUsers is read past its sixth entry if the table holds more logins
            // than expected.
            QVERIFY(i < 6);
            QCOMPARE(q.value(0).toString(), QString::fromUtf8(demoUsers[i].name));
            QCOMPARE(q.value(2).toString(), QString::number(i));
            QVERIFY(isPasswordHash(q.value(1).toString()));
            QVERIFY(passwordMatches(q.value(1).toString(), QString::fromUtf8(demoUsers[i].password)));
            // The next user's password must be refused, which shows that the check does not accept
            // just anything; the remainder wraps index 5 round to 0.
            QVERIFY(!passwordMatches(q.value(1).toString(), QString::fromUtf8(demoUsers[(i + 1) % 6].password)));
            ++i;
        }
        // The loop only rules out more than six logins; this also rules out fewer.
        QCOMPARE(i, 6);
    }

    // Without --until the demo ends today: a newcomer's intake screen, lists and gate logs show
    // today's rows.
    void demoDataEndsTodayByDefault()
    {
        // This data moves with the calendar, so it gets its own database and is not compared with
        // fixed dates.
        const QString database = QStringLiteral("t_admin_demo_today");
        TestServer::recreateDatabase(database);
        const RunResult r = AdminTool(database).run({QStringLiteral("demo-data"), QStringLiteral("--years"),
                                                     QStringLiteral("1"), QStringLiteral("--seed"), "1"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
        Reader today(database);
        QDate lastWorkingDay = QDate::currentDate();
        // dayOfWeek() is 6 for Saturday and 7 for Sunday, so a Saturday steps back one day and a
        // Sunday two, both to Friday.
        while (lastWorkingDay.dayOfWeek() > 5)
            lastWorkingDay = lastWorkingDay.addDays(-1);
        const QDate newest = QDate::fromString(
            today.scalar(QStringLiteral("SELECT MAX(datum) FROM beszallitasok")).toString(), Qt::ISODate);
        // The newest delivery may not lie in the future, but may be up to four days older than the
        // last weekday: if Thursday and Friday are holidays, Wednesday is two days back from
        // Friday.
        QVERIFY2(newest <= QDate::currentDate() && newest.daysTo(lastWorkingDay) <= 4, // holidays may come between
                 qPrintable(newest.toString(Qt::ISODate)));
        // The bound date is in ISO form, so comparing it with datum as text also compares by time;
        // one gate entry from the past week is enough.
        QVERIFY(today.count(QStringLiteral("SELECT COUNT(*) FROM tszemelyek WHERE datum >= :pfrom"),
                            {{QStringLiteral("pfrom"), QDate::currentDate().addDays(-7).toString(Qt::ISODate)}}) > 0);
        // A date that is not one is refused.
        const QString other = QStringLiteral("t_admin_demo_bad_until");
        TestServer::recreateDatabase(other);
        const RunResult bad = AdminTool(other).run({QStringLiteral("demo-data"), QStringLiteral("--years"),
                                                    QStringLiteral("1"), QStringLiteral("--until"), "2026-13-40"});
        // A bad value gives 1, while a wrong command line gives 2, as usageAndMissingConfig()
        // shows. The message must name the expected date form.
        QCOMPARE(bad.exitCode, 1);
        QVERIFY2(bad.err.contains(QStringLiteral("ÉÉÉÉ-HH-NN")), qPrintable(bad.err));
    }

    // --help and any unknown word print the usage; a missing config.ini is named with its path.
    void usageAndMissingConfig_data()
    {
        // "<dir>" in these rows stands for a temporary directory that does not exist until the
        // test function runs, which then replaces it in both the arguments and the expected text.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("told"); // on standard output for --help, else on standard error
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Használat: vezerlopult-admin";
        // Help asked for after a valid command must win over the command: it ends with 0 although
        // no configuration is given.
        QTest::newRow("-h after a command") << QStringList{"init-db", "-h"} << 0 << "demo-data";
        QTest::newRow("unknown word") << QStringList{"torol-mindent"} << 2 << "Használat: vezerlopult-admin";
        QTest::newRow("no command") << QStringList{} << 2 << "Használat: vezerlopult-admin";
        // The named config.ini does not exist, yet the expected code is 2 and not 1: the command
        // line has to be checked before the file is looked for.
        QTest::newRow("unknown option, no config.ini")
            << QStringList{"--config", "<dir>/config.ini", "demo-data", "--evek", "3"} << 2
            << "Használat: vezerlopult-admin";
        QTest::newRow("extra word") << QStringList{"--config", "<dir>/config.ini", "init-db", "most"} << 2
                                    << "Használat: vezerlopult-admin";
        QTest::newRow("--config without file") << QStringList{"--config"} << 2 << "Használat: vezerlopult-admin";
        // Here the command line is correct, so the tool gets as far as the file; the code changes
        // to 1 and the message must contain the full path.
        QTest::newRow("missing config.ini") << QStringList{"--config", "<dir>/config.ini", "init-db"} << 1
                                            << "Hiba: A beállítófájl nem található: <dir>/config.ini";
        // ures.ini exists but is empty, so the complaint has to be about the missing key, not
        // about a missing file.
        QTest::newRow("incomplete config.ini") << QStringList{"--config", "<dir>/ures.ini", "init-db"} << 1
                                               << "[db] szakaszából hiányzik a(z) sql_host kulcs";
    }
    void usageAndMissingConfig()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, told);
        QTemporaryDir dir;
        QFile empty(dir.filePath("ures.ini"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        args.replaceInStrings("<dir>", dir.path());
        told.replace("<dir>", dir.path());
        // The process is started directly because AdminTool::run() puts --config and a valid file
        // in front, which would spoil the rows about missing options and files.
        QProcess p;
        p.start(TestServer::buildDir() + QStringLiteral("/vezerlopult-admin"), args);
        // This also returns false when the program could not be started, so no separate wait for
        // the start is needed.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        // Only help goes to standard output; usage after a mistake and error messages are expected
        // on standard error, and text on the other stream does not count.
        const QString out = QString::fromUtf8(exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        QVERIFY2(out.contains(told), qPrintable(out));
        // QMYSQL is the name of Qt's MySQL driver. Its presence would mean that raw driver
        // messages reach the administrator instead of the tool's own text.
        QVERIFY2(!out.contains("QMYSQL") && !out.contains("Unable"), qPrintable(out));
    }

    void demoDataRefusesFilledTables()
    {
        // demoA was filled in initTestCase(), so the command must refuse to run. The count is
        // compared afterwards to show that the refusal came before any delivery was added.
        const qint64 before = a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok"));
        const RunResult r =
            AdminTool(demoA).run({QStringLiteral("demo-data"), QStringLiteral("--years"), QStringLiteral("1")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("üres")), qPrintable(r.err));
        QCOMPARE(a->count(QStringLiteral("SELECT COUNT(*) FROM beszallitasok")), before);
    }

    void addUserStoresOnlyAHash()
    {
        const QString name = QStringLiteral("t_admin_users");
        TestServer::recreateDatabase(name);
        AdminTool tool(name);
        Reader db(name);
        const QString user = QStringLiteral("Teszt Elek");
        // The password travels on standard input, not among the arguments. The newline ends the
        // entry and must not become part of it, since the checks below match the password without
        // it.
        RunResult r = tool.run({QStringLiteral("add-user"), user, QStringLiteral("2")}, QStringLiteral("Titok-123\n"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString stored = db.scalar(QStringLiteral("SELECT password FROM login WHERE user = :puser"),
                                         {{QStringLiteral("puser"), user}})
                                   .toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("Titok-123")));
        QVERIFY(passwordMatches(stored, QStringLiteral("Titok-123")));
        // Only the first letter differs, so this proves that case counts when passwords are
        // compared.
        QVERIFY(!passwordMatches(stored, QStringLiteral("titok-123")));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT level FROM login WHERE user = :puser"), {{QStringLiteral("puser"), user}})
                .toString(),
            QStringLiteral("2"));
        // Searches all login rows and not just this user's, in case the plain text was written to
        // another row.
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM login WHERE password LIKE '%Titok-123%'")), qint64(0));

        // The same name again, or an empty password, is refused and changes nothing.
        r = tool.run({QStringLiteral("add-user"), user, QStringLiteral("3")}, QStringLiteral("Masik-456\n"));
        // The refused call asks for level 3 with another password, so accepting it would mean a
        // second row or a changed login.
        QCOMPARE(r.exitCode, 1);
        r = tool.run({QStringLiteral("add-user"), QStringLiteral("Üres Jelszó"), QStringLiteral("1")},
                     QStringLiteral("\n"));
        QCOMPARE(r.exitCode, 1);
        // One count covers both refusals: neither the repeated name nor the empty password added a
        // row.
        QCOMPARE(db.count(QStringLiteral("SELECT COUNT(*) FROM login")), qint64(1));

        // passwd replaces the hash: the new password matches, the old one no longer does.
        r = tool.run({QStringLiteral("passwd"), user}, QStringLiteral("Uj-jelszo-9\n"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString changed = db.scalar(QStringLiteral("SELECT password FROM login WHERE user = :puser"),
                                          {{QStringLiteral("puser"), user}})
                                    .toString();
        QVERIFY(passwordMatches(changed, QStringLiteral("Uj-jelszo-9")));
        // The old password has to stop working, which a changed but still matching entry would not
        // show by itself.
        QVERIFY(!passwordMatches(changed, QStringLiteral("Titok-123")));
        // passwd must not create a login for a name it does not find; it fails with 1.
        r = tool.run({QStringLiteral("passwd"), QStringLiteral("Nincs Ilyen")}, QStringLiteral("x\n"));
        QCOMPARE(r.exitCode, 1);
    }

    void convertPasswordsHashesPlainRows()
    {
        const QString name = QStringLiteral("t_admin_users");
        // addUserStoresOnlyAHash() uses the same database, so its rows are cleared away first.
        TestServer::recreateDatabase(name);
        Reader db(name);
        // The second user is stored as a hash from the start, to show that converting leaves such
        // rows alone.
        const QString hashed = hashPassword(QStringLiteral("mar-titkos"));
        db.db().exec(QStringLiteral("INSERT INTO login (user, password, level) VALUES ('Régi Rudi', 'jelszó1', '1'), "
                                    "('Új Ubul', :phash, '2')"),
                     {{QStringLiteral("phash"), hashed}});
        const RunResult r = AdminTool(name).run({QStringLiteral("convert-passwords")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Of the two rows only the plain one may be counted as converted.
        QVERIFY2(r.out.contains(QStringLiteral(": 1")), qPrintable(r.out));
        const QString converted =
            db.scalar(QStringLiteral("SELECT password FROM login WHERE user = 'Régi Rudi'")).toString();
        QVERIFY(isPasswordHash(converted));
        QVERIFY(passwordMatches(converted, QStringLiteral("jelszó1")));
        // The accented letter must still matter after conversion, so the text may not lose its
        // accents on the way through the tool.
        QVERIFY(!passwordMatches(converted, QStringLiteral("jelszo1")));
        // Compared as exact text: hashing the stored hash once more would change it, and the
        // user's real password would no longer match.
        QCOMPARE(db.scalar(QStringLiteral("SELECT password FROM login WHERE user = 'Új Ubul'")).toString(), hashed);
    }
};

// Creates a QCoreApplication without a graphical interface, so the tests run without a display.
QTEST_GUILESS_MAIN(AdminToolTest)
#include "test_admin.moc"
