// The gut-processing store against the real server: issuing serials in one locked transaction
// (also from two connections at once), state-checked attach and delivery, the days text, unlocking,
// the lists and the recall chain.
#include "data/database.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "gut/gut_store.h"
#include "gut_fixture.h"
#include "support/test_db.h"

#include <QSet>
#include <QThread>
#include <QtTest>

using namespace vz;
using namespace vz::gut;
using namespace vz::test;

namespace {

// Builds an issue request whose fields are all valid, so that a test varies only the number, the
// proposal or the date. When number equals proposed, the user accepted the suggestion; when they
// differ, the number was typed by hand. The year of kdatum ends up in the serial, so the default
// date yields serials ending in /21. gyartazon is not set here, although issue() expects K-ZB1 to
// be stored with it.
BatchIssue ownIssue(const QString &number, const QString &proposed, const QString &kdatum = "2021-03-01")
{
    BatchIssue in;
    in.number = number;
    in.proposed = proposed;
    in.kdatum = kdatum;
    in.tartalom = "gyomor";
    in.tarolo = "láda";
    in.gyarto = ownManufacturer;
    in.keszito = "Anna";
    return in;
}

// A second workstation: its own connection, issuing `count` batches one after the other, each
// with the counter value it read just before as its proposal (the user typed nothing).
class IssuingWorkstation : public QThread {
public:
    // Only stores its arguments; the connection is opened later in run(), because a Qt SQL
    // connection may be used only from the thread that created it.
    IssuingWorkstation(QString dbName, int count) : m_dbName(std::move(dbName)), m_count(count) {}
    // Filled by the worker thread without a lock, so read serials and error only after wait() has
    // returned true.
    QStringList serials;
    QString error;

protected:
    // Issues m_count batches over a connection of its own. A refusal is noted in error but does
    // not stop the loop, and its serial is still appended. An Error exception ends the loop early
    // and leaves its text in error, so an empty error means that each issue succeeded.
    void run() override
    {
        // Qt connection names are shared by the whole process. The object's address keeps two
        // workstations that exist at the same time apart.
        const QString name = QStringLiteral("ws_%1").arg(quintptr(this));
        {
            Database db(name);
            try {
                db.open(TestServer::settings(m_dbName));
                GutStore store(db);
                for (int i = 0; i < m_count; ++i) {
                    // Read outside the issuing transaction, so the other workstation may take this
                    // number before issueBatch() runs. Passing it as both number and proposal lets
                    // the store replace it instead of refusing.
                    const QString proposal = store.counter();
                    const IssueOutcome out = store.issueBatch(ownIssue(proposal, proposal));
                    if (out.status != IssueOutcome::Issued)
                        error = "refused: " + out.serial;
                    serials << out.serial;
                }
            } catch (const Error &e) {
                error = e.text();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QString m_dbName;
    int m_count;
};

} // namespace

// Qt Test calls initTestCase() once, then init() before each test function and each data row, and
// cleanupTestCase() at the end. The tests therefore share one environment and one store, but none
// may rely on rows left by another.
class GutStoreTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<GutStore> store;
    Database &db() { return env->db; }

private slots:
    void initTestCase()
    {
        env = std::make_unique<TestEnv>(QStringLiteral("vz_gut_store"));
        store = std::make_unique<GutStore>(env->db);
    }
    void cleanupTestCase()
    {
        // The store was built on env->db, so it goes before the environment that owns that
        // connection.
        store.reset();
        env.reset();
    }
    // Restores the starting state between tests; several of them compare absolute row counts or
    // reuse serials such as 5/21, which leftovers would upset.
    void init() { env->reset(); }

    // Rows for issue(). A serial is the number, a slash and the last two digits of the issue year.
    // An accepted proposal gives way to the first free number from the counter upwards, while a
    // hand-typed number is taken as it is or refused. A successful issue moves the counter on; a
    // refusal leaves it alone.
    void issue_data()
    {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("issueDate");
        QTest::addColumn<QStringList>("existing"); // serials already stored
        QTest::addColumn<bool>("issued");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("counterAfter");
        QTest::addColumn<bool>("replaced");
        // Takes plain literals and converts them to QString, because the type streamed into a row
        // must match the type its column was declared with. The streaming order must also follow
        // the addColumn() calls above.
        auto row = [](const char *name, const char *counter, const char *typed, const char *proposed,
                      const char *issueDate, const QStringList &existing, bool issued, const char *serial,
                      const char *counterAfter, bool replaced) {
            QTest::newRow(name) << QString(counter) << QString(typed) << QString(proposed) << QString(issueDate)
                                << existing << issued << QString(serial) << QString(counterAfter) << replaced;
        };
        row("proposal as shown", "57", "57", "57", "2021-03-01", {}, true, "57/21", "58", false);
        // The year comes from the issue date and not from the day of recording: 2020-12-31 gives
        // 57/20.
        row("issued on new year's eve, recorded later", "57", "57", "57", "2020-12-31", {}, true, "57/20", "58", false);
        // The typed 200 has no effect on the sequence: the counter goes from 57 to 58, not to 201.
        row("typed by hand, counter moves from its own value", "57", "200", "57", "2021-03-01", {}, true, "200/21",
            "58", false);
        // A refusal reports the serial that clashed and keeps the counter at 57, so no number is
        // used up.
        row("typed serial that exists is refused", "57", "12", "57", "2021-03-01", {"12/21"}, false, "12/21", "57",
            false);
        row("same number, other year is a new serial", "57", "12", "57", "2022-01-03", {"12/21"}, true, "12/22", "58",
            false);
        // The user left 57 untouched while the counter had already reached 60. The batch gets
        // 60/21, the counter becomes 61, and replaced tells the caller that the serial differs
        // from the one shown.
        row("stale proposal takes the counter's value", "60", "57", "57", "2021-03-01", {}, true, "60/21", "61", true);
        // A serial typed ahead of the counter once made the proposal a serial that exists, and
        // every workstation was refused until someone typed a number.
        row("counter's own serial typed ahead: the next free one", "57", "57", "57", "2021-03-01", {"57/21"}, true,
            "58/21", "59", true);
        // The search starts at 57, finds 57, 58 and 59 taken and stops at 60. The counter becomes
        // 61 even though 61/21 exists, because that clash is left for the next issue to pass over.
        row("several typed ahead: passed over together", "57", "57", "57", "2021-03-01",
            {"57/21", "58/21", "59/21", "61/21"}, true, "60/21", "61", true);
        row("stale and typed ahead", "58", "57", "57", "2021-03-01", {"57/21", "58/21"}, true, "59/21", "60", true);
        row("the same number of another year is no obstacle", "57", "57", "57", "2021-03-01", {"57/20"}, true, "57/21",
            "58", false);
        // Typed 58 differs from the proposed 57, so it counts as a deliberate choice: no free
        // number is searched for, although 57/21 would be available.
        row("a typed serial that exists is still refused", "57", "58", "57", "2021-03-01", {"58/21"}, false, "58/21",
            "57", false);
    }
    // Runs one row of issue_data(): sets up counter and existing serials, issues once, then checks
    // both the returned outcome and what the database holds.
    void issue()
    {
        // QFETCH looks a column up by the variable's name, so these names and types must match the
        // addColumn() calls.
        QFETCH(QString, counter);
        QFETCH(QString, typed);
        QFETCH(QString, proposed);
        QFETCH(QString, issueDate);
        QFETCH(QStringList, existing);
        QFETCH(bool, issued);
        QFETCH(QString, serial);
        QFETCH(QString, counterAfter);
        QFETCH(bool, replaced);
        setCounter(db(), counter);
        for (const QString &e : existing)
            insertBatch(db(), {.sorszam = e});
        const int before = db().scalar("SELECT COUNT(*) FROM belsorsz").toInt();

        const IssueOutcome out = store->issueBatch(ownIssue(typed, proposed, issueDate));
        QCOMPARE(out.status == IssueOutcome::Issued, issued);
        QCOMPARE(out.serial, serial);
        QCOMPARE(out.proposalReplaced, replaced);
        QCOMPARE(out.nextCounter, counterAfter);
        // The counter returned to the caller must agree with the stored one, after a refusal as
        // well.
        QCOMPARE(counterValue(db()), counterAfter);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz").toInt(), before + (issued ? 1 : 0));
        // Holds in both cases: an issued serial was stored once, and a refused one is still the
        // single row that was there before.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz WHERE sorszam = :s", {{"s", serial}}).toInt(), 1);
        if (issued) {
            QCOMPARE(batchValue(db(), serial, "kdatum"), issueDate);
            QCOMPARE(batchValue(db(), serial, "gyarto"), QString("Kovarét-ZB Kft."));
            QCOMPARE(batchValue(db(), serial, "gyartazon"), QString("K-ZB1"));
            // An own batch starts open. QString comparison treats null and empty as equal, so this
            // accepts either form.
            QCOMPARE(batchValue(db(), serial, "lezarva"), QString());
            QCOMPARE(batchValue(db(), serial, "keszito"), QString("Anna"));
        }
    }

    // A batch from another manufacturer arrives with its closing values already filled in, and
    // issuing must store them along with the given gyartazon. The serial still comes from the
    // common counter: 5 with the default date gives 5/21.
    void foreignBatchIsStoredClosed()
    {
        BatchIssue in = ownIssue("5", "5");
        in.gyarto = foreignManufacturer;
        in.lezarva = "2021-02-20";
        in.fogyaszthato = "2022-02-20";
        in.db = "40";
        in.gyartazon = "DAL123";
        setCounter(db(), "5");
        QCOMPARE(store->issueBatch(in).status, IssueOutcome::Issued);
        QCOMPARE(batchValue(db(), "5/21", "lezarva"), QString("2021-02-20"));
        QCOMPARE(batchValue(db(), "5/21", "fogyaszthato"), QString("2022-02-20"));
        QCOMPARE(batchValue(db(), "5/21", "db"), QString("40"));
        QCOMPARE(batchValue(db(), "5/21", "gyarto"), QString("Dalmora s.r.o."));
        QCOMPARE(batchValue(db(), "5/21", "gyartazon"), QString("DAL123"));
        // Never offered for daily items; delivered like any closed batch.
        QVERIFY(!store->openSerials().contains("5/21"));
        QVERIFY(store->deliverBatch("5/21", "Vevő Kft.", "2021-03-02"));
    }

    // Covers two unusable counters, a text that is no number and a missing row. Both must raise an
    // exception rather than return a refusal, and neither may leave a batch behind.
    void counterThatIsNotANumberStoresNothing()
    {
        setCounter(db(), "12a");
        QVERIFY_THROWS_EXCEPTION(ConversionError, store->issueBatch(ownIssue("12a", "12a")));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz").toInt(), 0);
        QCOMPARE(counterValue(db()), QString("12a"));
        db().exec("DELETE FROM belsor");
        QVERIFY_THROWS_EXCEPTION(Error, store->issueBatch(ownIssue("1", "1")));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz").toInt(), 0);
    }

    // Two workstations issuing at the same moment, many times over, past serials typed ahead of
    // the counter: none is refused, every serial is different, and the counter moves by one per
    // batch and past each serial typed ahead.
    void concurrentIssuesGetDifferentSerials()
    {
        setCounter(db(), "1000");
        // These end in /21 because the workstations issue with ownIssue()'s default date; with
        // another year they would not stand in the way.
        const QStringList typedAhead = {"1003/21", "1004/21", "1030/21"};
        for (const QString &serial : typedAhead)
            insertBatch(db(), {.sorszam = serial});
        constexpr int perStation = 40;
        IssuingWorkstation a(env->dbName, perStation), b(env->dbName, perStation);
        a.start();
        b.start();
        QVERIFY(a.wait(120000));
        QVERIFY(b.wait(120000));
        QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        const QStringList all = a.serials + b.serials;
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 2 * perStation);
        for (const QString &serial : typedAhead)
            QVERIFY2(!all.contains(serial), qPrintable(serial));
        // 80 issued batches plus 3 typed ahead make 83 rows. The numbers 1000 to 1082 are then all
        // in use, so the counter must end at 1083, with no gap and no number skipped without
        // cause.
        const int stored = 2 * perStation + int(typedAhead.size());
        QCOMPARE(db().scalar("SELECT COUNT(DISTINCT sorszam) FROM belsorsz").toInt(), stored);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz").toInt(), stored);
        QCOMPARE(counterValue(db()), QString::number(1000 + stored));
    }

