// The slaughter store against the real server: recording with its transaction and locking, the
// shared working lists and the tracking statements; totals summed from listed rows against the
// server's own SUM.
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "slaughter/slaughter_rules.h"
#include "slaughter/slaughter_store.h"
#include "slaughter_fixture.h"
#include "support/test_db.h"

#include <QThread>
#include <QtTest>
#include <atomic>

using namespace vz;
using namespace vz::slaughter;
using namespace vz::test;

// Runs the store's statements on a real database and compares the results with the server's own
// arithmetic, with the stored rows and with the levagott flag. Every test starts from tables reset
// in init() and inserts its own deliveries and records, mostly under the key A100. Recording is
// followed from a partial count through completion, confirmation and rollback to two threads
// competing for one delivery. Workstation gives each of those threads its own connection, and the
// test reads their results after they have ended. The declaration below lets whole deliveries be a
// column type of the test data.
Q_DECLARE_METATYPE(vz::test::DeliveryData)

namespace {

// Builds a record that differs from test to test only in key, count and range. The range is stored
// as given and is not checked against the count, so tests that do not look at it leave the
// default.
SlaughterRecord recordOf(const QString &key, int count, const QString &range = QStringLiteral("1 - 1"))
{
    SlaughterRecord r;
    r.datum = QStringLiteral("2023-06-21");
    r.kod = QStringLiteral("12");
    r.sorszIntra = key;
    r.tenyeszet = QStringLiteral("Kovács Állattartó Kft.");
    r.cim = QStringLiteral("Mezőtúr");
    r.db = count;
    r.bdatum = QStringLiteral("2023-06-20");
    r.szallas = QStringLiteral("3");
    r.sorszam = range;
    r.bervagas = QString();
    return r;
}

// Records on a connection of its own, in a thread of its own (a second workstation).
class Workstation : public QThread {
public:
    Workstation(QString dbName, SlaughterRecord record, int received) :
        m_dbName(std::move(dbName)), m_record(std::move(record)), m_received(received)
    {}
    // Written by the thread and read by the test without a lock, which is sound only after wait()
    // has returned. The same holds for error.
    RecordOutcome outcome;
    QString error;

protected:
    void run() override
    {
        // Connection names must differ between threads that run at the same time; the address of
        // the object does, as both objects live during the test.
        const QString name = QStringLiteral("ws_%1").arg(quintptr(this));
        {
            // Opened inside run() because a Qt SQL connection may be used only in the thread that
            // created it. The inner block closes it again before the thread ends.
            Database db(name);
            try {
                db.open(TestServer::settings(m_dbName));
                SlaughterStore store(db);
                // The last argument says that an over-count has not been confirmed, so the slower
                // workstation is asked instead of storing too many.
                outcome = store.recordSlaughter(m_record, m_received, false);
            } catch (const Error &e) {
                // An exception must not leave run(), as that would end the whole program. Its text
                // is kept, and the test checks it in the main thread.
                error = e.text();
            }
        }
    }

private:
    QString m_dbName;
    SlaughterRecord m_record;
    int m_received;
};

} // namespace

class SlaughterStoreTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;

    QString flag(const QString &key)
    {
        // Meant for keys with a single delivery; the test with two deliveries under one key counts
        // flagged rows instead.
        return env->db.scalar("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :k", {{"k", key}}).toString();
    }
    int recordCount() { return env->db.scalar("SELECT COUNT(*) FROM vagas").toInt(); }

    // A table of texts, in the given order, with a nullable text column.
    void fillTexts(const QStringList &texts, bool withNull = false)
    {
        env->db.exec("CREATE TABLE IF NOT EXISTS t_texts (id INT AUTO_INCREMENT PRIMARY KEY, x VARCHAR(255) NULL)");
        // Only the rows go, not the table, so each data row starts empty. The ids keep rising, so
        // ORDER BY id still returns the texts in the order given.
        env->db.exec("DELETE FROM t_texts");
        for (const QString &t : texts)
            env->db.exec("INSERT INTO t_texts (x) VALUES (:px)", {{"px", t}});
        if (withNull)
            env->db.exec("INSERT INTO t_texts (x) VALUES (NULL)");
    }
    // Every bit of a double, so that equal texts mean equal numbers.
    static QString exact(const QVariant &v)
    {
        // 17 significant digits are enough to tell any two doubles apart, so even a difference in
        // the last bit shows. NULL gets a text of its own and is not mistaken for 0.
        return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble(), 'g', 17);
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_slaughter_store")); }
    void cleanupTestCase()
    {
        // t_texts is made by these tests and not by the environment, so it is removed here while
        // the connection is still open.
        env->db.exec("DROP TABLE IF EXISTS t_texts");
        delete env;
    }
    void init()
    {
        // A trigger stays in the database after the test that made it, also when that test stops
        // early. It goes first, before the reset, so that updates of beszallitasok work again.
        env->db.exec("DROP TRIGGER IF EXISTS refuse_flag");
        env->reset();
    }

    void handedOverSumIsNullWithoutRecords()
    {
        SlaughterStore store(env->db);
        insertDelivery(env->db, {});
        QVERIFY(store.handedOverSum("A100").isNull());
        // handedOverSum() keeps the difference between no records and a sum of zero;
        // handedOverTotal() turns null into 0 so that callers can calculate with it.
        QCOMPARE(store.handedOverTotal("A100"), 0);
        insertRecord(env->db, {.datum = "2023-06-21", .sorszIntra = "A100", .db = "25"});
        insertRecord(env->db, {.datum = "2023-06-22", .sorszIntra = "A100", .db = ""}); // empty counts as 0
        insertRecord(env->db, {.datum = "2023-06-22", .sorszIntra = "A1000", .db = "9"});
        // Only the 25 remains: the empty count adds 0, and the 9 head under A1000 belong to
        // another key although it begins with A100.
        QCOMPARE(store.handedOverTotal("A100"), 25);
    }

    void serverNumberReadsTextsAsTheServerSumsThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number") << "12";
        QTest::newRow("blanks and a tab before") << " \t12";
        QTest::newRow("line breaks before") << "\r\n5";
        QTest::newRow("vertical tab and form feed before") << "\v\f5";
        // The literal is split because a hexadecimal escape takes in all the hex digits that
        // follow; written in one piece, the 5 would become part of the control character.
        QTest::newRow("another control character before") << "\x01"
                                                             "5";
        QTest::newRow("no-break space before") << QString::fromUtf8("\u00a05");
        QTest::newRow("blank after") << "12 ";
        QTest::newRow("letters after the digits") << "12abc";
        QTest::newRow("a second number is not read") << "12 3";
        QTest::newRow("leading zeros") << "00012";
        QTest::newRow("decimal point") << "12.5";
        // Reading stops at the comma, so this counts as 3.
        QTest::newRow("comma is no decimal point") << "3,5";
        QTest::newRow("point first") << ".5";
        QTest::newRow("point last") << "5.";
        QTest::newRow("point alone") << ".";
        QTest::newRow("exponent") << "1e3";
        QTest::newRow("capital exponent, negative") << "2.5E-2";
        QTest::newRow("exponent without digits") << "1e";
        QTest::newRow("exponent sign without digits") << "1e+";
        QTest::newRow("exponent stops at a point") << "1e3.5";
        QTest::newRow("negative") << "-7";
        QTest::newRow("plus sign") << "+3";
        QTest::newRow("sign then blank") << "- 5";
        QTest::newRow("two signs") << "--5";
        QTest::newRow("negative, point first, exponent") << "-.5e1";
        QTest::newRow("negative zero") << "-0";
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("letters") << "abc";
        QTest::newRow("hexadecimal") << "0x10";
        QTest::newRow("infinity word") << "inf";
        QTest::newRow("full-width digits") << QString::fromUtf8("１２");
        QTest::newRow("Hungarian word") << QString::fromUtf8("öt");
        QTest::newRow("thirty digits") << "123456789012345678901234567890";
        // This is 2^53 + 1, which a double cannot hold; it lies halfway between two neighbours and
        // goes to the even one, 9007199254740992.
        QTest::newRow("rounds to even past 2^53") << "9007199254740993";
        QTest::newRow("fraction not exact in binary") << "0.1";
        // As long as the VARCHAR(255) column of t_texts allows.
        QTest::newRow("longest text of the column") << QString(255, QLatin1Char('9'));
        QTest::newRow("beyond the range of a double") << "1e400";
        QTest::newRow("negative beyond the range") << "-1e400";
        QTest::newRow("huge exponent") << "1e99999999999999999999";
        QTest::newRow("below the smallest double") << "1e-400";
        QTest::newRow("smallest subnormal double") << "4.9e-324";
    }
    void serverNumberReadsTextsAsTheServerSumsThem()
    {
        QFETCH(QString, text);
        fillTexts({text});
        // No expected number is written down in the data: the sum over a single row is the
        // server's own reading of that text, and serverNumber() has to reproduce it.
        const QVariant server = env->db.scalar("SELECT SUM(x) FROM t_texts");
        QCOMPARE(exact(serverNumber(text)), exact(server));
        ResultModel m;
        env->db.fill(m, "SELECT x AS db FROM t_texts");
        // The same text once more by way of a listed row, so that reading it from a model is
        // covered as well as the bare conversion.
        QCOMPARE(exact(serverSum(m, "db")), exact(server));
    }

    void serverSumOfListedRowsEqualsTheServersSum_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("withNull");
        QTest::newRow("head counts") << QStringList{"25", "15", "40", "1"} << false;
        // Read one by one, these are 10, 7, 0, 0, 3, 10 and 12, together 42. Texts that are not
        // numbers add 0 and do not make the sum fail.
        QTest::newRow("head counts with empty and odd texts")
            << QStringList{"10", " 7", "", "abc", "3,5", "1e1", "12abc"} << false;
        // Rounding depends on the order of addition: 0.1 + 0.2 + 0.3 ends in 0.6000000000000001,
        // while 0.3 + 0.2 + 0.1 gives 0.6. The exact comparison would show a sum taken in another
        // order.
        QTest::newRow("fractions added in row order") << QStringList{"0.1", "0.2", "0.3", "2.5", "-0.7"} << false;
        // The first two already pass the largest double, about 1.8e308, before the third could
        // bring the sum back. The listed sum has to end as the server's does.
        QTest::newRow("sum beyond the range of a double") << QStringList{"1e308", "1e308", "-1e308"} << false;
        QTest::newRow("nulls are skipped") << QStringList{"4", "5"} << true;
        // SUM is NULL when there is no value other than NULL, and so is the result for an empty
        // table in the next row.
        QTest::newRow("only a null gives null") << QStringList{} << true;
        QTest::newRow("no rows give null") << QStringList{} << false;
    }
    void serverSumOfListedRowsEqualsTheServersSum()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, withNull);
        fillTexts(texts, withNull);
        ResultModel m;
        env->db.fill(m, "SELECT x AS db FROM t_texts ORDER BY id");
        const QVariant server = env->db.scalar("SELECT SUM(x) FROM t_texts");
        QCOMPARE(exact(serverSum(m, "db")), exact(server));
        // The text shown to the user has to agree too, including the empty one for NULL.
        QCOMPARE(displayText(serverSum(m, "db")), displayText(server));
    }

    void partialThenExactRemainder()
    {
        SlaughterStore store(env->db);
        insertDelivery(env->db, {});
        auto first = store.recordSlaughter(recordOf("A100", 25, "1 - 25"), 40, false);
        QCOMPARE(first.status, RecordOutcome::Stored);
        // 25 of 40 leaves 15 open, so the record is stored but the flag stays "N".
        QVERIFY(!first.complete);
        QCOMPARE(flag("A100"), QStringLiteral("N"));
        auto second = store.recordSlaughter(recordOf("A100", 15, "26 - 40"), 40, false);
        QCOMPARE(second.status, RecordOutcome::Stored);
        // The count from before this record, 25, without the 15 just stored. With them it reaches
        // 40 exactly, which completes the delivery.
        QCOMPARE(second.handedOverBefore, 25);
        QVERIFY(second.complete);
        QCOMPARE(flag("A100"), QStringLiteral("Y"));
        // The ten columns, as written.
        QSqlQuery q = env->db.select("SELECT datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas "
                                     "FROM vagas ORDER BY ID");
        // Reads only the first record, the one with 25 head, as the rows come in order of ID.
        QVERIFY(q.next());
        QStringList values;
        for (int i = 0; i < 10; ++i)
            values << q.value(i).toString();
        QCOMPARE(values,
                 (QStringList{"2023-06-21", "12", "A100", "Kovács Állattartó Kft.", "Mezőtúr", "25", "2023-06-20", "3",
                              "1 - 25", ""}));
    }

    void overCountNeedsConfirmation()
    {
        SlaughterStore store(env->db);
        insertDelivery(env->db, {});
        insertRecord(env->db, {.datum = "2023-06-21", .sorszIntra = "A100", .db = "30"});
        // 30 + 11 = 41 exceeds 40. Without confirmation the store only reports this, together with
        // the 30 already there.
        auto asked = store.recordSlaughter(recordOf("A100", 11), 40, false);
        QCOMPARE(asked.status, RecordOutcome::NeedsConfirmation);
        QCOMPARE(asked.handedOverBefore, 30);
        // Being asked must leave no trace: the one row is the record inserted above, and the flag
        // is unchanged.
        QCOMPARE(recordCount(), 1);
        QCOMPARE(flag("A100"), QStringLiteral("N"));
        // The same call with the confirmation given. The store does not remember the question, so
        // the caller passes the whole record again.
        auto stored = store.recordSlaughter(recordOf("A100", 11), 40, true);
        QCOMPARE(stored.status, RecordOutcome::Stored);
        QVERIFY(stored.complete); // 41 of 40: complete
        QCOMPARE(store.handedOverTotal("A100"), 41);
        QCOMPARE(flag("A100"), QStringLiteral("Y"));
    }

    void sameKeyDeliveriesAreFlaggedTogether()
    {
        SlaughterStore store(env->db);
        insertDelivery(env->db, {});
        // Same key as the first, as neither sets one, but another date and 10 head.
        insertDelivery(env->db, {.datum = "2023-06-21", .db = "10"});
        QVERIFY(store.recordSlaughter(recordOf("A100", 40), 40, false).complete);
        // The flag is set by key, so both deliveries get it. Completion was judged by the 40
        // passed in, not by the 50 that the two add up to.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM beszallitasok WHERE levagott = 'Y'").toInt(), 2);
    }

    void failingFlagUpdateRollsTheRecordBack()
    {
        SlaughterStore store(env->db);
        insertDelivery(env->db, {});
        // Makes every update of beszallitasok fail with this message. Recording all 40 head
        // completes the delivery and therefore needs that update; init() removes the trigger again
        // before the next test.
        env->db.exec("CREATE TRIGGER refuse_flag BEFORE UPDATE ON beszallitasok FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'flag update refused'");
        try {
            store.recordSlaughter(recordOf("A100", 40), 40, false);
            QFAIL("the refused update must fail the recording");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains("flag update refused"), qPrintable(e.text()));
        }
        // The record and the flag belong to one transaction, so the refused update takes the
        // inserted record with it. Otherwise 40 head would be recorded on a delivery still flagged
        // as open.
        QCOMPARE(recordCount(), 0);
        QCOMPARE(flag("A100"), QStringLiteral("N"));
        // An open transaction would keep its locks and draw the next recording on this connection
        // into it.
        QVERIFY(!env->db.inTransaction());
        // A partial record does not touch the flag, so it is not affected.
        QCOMPARE(store.recordSlaughter(recordOf("A100", 10), 40, false).status, RecordOutcome::Stored);
        QCOMPARE(recordCount(), 1);
    }

    void twoWorkstationsAtOnce_data()
    {
        QTest::addColumn<int>("countA");
        QTest::addColumn<int>("countB");
        QTest::addColumn<int>("expectedTotal");
        QTest::addColumn<int>("expectedStored");
        // Both saw 40 remaining and record all of it: one is stored, the other is asked.
        QTest::newRow("both record the remainder") << 40 << 40 << 40 << 1;
        // Both saw 40 remaining and record parts that together complete the delivery.
        QTest::newRow("parts that complete it") << 25 << 15 << 40 << 2;
    }
    void twoWorkstationsAtOnce()
    {
        QFETCH(int, countA);
        QFETCH(int, countB);
        insertDelivery(env->db, {});

        // A third connection holds the delivery's lock until both workstations wait for it.
        Database holder(QStringLiteral("lock_holder"));
        holder.open(TestServer::settings(env->dbName));
        // The lock taken by FOR UPDATE lasts until the transaction ends, so both workstations have
        // to queue behind it. Without it one could finish before the other began, and nothing
        // would be tested at once.
        holder.exec("START TRANSACTION");
        holder.select("SELECT ID FROM beszallitasok WHERE sorsz_intra = 'A100' FOR UPDATE");

        Workstation a(env->dbName, recordOf("A100", countA, "1 - 40"), 40);
        Workstation b(env->dbName, recordOf("A100", countB, "1 - 40"), 40);
        a.start();
        b.start();
        // Both are inside their recording transaction, stopped at the delivery's lock.
        const bool bothWaiting = QTest::qWaitFor(
            [&] {
                // The server lists a running prepared statement with its placeholder, so this
                // pattern has to match the store's locking statement to the character, the missing
                // blank before the equals sign included. Whoever rewords that statement must
                // reword it here, or the wait runs out after 30 seconds.
                return env->db
                           .scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE COMMAND = 'Execute' "
                                   "AND INFO LIKE 'SELECT ID FROM beszallitasok WHERE sorsz_intra= ? FOR UPDATE'")
                           .toInt() == 2;
            },
            30000);
        // The lock is released and both threads are waited for before bothWaiting is checked. A
        // failing check returns from the test at once, and that would destroy QThread objects that
        // are still running.
        holder.exec("COMMIT");
        QVERIFY(a.wait(30000));
        QVERIFY(b.wait(30000));
        QVERIFY(bothWaiting);
        QVERIFY2(a.error.isEmpty() && b.error.isEmpty(), qPrintable(a.error + b.error));

        // With 40 and 40, whoever gets the lock second finds 40 already handed over and is asked,
        // so one is stored. With 25 and 15 the second finds the first part and fills it up to 40,
        // so both are.
        const int stored = (a.outcome.status == RecordOutcome::Stored) + (b.outcome.status == RecordOutcome::Stored);
        QTEST(stored, "expectedStored");
        QTEST(SlaughterStore(env->db).handedOverTotal("A100"), "expectedTotal");
        QCOMPARE(flag("A100"), QStringLiteral("Y"));
        // Only the one that reaches 40 may report completion. An outcome that merely asks does not
        // count as complete.
        QCOMPARE(int(a.outcome.complete) + int(b.outcome.complete), 1);
    }

    // A delivery picked from any of the delivery lists: its texts as stored, and its received,
    // handed-over and remaining head counted from its own slaughter records only.
    void pickedDelivery_data()
    {
        QTest::addColumn<DeliveryData>("delivery");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("handedOver");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("open");
        // Two pens in szallas and a marker in bervagas; the other delivery has one pen and an
        // empty marker, so that texts of both kinds are followed through the lists.
        const DeliveryData contract{.datum = "2023-06-20",
                                    .tenyeszet = "Kovács Állattartó Kft.",
                                    .cim = "Mezőtúr",
                                    .db = "40",
                                    .bervagas = "Bérvágás",
                                    .kod = "12",
                                    .sorszIntra = "A100",
                                    .szallas = "3,4"};
        const DeliveryData own{.datum = "2023-06-21",
                               .tenyeszet = "Nagy Béla",
                               .cim = "Túrkeve",
                               .db = "30",
                               .bervagas = "",
                               .kod = "7",
                               .sorszIntra = "B200",
                               .szallas = "5"};
        QTest::newRow("two records") << contract << QStringList{"25", "10"} << 35 << 5 << true;
        QTest::newRow("no records") << own << QStringList{} << 0 << 30 << true;
        QTest::newRow("records cover it exactly") << own << QStringList{"30"} << 30 << 0 << false;
        // 30 + 15 = 45 of 40 leaves -5. The delivery is still expected in the lists, so a covered
        // count alone does not remove it; only recording through the store sets the flag.
        QTest::newRow("over-counted") << contract << QStringList{"30", "15"} << 45 << -5 << false;
    }
    void pickedDelivery()
    {
        QFETCH(DeliveryData, delivery);
        QFETCH(QStringList, records);
        QFETCH(int, handedOver);
        QFETCH(int, remaining);
        QFETCH(bool, open);
        SlaughterStore store(env->db);
        insertDelivery(env->db, delivery);
        for (const QString &count : records)
            insertRecord(env->db, {.datum = "2023-06-22", .sorszIntra = delivery.sorszIntra, .db = count});
        // Another delivery whose key begins with this one's, with records of its own.
        insertDelivery(env->db, {.datum = "2023-06-19", .db = "50", .sorszIntra = delivery.sorszIntra + "0"});
        // If keys were compared by their beginning, these 9 head would be added to the picked
        // delivery and its remainder would be wrong.
        insertRecord(env->db, {.datum = "2023-06-22", .sorszIntra = delivery.sorszIntra + "0", .db = "9"});

        // Pointers to the three list methods, so that one set of checks runs over lists with
        // different columns and order. The name appears in the message when the delivery is not
        // found.
        const std::pair<const char *, void (SlaughterStore::*)(ResultModel &)> lists[] = {
            {"open deliveries", &SlaughterStore::openDeliveries},
            {"posting list", &SlaughterStore::openDeliveriesForPosting},
            {"every delivery", &SlaughterStore::allDeliveries},
        };
        for (const auto &[name, fill] : lists) {
            ResultModel list;
            (store.*fill)(list);
            int row = -1;
            // The row is looked up by key because the neighbouring delivery stands in the same
            // list and the order differs with the dates.
            for (int r = 0; r < list.rowCount(); ++r)
                if (list.text(r, "sorsz_intra") == delivery.sorszIntra)
                    row = r;
            QVERIFY2(row >= 0, name);
            const OpenDelivery d = store.openDelivery(list, row);
            QCOMPARE(d.sorszIntra, delivery.sorszIntra);
            QCOMPARE(d.datum, delivery.datum);
            QCOMPARE(d.kod, delivery.kod);
            QCOMPARE(d.tenyeszet, delivery.tenyeszet);
            QCOMPARE(d.cim, delivery.cim);
            QCOMPARE(d.bervagas, delivery.bervagas);
            QCOMPARE(d.db, delivery.db);
            // The posting list does not select the pens.
            QCOMPARE(d.szallas, list.columnIndex("szallas") >= 0 ? delivery.szallas : QString());
            // d.db keeps the text as stored, and received() turns it into a number when asked.
            QCOMPARE(d.received(), delivery.db.toInt());
            QCOMPARE(d.handedOver(), handedOver);
            QCOMPARE(d.remaining(), remaining);
            // Follows from received and handed-over head: 40 - 35 = 5 is open, while 0 and -5 are
            // not.
            QCOMPARE(d.availability().open(), open);
            // The total as the tracking screen shows it: empty without records.
            QCOMPARE(d.handedOverSum.isNull(), records.isEmpty());
            QCOMPARE(displayText(d.handedOverSum), records.isEmpty() ? QString() : QString::number(handedOver));
        }
    }

    void pickedDeliveryWithoutANumberOfHead()
    {
        SlaughterStore store(env->db);
        insertDelivery(env->db, {.db = "", .sorszIntra = "A100"});
        ResultModel list;
        store.allDeliveries(list);
        // Picking succeeds although the count is empty, because nothing is converted yet. A caller
        // can still show the delivery and has to expect the error only when it asks for the
        // number.
        const OpenDelivery d = store.openDelivery(list, 0);
        QCOMPARE(d.db, QString());
        QCOMPARE(d.handedOver(), 0);
        // An empty received count is an error and not 0, unlike an empty count in a record, which
        // adds nothing to the sum.
        QVERIFY_THROWS_EXCEPTION(ConversionError, d.received());
    }

    // The open-delivery list of recording and of the weekend carry-over: newest date first and,
    // within a date, the latest hour by its number ("14" above "9"), an empty hour last.
    void openDeliveriesLatestHourFirst()
    {
        SlaughterStore store(env->db);
        int n = 0;
        // The keys follow the order of insertion: K1 has hour 9, K2 none, K3 14 and K4 7.
        for (const char *hour : {"9", "", "14", "7"})
            insertDelivery(env->db, {.datum = "2023-06-20", .ora = hour, .sorszIntra = QString("K%1").arg(++n)});
        insertDelivery(env->db, {.datum = "2023-06-19", .ora = "23", .sorszIntra = "K0"});
        // The newest date of all, so it would come first if the flag did not keep it out.
        insertDelivery(env->db, {.datum = "2023-06-21", .ora = "6", .sorszIntra = "Done", .levagott = "Y"});
        ResultModel m;
        store.openDeliveries(m);
        QStringList keys;
        for (int r = 0; r < m.rowCount(); ++r)
            keys << m.text(r, "sorsz_intra");
        // K3, K1, K4 are the hours 14, 9, 7; compared as text, "9" would stand above "14". K0
        // comes last in spite of its hour 23, because the date decides first.
        QCOMPARE(keys, (QStringList{"K3", "K1", "K4", "K2", "K0"}));
    }

    void postingListIsSharedAndTrimmed()
    {
        SlaughterStore store(env->db);
        // The blanks around the count, marker, key, code and range are there to be removed on
        // storing; the checks below expect the bare texts.
        store.addPosting({"Kovács Állattartó Kft.", "Mezőtúr", " 15 ", " Bérvágás ", " A100 ", " 12 ", " 1 - 15 "});
        ResultModel m;
        store.postingList(m);
        QCOMPARE(m.columns(), (QStringList{"kdb", "ktenyeszto", "kcim", "bervagas", "sorsz_intra", "kod", "sorszam"}));
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.text(0, "kdb"), QStringLiteral("15"));
        QCOMPARE(m.text(0, "bervagas"), QStringLiteral("Bérvágás"));
        QCOMPARE(m.text(0, "sorsz_intra"), QStringLiteral("A100"));
        QCOMPARE(m.text(0, "sorszam"), QStringLiteral("1 - 15"));
        // Emptied for every workstation.
        Database other(QStringLiteral("other_ws"));
        other.open(TestServer::settings(env->dbName));
        // Cleared over a second connection and read back over the first. A list held in memory or
        // in a temporary table of one connection would still have its row.
        SlaughterStore(other).clearPostingList();
        store.postingList(m);
        QCOMPARE(m.rowCount(), 0);
    }

    void carryOverList()
    {
        SlaughterStore store(env->db);
        store.addCarryOver({"12", "Kovács Állattartó Kft.", "Mezőtúr", "15", ""});
        // An entry with nothing in it is accepted and listed as a row of its own.
        store.addCarryOver({"", "", "", "", ""});
        ResultModel m;
        store.carryOverList(m);
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.text(0, "hdb"), QStringLiteral("15"));
        QCOMPARE(m.text(0, "htenyeszto"), QStringLiteral("Kovács Állattartó Kft."));
        store.clearCarryOverList();
        store.carryOverList(m);
        QCOMPARE(m.rowCount(), 0);
    }

    void trackingSearches()
    {
        SlaughterStore store(env->db);
        insertDelivery(env->db, {.datum = "2023-06-20", .sorszIntra = "A100", .levagott = "Y"});
        insertDelivery(env->db, {.datum = "2023-07-02", .sorszIntra = "A1001"});
        insertDelivery(env->db, {.datum = "2024-01-05", .sorszIntra = "B7"});
        ResultModel m;
        store.allDeliveries(m);
        QCOMPARE(m.rowCount(), 3); // fully slaughtered ones included
        // Newest date first, so the delivery of January 2024 leads.
        QCOMPARE(m.text(0, "sorsz_intra"), QStringLiteral("B7"));
        store.deliveriesByKey(m, "A100");
        QCOMPARE(m.rowCount(), 1); // exact: A1001 is not found
        store.deliveriesByKey(m, "A10");
        QCOMPARE(m.rowCount(), 0);
        store.deliveriesByPeriod(m, "2023");
        // The period matches the beginning of the date, while the key search above needs the whole
        // key. "2023" finds June and July, "2023-07" only July.
        QCOMPARE(m.rowCount(), 2);
        store.deliveriesByPeriod(m, "2023-07");
        QCOMPARE(m.rowCount(), 1);
        store.deliveriesByPeriod(m, "");
        // Every date begins with an empty text, so an empty period lists all deliveries.
        QCOMPARE(m.rowCount(), 3);
    }
};

// Nothing here opens a window, so the tests can run on a machine without a display, given a
// database server.
QTEST_GUILESS_MAIN(SlaughterStoreTest)
#include "test_slaughter_store.moc"
