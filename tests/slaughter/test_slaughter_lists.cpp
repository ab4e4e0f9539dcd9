// The slaughter lists: every list and total statement against known data, and the screen's
// searches, print forms and chart.
#include "data/convert.h"
#include "data/result_model.h"
#include "print/pdf_reader.h"
#include "slaughter/head_count_chart.h"
#include "slaughter/slaughter_lists_screen.h"
#include "slaughter/slaughter_store.h"
#include "slaughter_fixture.h"
#include "spreadsheet/sheet_reader.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/report_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::slaughter;
using namespace vz::test;

// Tests the slaughter lists on two levels against one small set of records written once at the
// start. The data-driven test calls the store directly and compares columns, row order and totals
// for each list and period. The other tests open the real screen, click its search and print
// buttons, and read back the grid, total label, chart, print preview, exported workbook or printed
// PDF. The database environment is shared by all tests, while the screen is built anew by each
// test that needs it and torn down afterwards.
Q_DECLARE_METATYPE(vz::slaughter::SlaughterList)

namespace {
// Reads one named column from top to bottom. An empty cell stays in the list as an empty string,
// so the result has one entry per row and also proves the row order.
QStringList column(const ResultModel &m, const QString &name)
{
    QStringList values;
    for (int r = 0; r < m.rowCount(); ++r)
        values << m.text(r, name);
    return values;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each test. The members above the slots section are helpers and are not run as tests.
class SlaughterListsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Filled by open() and emptied by cleanup(), so it is null in a test that never opens the
    // screen. It is built on env->ctx and must therefore be gone before env is deleted.
    std::unique_ptr<SlaughterListsScreen> screen;

    // Waits until the window is really exposed, because the tests rely on isVisible(), which is
    // false for every child of a window that is not shown, and on simulated clicks and keys.
    void open()
    {
        screen = std::make_unique<SlaughterListsScreen>(env->ctx);
        screen->resize(1300, 900);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    // The list fills in the background: what the tests read is the complete result.
    DataGrid *grid()
    {
        // Waiting here means that a caller can read the rows right after a click on a search
        // button. Reading the widget without this wait could see a list that is still partly
        // filled.
        auto *g = child<DataGrid>(screen.get(), "listGrid");
        g->waitUntilComplete();
        return g;
    }
    QPushButton *pushButton(const char *name) { return child<QPushButton>(screen.get(), name); }
    QCheckBox *option(const char *name) { return child<QCheckBox>(screen.get(), name); }
    QString total()
    {
        // Called only for its wait: the label is read once the list is complete.
        grid();
        return child<QLabel>(screen.get(), "totalLabel")->text();
    }
    // Gives the last preview found below the screen, or null if printing opened none. One test may
    // print several times, so the tests compare the document name to tell which form came up.
    ReportPreview *lastPreview()
    {
        const auto previews = screen->findChildren<ReportPreview *>();
        return previews.isEmpty() ? nullptr : previews.last();
    }
    // Types the year as a user would instead of picking an item, so years outside the drop-down
    // can be entered too. Selecting the old text first makes the first key replace it; otherwise
    // the digits would be added to the year already there.
    void typeYear(const char *combo, const QString &year)
    {
        QLineEdit *edit = child<QComboBox>(screen.get(), combo)->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, year);
    }
    // The counterpart of column() for the screen: it reads the cells of the grid on show, not a
    // model filled by the test.
    QStringList gridColumn(const QString &name)
    {
        QStringList values;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            values << cell(grid(), r, name);
        return values;
    }

private slots:
    void initTestCase()
    {
        // Created once for the whole run, since the tests only read the records inserted below. A
        // test that changed them would alter the expected numbers of the tests after it.
        env = new TestEnv(QStringLiteral("t_slaughter_lists"));
        // In recording order (ID): the daily and monthly item lists keep this order.
        const QList<QStringList> rows = {
            {"2023-06-20", "Z1", "10"},  {"2023-06-21", "A2", "5"}, {"2023-06-20", "A3", "7"},
            {"2023-10-02", "A4", "3"},   {"2023-11-15", "A5", "4"}, {"2024-01-05", "A6", "8"},
            {"2017-06-20", "A7", "100"}, {"2023-06-21", "A8", ""}, // an empty count sums as 0
        };
        // Only the three fields that matter to the lists are set; the others keep the defaults of
        // RecordData. Designated initializers must follow the order in which the struct declares
        // its fields.
        for (const auto &r : rows)
            insertRecord(env->db, {.datum = r[0], .sorszIntra = r[1], .db = r[2]});
    }
    // By now cleanup() has destroyed the last screen, so nothing built on the environment outlives
    // it.
    void cleanupTestCase() { delete env; }
    // Drops dialogs recorded by the previous test, because the export test compares the whole list
    // of messages and not just the last one.
    void init() { env->dialogs.clear(); }
    // Runs after a failed test as well, so the next one never starts with a leftover screen.
    void cleanup() { screen.reset(); }

    void everyListStatement_data()
    {
        // The enum can be a column type because of the metatype declaration above. The type given
        // here must be the same as the one named in QFETCH.
        QTest::addColumn<SlaughterList>("list");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("sumColumn");
        QTest::addColumn<QStringList>("sums");
        QTest::addColumn<QString>("total");
        // The order of the names counts, as the test compares the complete list of columns with
        // that of the result.
        const QStringList dailyColumns{"bdatum", "kod",     "sorsz_intra", "tenyeszet", "cim",
                                       "db",     "szallas", "sorszam",     "bervagas"};
        const QStringList monthlyColumns{"datum", "kod", "sorsz_intra", "tenyeszet", "cim", "db"};
        const QStringList yearlyColumns{"datum", "bdatum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "szallas"};
        // Z1 was recorded before A3 but sorts after it by name, so this order shows that the rows
        // are not sorted by sorsz_intra. The total is 10 + 7 = 17.
        QTest::newRow("daily items in recording order")
            << SlaughterList::DailyItems << "2023-06-20" << dailyColumns << "sorsz_intra" << QStringList{"Z1", "A3"}
            << "db" << QStringList{"10", "7"} << "17";
        QTest::newRow("daily, nothing that day") << SlaughterList::DailyItems << "2023-06-22" << dailyColumns
                                                 << "sorsz_intra" << QStringList{} << "db" << QStringList{} << "";
        // A8 keeps its empty count in the list and adds nothing to the total: 10 + 5 + 7 = 22.
        QTest::newRow("monthly items in recording order")
            << SlaughterList::MonthlyItems << "2023-06" << monthlyColumns << "sorsz_intra"
            << QStringList{"Z1", "A2", "A3", "A8"} << "db" << QStringList{"10", "5", "7", ""} << "22";
        // The period is matched as the beginning of the date, so 2023-1 takes in 2023-10-02 and
        // 2023-11-15, giving 3 + 4 = 7.
        QTest::newRow("period 2023-1 matches October to December")
            << SlaughterList::MonthlyItems << "2023-1" << monthlyColumns << "sorsz_intra" << QStringList{"A4", "A5"}
            << "db" << QStringList{"3", "4"} << "7";
        // The trailing blank stands for the digit not yet typed. It has to stay in the period:
        // without it, 2023-0 would be the beginning of the June dates and would find them.
        QTest::newRow("a month not fully typed matches nothing")
            << SlaughterList::MonthlyItems << "2023-0 " << monthlyColumns << "sorsz_intra" << QStringList{} << "db"
            << QStringList{} << "";
        // The 20th sums Z1 and A3 to 17; the 21st sums A2 and the empty A8 to 5.
        QTest::newRow("monthly per day") << SlaughterList::MonthlyPerDay << "2023-06" << QStringList{"datum", "SUM(db)"}
                                         << "datum" << QStringList{"2023-06-20", "2023-06-21"} << "SUM(db)"
                                         << QStringList{"17", "5"} << "22";
        // The key is the date, since the rows are expected in date order and two days occur twice.
        // The sums are left empty, which skips their check, so no order within a day is laid down.
        QTest::newRow("yearly items in date order")
            << SlaughterList::YearlyItems << "2023" << yearlyColumns << "datum"
            << QStringList{"2023-06-20", "2023-06-20", "2023-06-21", "2023-06-21", "2023-10-02", "2023-11-15"} << "db"
            << QStringList{} << "29";
        // Months come as plain numbers, 6 and not 06, and in numeric order: as text, 10 and 11
        // would come before 6. Months without records have no row.
        QTest::newRow("yearly per month: three months")
            << SlaughterList::YearlyPerMonth << "2023" << QStringList{"honap", "SUM(db)"} << "honap"
            << QStringList{"6", "10", "11"} << "SUM(db)" << QStringList{"22", "3", "4"} << "29";
        QTest::newRow("yearly per day") << SlaughterList::YearlyPerDay << "2023" << QStringList{"datum", "SUM(db)"}
                                        << "datum"
                                        << QStringList{"2023-06-20", "2023-06-21", "2023-10-02", "2023-11-15"}
                                        << "SUM(db)" << QStringList{"17", "5", "3", "4"} << "29";
        // A7 is the only record of 2017, so its count of 100 would stand out at once if it leaked
        // into another year's total.
        QTest::newRow("a year outside the drop-down's items")
            << SlaughterList::YearlyPerDay << "2017" << QStringList{"datum", "SUM(db)"} << "datum"
            << QStringList{"2017-06-20"} << "SUM(db)" << QStringList{"100"} << "100";
    }
    void everyListStatement()
    {
        QFETCH(SlaughterList, list);
        QFETCH(QString, period);
        QFETCH(QStringList, sums);
        SlaughterStore store(env->db);
        ResultModel m;
        store.slaughterList(m, list, period);
        // QTEST fetches the expected value from the named data column itself, which is why
        // columns, keys and total have no QFETCH of their own.
        QTEST(m.columns(), "columns");
        QFETCH(QString, keyColumn);
        QTEST(column(m, keyColumn), "keys");
        // An empty list means that the sums are not checked for this row, not that the column
        // should be empty.
        if (!sums.isEmpty()) {
            QFETCH(QString, sumColumn);
            QCOMPARE(column(m, sumColumn), sums);
        }
        // The total is compared as display text, so a period without records must give an empty
        // string and not 0.
        QTEST(displayText(store.slaughterListTotal(list, period)), "total");
    }

    void opensWithTheCurrentYearAndNothingToPrint()
    {
        open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Listák"));
        QCOMPARE(screen->titleBandText(), QStringLiteral(" -= VágásListák =- "));
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(child<QComboBox>(screen.get(), "year")->currentText(), year);
        for (const char *name : {"year", "yearPerDay"}) {
            const QComboBox *box = child<QComboBox>(screen.get(), name);
            // Both ends count, hence the + 1: in 2025 the list would hold 2025 - 2018 + 1 = 8
            // years.
            QCOMPARE(box->count(), QDate::currentDate().year() - 2018 + 1);
            QCOMPARE(box->itemText(0), QStringLiteral("2018"));
            QCOMPARE(box->itemText(box->count() - 1), year); // the list ends at the current year
        }
        QCOMPARE(child<QDateEdit>(screen.get(), "day")->date(), QDate::currentDate());
        // The window itself is exposed, so a false isVisible() here means that the button is
        // hidden in its own right. Each print button appears only after a search.
        for (const char *name :
             {"dailyPrintButton", "monthlyPrintButton", "yearlyPrintButton", "yearlyPerDayPrintButton"})
            QVERIFY2(!pushButton(name)->isVisible(), name);
        QVERIFY(!child<QLabel>(screen.get(), "totalLabel")->isVisible());
        QVERIFY(!option("dailyOption")->isChecked());
        QVERIFY(!child<HeadCountChart>(screen.get(), "headCountChart")->isVisible());
    }

    void dailyPrintFollowsTheOptionAtPrintingTime()
    {
        open();
        child<QDateEdit>(screen.get(), "day")->setDate(QDate(2023, 6, 20));
        // The groups keep their places when a print button comes or goes.
        const auto places = [&] {
            QList<QRect> r;
            for (const char *name : {"dailyOption", "monthlyGroup", "yearlyGroup", "yearlyPerDayGroup"})
                r << child<QWidget>(screen.get(), name)->geometry();
            return r;
        };
        const QList<QRect> before = places();
        QTest::mouseClick(pushButton("dailySearchButton"), Qt::LeftButton);
        // Without this the positions would be compared before the layout had reacted to the new
        // button, and the check would pass whatever the layout did.
        QCoreApplication::processEvents(); // the layout follows the button shown
        QCOMPARE(places(), before);
        QCOMPARE(gridColumn("sorsz_intra"), (QStringList{"Z1", "A3"}));
        QCOMPARE(total(), QStringLiteral("17"));
        QVERIFY(child<QLabel>(screen.get(), "totalLabel")->isVisible());
        QVERIFY(pushButton("dailyPrintButton")->isVisible());
        QVERIFY(!pushButton("monthlyPrintButton")->isVisible());
        // Ticking the option after the search changes only the print form.
        option("dailyOption")->setChecked(true);
        // The list was searched with the option off and is printed with it on, so the form must
        // follow the state at this click.
        QTest::mouseClick(pushButton("dailyPrintButton"), Qt::LeftButton);
        QVERIFY2(lastPreview(), qPrintable(env->dialogs.shown()));
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("orvosinapivagas"));
        // Printing hides the button again but leaves the list in the grid. Another search is
        // needed before the next print, as done below.
        QVERIFY(!pushButton("dailyPrintButton")->isVisible());
        QCOMPARE(gridColumn("sorsz_intra"), (QStringList{"Z1", "A3"}));
        option("dailyOption")->setChecked(false);
        QTest::mouseClick(pushButton("dailySearchButton"), Qt::LeftButton);
        QTest::mouseClick(pushButton("dailyPrintButton"), Qt::LeftButton);
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("napivagas"));
    }