    // A day is attached only to an open batch, a buyer only to a closed, undelivered one; another
    // connection changing the state first leaves the row untouched.
    void attachAndDeliverOnlyInTheRightState()
    {
        // With only sorszam given, the batch is open: it has no closing date and no buyer.
        insertBatch(db(), {.sorszam = "1/23"});
        QVERIFY(store->addDay("1/23", "2023-06-01"));
        QVERIFY(!store->deliverBatch("1/23", "Vevő Kft.", "2023-06-05")); // open: no buyer

        // A second connection in the same thread makes the interleaving fixed: each change by
        // elsewhere is finished before store tries its own step.
        Database other(QStringLiteral("other_ws"));
        other.open(TestServer::settings(env->dbName));
        GutStore elsewhere(other);
        QVERIFY(elsewhere.closeBatch("1/23", "2023-06-02", "2024-06-02", "30"));
        QVERIFY(!store->addDay("1/23", "2023-06-02"));
        // Only the day added while the batch was open is there; the refused call must not have
        // inserted a row.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM beltetel WHERE sorszam='1/23'").toInt(), 1);

        // Unlocking takes the row's id, not its serial, and returns the number of batches it
        // reopened.
        QCOMPARE(elsewhere.unlockBatch(batchValue(db(), "1/23", "id")), 1);
        // The batch was closed a moment ago but is open again, so the delivery must be judged by
        // the state in the database now. The two checks below make sure that neither buyer nor
        // date was written.
        QVERIFY(!store->deliverBatch("1/23", "Vevő Kft.", "2023-06-05"));
        QCOMPARE(batchValue(db(), "1/23", "cimzett"), QString());
        QCOMPARE(batchValue(db(), "1/23", "kidatum"), QString());

        QVERIFY(elsewhere.closeBatch("1/23", "2023-06-03", "2024-06-03", "31"));
        // Closing again with the very same values is still a close, not a refusal.
        QVERIFY(store->closeBatch("1/23", "2023-06-03", "2024-06-03", "31"));
        QVERIFY(store->deliverBatch("1/23", "Vevő Kft.", "2023-06-05"));
        QCOMPARE(batchValue(db(), "1/23", "cimzett"), QString("Vevő Kft."));
        // Delivered: no second buyer, no further close.
        QVERIFY(!elsewhere.deliverBatch("1/23", "Más Vevő", "2023-06-06"));
        QVERIFY(!elsewhere.closeBatch("1/23", "2023-06-07", "2024-06-07", "1"));
        QCOMPARE(batchValue(db(), "1/23", "cimzett"), QString("Vevő Kft."));
        QCOMPARE(batchValue(db(), "1/23", "lezarva"), QString("2023-06-03"));
    }

