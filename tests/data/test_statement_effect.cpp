// Which statements may run a second time after the connection was lost while they ran. Decided on
// the statement text alone, so no server is needed here; test_database shows the rule at work.
#include "data/database.h"

#include <QtTest>

using namespace vz;

// Lets the enum be stored in a QVariant as a column of test data. It has to stand at global scope,
// before the class that uses it.
Q_DECLARE_METATYPE(Database::StatementEffect)

class StatementEffectTest : public QObject {
    Q_OBJECT
private slots:
    void decidedOnTheText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Database::StatementEffect>("effect");
        // ReadsSession is kept apart because a new connection starts with fresh session state:
        // LAST_INSERT_ID() or @n would answer differently there, even though nothing is stored.
        const auto nothing = Database::StatementEffect::StoresNothing;
        const auto session = Database::StatementEffect::ReadsSession;
        const auto store = Database::StatementEffect::MayStore;
        QTest::newRow("select") << "SELECT COUNT(*) FROM bolt" << nothing;
        QTest::newRow("lower case, leading blanks") << "  \n select datum from vagas" << nothing;
        QTest::newRow("union in parentheses") << "(SELECT 1) UNION (SELECT 2)" << nothing;
        QTest::newRow("after a block comment") << "/* lista */ SELECT * FROM vagas" << nothing;
        QTest::newRow("after a line comment") << "-- lista\nSELECT * FROM vagas" << nothing;
        // The # comment ends at the line break, so FROM bolt still belongs to the statement.
        QTest::newRow("INTO inside a comment") << "SELECT 1 # INTO @x\n FROM bolt" << nothing;
        QTest::newRow("INTO and @ inside quotes") << "SELECT 'INSERT INTO x', `into`, \"a@b\" FROM bolt" << nothing;
        // The server receives \' inside the text. Taking that quote as the end would leave INTO
        // standing outside the quotes.
        QTest::newRow("escaped quote") << "SELECT 'it\\'s INTO' FROM bolt" << nothing;
        QTest::newRow("locking read") << "SELECT ID FROM beszallitasok WHERE sorsz_intra= :psorszi FOR UPDATE"
                                      << nothing;
        // Two @ signs name a system variable; only a single one marks a user variable.
        QTest::newRow("system variable") << "SELECT @@SESSION.sql_mode" << nothing;
        QTest::newRow("show") << "SHOW TABLES" << nothing;
        QTest::newRow("describe") << "DESCRIBE bolt" << nothing;
        QTest::newRow("desc") << "desc bolt" << nothing;
        QTest::newRow("start transaction") << "START TRANSACTION" << nothing;
        QTest::newRow("last insert id") << "SELECT LAST_INSERT_ID()" << session;
        QTest::newRow("found rows") << "select found_rows()" << session;
        QTest::newRow("row count") << "SELECT ROW_COUNT()" << session;
        QTest::newRow("user variable") << "SELECT @szamlalo" << session;
        // INTO alone does not decide: a variable as target touches the session, while a file as
        // target, further down, counts as storing.
        QTest::newRow("select into a variable") << "SELECT COUNT(*) INTO @n FROM bolt" << session;
        // Reading the session outranks writing when a statement does both.
        QTest::newRow("write reading the session") << "INSERT INTO bolt (boltnev) VALUES (LAST_INSERT_ID())" << session;
        QTest::newRow("insert") << "INSERT INTO bolt (boltnev) VALUES (:pb)" << store;
        QTest::newRow("insert select") << "INSERT INTO vagas (kod) SELECT kod FROM beszallitasok" << store;
        QTest::newRow("update") << "update belsor set sor = sor + 1" << store;
        QTest::newRow("delete") << "DELETE FROM bolt" << store;
        QTest::newRow("replace") << "REPLACE INTO bolt (boltnev) VALUES ('x')" << store;
        QTest::newRow("truncate") << "TRUNCATE TABLE bolt" << store;
        QTest::newRow("call") << "CALL frissit()" << store;
        QTest::newRow("commit") << "COMMIT" << store;
        QTest::newRow("set") << "SET NAMES utf8mb4" << store;
        // This one only reads, yet an opening word such as WITH falls to the cautious answer.
        QTest::newRow("with") << "WITH x AS (SELECT 1) SELECT * FROM x" << store;
        // The server wants a blank after the double dash, so 5--1 is 5 - (-1) = 6. Skipping the
        // rest as a comment would hide INTO OUTFILE.
        QTest::newRow("double dash without a blank is no comment")
            << "SELECT 5--1 FROM bolt INTO OUTFILE '/tmp/x.txt'" << store;
        QTest::newRow("select into a file") << "SELECT * FROM bolt INTO OUTFILE '/tmp/bolt.txt'" << store;
        QTest::newRow("executable comment") << "SELECT 1 /*!99999 , (SELECT 1) */" << store;
        QTest::newRow("second statement") << "SELECT 1; DELETE FROM bolt" << store;
        // With no opening word to judge by, here and in the next row, the answer is again
        // MayStore.
        QTest::newRow("empty") << "" << store;
        QTest::newRow("only a comment") << "/* SELECT */" << store;
    }
    void decidedOnTheText()
    {
        QFETCH(QString, sql);
        QFETCH(Database::StatementEffect, effect);
        QCOMPARE(Database::statementEffect(sql), effect);
    }
};

QTEST_GUILESS_MAIN(StatementEffectTest)
#include "test_statement_effect.moc"
