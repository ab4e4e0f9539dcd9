// Statements with parameters run straight through the client library: the values, their types and
// the errors must be exactly what the server answers to the same statement with the values written
// in (the plain text protocol), and a kept statement must run in one round trip (no statement reset
// before each run).
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "support/test_db.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// What one run of a statement gave, in a form that runs can be compared by. The cells lie row
// after row, so cell i belongs to column i % columns. On a DbError only the error text and the
// server's code are filled, because both runners below copy columns and cells after the call has
// returned.
struct Outcome {
    QStringList columns;
    std::vector<QVariant> cells;
    QString error;
    QString code;
};

// Runs the statement through a ResultModel and flattens it. A DbError becomes part of the outcome
// instead of ending the test, so that refusals can be compared like results.
Outcome runFill(Database &db, const QString &sql, const Params &params)
{
    Outcome o;
    try {
        ResultModel m;
        db.fill(m, sql, params);
        o.columns = m.columns();
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                o.cells.push_back(m.value(r, c));
    } catch (const DbError &e) {
        o.error = e.text();
        o.code = e.nativeCode();
    }
    return o;
}

// Rows streamed encoded (each distinct value of a column once, then numbers), in batches of two
// rows so that values repeat across batches; decoded back into cells.
struct EncodedCollector : RowSink {
    // The values table grows over the whole result and is not cleared between batches: an index in
    // a later batch may point at a value that came with an earlier one.
    QStringList names;
    std::vector<std::vector<QVariant>> values;
    std::vector<QVariant> cells;
    void columns(const QStringList &n, const std::vector<bool> &) override
    {
        names = n;
        // One empty table per column. This has to happen before the first batch, since rows()
        // takes the column count from the size of this vector.
        values.assign(static_cast<size_t>(n.size()), {});
    }
    bool batchDue(size_t pending) override { return pending >= 2; }
    bool rows(ResultModel::EncodedRows &rows) override
    {
        // The new values go in before the indexes are resolved, as a batch may refer to values it
        // brings itself. The indexes run row after row: with two columns, index 3 is row 1, column
        // 1. An index without a value makes at() throw rather than read past the table.
        const size_t n = values.size();
        for (size_t c = 0; c < rows.newValues.size(); ++c)
            values[c].insert(values[c].end(), rows.newValues[c].begin(), rows.newValues[c].end());
        for (size_t i = 0; i < rows.indexes.size(); ++i)
            cells.push_back(values[i % n].at(rows.indexes[i]));
        return true;
    }
};

// Same contract as runFill, but through the streaming path. Rows collected before a failure are
// dropped, because the sink is copied only when stream() returns.
Outcome runEncoded(Database &db, const QString &sql, const Params &params)
{
    Outcome o;
    EncodedCollector sink;
    try {
        db.stream(sql, params, sink);
        o.columns = sink.names;
        o.cells = sink.cells;
    } catch (const DbError &e) {
        o.error = e.text();
        o.code = e.nativeCode();
    }
    return o;
}

// The statement with the test's values written in as quoted literals (the values hold no quotes).
QString withValuesWrittenIn(QString sql, const QVariantMap &params)
{
    // The \b keeps :pd from matching the start of :pdt, and longer names are replaced first as
    // well. Replacements run one after another over the same text, so a value must not contain the
    // :name of a parameter still to come, nor a backslash followed by a digit, which the regular
    // expression replace would read as a capture.
    QStringList names = params.keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &n : names)
        sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(n)),
                    QStringLiteral("'%1'").arg(params[n].toString()));
    return sql;
}

// SHOW STATUS answers with name and value, hence column 1; -1 means that there is no such counter.
// Session counters belong to one connection, so two readings can be compared only while db stays
// on the same one.
qlonglong sessionStatus(Database &db, const QString &name)
{
    QSqlQuery q = db.select(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(name));
    return q.next() ? q.value(1).toLongLong() : -1;
}

} // namespace