    // The days text is joined in date order and is never cut short, however many days a batch has.
    void daysTextIsOrderedAndWhole()
    {
        insertBatch(db(), {.sorszam = "2/23"});
        QCOMPARE(store->daysText("2/23"), QString());
        QStringList days;
        const QDate first(2023, 1, 1);
        for (int i = 0; i < 120; ++i)
            days << first.addDays(i).toString("yyyy-MM-dd");
        // Inserting in reverse keeps insertion order from passing for date order.
        for (int i = days.size() - 1; i >= 0; --i) // stored newest first
            insertDay(db(), "2/23", days[i]);
        insertDay(db(), "2/23", days[0]); // the same day twice is listed twice
        const QString text = store->daysText("2/23");
        // 121 dates of 10 characters and 120 separators of 2 make 1450 characters, so the text is
        // well past the limit checked here.
        QVERIFY(text.size() > 1024);
        QCOMPARE(text, QString(days[0] + ", " + days.join(", ")));
    }

    void unlockEmptiesTheClosingValues()
    {
        // Designated initializers must follow the order in which the struct declares its members;
        // members left out keep their defaults.
        insertBatch(db(),
                    {.sorszam = "3/23",
                     .lezarva = "2023-06-02",
                     .fogyaszthato = "2024-06-02",
                     .cimzett = "Vevő Kft.",
                     .kidatum = "2023-06-05",
                     .db = "30",
                     .gyarto = "Dalmora s.r.o.",
                     .gyartazon = "DAL1"});
        const QString id = batchValue(db(), "3/23", "id");
        // The id is accepted with blanks around it. Unlocking also works on a delivered batch, and
        // it clears buyer and delivery date together with the closing values.
        QCOMPARE(store->unlockBatch(" " + id + " "), 1);
        for (const char *c : {"lezarva", "fogyaszthato", "cimzett", "kidatum", "db"})
            QCOMPARE(batchValue(db(), "3/23", c), QString());
        QVERIFY(store->openSerials().contains("3/23"));
        // Unlocking an open batch again changes nothing.
        QCOMPARE(store->unlockBatch(id), 0);
        for (const char *c : {"lezarva", "fogyaszthato", "cimzett", "kidatum", "db"})
            QCOMPARE(batchValue(db(), "3/23", c), QString());
        // An id that matches no row is reported as 0, not as an error.
        QCOMPARE(store->unlockBatch("999999"), 0);
    }

