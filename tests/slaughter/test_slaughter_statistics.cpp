// Slaughter statistics: the six delivery classes by period and by date range, against known data,
// and the screen's searches, activation, chart and export.
#include "data/convert.h"
#include "data/result_model.h"
#include "slaughter/head_count_chart.h"
#include "slaughter/slaughter_statistics_screen.h"
#include "slaughter/slaughter_store.h"
#include "slaughter_fixture.h"
#include "spreadsheet/sheet_reader.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::slaughter;
using namespace vz::test;

// Checks the statistics twice over one fixed set of deliveries and records: first the store's
// queries directly, then the screen that shows them. The data is inserted once for the whole run
// and only read afterwards, so the expected totals hold in whatever order the tests run. Each
// screen test opens a new screen, which cleanup() destroys; its helpers wait for the background
// fill before they read the list or the total. The declaration below lets the class enum be a
// column type of the test data.
Q_DECLARE_METATYPE(vz::slaughter::StatisticsClass)

class SlaughterStatisticsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Must be gone before env is deleted, because it was built on env's context; cleanup() after
    // each test sees to that.
    std::unique_ptr<SlaughterStatisticsScreen> screen;

    void open()
    {
        screen = std::make_unique<SlaughterStatisticsScreen>(env->ctx);
        screen->resize(1200, 900);
        screen->show();
        // The tests read isVisible() and hasFocus() and send key presses, which mean something
        // only once the window is really on the display.
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    // The list fills in the background: what the tests read is the complete result.
    DataGrid *grid()
    {
        auto *g = child<DataGrid>(screen.get(), "statisticsGrid");
        g->waitUntilComplete();
        return g;
    }
    QLabel *total()
    {
        // Called only for its wait: the label must not be read while rows are still arriving. The
        // returned grid is not needed.
        grid();
        return child<QLabel>(screen.get(), "totalLabel");
    }
    QLineEdit *period() { return child<QLineEdit>(screen.get(), "period"); }
    QComboBox *classes() { return child<QComboBox>(screen.get(), "class"); }
    QStringList keys()
    {
        QStringList k;
        // grid() waits each time it is called, so both the row count and the cells come from the
        // finished list.
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            k << cell(grid(), r, "sorsz_intra");
        return k;
    }

private slots:
    // The June records add up to 10 + 20 + 5 + 7 = 42, and each class picks its part of them by
    // the markers of the delivery. The July record of 100 head belongs to S1 again; it shows
    // whether a search keeps to its period, and it makes S1 appear twice in a search over the
    // year.
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_slaughter_statistics"));
        insertDelivery(env->db, {.bervagas = "", .sorszIntra = "S1", .orszag = "B", .ht = "N"});
        insertDelivery(env->db, {.bervagas = "Bérvágás", .sorszIntra = "S2", .orszag = "B", .ht = "N"});
        insertDelivery(env->db, {.bervagas = "Bérvágás", .sorszIntra = "S3", .orszag = "B", .ht = "I"});
        insertDelivery(env->db, {.bervagas = "Saját", .sorszIntra = "S4", .orszag = "K", .ht = "N"});
        insertRecord(env->db, {.datum = "2023-06-20", .sorszIntra = "S1", .db = "10"});
        insertRecord(env->db, {.datum = "2023-06-21", .sorszIntra = "S2", .db = "20"});
        insertRecord(env->db, {.datum = "2023-06-22", .sorszIntra = "S3", .db = "5"});
        insertRecord(env->db, {.datum = "2023-06-30", .sorszIntra = "S4", .db = "7"});
        insertRecord(env->db, {.datum = "2023-07-01", .sorszIntra = "S1", .db = "100"});
    }
    void cleanupTestCase() { delete env; }
    // Messages and queued file names are kept in env, which outlives the single test, so leftovers
    // would spoil the exact comparison of messages in the export test.
    void init() { env->dialogs.clear(); }
    void cleanup() { screen.reset(); }

    void everyClass_data()
    {
        QTest::addColumn<StatisticsClass>("cls");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("total");
        // June 2023, newest slaughter date first.
        QTest::newRow("own: every marker but Bérvágás, the empty one included")
            << StatisticsClass::Own << QStringList{"S4", "S1"} << "17";
        // S2 and S3 carry the marker Bérvágás: 20 + 5 = 25. Together with the 17 of the own class
        // this makes the 42 of June, so each record falls into exactly one of these two.
        QTest::newRow("contract") << StatisticsClass::Contract << QStringList{"S3", "S2"} << "25";
        QTest::newRow("foreign") << StatisticsClass::Foreign << QStringList{"S4"} << "7";
        // The three deliveries with orszag "B", 10 + 20 + 5 = 35. The split by country runs across
        // the split by marker: S4 is both own and foreign.
        QTest::newRow("domestic") << StatisticsClass::Domestic << QStringList{"S3", "S2", "S1"} << "35";
        QTest::newRow("household") << StatisticsClass::Household << QStringList{"S3"} << "5";
        // S3 has the same marker as S2 but ht "I", so only the 20 head of S2 remain.
        QTest::newRow("large contract: contract but not household")
            << StatisticsClass::LargeContract << QStringList{"S2"} << "20";
    }
    void everyClass()
    {
        QFETCH(StatisticsClass, cls);
        SlaughterStore store(env->db);
        ResultModel byPeriod, byRange;
        // The period is the beginning of a date text: "2023-06" takes in the month, and the
        // activation test below searches with the year alone.
        store.statisticsByPeriod(byPeriod, cls, "2023-06");
        // The order matters as well: the export test expects the same six names as the header row
        // of the sheet.
        QCOMPARE(byPeriod.columns(), (QStringList{"datum", "db", "tenyeszet", "cim", "sorsz_intra", "kod"}));
        QStringList k;
        for (int r = 0; r < byPeriod.rowCount(); ++r)
            k << byPeriod.text(r, "sorsz_intra");
        QTEST(k, "keys");
        QTEST(displayText(SlaughterStore::statisticsTotal(byPeriod)), "total");
        // The same days as a range (both ends included) give the same list and total.
        store.statisticsByRange(byRange, cls, "2023-06-01", "2023-06-30");
        QCOMPARE(byRange.rowCount(), byPeriod.rowCount());
        QTEST(displayText(SlaughterStore::statisticsTotal(byRange)), "total");
    }

    void emptySearches()
    {
        SlaughterStore store(env->db);
        ResultModel m;
        store.statisticsByPeriod(m, StatisticsClass::Own, "2019");
        QCOMPARE(m.rowCount(), 0);
        // No rows give a null total, not 0. displayText() turns it into an empty text, so an empty
        // search can be told from one whose heads add up to nothing.
        QVERIFY(SlaughterStore::statisticsTotal(m).isNull());
        QCOMPARE(displayText(SlaughterStore::statisticsTotal(m)), QString());
        // A range whose end lies before its start.
        store.statisticsByRange(m, StatisticsClass::Own, "2023-06-30", "2023-06-01");
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(displayText(SlaughterStore::statisticsTotal(m)), QString());
        // One day as a range.
        store.statisticsByRange(m, StatisticsClass::Own, "2023-06-30", "2023-06-30");
        // S4 is the only own record of that day. Finding it shows that the start and the end of
        // the range are both included.
        QCOMPARE(displayText(SlaughterStore::statisticsTotal(m)), QStringLiteral("7"));
    }

    void screenSearchesByPeriodAndRange()
    {
        open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Vágási statisztikák"));
        QCOMPARE(screen->titleBandText(), QStringLiteral(" -= Vágási statisztikák =- "));
        QCOMPARE(classes()->count(), 6);
        QCOMPARE(classes()->currentText(), QStringLiteral("Csak SAJÁT vágás"));
        // Index 5 is the last of the six entries. The test below selects by index, so the order of
        // the entries is part of what is checked.
        QCOMPARE(classes()->itemText(5), QStringLiteral("Csak NAGYBÉR vágás"));
        // Before the first search there is no total to show, so the label is hidden.
        QVERIFY(!total()->isVisible());

        // Enter in the period runs the search with the class chosen at that moment.
        classes()->setCurrentIndex(1);
        replaceText(period(), "2023-06");
        QTest::keyClick(period(), Qt::Key_Return);
        QCOMPARE(keys(), (QStringList{"S3", "S2"}));
        QVERIFY(total()->isVisible());
        QCOMPARE(total()->text(), QStringLiteral("25"));
        QVERIFY(period()->hasFocus());
        auto *chart = child<HeadCountChart>(screen.get(), "headCountChart");
        // The chart runs from the oldest day to the newest, the reverse of the list, which has S3
        // of the 22nd first.
        QCOMPARE(chart->categories(), (QStringList{"2023-06-21", "2023-06-22"}));
        QCOMPARE(chart->values(), (QList<double>{20, 5}));

        auto *range = child<DateRangePicker>(screen.get(), "dateRange");
        range->fromEdit()->setDate(QDate(2023, 6, 1));
        range->toEdit()->setDate(QDate(2023, 6, 30));
        QTest::mouseClick(child<QPushButton>(screen.get(), "rangeSearchButton"), Qt::LeftButton);
        // The range search uses the class still selected, contract, and the whole of June gives 20
        // + 5 again.
        QCOMPARE(total()->text(), QStringLiteral("25"));

        range->fromEdit()->setDate(QDate(2023, 7, 2));
        range->toEdit()->setDate(QDate(2023, 7, 1));
        QTest::mouseClick(child<QPushButton>(screen.get(), "rangeSearchButton"), Qt::LeftButton);
        QCOMPARE(grid()->model()->rowCount(), 0);
        // After a search without hits the label stays visible but empty, unlike its hidden state
        // before any search. The chart has to drop its old bars too.
        QCOMPARE(total()->text(), QString());
        QVERIFY(total()->isVisible());
        QVERIFY(chart->categories().isEmpty());
    }

    void activationResetsThePeriod()
    {
        open();
        replaceText(period(), "2023");
        QTest::mouseClick(child<QPushButton>(screen.get(), "periodSearchButton"), Qt::LeftButton);
        // The own class is preset, and 2023 takes in the July record: 7 + 10 + 100 = 117 from
        // three rows.
        QCOMPARE(total()->text(), QStringLiteral("117"));
        QEvent activate(QEvent::WindowActivate);
        // sendEvent() delivers the event before it returns, so the effects can be checked at once
        // without the window really changing focus.
        QCoreApplication::sendEvent(screen.get(), &activate);
        QCOMPARE(period()->text(), QString());
        QVERIFY(!total()->isVisible());
        // Activation hides the label and sets its text back to "0"; an empty search leaves it
        // visible with no text.
        QCOMPARE(total()->text(), QStringLiteral("0"));
        QCOMPARE(grid()->model()->rowCount(), 3); // the list stays
    }

    // A message box of the screen itself takes the window's focus; closing it is no return to the
    // window, so the typed period stays. Coming back from another window empties it.
    void returningFromOwnDialogKeepsThePeriod()
    {
        open();
        replaceText(period(), "2023-06");
        QEvent deactivate(QEvent::WindowDeactivate);
        QEvent activate(QEvent::WindowActivate);
        {
            QDialog box(screen.get());
            box.setModal(true);
            box.show();
            // Makes sure the box counts as the active modal window while the screen is
            // deactivated, as that is the situation under test.
            QCOMPARE(QApplication::activeModalWidget(), &box);
            QCoreApplication::sendEvent(screen.get(), &deactivate);
        }
        // The box was destroyed at the end of its block, so at this point nothing modal is open.
        // The screen has to remember from the deactivation that its own dialog was the cause.
        QCoreApplication::sendEvent(screen.get(), &activate);
        QCOMPARE(period()->text(), QStringLiteral("2023-06"));

        replaceText(period(), "2023-07");
        // The same pair of events without a dialog in between. It also shows that the earlier
        // exception does not last beyond one return.
        QCoreApplication::sendEvent(screen.get(), &deactivate);
        QCoreApplication::sendEvent(screen.get(), &activate);
        QCOMPARE(period()->text(), QString());
    }

    void exportAppendsXls_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("name without extension") << "stat"
                                                << "stat.xls";
        QTest::newRow("name with the extension gets it twice") << "stat.xls"
                                                               << "stat.xls.xls";
    }
    void exportAppendsXls()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir dir;
        open();
        replaceText(period(), "2023-06");
        QTest::keyClick(period(), Qt::Key_Return);
        // The name has to be queued before the click, because the export asks for it while the
        // click is being handled.
        env->dialogs.saveNames.enqueue(dir.filePath(typed));
        QTest::mouseClick(child<QPushButton>(screen.get(), "exportButton"), Qt::LeftButton);
        const QString path = dir.filePath(written);
        QCOMPARE(env->dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült! \n") + path});
        // Nothing else may be left in the folder, neither a file under the typed name nor a
        // temporary one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &sheet = book.sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Sheet"));
        QCOMPARE(sheet.texts(0), (QStringList{"datum", "db", "tenyeszet", "cim", "sorsz_intra", "kod"}));
        // The header row and the two own records of June, S4 and S1.
        QCOMPARE(sheet.rowCount, 3);
        // The date is written as a date cell with its own display format, not as text.
        QCOMPARE(sheet.cell(1, 0).type, QStringLiteral("d"));
        QCOMPARE(sheet.cell(1, 0).value.toString(), QStringLiteral("2023-06-30"));
        QCOMPARE(sheet.cell(1, 0).format, QStringLiteral("yyyy. mm. dd."));
        QCOMPARE(sheet.cell(1, 4).value.toString(), QStringLiteral("S4"));
    }
};

// The tests create widgets, so they need a QApplication.
QTEST_MAIN(SlaughterStatisticsTest)
#include "test_slaughter_statistics.moc"