// All tests share one TestEnv, and with it the database, its connection and the native switch.
// Each test therefore sets the switch itself. Qt Test runs the slots in the order they are
// declared, so the rows one test changes are seen by those after it.
class NativeStatementTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_native_statement"));
        // kod '2' is there twice on purpose: the UPDATE test counts two changed rows.
        env->db.exec(
            QStringLiteral("INSERT INTO bervagas (kod, beszallito) VALUES ('1', 'Kiss János'), ('2', 'Nagy Éva'), "
                           "('2', 'Tóth Béla')"));
        // db is a text column here. For A1 the server adds '7', '' and '12' as 7 + 0 + 12 = 19;
        // for B2 the 'x' counts as 0. Later tests rely on these two sums.
        env->db.exec(QStringLiteral("INSERT INTO vagas (sorsz_intra, db, datum) VALUES ('A1', '7', '2024-03-01'), "
                                    "('A1', '', '2024-03-01'), ('A1', '12', '2024-03-02'), ('B2', 'x', '2024-03-02')"));
        // When this check fails, Qt Test runs none of the test functions, so the comparisons are
        // not made without the native path.
        QVERIFY2(env->db.usesNativeStatements(), "the client library of the driver was not found");
    }
    void cleanupTestCase() { delete env; }

    void sameValuesAndTypesAsTheServerSends_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("params");
        // Not empty despite its name: both statements that use it contain :pa.
        const QVariantMap none{{"pa", "Árvíztűrő tükörfúrógép"}};
        // One value fills three places. The empty pb must arrive as empty text and not as NULL,
        // otherwise CONCAT would give NULL instead of 'Őz ÜGY-'.
        QTest::newRow("texts, repeated and empty parameters")
            << "SELECT :pa AS a, :pb AS b, :pa AS again, CONCAT(:pa, '-', :pb) AS joined"
            << QVariantMap{{"pa", "Őz ÜGY"}, {"pb", ""}};
        // The parameter is text, yet the result columns are numbers: 12 for both casts, 3 rows
        // counted, length 2, flag 1.
        QTest::newRow("whole numbers")
            << "SELECT CAST(:pn AS SIGNED) AS i, CAST(:pn AS UNSIGNED) AS u, COUNT(*) AS c, LENGTH(:pn) AS len, "
               "CAST(:pn AS SIGNED) > 5 AS flag FROM bervagas WHERE kod <> :pn"
            << QVariantMap{{"pn", "12"}};
        // -3 * 1000000000 = -3000000000 does not fit 32 bits, and text + 0 gives a double.
        QTest::newRow("negative and big numbers")
            << "SELECT CAST(:pn AS SIGNED) AS i, CAST(:pn AS SIGNED) * 1000000000 AS big, :pn + 0 AS d"
            << QVariantMap{{"pn", "-3"}};
        // Literals such as 0.1 + 0.2 are exact decimals for the server, while text times a number
        // is a double (2.5 * 1.5 = 3.75). The 1e300 factors test the far ends of the double range.
        QTest::newRow("decimals and doubles")
            << "SELECT CAST(:pn AS DECIMAL(10,2)) AS dec2, :pn * 1.5 AS prod, :pn / 3 AS quot, 0.1 + 0.2 AS tenths, "
               "1e300 * :pn AS huge, -:pn * 1.2345678901234567e-300 AS tiny"
            << QVariantMap{{"pn", "2.5"}};
        QTest::newRow("sum over texts") << "SELECT SUM(db) as kiadott FROM vagas WHERE sorsz_intra = :psorszi"
                                        << QVariantMap{{"psorszi", "A1"}};
        // SUM over no rows still returns one row, holding NULL.
        QTest::newRow("sum over no rows")
            << "SELECT SUM(db) as kiadott FROM vagas WHERE sorsz_intra = :psorszi" << QVariantMap{{"psorszi", "nincs"}};
        // The same column gives two kinds of answer: SUM takes 'x' as 0, MAX returns it as text.
        QTest::newRow("sum over a non-numeric text")
            << "SELECT SUM(db) as kiadott, MAX(db) AS legtobb FROM vagas WHERE sorsz_intra = :psorszi"
            << QVariantMap{{"psorszi", "B2"}};
        // 838:59:59 is the largest TIME the server holds and is no time of day. The .125 shows in
        // DATETIME(3) only, and days is 31 + 28 = 59.
        QTest::newRow("dates and times")
            << "SELECT CAST(:pd AS DATE) AS d, CAST(:pdt AS DATETIME) AS dt, CAST(:pdt AS DATETIME(3)) AS dtms, "
               "CAST(:pt AS TIME) AS t, YEAR(:pd) AS y, CAST(NULL AS DATE) AS nd, DATEDIFF(:pd, '2024-01-01') AS days"
            << QVariantMap{{"pd", "2024-02-29"}, {"pdt", "2024-02-29 23:59:58.125"}, {"pt", "838:59:59"}};
        // Each NULL keeps the type of its column, so the comparison of types matters here as much
        // as that of null-ness.
        QTest::newRow("nulls of every kind")
            << "SELECT NULL AS n, CAST(NULL AS SIGNED) AS ni, CAST(NULL AS DECIMAL) AS nd, NULLIF(:pa, :pa) AS ns"
            << none;
        // ő takes two bytes in UTF-8, so the 3000 characters are 6000 bytes.
        QTest::newRow("long and grouped texts") << "SELECT REPEAT(:pa, 3000) AS long_text, GROUP_CONCAT(beszallito "
                                                   "ORDER BY beszallito SEPARATOR ', ') AS nevek "
                                                   "FROM bervagas WHERE kod <> :pkod"
                                                << QVariantMap{{"pa", "ő"}, {"pkod", "9"}};
        QTest::newRow("binary texts") << "SELECT CAST(:pa AS BINARY) AS bin, HEX(:pa) AS hx" << none;
        // kod comes as 1, 2, 2. With batches of two rows the third row repeats a value from the
        // batch before.
        QTest::newRow("rows with repeated texts")
            << "SELECT kod, beszallito FROM bervagas WHERE kod <> :pkod ORDER BY ID" << QVariantMap{{"pkod", "x"}};
        // The join gives 3 * 4 = 12 rows, and the empty db turns into NULL in some of them.
        QTest::newRow("repeats, nulls and dates across rows")
            << "SELECT b.kod, NULLIF(b.kod, '2') AS k2, CAST(b.kod AS SIGNED) AS n, v.datum, "
               "CAST(v.datum AS DATE) AS d, NULLIF(v.db, '') AS db, v.db * 1.5 AS x, v.sorsz_intra "
               "FROM bervagas b JOIN vagas v WHERE b.kod <> :pkod ORDER BY b.ID, v.ID"
            << QVariantMap{{"pkod", "x"}};
        // Columns of nearly all different values stop being looked up after the first couple of
        // thousand rows; a value that comes again after that must still read back as itself.
        QTest::newRow("nearly unique columns, repeats after the first thousands")
            << "SELECT s.seq AS n, CONCAT('S-', IF(s.seq % 997 = 0, 0, s.seq)) AS serial, "
               "IF(s.seq % 3 = 0, NULL, s.seq) AS sometimes, s.seq % 7 AS few, "
               "IF(s.seq > 4000, 'vég', CAST(s.seq AS CHAR)) AS tail "
               "FROM seq_1_to_5000 s WHERE s.seq > :pmin ORDER BY s.seq"
            << QVariantMap{{"pmin", "0"}};
        // Too short for that trial, but nearly unique: the run after it numbers them without
        // looking them up, the repeated values included.
        QTest::newRow("nearly unique columns of a few hundred rows")
            << "SELECT s.seq AS n, IF(s.seq % 50 = 0, 'x', CONCAT('S-', s.seq)) AS serial, s.seq % 7 AS few "
               "FROM seq_1_to_600 s WHERE s.seq > :pmin ORDER BY s.seq"
            << QVariantMap{{"pmin", "0"}};
        QTest::newRow("no rows") << "SELECT kod, beszallito FROM bervagas WHERE kod = :pkod"
                                 << QVariantMap{{"pkod", "x"}};
        // An unknown column is refused already when the statement is prepared.
        QTest::newRow("refused by the server")
            << "SELECT nincsilyen FROM bervagas WHERE kod = :pkod" << QVariantMap{{"pkod", "1"}};
        // This one can be prepared but fails when run: the inner SELECT returns three rows where
        // one value is needed.
        QTest::newRow("wrong value for the server")
            << "SELECT kod FROM bervagas WHERE kod = :pkod AND ID = (SELECT ID FROM bervagas)"
            << QVariantMap{{"pkod", "1"}};
    }

    void sameValuesAndTypesAsTheServerSends()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, params);
        Params p;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            p.add(it.key(), it.value());
        env->db.setNativeStatements(true);
        const QString literal = withValuesWrittenIn(sql, params);
        // A name left over would mean that the literal text is a different statement. The check
        // also needs the colons inside times such as 23:59:58 not to be taken for placeholders.
        QVERIFY(Database::placeholders(literal).isEmpty());
        const Outcome viaDriver = runFill(env->db, literal, {});
        const Outcome native = runFill(env->db, sql, p);
        const Outcome nativeAgain = runFill(env->db, sql, p); // the kept statement
        const Outcome encoded = runEncoded(env->db, sql, p); // numbered by the bytes read
        const Outcome encodedAgain = runEncoded(env->db, sql, p); // the kept statement

        QCOMPARE(native.error, viaDriver.error);
        QCOMPARE(native.code, viaDriver.code);
        // Two empty outcomes would agree on everything below, so a statement must give cells or an
        // error unless it is meant to find no rows.
        QVERIFY(!native.cells.empty() || !native.error.isEmpty() ||
                QTest::currentDataTag() == QLatin1String("no rows"));
        QCOMPARE(native.columns, viaDriver.columns);
        QCOMPARE(native.cells.size(), viaDriver.cells.size());
        for (size_t i = 0; i < native.cells.size(); ++i) {
            const QVariant &a = native.cells[i];
            const QVariant &b = viaDriver.cells[i];
            // Names the column of cell i for the failure message; qMax avoids a modulo by zero.
            const QString where = QStringLiteral("cell %1 (%2)")
                                      .arg(i)
                                      .arg(native.columns.value(int(i) % qMax(1, int(native.columns.size()))));
            // Type and null-ness are checked apart from the value: in Qt 6 == finds the numbers 1
            // and 1.0 equal, and also a NULL text and an empty one.
            QVERIFY2(a.metaType() == b.metaType(),
                     qPrintable(where + ": " + a.metaType().name() + " / " + b.metaType().name()));
            QVERIFY2(a.isNull() == b.isNull(), qPrintable(where));
            QVERIFY2(a == b, qPrintable(where + ": " + a.toString() + " / " + b.toString()));
            QCOMPARE(displayText(a), displayText(b));
            QVERIFY2(nativeAgain.cells[i] == a, qPrintable(where));
            const QVariant &e = encoded.cells.at(i);
            QVERIFY2(e.metaType() == a.metaType() && e.isNull() == a.isNull() && e == a,
                     qPrintable(where + " encoded: " + e.toString() + " / " + a.toString()));
            const QVariant &e2 = encodedAgain.cells.at(i);
            QVERIFY2(e2.metaType() == a.metaType() && e2.isNull() == a.isNull() && e2 == a,
                     qPrintable(where + " encoded again: " + e2.toString() + " / " + a.toString()));
        }
        // For refused statements the loop above has nothing to visit, so these lines are what
        // checks the repeated and the encoded runs.
        QCOMPARE(nativeAgain.error, native.error);
        QCOMPARE(encoded.error, native.error);
        QCOMPARE(encoded.columns, native.columns);
        QCOMPARE(encoded.cells.size(), native.cells.size());
        QCOMPARE(encodedAgain.error, native.error);
        QCOMPARE(encodedAgain.cells.size(), native.cells.size());
    }

    void scalarAndExecGiveTheSameAsTheDriver()
    {
        auto &db = env->db;
        const QString sum = QStringLiteral("SELECT SUM(db) as kiadott FROM vagas Where sorsz_intra = :psorszi");
        const QString update = QStringLiteral("UPDATE bervagas SET helyseg = :phely WHERE kod = :pkod");
        for (bool native : {false, true}) {
            db.setNativeStatements(native);
            QCOMPARE(db.scalar(sum, {{"psorszi", "A1"}}), QVariant(19.0));
            // SUM gives a row with NULL, whereas the next query gives no row at all and so an
            // invalid QVariant. isNull() is true for both; isValid() tells them apart.
            QVERIFY(db.scalar(sum, {{"psorszi", "nincs"}}).isNull());
            QVERIFY(
                !db.scalar(QStringLiteral("SELECT kod FROM bervagas WHERE kod = :pkod"), {{"pkod", "x"}}).isValid());
            // Each round writes a different town. With the same one, the native round would find
            // it already there and count 0 instead of 2. The count is of rows changed, not of rows
            // matched.
            QCOMPARE(db.exec(update, {{"phely", native ? "Szeged" : "Makó"}, {"pkod", "2"}}), 2);
            QCOMPARE(db.exec(update, {{"phely", native ? "Szeged" : "Makó"}, {"pkod", "2"}}), 0); // unchanged rows
        }
    }

    void aKeptStatementRunsWithoutAResetRoundTrip()
    {
        auto &db = env->db;
        db.setNativeStatements(true);
        const QString sum = QStringLiteral("SELECT SUM(db) as kiadott FROM vagas Where sorsz_intra = :psorszi");
        // Run once before the counters are read, so that preparing the statement falls outside the
        // measured part.
        db.scalar(sum, {{"psorszi", "A1"}});
        const qlonglong resets = sessionStatus(db, QStringLiteral("Com_stmt_reset"));
        const qlonglong prepares = sessionStatus(db, QStringLiteral("Com_stmt_prepare"));
        const qlonglong executes = sessionStatus(db, QStringLiteral("Com_stmt_execute"));
        // B2 and A1 take turns (0, 19, 0, 19, 0), so a run that reused the previous parameter or
        // result would show.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(db.scalar(sum, {{"psorszi", i % 2 ? "A1" : "B2"}}).toDouble(), i % 2 ? 19.0 : 0.0);
        QCOMPARE(sessionStatus(db, QStringLiteral("Com_stmt_reset")), resets);
        QCOMPARE(sessionStatus(db, QStringLiteral("Com_stmt_prepare")), prepares);
        // Exactly five more also requires that reading the counters through sessionStatus() does
        // not itself run a prepared statement.
        QCOMPARE(sessionStatus(db, QStringLiteral("Com_stmt_execute")), executes + 5);
    }

    void aLookUpWithoutParametersIsKeptTooUnlessTheServerCannotPrepareIt()
    {
        auto &db = env->db;
        db.setNativeStatements(true);
        const QString newest = QStringLiteral("SELECT MAX(datum) FROM vagas");
        // This first call gets the statement prepared; the three in the loop may then add
        // executions but no preparation.
        const QVariant first = db.scalar(newest);
        const qlonglong prepares = sessionStatus(db, QStringLiteral("Com_stmt_prepare"));
        const qlonglong executes = sessionStatus(db, QStringLiteral("Com_stmt_execute"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(db.scalar(newest), first);
        QCOMPARE(sessionStatus(db, QStringLiteral("Com_stmt_prepare")), prepares);
        QCOMPARE(sessionStatus(db, QStringLiteral("Com_stmt_execute")), executes + 3);
        // The same values and types as the driver's text query gives.
        for (const char *lookUp :
             {"SELECT MAX(datum) FROM vagas", "SELECT COUNT(*) FROM vagas", "SELECT SUM(db) FROM vagas",
              "SELECT CAST(SUM(db) AS DECIMAL(12,2)) FROM vagas", "SELECT CAST('2024-02-29' AS DATE)",
              "SELECT CAST('2024-02-29 23:59:58' AS DATETIME)", "SELECT CONNECTION_ID()", "SELECT NULL",
              "SELECT MAX(datum) FROM vagas WHERE 1 = 0", "SELECT 0.1 + 0.2", "SELECT -7"}) {
            // Both ways must work on the same connection: the list holds CONNECTION_ID(), whose
            // answer would differ otherwise.
            const QString sql = QString::fromLatin1(lookUp);
            db.setNativeStatements(false);
            const QVariant viaDriver = db.scalar(sql);
            db.setNativeStatements(true);
            const QVariant native = db.scalar(sql);
            QVERIFY2(native.metaType() == viaDriver.metaType(),
                     qPrintable(sql + ": " + native.metaType().name() + " / " + viaDriver.metaType().name()));
            QVERIFY2(native.isNull() == viaDriver.isNull(), lookUp);
            QVERIFY2(native == viaDriver, qPrintable(sql + ": " + native.toString() + " / " + viaDriver.toString()));
        }

        // EXECUTE is not prepared by the server: it runs as a text query.
        db.exec(QStringLiteral("PREPARE hetes FROM 'SELECT 7 * 6'"));
        // hetes exists only in the session that prepared it, so this too needs the same
        // connection. The second call checks that an earlier refusal to prepare does not spoil
        // later runs.
        QCOMPARE(db.scalar(QStringLiteral("EXECUTE hetes")).toInt(), 42);
        QCOMPARE(db.scalar(QStringLiteral("EXECUTE hetes")).toInt(), 42);
        // Other refusals still reach the caller.
        QVERIFY_THROWS_EXCEPTION(DbError, db.scalar(QStringLiteral("SELECT nincsilyen FROM vagas")));
    }

    void insideATransactionAndAfterALostConnection()
    {
        auto &db = env->db;
        db.setNativeStatements(true);
        const QString insert = QStringLiteral("INSERT INTO bolt (boltnev) VALUES (:pb)");
        try {
            // The exception leaves the transaction after the insert has run, and the count of 0
            // below shows that the kept statement's insert was rolled back with it.
            db.transaction([&] {
                db.exec(insert, {{"pb", "Visszavont"}});
                throw DbError(QStringLiteral("megszakítva"));
            });
        } catch (const DbError &) {
        }
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM bolt WHERE boltnev = :pb"), {{"pb", "Visszavont"}}).toInt(),
            0);
        db.transaction([&] { db.exec(insert, {{"pb", "Megmarad"}}); });
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM bolt WHERE boltnev = :pb"), {{"pb", "Megmarad"}}).toInt(),
            1);

        // The server drops the connection: the kept statement is prepared again on a new one.
        TestServer::adminExec(
            QStringLiteral("KILL %1").arg(db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString()));
        // The answer 1 shows two things: the caller sees no error from the lost connection, and
        // the row had been committed, as an open transaction would have gone with the session.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM bolt WHERE boltnev = :pb"), {{"pb", "Megmarad"}}).toInt(),
            1);
        // After reconnecting, statements must still run natively and not stay on the driver's
        // path.
        QVERIFY(db.usesNativeStatements());
    }
};

// Needs no GUI: the macro sets up a QCoreApplication. The .moc include below is required because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(NativeStatementTest)
#include "test_native_statement.moc"