    void listsAndSummary()
    {
        insertBatch(
            db(),
            {.sorszam = "4/23", .lezarva = "2023-06-02", .cimzett = "Vevő Kft.", .kidatum = "2023-06-05", .db = "4"});
        insertBatch(
            db(),
            {.sorszam = "5/23", .lezarva = "2023-06-04", .cimzett = "Vevő Kft.", .kidatum = "2023-06-10", .db = "6"});
        insertBatch(
            db(),
            {.sorszam = "6/23", .lezarva = "2023-06-01", .cimzett = "Más Vevő", .kidatum = "2023-06-06", .db = "9"});
        ResultModel m;
        // Selects by delivery date and buyer together: 4/23 and 5/23 match, while 6/23 lies in the
        // period but went to someone else.
        store->deliveredBetweenToBuyer(m, "2023-06-01", "2023-06-30", "Vevő Kft.");
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.text(0, "sorszam"), QString("5/23")); // newest first
        QCOMPARE(m.text(1, "meter"), QString("38"));
        // The period filters on kidatum, but min and max come from the closing dates: 2023-06-02
        // and 2023-06-04. The total adds up db, 4 + 6 = 10.
        const GutStore::Summary s = store->deliveredSummary("2023-06-01", "2023-06-30", "Vevő Kft.");
        QCOMPARE(s.min, QString("2023-06-02"));
        QCOMPARE(s.max, QString("2023-06-04"));
        QCOMPARE(s.total, QString("10"));
        // With nothing delivered in the period, all three fields are empty, the total included; it
        // is not "0".
        const GutStore::Summary none = store->deliveredSummary("2022-01-01", "2022-12-31", "Vevő Kft.");
        QCOMPARE(none.min, QString());
        QCOMPARE(none.max, QString());
        QCOMPARE(none.total, QString());
        // Both ends of the period count: 6/23 was delivered on the first day and 5/23 on the last.
        // The model is reused, so each query must replace the rows of the one before.
        store->deliveredBetween(m, "2023-06-06", "2023-06-10");
        QCOMPARE(m.rowCount(), 2);
        store->deliveredToBuyer(m, "Nincs Ilyen");
        QCOMPARE(m.rowCount(), 0);
    }

