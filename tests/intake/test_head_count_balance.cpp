// The daily head-count balance: the rules on hand-made inputs, then the store and the screen on
// the real server (a day with a known difference and an overlapping serial range).
#include "data/result_model.h"
#include "intake/daily_balance_screen.h"
#include "intake/delivery_reports_store.h"
#include "intake/head_count_balance.h"
#include "intake/intake_screens.h"
#include "print/pdf_reader.h"
#include "spreadsheet/sheet_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/date_range.h"
#include "ui/report_preview.h"
#include "ui/screen_registry.h"

#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <memory>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

namespace {

// Builds a slaughter record. The arrival date, apart from the slaughter date, says which delivery
// the record belongs to when a key is used twice. The fourth field is the same everywhere, as no
// check here looks at it.
BalanceRecord record(const char *datum, const char *key, const char *arrival, const char *db, const char *serials)
{
    return {datum, key, arrival, QStringLiteral("T"), db, serials};
}

// "datum received slaughtered stock byDeliveries open difference" of every day.
QStringList dayLines(const Balance &b)
{
    // One line per day lets a single comparison cover the whole period. "2024-05-07 8 14 0 3 1 -3"
    // reads: 8 received, 14 slaughtered, 0 in stock by the running count, 3 left by the
    // deliveries, 1 delivery open, and 0 - 3 = -3 as the difference.
    QStringList out;
    for (const BalanceDay &d : b.days)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(d.datum)
                   .arg(d.received)
                   .arg(d.slaughtered)
                   .arg(d.stock)
                   .arg(d.stockByDeliveries)
                   .arg(d.openDeliveries)
                   .arg(d.difference());
    return out;
}

QStringList issueLines(const Balance &b)
{
    // Keeps the order in which the balance reports the issues, so the comparisons check that order
    // too.
    QStringList out;
    for (const SerialIssue &i : b.serialIssues)
        out << QStringLiteral("%1 %2 %3 %4").arg(i.datum, i.key, i.serials, i.problem);
    return out;
}

} // namespace

class HeadCountBalanceTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // The context points here, so the registry must outlive env; env is deleted in
    // cleanupTestCase, before this member goes.
    ScreenRegistry registry;

    // levagott is the closed flag, "Y" or "N". It is set by hand and independent of the slaughter
    // records, so a test can store a delivery whose flag and records tell different things.
    void addDelivery(const QString &datum, const QString &key, const QString &db, const QString &levagott,
                     const QString &supplier = QStringLiteral("Tenyésztő"))
    {
        env->db.exec("INSERT INTO beszallitasok (datum, sorsz_intra, db, levagott, tenyeszet) VALUES (:pd, :pk, :pdb, "
                     ":pl, :pt)",
                     {{"pd", datum}, {"pk", key}, {"pdb", db}, {"pl", levagott}, {"pt", supplier}});
    }
    // arrival goes into bdatum, which together with the key ties the record to its delivery.
    void addSlaughter(const QString &datum, const QString &key, const QString &arrival, const QString &db,
                      const QString &serials)
    {
        env->db.exec("INSERT INTO vagas (datum, sorsz_intra, bdatum, db, sorszam) VALUES (:pd, :pk, :pb, :pdb, :ps)",
                     {{"pd", datum}, {"pk", key}, {"pb", arrival}, {"pdb", db}, {"ps", serials}});
    }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_head_count_balance"));
        registerIntakeScreens(registry);
        env->ctx.screens = &registry;
    }
    void cleanupTestCase() { delete env; }
    void init() { env->reset(); }

    void serialRanges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("first"); // -1: not a range
        QTest::addColumn<int>("last");
        QTest::newRow("plain") << "1 - 25" << 1 << 25;
        QTest::newRow("no blanks") << "7-9" << 7 << 9;
        QTest::newRow("padded") << "  12 -  30 " << 12 << 30;
        QTest::newRow("empty") << "" << -1 << -1;
        QTest::newRow("one number") << "12" << -1 << -1;
        QTest::newRow("letters") << "1 - x" << -1 << -1;
    }
    void serialRanges()
    {
        QFETCH(QString, text);
        QFETCH(int, first);
        QFETCH(int, last);
        // Blanks around the numbers and the dash do not matter, but both numbers must be there. A
        // text that is no range gives an empty result, not a pair of zeros.
        const auto r = parseSerialRange(text);
        // The table marks such rows with -1, so one comparison covers both outcomes and the
        // numbers are read only when there is a range.
        QCOMPARE(r.has_value(), first >= 0);
        if (r) {
            QCOMPARE(r->first, first);
            QCOMPARE(r->second, last);
        }
    }

    void balanceOfDays()
    {
        BalanceInput in;
        in.from = "2024-05-06";
        in.to = "2024-05-08";
        // The second day of the period, which is why posted and carriedOver are expected on
        // days[1] below.
        in.today = "2024-05-07";
        in.posted = 30;
        in.carriedOver = 12;
        // Carried in: 20 delivered on Friday, 5 of them slaughtered before the period.
        in.deliveries.push_back({"2024-05-03", "0100", "Péntek", "20", 5});
        // Two deliveries share the key 0457; a record belongs to the one of its arrival date.
        in.deliveries.push_back({"2024-05-06", "0457", "Hétfő", "10", 0});
        in.deliveries.push_back({"2024-05-07", "0457", "Kedd", "8", 0});
        in.records = {
            record("2024-05-06", "0100", "2024-05-03", "15", "1 - 15"),
            record("2024-05-06", "0457", "2024-05-06", "4", "16 - 19"),
            // Day 2: the rest of Monday's delivery, Tuesday's in part, and 3 head under a key no
            // delivery has: they make a difference of -3.
            record("2024-05-07", "0457", "2024-05-06", "6", "1 - 6"),
            record("2024-05-07", "0457", "2024-05-07", "5", "7 - 11"),
            record("2024-05-07", "0999", "2024-05-07", "3", "12 - 14"),
            // Day 3: Tuesday's delivery slaughtered beyond its count (4 of 3 left): -1 more.
            record("2024-05-08", "0457", "2024-05-07", "4", "1 - 4"),
        };
        // Day 1 starts with 20 - 5 = 15 head: 15 + 10 - 19 = 6, the same 6 that Monday's delivery
        // has left. Day 2: 6 + 8 - 14 = 0, but Tuesday's delivery still has 8 - 5 = 3, so -3. Day
        // 3: 0 - 4 = -4, while Tuesday's delivery, 4 taken from 3, counts as 0 and not as -1, so
        // the difference is -4.
        const Balance b = computeBalance(in);
        QCOMPARE(dayLines(b),
                 QStringList({"2024-05-06 10 19 6 6 1 0", "2024-05-07 8 14 0 3 1 -3", "2024-05-08 0 4 -4 0 0 -4"}));
        // Days other than today carry no value at all, which is not the same as a zero.
        QVERIFY(!b.days[0].posted && !b.days[0].carriedOver);
        QCOMPARE(b.days[1].posted, std::optional<double>(30));
        QCOMPARE(b.days[1].carriedOver, std::optional<double>(12));
        // Serials run on through a day whatever the delivery: 1 - 6, 7 - 11 and 12 - 14 on day 2
        // follow one another under two keys and raise nothing.
        QVERIFY(b.serialIssues.empty());
        // A delivery slaughtered beyond its count is finished, not open with a negative rest.
        QVERIFY(b.openAtEnd.empty());
    }

    // What the recording screen does by design is no fault: it counts carcass serials from 1 each
    // time it opens, so ranges repeat across deliveries, sessions and days. Only an overlap within
    // one delivery's records of a day, a range that does not span its head count and a range that
    // cannot be read are flagged.
    void serialFaults_data()
    {
        QTest::addColumn<QStringList>("records"); // "datum key arrival db serials"
        QTest::addColumn<QStringList>("issues"); // "datum key serials problem"
        QTest::newRow("one session, ranges running on")
            << QStringList{"06 A 06 10 1 - 10", "06 B 06 5 11 - 15"} << QStringList{};
        QTest::newRow("two sessions: ranges repeat across deliveries")
            << QStringList{"06 A 06 10 1 - 10", "06 B 06 5 1 - 5", "06 C 06 3 4 - 6"} << QStringList{};
        QTest::newRow("a day starting at 3, numbers left out")
            << QStringList{"06 A 06 3 3 - 5", "06 B 06 2 9 - 10"} << QStringList{};
        QTest::newRow("one delivery in parts, another in between")
            << QStringList{"06 A 06 10 1 - 10", "06 B 06 5 11 - 15", "06 A 06 5 16 - 20"} << QStringList{};
        QTest::newRow("one delivery over two days, each from 1")
            << QStringList{"06 A 06 10 1 - 10", "07 A 06 10 1 - 10"} << QStringList{};
        QTest::newRow("one key, two deliveries of different arrival")
            << QStringList{"06 A 06 10 1 - 10", "06 A 03 4 5 - 8"} << QStringList{};
        QTest::newRow("overlap within one delivery")
            << QStringList{"06 A 06 10 1 - 10", "06 B 06 5 1 - 5", "06 A 06 5 8 - 12"}
            << QStringList{"06 A 8 - 12 átfedés"};
        QTest::newRow("one delivery's range recorded twice")
            << QStringList{"07 A 06 5 1 - 5", "07 A 06 5 1 - 5"} << QStringList{"07 A 1 - 5 átfedés"};
        QTest::newRow("range shorter than its head count")
            << QStringList{"06 B 06 4 18 - 20"} << QStringList{"06 B 18 - 20 darabszám eltérés"};
        QTest::newRow("range longer than its head count")
            << QStringList{"06 B 06 1 1 - 2"} << QStringList{"06 B 1 - 2 darabszám eltérés"};
        QTest::newRow("overlapping and short") << QStringList{"06 A 06 10 1 - 10", "06 A 06 4 9 - 10"}
                                               << QStringList{"06 A 9 - 10 átfedés", "06 A 9 - 10 darabszám eltérés"};
        QTest::newRow("unreadable") << QStringList{"06 B 06 1 hibás", "06 B 06 3 5 - 3"}
                                    << QStringList{"06 B hibás hibás sorszám", "06 B 5 - 3 hibás sorszám"};
    }
    void serialFaults()
    {
        QFETCH(QStringList, records);
        QFETCH(QStringList, issues);
        auto day = [](const QString &d) { return "2024-05-" + d; };
        BalanceInput in;
        in.from = "2024-05-06";
        in.to = "2024-05-07";
        in.deliveries.push_back({"2024-05-03", "A", "A", "30", 0});
        for (const char *key : {"A", "B", "C"})
            in.deliveries.push_back({"2024-05-06", key, key, "30", 0});
        for (const QString &r : records) {
            const QStringList f = r.split(' ');
            in.records.push_back({day(f[0]), f[1], day(f[2]), "T", f[3], f.mid(4).join(' ')});
        }
        QStringList expected;
        for (const QString &i : issues) {
            const QStringList f = i.split(' ');
            expected << day(f[0]) + ' ' + f.mid(1).join(' ');
        }
        QCOMPARE(issueLines(computeBalance(in)), expected);
    }

    void openAtTheEnd()
    {
        BalanceInput in;
        in.from = in.to = "2024-05-06";
        in.deliveries.push_back({"2024-05-06", "A", "A", "30", 0});
        in.deliveries.push_back({"2024-05-06", "B", "B", "30", 0});
        in.records = {record("2024-05-06", "A", "2024-05-06", "3", "3 - 5")};
        // What is left of each delivery.
        const Balance b = computeBalance(in);
        QCOMPARE(b.openAtEnd.size(), size_t(2));
        QCOMPARE(b.openAtEnd.front().left(), 27.0);
        QCOMPARE(b.openAtEnd.back().left(), 30.0);
    }

    void emptyOrReversedPeriod()
    {
        BalanceInput in;
        in.from = "2024-05-08";
        in.to = "2024-05-06";
        // A period that ends before it starts has no days, and the call must still return.
        QVERIFY(computeBalance(in).days.empty());
        in.from = "";
        QVERIFY(computeBalance(in).days.empty());
    }

    void storeReadsWhatTheBalanceNeeds()
    {
        // Before the period: one delivery still open by its flag, one closed whose last record
        // falls into the period, and one closed long before (not read).
        addDelivery("2024-04-30", "0001", "10", "N");
        // Lies before the period, so it reaches the balance only as the 4 head already
        // slaughtered: 10 - 4 = 6 are carried in.
        addSlaughter("2024-04-30", "0001", "2024-04-30", "4", "1 - 4");
        addDelivery("2024-05-03", "0002", "6", "Y");
        addSlaughter("2024-05-03", "0002", "2024-05-03", "2", "1 - 2");
        // The flag of 0002 is "Y", yet 4 of its 6 head are slaughtered inside the period. Left out
        // because of the flag, it would make these 4 look like head without a delivery.
        addSlaughter("2024-05-06", "0002", "2024-05-03", "4", "1 - 4");
        addDelivery("2024-01-03", "0003", "5", "Y");
        addSlaughter("2024-01-03", "0003", "2024-01-03", "5", "1 - 5");
        // In the period.
        addDelivery("2024-05-06", "0004", "7", "N");
        // Continues the serials of that day after the 1 - 4 of 0002.
        addSlaughter("2024-05-06", "0004", "2024-05-06", "7", "5 - 11");
        // Two rows, so that the posted count has to be their sum.
        env->db.exec("INSERT INTO temp_kiir (kdb) VALUES ('30'), ('5')");

        // The same on a database whose deliveries lack the date index the statements name where
        // it exists (a schema made before the index).
        for (const bool dateIndex : {true, false}) {
            if (!dateIndex) {
                env->db.exec("ALTER TABLE beszallitasok RENAME INDEX ix_beszallitasok_datum TO ix_renamed_datum");
                env->db.open(env->db.settings()); // what the connection knew of the indexes is gone
            }
            // Stands inside the loop body, so it runs at the end of each pass and also when a
            // failed check returns from the test. The index gets its name back either way, and the
            // connection is opened again to notice it.
            const auto restore = qScopeGuard([&] {
                if (!dateIndex) {
                    env->db.exec("ALTER TABLE beszallitasok RENAME INDEX ix_renamed_datum TO ix_beszallitasok_datum");
                    env->db.open(env->db.settings());
                }
            });
            // Makes sure the pass really has, or lacks, the index; otherwise both passes could
            // take the same way through the store.
            QCOMPARE(env->db.hasIndex("beszallitasok", "ix_beszallitasok_datum"), dateIndex);
            const BalanceInput in = DeliveryReportsStore(env->db).balanceInput("2024-05-06", "2024-05-07");
            QStringList deliveries;
            for (const BalanceDelivery &d : in.deliveries)
                deliveries << QStringLiteral("%1 %2 %3 %4").arg(d.datum, d.key, d.headCount).arg(d.slaughteredBefore);
            // 0003 is missing, as intended. The last number is what was slaughtered before the
            // period: 2 for 0002, whose other 4 head are among the records, and 0 for 0004.
            QCOMPARE(deliveries, QStringList({"2024-04-30 0001 10 4", "2024-05-03 0002 6 2", "2024-05-06 0004 7 0"}));
            // Only the records dated inside the period: 4 head of 0002 and 7 of 0004.
            QCOMPARE(in.records.size(), size_t(2));
            // 30 + 5 from the two rows added above.
            QCOMPARE(in.posted, std::optional<double>(35));
            QVERIFY(!in.carriedOver);
            const Balance b = computeBalance(in);
            // 6 carried in (0001) + 4 left of 0002 + 7 received - 11 slaughtered: 6 in the pens, all of 0001.
            QCOMPARE(dayLines(b).first(), QString("2024-05-06 7 11 6 6 1 0"));
        }
    }

    void screenShowsTheDifferenceAndTheOverlapInRed()
    {
        addDelivery("2024-05-06", "0457", "10", "Y", "Kiss Anna");
        addDelivery("2024-05-06", "0458", "5", "N", "Nagy Béla");
        addSlaughter("2024-05-06", "0457", "2024-05-06", "10", "1 - 10");
        // Another session repeats 0457's 10 for 0458: no fault. Then 0458 again over its own 11.
        addSlaughter("2024-05-06", "0458", "2024-05-06", "2", "10 - 11");
        addSlaughter("2024-05-06", "0458", "2024-05-06", "1", "11 - 11");
        addSlaughter("2024-05-07", "0459", "2024-05-07", "2", "1 - 2"); // no such delivery: a difference
        std::unique_ptr<QWidget> w(registry.create("intake.balance", env->ctx, {}));
        QCOMPARE(w->windowTitle(), QString("Napi egyenleg"));
        w->resize(1200, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *range = child<DateRangePicker>(w.get(), "dateRange");
        range->fromEdit()->setDate(QDate(2024, 5, 6));
        range->toEdit()->setDate(QDate(2024, 5, 8));
        click(buttonByCaption(w.get(), "Keres"));

        auto *days = child<DataGrid>(w.get(), "dayGrid");
        QCOMPARE(days->model()->rowCount(), 3);
        QCOMPARE(cell(days, 0, "beerkezett"), QString("15"));
        QCOMPARE(cell(days, 0, "levagott"), QString("13"));
        QCOMPARE(cell(days, 0, "nyitott"), QString("1"));
        QCOMPARE(cell(days, 0, "kulonbozet"), QString("0"));
        QCOMPARE(cell(days, 1, "kulonbozet"), QString("-2"));
        QCOMPARE(cell(days, 2, "kulonbozet"), QString("-2"));
        auto *serials = child<DataGrid>(w.get(), "serialGrid");
        QCOMPARE(serials->model()->rowCount(), 1);
        QCOMPARE(cell(serials, 0, "sorsz_intra"), QString("0458"));
        QCOMPARE(cell(serials, 0, "sorszam"), QString("11 - 11"));
        QCOMPARE(cell(serials, 0, "hiba"), QString("átfedés"));
        QCOMPARE(cell(serials, 0, "bdatum"), QString("2024-05-06"));
        auto *open = child<DataGrid>(w.get(), "openGrid");
        QCOMPARE(open->model()->rowCount(), 1);
        QCOMPARE(cell(open, 0, "marad"), QString("2"));

        // Red is where the difference and the fault are, and nowhere else, whether the row is
        // selected or not.
        auto redPixels = [](DataGrid *grid, int row) {
            const QImage image = grid->viewport()->grab().toImage();
            const QRect rect =
                grid->visualRect(grid->model()->index(row, 0))
                    .united(grid->visualRect(grid->model()->index(row, grid->model()->columnCount() - 1)));
            int n = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                        ++n;
                }
            return n;
        };
        days->clearSelection();
        days->setCurrentIndex(QModelIndex());
        serials->clearSelection();
        serials->setCurrentIndex(QModelIndex());
        QCOMPARE(redPixels(days, 0), 0);
        const int redUnselected = redPixels(days, 1);
        QVERIFY(redUnselected > 0);
        QVERIFY(redPixels(serials, 0) > 0);
        for (const bool focused : {true, false}) {
            days->setFocus();
            clickRow(days, 1);
            QVERIFY(days->selectionModel()->isRowSelected(1, QModelIndex()));
            if (!focused)
                serials->setFocus(); // the selection stays while another grid has the focus
            // The red text stays as red as unselected, on a band that is not the plain highlight.
            QVERIFY2(redPixels(days, 1) >= redUnselected * 9 / 10,
                     qPrintable(QString("%1 of %2").arg(redPixels(days, 1)).arg(redUnselected)));
            const QImage image = days->viewport()->grab().toImage();
            const QRect band = days->visualRect(days->model()->index(1, 0));
            const QColor paint = image.pixelColor(band.left() + 1, band.bottom() - 1);
            QVERIFY2(paint.red() >= 230 && paint.green() >= 170 && paint.green() <= 220 &&
                         qAbs(paint.green() - paint.blue()) < 10,
                     qPrintable(paint.name())); // pale red
            clickRow(days, 0); // a row without a difference, selected: no red
            QCOMPARE(redPixels(days, 0), 0);
        }
        clickRow(serials, 0);
        QVERIFY(redPixels(serials, 0) > 0);

        // The printed list: the days, then the open deliveries and the serial faults.
        QTemporaryDir dir;
        env->config.printPdfDir = dir.path();
        env->ctx.applyConfig();
        click(buttonByCaption(w.get(), "Nyomtat"));
        auto *preview = w->findChild<ReportPreview *>();
        QVERIFY(preview);
        const QStringList files = preview->view()->print();
        env->config.printPdfDir.clear();
        env->ctx.applyConfig();
        QCOMPARE(files.size(), 1);
        const QString text = squeezed(pdfText(files.first()));
        for (const QString &expected : {QString("Napi egyenleg"), QString("Időszak: 2024-05-06 - 2024-05-08"),
                                        QString("Különbözet"), QString("Beérkezett: 15 db Levágott: 15 db"),
                                        QString("Nyitott szállítások az időszak végén és sorszám eltérések"),
                                        QString("Marad"), QString("nyitott szállítás 2024-05-06 0458 Nagy Béla 5 3 2"),
                                        QString("sorszám eltérés 2024-05-06 0458 1 2024-05-06 11 - 11 átfedés")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing in:\n" + text));
        QVERIFY2(!text.contains("0457 Kiss Anna"), qPrintable(text)); // closed, no fault

        // The export: the three tables on three sheets, read back by openpyxl.
        const QString path = dir.filePath("egyenleg.xlsx");
        env->dialogs.saveNames.enqueue(path);
        click(buttonByCaption(w.get(), "XLS mentés"));
        QCOMPARE(env->dialogs.messages, QStringList({"XLS mentése sikerült! \n" + path}));
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 3);
        QCOMPARE(book.sheets[0].name, QString("Napi egyenleg"));
        QCOMPARE(book.sheets[0].rowCount, 4);
        QCOMPARE(book.sheets[0].cell(1, 0).type, QString("d"));
        QCOMPARE(book.sheets[0].texts(2).last(), QString("-2"));
        QCOMPARE(book.sheets[1].name, QString("Nyitott szállítások"));
        QCOMPARE(book.sheets[1].texts(0),
                 QStringList({"datum", "sorsz_intra", "tenyeszet", "db", "levagott", "marad"}));
        QCOMPARE(book.sheets[1].rowCount, 2);
        QCOMPARE(book.sheets[1].texts(1).mid(1), QStringList({"0458", "Nagy Béla", "5", "3", "2"}));
        QCOMPARE(book.sheets[1].cell(1, 1).type, QString("s")); // the key keeps its leading zero
        QCOMPARE(book.sheets[2].name, QString("Sorszám eltérések"));
        QCOMPARE(book.sheets[2].rowCount, 2);
        QCOMPARE(book.sheets[2].texts(1).mid(1), QStringList({"0458", "2024-05-06", "", "11 - 11", "1", "átfedés"}));
    }
};

// Creates the application object for the widgets and runs the private slots; serialRanges runs
// once for each row of serialRanges_data.
QTEST_MAIN(HeadCountBalanceTest)
#include "test_head_count_balance.moc"
