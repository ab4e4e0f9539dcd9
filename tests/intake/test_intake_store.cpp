// The intake store against the real server, without windows.
#include "data/background_fill.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "intake/intake_store.h"
#include "intake/supplier_import.h"
#include "support/test_db.h"

#include <QtTest>
#include <algorithm>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

namespace {
// Writes the row with plain SQL instead of insertDelivery, so the read tests can store hour texts
// as they like, an empty one included, without going through makeDeliveryRecord. Only these five
// columns are named; the rest keep what the table gives them.
void addDelivery(Database &db, const QString &datum, const QString &ora, const QString &tenyeszet,
                 const QString &rendszam, const QString &key = QString())
{
    db.exec("INSERT INTO beszallitasok (datum, ora, tenyeszet, rendszam, sorsz_intra) "
            "VALUES (:pdatum, :pora, :ptenyeszet, :prendszam, :psorsz)",
            {{"pdatum", datum}, {"pora", ora}, {"ptenyeszet", tenyeszet}, {"prendszam", rendszam}, {"psorsz", key}});
}

// Keeps the model's row order, so comparing the returned list checks the sorting as well as the
// content.
QStringList column(const ResultModel &m, const QString &name)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, name);
    return out;
}
} // namespace

// One environment and one store serve the whole class, and init() resets the environment before
// each test. The tests rely on that: they count rows and compare whole columns as if the tables
// start empty, and a test with several data rows inserts its deliveries again for each of them.
class IntakeStoreTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Built on env->db, so it is created after env and deleted before it.
    IntakeStore *store = nullptr;

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_intake_store"));
        store = new IntakeStore(env->db);
    }
    void cleanupTestCase()
    {
        delete store;
        delete env;
    }
    // QtTest calls this before each test function and again before each data row of a data-driven
    // one.
    void init() { env->reset(); }

    // Reads the row back with its own SELECT rather than through the store, so the insert is
    // checked independently of the store's reading code. The accented name also has to survive the
    // trip to the server and back.
    void insertedDeliveryReadsBackColumnByColumn()
    {
        intake::IntakeInputs in;
        in.arrivalDate = QDate(2022, 3, 4);
        in.dispatchDate = QDate(2022, 3, 3);
        in.supplierName = "Árvíztűrő Tükörfúrógép";
        in.serialLabel = intake::serialLabelForeign;
        in.serial = "55";
        in.foreign = true;
        const intake::DeliveryRecord rec = intake::makeDeliveryRecord(in);
        const qint64 id = store->insertDelivery(rec);
        QVERIFY(id > 0);
        QSqlQuery q = env->db.select("SELECT * FROM beszallitasok WHERE ID = :pid", {{"pid", id}});
        QVERIFY(q.next());
        const QStringList cols = intake::DeliveryRecord::columns();
        const QStringList vals = rec.values();
        // columns() and values() are paired by index, so the two lists must keep the same order
        // and length.
        for (int i = 0; i < cols.size(); ++i)
            QCOMPARE(q.value(cols.at(i)).toString(), vals.at(i));
    }

    void deliveriesOfYearNewestFirst()
    {
        addDelivery(env->db, "2023-01-02", "8", "A", "P1");
        addDelivery(env->db, "2023-05-01", "9", "B", "P2");
        addDelivery(env->db, "2022-12-31", "9", "C", "P3");
        addDelivery(env->db, "2023-05-01", "6", "D", "P4");
        ResultModel m;
        store->deliveriesOfYear(m, "2023");
        // B and D share 2023-05-01, so the later hour (9 before 6) decides between them; A follows
        // with the earlier date, and C drops out because 2022-12-31 is another year.
        QCOMPARE(column(m, "tenyeszet"), QStringList({"B", "D", "A"}));
        QCOMPARE(m.columns().first(), QString("ID"));
        // The count includes ID, so a column added to or removed from the result has to be
        // reflected here.
        QCOMPARE(m.columnCount(), 27);
    }

    void typedRowsReadTheirColumnsByName()
    {
        // Every registration column round-trips through a full row; the weights statement's row
        // fills only its own columns.
        intake::IntakeInputs in;
        // Each input gets a recognisable value, so a field read from the wrong column shows up as
        // a difference in the comparison of the whole record.
        in.arrivalDate = QDate(2023, 6, 20);
        in.dispatchDate = QDate(2023, 6, 19);
        in.arrivalHour = 14;
        in.supplierName = "Novák Ján";
        in.locality = "Nitra";
        in.plate = "AB-1";
        in.trailerPlate = "CD-2";
        in.headCount = "80";
        in.weight = "9100";
        in.pens = "1 2";
        in.integrator = "Alfa";
        in.county = "SK";
        in.supplierCode = "42";
        in.serialLabel = intake::serialLabelForeign;
        in.serial = "123";
        in.foreign = in.household = in.infectedArea = in.contractSlaughter = true;
        in.dispatchHoldingCode = "HU-7";
        in.importNoteNumber = "IMP-9";
        in.notReported = "2";
        in.holdingCode = "6038219";
        in.documentType = "BEJELENTES";
        in.countryCode = "HU";
        // This row is inserted before the main one and dated 2022. It must be missing from the
        // 2023 list, yet appear second in the weights, which are not limited to a year and go by
        // descending ID.
        addDelivery(env->db, "2022-01-01", "8", "Régi", "P1");
        const intake::DeliveryRecord rec = intake::makeDeliveryRecord(in);
        const QString id = QString::number(store->insertDelivery(rec));

        // The same model is reused for three different statements; each call replaces the previous
        // rows and columns.
        ResultModel m;
        store->deliveriesOfYear(m, "2023");
        QCOMPARE(m.rowCount(), 1);
        const StoredDelivery full = IntakeStore::deliveryAt(m, 0);
        QCOMPARE(full.id, id);
        QCOMPARE(full.record.values(), rec.values());
        // A null QString compares equal to an empty one, so this rejects empty values too. Without
        // it, a column that was never read could match an empty field and pass unnoticed.
        QVERIFY(!rec.values().contains(QString())); // every column was written with a value
        QCOMPARE(full.record.ora, QString("14"));
        QCOMPARE(full.record.kidatum, QString("2023-06-19"));
        // The serial 123 under the foreign label becomes INTRA.EU.123, expected here in intrakabo
        // and below in sorsz_intra.
        QCOMPARE(full.record.intrakabo, QString("INTRA.EU.123"));

        store->deliveryWeights(m);
        QCOMPARE(m.rowCount(), 2);
        const StoredDelivery weighed = IntakeStore::deliveryAt(m, 0); // newest ID first
        QCOMPARE(weighed.id, id);
        // Only the six fields that the weights statement selects besides ID are set. Comparing all
        // values then also proves that deliveryAt leaves the fields of absent columns at their
        // defaults.
        intake::DeliveryRecord expected;
        expected.datum = "2023-06-20";
        expected.sorsz_intra = "INTRA.EU.123";
        expected.tenyeszet = "Novák Ján";
        expected.cim = "Nitra";
        expected.db = "80";
        expected.kg = "9100";
        QCOMPARE(weighed.record.values(), expected.values());
        QCOMPARE(IntakeStore::deliveryAt(m, 1).record.tenyeszet, QString("Régi"));

        store->addSupplier(SupplierTable::Own, {"7", "Kovács", "Pécs", "Baranya"});
        store->suppliers(m, SupplierTable::Own);
        const SupplierRow s = IntakeStore::supplierAt(m, 0);
        QCOMPARE(QStringList({s.kod, s.beszallito, s.helyseg, s.megye}),
                 QStringList({"7", "Kovács", "Pécs", "Baranya"}));
    }

    // Code 12 exists in both tables with different data, so each lookup also shows that the
    // requested table was searched.
    void findSupplierUsesCodeAsPattern()
    {
        store->addSupplier(SupplierTable::Contract, {"12", "Kiss", "Szeged", "Csongrád-Csanád"});
        store->addSupplier(SupplierTable::Own, {"12", "Nagy", "Nitra", "SK"});
        QCOMPARE(store->findSupplier(SupplierTable::Contract, "12")->beszallito, QString("Kiss"));
        QCOMPARE(store->findSupplier(SupplierTable::Own, "12")->megye, QString("SK"));
        QVERIFY(!store->findSupplier(SupplierTable::Contract, "1").has_value()); // no wildcard added
        // The caller's own % is honoured: 1% finds code 12, while the bare 1 above finds nothing.
        QCOMPARE(store->findSupplier(SupplierTable::Contract, "1%")->kod, QString("12"));
        QVERIFY(!store->findSupplier(SupplierTable::Own, "99").has_value());
    }

    void suppliersByCode()
    {
        // Inserted as 3, 1, 2, so neither insertion order nor its reverse gives the expected 1, 2,
        // 3.
        store->addSupplier(SupplierTable::Contract, {"3", "C", "", ""});
        store->addSupplier(SupplierTable::Contract, {"1", "A", "", ""});
        store->addSupplier(SupplierTable::Contract, {"2", "B", "", ""});
        ResultModel m;
        store->suppliers(m, SupplierTable::Contract);
        QCOMPARE(m.columns(), QStringList({"kod", "beszallito", "helyseg", "megye"}));
        QCOMPARE(column(m, "kod"), QStringList({"1", "2", "3"}));
        // Own stays empty although Contract has three rows; the model must also drop the rows of
        // the previous query.
        store->suppliers(m, SupplierTable::Own);
        QCOMPARE(m.rowCount(), 0);
        store->clearSuppliers(SupplierTable::Contract);
        store->suppliers(m, SupplierTable::Contract);
        QCOMPARE(m.rowCount(), 0);
    }

    void browseScopesAndOrders_data()
    {
        QTest::addColumn<QString>("year");
        // The enum travels as int, a type QtTest can store in its table, and is cast back at the
        // call.
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("2020 plates desc")
            << "2020" << int(DeliveryOrder::PlateDesc) << "rendszam" << QStringList({"ZZZ", "MMM", "AAA"});
        QTest::newRow("2020 plates asc") << "2020" << int(DeliveryOrder::PlateAsc) << "rendszam"
                                         << QStringList({"AAA", "MMM", "ZZZ"});
        // Ágnes has to come before Béla. Comparing raw bytes would put Á after C, so the expected
        // order depends on a collation that sorts accented letters beside their base letter.
        QTest::newRow("2020 supplier asc")
            << "2020" << int(DeliveryOrder::SupplierAsc) << "tenyeszet" << QStringList({"Ágnes", "Béla", "Cecil"});
        QTest::newRow("2020 supplier desc")
            << "2020" << int(DeliveryOrder::SupplierDesc) << "tenyeszet" << QStringList({"Cecil", "Béla", "Ágnes"});
        // Two deliveries share 2020-01-01, and this column cannot tell them apart; the order
        // within a day is covered by hoursOrderByTheirNumber.
        QTest::newRow("2020 date asc") << "2020" << int(DeliveryOrder::DateAsc) << "datum"
                                       << QStringList({"2020-01-01", "2020-01-01", "2020-02-01"});
        // An empty year lifts the restriction, so the 2021 delivery joins the three of 2020.
        QTest::newRow("all date desc") << "" << int(DeliveryOrder::DateDesc) << "datum"
                                       << QStringList({"2021-01-01", "2020-02-01", "2020-01-01", "2020-01-01"});
        QTest::newRow("2019 nothing") << "2019" << int(DeliveryOrder::DateDesc) << "datum" << QStringList();
    }
    void browseScopesAndOrders()
    {
        QFETCH(QString, year);
        QFETCH(int, order);
        QFETCH(QString, column);
        QFETCH(QStringList, expected);
        addDelivery(env->db, "2020-01-01", "8", "Béla", "MMM");
        addDelivery(env->db, "2020-02-01", "8", "Ágnes", "ZZZ");
        addDelivery(env->db, "2020-01-01", "9", "Cecil", "AAA");
        addDelivery(env->db, "2021-01-01", "9", "Dénes", "BBB");
        ResultModel m;
        store->browseDeliveries(m, year, DeliveryOrder(order));
        // The fetched variable named column hides the helper function, so the call needs the ::
        // prefix to reach it.
        QCOMPARE(::column(m, column), expected);
    }

    // `ora` is text: within a date the hours go by their number, so "9" is not above "14"; an hour
    // with minutes follows its whole hour, an empty one counts as 0. A later date still comes first
    // whatever its hours.
    void hoursOrderByTheirNumber_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected"); // "MM-DD hour"
        // Sorted as plain text in descending order, the hours of 05-01 would come as 9, 7:30, 7,
        // 14 and empty, which is how this list tells the two orderings apart.
        const QStringList latestFirst{"05-01 14", "05-01 9", "05-01 7:30", "05-01 7", "05-01 ", "04-30 23"};
        QStringList earliestFirst = latestFirst;
        // Exact reversal is valid because no two rows share both date and hour, so there are no
        // ties whose order could vary.
        std::reverse(earliestFirst.begin(), earliestFirst.end());
        // Not a DeliveryOrder value: a negative order makes the test call deliveriesOfYear instead
        // of browseDeliveries.
        const int registration = -1;
        QTest::newRow("registration, deliveries of the year") << "2023" << registration << latestFirst;
        QTest::newRow("browser, one year, date descending") << "2023" << int(DeliveryOrder::DateDesc) << latestFirst;
        QTest::newRow("browser, all years, date descending") << "" << int(DeliveryOrder::DateDesc) << latestFirst;
        QTest::newRow("browser, one year, date ascending") << "2023" << int(DeliveryOrder::DateAsc) << earliestFirst;
        QTest::newRow("browser, all years, date ascending") << "" << int(DeliveryOrder::DateAsc) << earliestFirst;
    }
    void hoursOrderByTheirNumber()
    {
        QFETCH(QString, scope);
        QFETCH(int, order);
        for (const char *hour : {"9", "", "14", "7", "7:30"})
            addDelivery(env->db, "2023-05-01", hour, "", "");
        addDelivery(env->db, "2023-04-30", "23", "", "");
        ResultModel m;
        if (order < 0)
            store->deliveriesOfYear(m, scope);
        else
            store->browseDeliveries(m, scope, DeliveryOrder(order));
        // mid(5) cuts the year and its dash, turning 2023-05-01 into 05-01. An empty hour leaves a
        // trailing space, as in the expected text.
        QStringList shown;
        for (int r = 0; r < m.rowCount(); ++r)
            shown << m.text(r, "datum").mid(5) + " " + m.text(r, "ora");
        // QTEST takes the expected list from the current data row itself, so it needs no QFETCH.
        QTEST(shown, "expected");
    }

    // Every delivery by date, in the background: the server sorts them all before the first row,
    // so the newest (or oldest) hundred-odd show first, read by a quicker statement. They are
    // the rows the whole order begins with; then the grid holds exactly the whole order.
    void allDeliveriesByDateShowTheirFirstRowsFirst_data()
    {
        // 16 dates make 112 deliveries. Fourteen days cover 98 of them, so the hundredth lies in
        // the fifteenth, and 15 * 7 gives the 105 rows expected first. Three dates make only 21.
        QTest::addColumn<int>("dates"); // seven deliveries a day
        QTest::addColumn<int>("order");
        // Row count when rows first arrive; 0 stands for no rows shown ahead of the full result.
        QTest::addColumn<int>("firstShown");
        // The hundredth delivery falls on the 15th day from the end: its whole day shows.
        QTest::newRow("newest first") << 16 << int(DeliveryOrder::DateDesc) << 105;
        QTest::newRow("oldest first") << 16 << int(DeliveryOrder::DateAsc) << 105;
        // Fewer than a hundred: newest first reads them all, oldest first shows none ahead.
        QTest::newRow("few, newest first") << 3 << int(DeliveryOrder::DateDesc) << 21;
        QTest::newRow("few, oldest first") << 3 << int(DeliveryOrder::DateAsc) << 0;
    }
    void allDeliveriesByDateShowTheirFirstRowsFirst()
    {
        QFETCH(int, dates);
        QFETCH(int, order);
        QFETCH(int, firstShown);
        // The hour 8 occurs twice a day on purpose, creating ties that the comparisons below must
        // tolerate. Sixteen days from 2024-12-20 end on 2025-01-04, so the order also crosses a
        // year boundary.
        for (int d = 0; d < dates; ++d)
            for (const char *hour : {"8", "8", "9", "14", "7:30", "", "10"})
                addDelivery(env->db, QDate(2024, 12, 20).addDays(d).toString(Qt::ISODate), hour, "", "");
        ResultModel whole;
        store->browseDeliveries(whole, "", DeliveryOrder(order)); // on this thread: the statement alone

        ResultModel m;
        BackgroundFill &fill = BackgroundFill::of(m);
        QStringList first; // ID texts
        // Connected before the fill starts, so the first arrival cannot be missed. Once first
        // holds IDs, later arrivals leave it alone.
        connect(&fill, &BackgroundFill::rowsArrived, this, [&] {
            if (first.isEmpty())
                first = column(m, "ID");
        });
        store->browseDeliveries(fill, "", DeliveryOrder(order));
        // The macro keeps processing events while it waits, which lets the background rows reach
        // the model. A fill that has stopped need not have succeeded, hence the outcome check that
        // follows.
        QTRY_VERIFY_WITH_TIMEOUT(!fill.isRunning(), 30000);
        QCOMPARE(fill.lastOutcome(), BackgroundFill::Outcome::Complete);
        // Compares by the sort key rather than by ID, because the two deliveries at hour 8 may
        // swap places between two separate reads.
        const auto dayAndHour = [](const ResultModel &r) {
            QStringList out;
            for (int i = 0; i < r.rowCount(); ++i)
                out << r.text(i, "datum") + " " + r.text(i, "ora");
            return out;
        };
        // Rows shown ahead must not remain as duplicates: 16 dates have to end at 112 rows, not
        // 112 plus the 105 shown early.
        QCOMPARE(m.rowCount(), dates * 7);
        QCOMPARE(dayAndHour(m), dayAndHour(whole));
        if (firstShown == 0) {
            QCOMPARE(first, column(m, "ID")); // the first rows shown were the result's own
            return;
        }
        QCOMPARE(first.size(), firstShown);
        // Equal days and hours may come in either order; the rows are the same.
        QStringList begins = column(m, "ID").mid(0, firstShown);
        // The IDs are sorted as text, which is enough because both lists are sorted alike. The
        // first part ends on a whole day, so ties never straddle the cut and both sides must hold
        // the same set.
        std::sort(first.begin(), first.end());
        std::sort(begins.begin(), begins.end());
        QCOMPARE(first, begins);
    }

    void slaughterRecordsMatchKeyAsPattern()
    {
        // Only date, key and db vary; db doubles as the marker by which the checks below recognise
        // each row.
        auto addSlaughter = [&](const QString &datum, const QString &key, const QString &db) {
            env->db.exec(
                "INSERT INTO vagas (datum, sorsz_intra, db, sorszam, szallas) VALUES (:pd, :pk, :pdb, '1 - 2', '3')",
                {{"pd", datum}, {"pk", key}, {"pdb", db}});
        };
        addSlaughter("2023-01-01", "INTRA.EU.123", "10");
        addSlaughter("2023-01-03", "INTRA.EU.123", "20");
        addSlaughter("2023-01-02", "INTRA.EU.1234", "30");
        addSlaughter("2023-01-02", "55", "40");
        ResultModel m;
        // Without a wildcard the key must match in full, so INTRA.EU.1234 stays out; the two
        // matches come newest first.
        store->slaughterRecords(m, "INTRA.EU.123");
        QCOMPARE(m.columns(), QStringList({"datum", "db", "sorszam", "szallas"}));
        QCOMPARE(column(m, "db"), QStringList({"20", "10"}));
        // The % brings in INTRA.EU.1234, whose date of 01-02 places it between the other two.
        store->slaughterRecords(m, "INTRA.EU.123%");
        QCOMPARE(column(m, "db"), QStringList({"20", "30", "10"}));
        // The underscore stands for exactly one character, so 5_ matches 55.
        store->slaughterRecords(m, "5_");
        QCOMPARE(column(m, "db"), QStringList({"40"}));
    }

    void weights()
    {
        addDelivery(env->db, "2023-01-01", "8", "A", "P");
        addDelivery(env->db, "2023-01-02", "8", "B", "P");
        ResultModel m;
        store->deliveryWeights(m);
        QCOMPARE(m.columns(), QStringList({"ID", "datum", "sorsz_intra", "tenyeszet", "cim", "db", "kg"}));
        QCOMPARE(column(m, "tenyeszet"), QStringList({"B", "A"}));
        // B has the higher ID and occupies row 0, so A is in row 1.
        const QString idA = m.text(1, "ID");
        // The result is the number of rows updated: 1 for a known ID, 0 for an empty one, which
        // matches no delivery.
        QCOMPARE(store->setDeliveryWeight(idA, "12500"), 1);
        QCOMPARE(store->setDeliveryWeight("", "999"), 0);
        // The model does not follow the update by itself; the statement has to run again to show
        // the new weight.
        store->deliveryWeights(m);
        QCOMPARE(column(m, "kg"), QStringList({"", "12500"}));
        // An empty weight is accepted and clears the stored one, still counting as one updated
        // row.
        QCOMPARE(store->setDeliveryWeight(idA, ""), 1);
        store->deliveryWeights(m);
        QCOMPARE(column(m, "kg"), QStringList({"", ""}));
    }

    void uploadStopsAtShortLine()
    {
        // The second line has spaces around its fields and a fifth field, the third has only three
        // fields. The fourth is well formed and shows that nothing after the failing line is
        // stored.
        const QStringList lines = {"1;Egy;Szeged;Csongrád-Csanád", " 2 ; Kettő ;Pécs;Baranya;extra", "3;Három;Győr",
                                   "4;Négy;Vác;Pest"};
        try {
            intake::uploadSuppliers(*store, SupplierTable::Own, lines);
            QFAIL("the short line must stop the upload");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains("3. sor"), qPrintable(e.text()));
        }
        ResultModel m;
        store->suppliers(m, SupplierTable::Own);
        // Rows stored before the failure remain. Fields keep their spaces, and the leading space
        // sorts " 2 " ahead of "1"; the extra fifth field is ignored.
        QCOMPARE(column(m, "kod"), QStringList({" 2 ", "1"}));
        QCOMPARE(column(m, "beszallito"), QStringList({" Kettő ", "Egy"}));
        QCOMPARE(column(m, "megye"), QStringList({"Baranya", "Csongrád-Csanád"}));
    }
};

// Runs on QCoreApplication, which needs no display but still provides the event loop the
// background fill test waits on. The moc include after it is required because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_GUILESS_MAIN(IntakeStoreTest)
#include "test_intake_store.moc"