    // The recall chain of a fixture batch: its days, exactly the deliveries slaughtered on them,
    // and every batch sharing a day with its buyer — nothing of the other days.
    void recallChain()
    {
        insertBatch(
            db(),
            {.sorszam = "10/23", .lezarva = "2023-06-03", .cimzett = "Vevő Kft.", .kidatum = "2023-06-09", .db = "20"});
        insertBatch(
            db(),
            {.sorszam = "11/23", .lezarva = "2023-06-03", .cimzett = "Más Vevő", .kidatum = "2023-06-08", .db = "15"});
        insertBatch(db(), {.sorszam = "12/23"}); // open, shares a day
        insertBatch(db(),
                    {.sorszam = "13/23",
                     .lezarva = "2023-06-06",
                     .cimzett = "Harmadik Vevő",
                     .kidatum = "2023-06-10",
                     .db = "5"}); // other days only
        insertDay(db(), "10/23", "2023-06-01");
        insertDay(db(), "10/23", "2023-06-02");
        // The same day stored twice must count once in the chain, unlike in daysText(), which
        // lists it twice.
        insertDay(db(), "10/23", "2023-06-02");
        insertDay(db(), "11/23", "2023-06-02");
        insertDay(db(), "12/23", "2023-06-01");
        insertDay(db(), "13/23", "2023-06-05");
        insertLot(db(), "2023-06-01", "A100", "Kovács Állattartó Kft.", "10");
        insertLot(db(), "2023-06-01", "A100", "Kovács Állattartó Kft.", "5"); // one delivery, two lots
        insertLot(db(), "2023-06-02", "INTRA.EU.77", "Novák Ján", "30", "7", "Nitra");
        insertLot(db(), "2023-06-05", "B200", "Szabó Sertés Bt.", "12");
        // The deliveries' holding codes; another delivery under the same key arrived on another
        // day and is not the one slaughtered.
        auto delivery = [this](const char *key, const char *datum, const char *kitkod) {
            db().exec("INSERT INTO beszallitasok (sorsz_intra, datum, kitkod) VALUES (:k, :d, :c)",
                      {{"k", key}, {"d", datum}, {"c", kitkod}});
        };
        delivery("A100", "2023-06-01", "HU1234567");
        // Shares the key A100 but not the slaughter day, so matching on the key alone would bring
        // in its holding code or an extra row.
        delivery("A100", "2023-05-20", "HU7654321");
        delivery("INTRA.EU.77", "2023-06-02", "SK998877");

        QCOMPARE(store->recallDays("10/23"), QStringList({"2023-06-01", "2023-06-02"}));
        ResultModel deliveries;
        store->recallDeliveries(deliveries, "10/23");
        // A100 and INTRA.EU.77 fall on the batch's two days; B200 belongs to 2023-06-05, a day
        // only 13/23 has.
        QCOMPARE(deliveries.rowCount(), 2);
        QCOMPARE(deliveries.text(0, "sorsz_intra"), QString("A100"));
        // The two lots of A100 are merged into one row with their pieces added: 10 + 5 = 15.
        QCOMPARE(deliveries.text(0, "db"), QString("15"));
        QCOMPARE(deliveries.text(0, "kitkod"), QString("HU1234567"));
        QCOMPARE(deliveries.text(1, "kitkod"), QString("SK998877"));
        QCOMPARE(deliveries.text(1, "sorsz_intra"), QString("INTRA.EU.77"));
        QCOMPARE(deliveries.text(1, "tenyeszet"), QString("Novák Ján"));
        QCOMPARE(deliveries.text(1, "cim"), QString("Nitra"));

        ResultModel batches;
        store->recallBatches(batches, "10/23");
        QStringList serials, buyers;
        for (int r = 0; r < batches.rowCount(); ++r) {
            serials << batches.text(r, "sorszam");
            buyers << batches.text(r, "cimzett");
        }
        // 10/23 leads although it was delivered a day after 11/23. The open 12/23 has no delivery
        // date and sorts before the dated 11/23. 13/23 shares no day and must be absent.
        QCOMPARE(serials, QStringList({"10/23", "12/23", "11/23"})); // itself first, then by delivery
        QCOMPARE(buyers, QStringList({"Vevő Kft.", "", "Más Vevő"}));

        // A batch without days is still its own chain.
        insertBatch(db(), {.sorszam = "14/23"});
        store->recallBatches(batches, "14/23");
        QCOMPARE(batches.rowCount(), 1);
        store->recallDeliveries(deliveries, "14/23");
        QCOMPARE(deliveries.rowCount(), 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(GutStoreTest)
#include "test_gut_store.moc"
