// Slaughter tracking and the weekend carry-over list, driven through their screens.
#include "slaughter/slaughter_tracking_screen.h"
#include "slaughter/weekend_carry_over_screen.h"
#include "slaughter_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/report_preview.h"

#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::slaughter;
using namespace vz::test;

// Each test opens a screen, works it through its widgets and compares grids, labels and database
// rows. QtTest calls initTestCase() once, then init() before each test slot, so the tests share
// env but start from the same rows.
class SlaughterTrackingTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;

    // The rows must be in the database before this is called. qFatal() stops the run because
    // QVERIFY contains a plain return, which a function returning a pointer can't use. The caller
    // owns the screen, so it is destroyed when the test slot ends.
    template <typename S> std::unique_ptr<S> open()
    {
        auto s = std::make_unique<S>(env->ctx);
        s->resize(1200, 800);
        s->show();
        if (!QTest::qWaitForWindowExposed(s.get()))
            qFatal("screen not shown");
        return s;
    }
    // Inside this class the name hides vz::test::click(QAbstractButton *), so buttons are reached
    // by object name here.
    static void click(QWidget *screen, const char *name)
    {
        QTest::mouseClick(child<QPushButton>(screen, name), Qt::LeftButton);
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_slaughter_tracking")); }
    void cleanupTestCase() { delete env; }
    void init()
    {
        // The tests compare exact row counts, so rows added by an earlier test must be gone before
        // these are inserted.
        env->reset();
        // 40 head arrive and the two records below take 25 + 10 = 35, which leaves 5 open.
        insertDelivery(env->db, {.datum = "2023-06-20", .db = "40", .sorszIntra = "A100", .szallas = "3 4"});
        // The key starts with A100 to show whether a search is exact, and it has no record at
        // first.
        insertDelivery(env->db, {.datum = "2023-07-02", .db = "12", .sorszIntra = "A1001"});
        // Its single record covers all 8 head and levagott is Y, so tracking lists it and the
        // weekend list does not.
        insertDelivery(env->db, {.datum = "2024-01-05", .db = "8", .sorszIntra = "B7", .levagott = "Y"});
        insertRecord(env->db, {.datum = "2023-06-21", .sorszIntra = "A100", .db = "25", .sorszam = "1 - 25"});
        insertRecord(env->db, {.datum = "2023-06-22", .sorszIntra = "A100", .db = "10", .sorszam = "1 - 10"});
        insertRecord(env->db, {.datum = "2024-01-06", .sorszIntra = "B7", .db = "8"});
    }

    void trackingShowsEveryDeliveryAndItsRecords()
    {
        auto s = open<SlaughterTrackingScreen>();
        QCOMPARE(s->windowTitle(), QStringLiteral("Vágásra adás nyomonkövetés"));
        auto *deliveries = child<DataGrid>(s.get(), "deliveryGrid");
        QCOMPARE(deliveries->model()->rowCount(), 3); // fully slaughtered ones included
        // The latest delivery date, 2024-01-05, comes first.
        QCOMPARE(cell(deliveries, 0, "sorsz_intra"), QStringLiteral("B7"));
        // The totals stay hidden until a delivery is selected.
        QVERIFY(!child<QLabel>(s.get(), "receivedLabel")->isVisible());

        clickRow(deliveries, rowOf(deliveries, "sorsz_intra", "A100"));
        auto *records = child<DataGrid>(s.get(), "recordGrid");
        QCOMPARE(records->model()->rowCount(), 2);
        QCOMPARE(cell(records, 0, "datum"), QStringLiteral("2023-06-22")); // newest first
        QCOMPARE(cell(records, 0, "sorszam"), QStringLiteral("1 - 10"));
        QVERIFY(child<QLabel>(s.get(), "receivedLabel")->isVisible());
        QCOMPARE(child<QLabel>(s.get(), "receivedLabel")->text(), QStringLiteral("40"));
        // The handed-over total adds up both records: 25 + 10.
        QCOMPARE(child<QLabel>(s.get(), "issuedLabel")->text(), QStringLiteral("35"));

        // Without records: an empty grid and an empty handed-over total.
        clickRow(deliveries, rowOf(deliveries, "sorsz_intra", "A1001"));
        QCOMPARE(records->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(s.get(), "issuedLabel")->text(), QString());
        // The keyboard selects the same way.
        deliveries->setFocus();
        // By descending date A100 (2023-06-20) follows A1001 (2023-07-02), so one step down must
        // change the empty total to 35.
        QTest::keyClick(deliveries, Qt::Key_Down);
        QCOMPARE(child<QLabel>(s.get(), "issuedLabel")->text(), QStringLiteral("35"));
    }

    void trackingSearchesAndReset()
    {
        auto s = open<SlaughterTrackingScreen>();
        auto *deliveries = child<DataGrid>(s.get(), "deliveryGrid");
        replaceText(child<QLineEdit>(s.get(), "keySearch"), "A100");
        click(s.get(), "keySearchButton");
        QCOMPARE(deliveries->model()->rowCount(), 1); // exact: not A1001
        // A10 begins two of the keys but equals none, so no row may remain.
        replaceText(child<QLineEdit>(s.get(), "keySearch"), "A10");
        click(s.get(), "keySearchButton");
        QCOMPARE(deliveries->model()->rowCount(), 0);
        // Part of a date is enough: 2023 finds the June and July deliveries. The key field still
        // holds A10, which matches nothing, so two rows also show that the searches are not
        // combined.
        replaceText(child<QLineEdit>(s.get(), "dateSearch"), "2023");
        click(s.get(), "dateSearchButton");
        QCOMPARE(deliveries->model()->rowCount(), 2);
        // Selecting a row brings up the totals, so the last check can tell that the reset hides
        // them again.
        clickRow(deliveries, 0);
        click(s.get(), "resetButton");
        QCOMPARE(deliveries->model()->rowCount(), 3);
        QVERIFY(child<QLineEdit>(s.get(), "keySearch")->text().isEmpty());
        QVERIFY(child<QLineEdit>(s.get(), "dateSearch")->text().isEmpty());
        QVERIFY(!child<QLabel>(s.get(), "issuedLabel")->isVisible());
    }

    void trackingPrintsTheSelectedDeliverysRecords()
    {
        auto s = open<SlaughterTrackingScreen>();
        auto *deliveries = child<DataGrid>(s.get(), "deliveryGrid");
        clickRow(deliveries, rowOf(deliveries, "sorsz_intra", "A100"));
        click(s.get(), "printButton");
        // The preview is looked up among the screen's descendants. If there is none, the recorded
        // messages and errors are printed as the likely reason.
        auto *preview = s->findChild<ReportPreview *>();
        QVERIFY2(preview, qPrintable(env->dialogs.shown()));
        QCOMPARE(preview->view()->documentName(), QStringLiteral("vagas"));
        QVERIFY(preview->view()->pageCount() >= 1);
    }

    void weekendCarryOver()
    {
        auto s = open<WeekendCarryOverScreen>();
        QCOMPARE(s->windowTitle(), QStringLiteral("Hétvégére maradó tételek"));
        auto *deliveries = child<DataGrid>(s.get(), "deliveryGrid");
        // A100 and A1001 remain; B7 is left out.
        QCOMPARE(deliveries->model()->rowCount(), 2); // open ones only
        clickRow(deliveries, rowOf(deliveries, "sorsz_intra", "A100"));
        QCOMPARE(child<QLineEdit>(s.get(), "received")->text(), QStringLiteral("40"));
        QCOMPARE(child<QLineEdit>(s.get(), "issued")->text(), QStringLiteral("35"));
        // Received less issued: 40 - 35 = 5.
        QCOMPARE(child<QLineEdit>(s.get(), "remaining")->text(), QStringLiteral("5"));
        click(s.get(), "addButton");
        // The table holds just this one row, so the scalar is the row just added.
        QCOMPARE(env->db.scalar("SELECT hdb FROM temp_hetvege").toString(), QStringLiteral("5"));
        // Adding clears the entry fields, while the list grid picks up the new row at once.
        QVERIFY(child<QLineEdit>(s.get(), "remaining")->text().isEmpty());
        QCOMPARE(child<DataGrid>(s.get(), "carryOverGrid")->model()->rowCount(), 1);

        // A delivery whose records cover its head count leaves "Kiadható:" empty, and so the row.
        insertRecord(env->db, {.datum = "2023-07-03", .sorszIntra = "A1001", .db = "12"});
        // The record was added behind the open screen, so the 12 below shows that selecting a row
        // reads the records afresh. 12 - 12 leaves nothing, shown as an empty field and not as 0.
        clickRow(deliveries, rowOf(deliveries, "sorsz_intra", "A1001"));
        QCOMPARE(child<QLineEdit>(s.get(), "issued")->text(), QStringLiteral("12"));
        QVERIFY(child<QLineEdit>(s.get(), "remaining")->text().isEmpty());
        click(s.get(), "addButton");
        // The row is still added, with an empty string in hdb, not NULL, which this comparison
        // would not match.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM temp_hetvege WHERE hdb = ''").toInt(), 1);

        click(s.get(), "printButton");
        auto *preview = s->findChild<ReportPreview *>();
        QVERIFY2(preview, qPrintable(env->dialogs.shown()));
        QCOMPARE(preview->view()->documentName(), QStringLiteral("hetvege"));

        click(s.get(), "clearButton");
        // Clearing empties the table itself, both the 5 and the empty row, and not only the grid.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM temp_hetvege").toInt(), 0);
        QCOMPARE(child<DataGrid>(s.get(), "carryOverGrid")->model()->rowCount(), 0);
    }

    // "Select * from temp_hetvege" ends with the key the schema added; the grid shows only the
    // list's own five columns, and fitting the columns brings none back.
    void weekendCarryOverGridShowsNoAddedKey()
    {
        // The row goes in before the screen opens, because nothing later in the test asks the
        // screen to reload.
        env->db.exec("INSERT INTO temp_hetvege (hkod, htenyeszto, hcim, hdb, hbervagas) VALUES "
                     "('12', 'Kovács Állattartó Kft.', 'Mezőtúr', '15', 'Bérvágás')");
        auto s = open<WeekendCarryOverScreen>();
        auto *grid = child<DataGrid>(s.get(), "carryOverGrid");
        // Fitting comes before the check because setting a width could make a hidden column
        // visible again.
        grid->fitColumns();
        QStringList shown;
        // A column squeezed to zero width counts as not shown, just like a hidden one.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c) && grid->columnWidth(c) > 0)
                shown << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, (QStringList{"hkod", "htenyeszto", "hcim", "hdb", "hbervagas"}));
        QCOMPARE(cell(grid, 0, "hbervagas"), QStringLiteral("Bérvágás"));
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SlaughterTrackingTest)
#include "test_slaughter_tracking.moc"