    void monthlyListsAndForms()
    {
        open();
        QLineEdit *month = child<QLineEdit>(screen.get(), "month");
        month->setFocus();
        // The field puts in the hyphen itself, so only the digits are typed, starting from the
        // first position.
        month->setCursorPosition(0);
        QTest::keyClicks(month, "202306");
        QCOMPARE(month->displayText(), QStringLiteral("2023-06"));
        option("monthlyOption")->setChecked(true);
        // Here the option also decides what is searched: ticked gives one row per day, not the
        // single items.
        QTest::mouseClick(pushButton("monthlySearchButton"), Qt::LeftButton);
        QCOMPARE(gridColumn("datum"), (QStringList{"2023-06-20", "2023-06-21"}));
        QCOMPARE(gridColumn("SUM(db)"), (QStringList{"17", "5"}));
        QCOMPARE(total(), QStringLiteral("22"));
        // The yearly group's button is not affected by the monthly search.
        QVERIFY(!pushButton("yearlyPrintButton")->isVisible());
        // The grid still holds the sums per day, yet the item form is printed: as with the daily
        // list, the option counts at printing time.
        option("monthlyOption")->setChecked(false);
        QTest::mouseClick(pushButton("monthlyPrintButton"), Qt::LeftButton);
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("havitetelesvagas"));
        option("monthlyOption")->setChecked(true);
        QTest::mouseClick(pushButton("monthlySearchButton"), Qt::LeftButton);
        QTest::mouseClick(pushButton("monthlyPrintButton"), Qt::LeftButton);
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("haviosszvagas"));

        // A month not fully typed finds nothing, and the total is empty.
        month->setFocus();
        month->selectAll();
        // Clears the old month completely, so that the five digits typed next leave the last place
        // blank.
        QTest::keyClick(month, Qt::Key_Delete);
        month->setCursorPosition(0);
        QTest::keyClicks(month, "20231");
        QTest::mouseClick(pushButton("monthlySearchButton"), Qt::LeftButton);
        // The store finds A4 and A5 for the period 2023-1, so an empty grid shows that the screen
        // does not pass the unfinished month on in that form.
        QCOMPARE(grid()->model()->rowCount(), 0);
        QCOMPARE(total(), QString());
    }

    void yearlyPerMonthListWithItsChart()
    {
        open();
        typeYear("year", "2023");
        option("yearlyOption")->setChecked(true);
        QTest::mouseClick(pushButton("yearlySearchButton"), Qt::LeftButton);
        QCOMPARE(gridColumn("honap"), (QStringList{"6", "10", "11"}));
        QCOMPARE(total(), QStringLiteral("29"));
        auto *chart = child<HeadCountChart>(screen.get(), "headCountChart");
        QVERIFY(chart->isVisible());
        // The chart must show the same months and sums as the grid, in the same order.
        QCOMPARE(chart->categories(), (QStringList{"6", "10", "11"}));
        QCOMPARE(chart->values(), (QList<double>{22, 3, 4}));
        QTest::mouseClick(pushButton("yearlyPrintButton"), Qt::LeftButton);
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("evesosszvagas"));
        // The item list has no chart.
        option("yearlyOption")->setChecked(false);
        QTest::mouseClick(pushButton("yearlySearchButton"), Qt::LeftButton);
        // The six records of 2023, including A8 with its empty count.
        QCOMPARE(grid()->model()->rowCount(), 6);
        QVERIFY(!chart->isVisible());
        QTest::mouseClick(pushButton("yearlyPrintButton"), Qt::LeftButton);
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("evesteteles"));
    }

    void yearlyPerDayAcceptsATypedYear()
    {
        open();
        // 2017 lies before the first item of the drop-down, so this works only if the typed text
        // is used for the search.
        typeYear("yearPerDay", "2017");
        QTest::mouseClick(pushButton("yearlyPerDaySearchButton"), Qt::LeftButton);
        QCOMPARE(gridColumn("datum"), QStringList{"2017-06-20"});
        QCOMPARE(total(), QStringLiteral("100"));
        QTest::mouseClick(pushButton("yearlyPerDayPrintButton"), Qt::LeftButton);
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("evesnaponta"));
    }

    void exportWritesTheLastSearch()
    {
        QTemporaryDir dir;
        open();
        typeYear("yearPerDay", "2023");
        QTest::mouseClick(pushButton("yearlyPerDaySearchButton"), Qt::LeftButton);
        // A second, different search follows the yearly one. The two lists have different columns,
        // so the heading row of the exported sheet tells which of them was written.
        child<QDateEdit>(screen.get(), "day")->setDate(QDate(2023, 6, 20));
        QTest::mouseClick(pushButton("dailySearchButton"), Qt::LeftButton);
        const QString path = dir.filePath("napi.xls");
        // The answer to the save dialog must be queued before the click that asks for it.
        env->dialogs.saveNames.enqueue(path);
        QTest::mouseClick(pushButton("exportButton"), Qt::LeftButton);
        QCOMPARE(env->dialogs.saveSuffixes, QStringList{"xls"});
        QCOMPARE(env->dialogs.messages, QStringList{QStringLiteral("XLS mentése sikerült! \n") + path});
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 1);
        const ReadSheet &sheet = book.sheets.first();
        QCOMPARE(
            sheet.texts(0),
            (QStringList{"bdatum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "szallas", "sorszam", "bervagas"}));
        // The heading row plus the two records of the day. Rows and columns count from 0, so cell
        // (2, 5) is the db value of A3, which is 7.
        QCOMPARE(sheet.rowCount, 3);
        QCOMPARE(sheet.cell(1, 2).value.toString(), QStringLiteral("Z1"));
        QCOMPARE(sheet.cell(2, 2).value.toString(), QStringLiteral("A3"));
        QCOMPARE(sheet.cell(2, 5).value.toDouble(), 7.0);
        // Cancelling writes nothing and shows nothing.
        env->dialogs.clear();
        // No file name is queued this time, which stands for the user cancelling the dialog.
        QTest::mouseClick(pushButton("exportButton"), Qt::LeftButton);
        QVERIFY(env->dialogs.messages.isEmpty() && env->dialogs.errors.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"napi.xls"});
    }

    void printedListShowsItsVariables()
    {
        QTemporaryDir pdfDir;
        // Makes printing write PDF files into the temporary folder, so that the printed text can
        // be read back. The setting takes effect through applyConfig().
        env->config.printPdfDir = pdfDir.path();
        env->ctx.applyConfig();
        open();
        typeYear("year", "2023");
        option("yearlyOption")->setChecked(true);
        QTest::mouseClick(pushButton("yearlySearchButton"), Qt::LeftButton);
        QTest::mouseClick(pushButton("yearlyPrintButton"), Qt::LeftButton);
        QVERIFY(lastPreview());
        const QStringList files = lastPreview()->view()->print();
        // Put back before the checks below, because a failing check leaves the test at once and
        // the configuration is shared with the other tests. The PDF stays readable, as pdfDir
        // lives until the end of this test.
        env->config.printPdfDir.clear();
        env->ctx.applyConfig();
        QCOMPARE(files.size(), 1);
        const QString text = squeezed(pdfText(files.first()));
        // The typed year and the total of the known records, 10 + 5 + 7 + 3 + 4 = 29, must both
        // reach the paper.
        QVERIFY2(text.contains(QStringLiteral("Év: 2023")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Összesen: 29 db")), qPrintable(text));
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SlaughterListsTest)
#include "test_slaughter_lists.moc"
