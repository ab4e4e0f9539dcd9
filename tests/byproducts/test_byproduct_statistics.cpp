// By-product statistics: kilograms and tonnes per category over a date range with the chart, and
// the list of consignments edited in place through the navigator.
#include "byproducts/byproduct_statistics_screen.h"
#include "byproducts/weight_chart.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"

#include <QDateEdit>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::byproducts;
using namespace vz::test;

// Drives the statistics screen as a user would, finding its widgets by object name and clicking
// its buttons, with rows put directly into the atev table. One environment serves the whole run,
// while the rows are laid down afresh before each test and data row, so edits made by one test
// don't reach the next. Tests call open() first, because the widget helpers look inside the screen
// it builds. Results are read back from the grids and the chart as displayed, and at the end of
// the editing test from the table as well.
class ByproductStatisticsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Built on env->ctx, so it must be destroyed before env.
    std::unique_ptr<ByproductStatisticsScreen> screen;

    void open()
    {
        screen = std::make_unique<ByproductStatisticsScreen>(env->ctx);
        screen->resize(900, 700);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    DataGrid *totals() { return child<DataGrid>(screen.get(), "totalsGrid"); }
    QTableView *list() { return child<QTableView>(screen.get(), "listGrid"); }
    ByproductWeightChart *chart() { return child<ByproductWeightChart>(screen.get(), "weightChart"); }
    void search(const QDate &from, const QDate &to)
    {
        auto *range = child<DateRangePicker>(screen.get(), "dateRange");
        range->fromEdit()->setDate(from);
        range->toEdit()->setDate(to);
        // The totals follow the click, not the date edits alone, so both dates are set before it.
        QTest::mouseClick(child<QPushButton>(screen.get(), "searchButton"), Qt::LeftButton);
    }
    void insert(const QString &datum, const QString &kategoria, const QString &suly)
    {
        env->db.exec(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES (:a, :b, :c)"),
                     {{"a", datum}, {"b", kategoria}, {"c", suly}});
    }
    // "kg|t" of a category in the totals, "-" when it has no row.
    QString total(const QString &category)
    {
        // A negative row means the category is not in the grid, which lets a test tell a missing
        // category from one with a zero weight.
        const int r = rowOf(totals(), QStringLiteral("Kategoria"), category);
        return r < 0 ? QStringLiteral("-")
                     : cell(totals(), r, QStringLiteral("Ossz_suly")) + QLatin1Char('|') +
                cell(totals(), r, QStringLiteral("Tonna"));
    }
    // Column 0 is the date, 1 the category and 2 the weight; the tests below write through the
    // same indexes.
    QString listCell(int row, int column) { return list()->model()->index(row, column).data().toString(); }
    void navigate(const char *action) { QTest::mouseClick(child<QToolButton>(screen.get(), action), Qt::LeftButton); }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_byproduct_statistics")); }
    void cleanupTestCase()
    {
        screen.reset();
        delete env;
    }
    // The dates sit on and just outside both ends of March 2024. Category 3 should sum to 1200 +
    // 800 = 2000; letting in the day before would give 9777, the day after 11999.
    void init()
    {
        env->reset();
        insert("2024-02-29", "3", "7777"); // the day before the range
        insert("2024-03-01", "3", "1200"); // first day
        insert("2024-03-10", "3/A", "500");
        insert("2024-03-31", "3", "800"); // last day
        insert("2024-03-31", "2", "300");
        insert("2024-04-01", "3", "9999"); // the day after
    }
    void cleanup() { screen.reset(); }

    void openingShowsTheListAndNoTotals()
    {
        open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("ATEV statisztika"));
        auto *range = child<DateRangePicker>(screen.get(), "dateRange");
        // The range starts as today, yet the list below still holds all six rows of 2024: the
        // range does not filter the list.
        QCOMPARE(range->fromEdit()->date(), QDate::currentDate());
        QCOMPARE(range->toEdit()->date(), QDate::currentDate());
        QCOMPARE(totals()->model()->rowCount(), 0);
        // Every consignment, newest first, the key hidden.
        QCOMPARE(list()->model()->rowCount(), 6);
        QCOMPARE(listCell(0, 0), QStringLiteral("2024-04-01"));
        QCOMPARE(listCell(5, 0), QStringLiteral("2024-02-29"));
        QStringList visible;
        for (int c = 0; c < list()->model()->columnCount(); ++c)
            if (!list()->isColumnHidden(c))
                visible << list()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(visible, (QStringList{"Datum", "Kategoria", "Suly"}));
    }

    void totalsPerCategory_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected"); // "category=kg|t", every category with a row
        QTest::newRow("March, both ends included: 3 and 3/A apart")
            << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QStringList{"2=300|0.3", "3=2000|2", "3/A=500|0.5"};
        QTest::newRow("one day") << QDate(2024, 3, 10) << QDate(2024, 3, 10) << QStringList{"3/A=500|0.5"};
        QTest::newRow("no consignment in the range") << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QStringList{};
        // A reversed range is expected to give an empty result without an error dialog, since the
        // test also checks that no errors were shown.
        QTest::newRow("end before start") << QDate(2024, 3, 31) << QDate(2024, 3, 1) << QStringList{};
    }
    void totalsPerCategory()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        open();
        search(from, to);
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        // Comparing the row count first catches an extra category, which the lookups by name below
        // would not notice.
        QCOMPARE(totals()->model()->rowCount(), expected.size());
        QStringList categories;
        QList<double> kilograms;
        for (const QString &e : expected) {
            // "3/A=500|0.5" splits into the category "3/A", the grid text "500|0.5" and, for the
            // chart, the number 500.
            const QString category = e.section(QLatin1Char('='), 0, 0);
            QCOMPARE(total(category), e.section(QLatin1Char('='), 1));
            categories << category;
            kilograms << e.section(QLatin1Char('='), 1).section(QLatin1Char('|'), 0, 0).toDouble();
        }
        // The chart shows the same kilograms, one bar per category.
        QStringList shown = chart()->categories();
        QList<double> values = chart()->values();
        QCOMPARE(shown.size(), values.size());
        for (int i = 0; i < categories.size(); ++i) {
            // Bars are looked up by category, so their order in the chart is left open. With each
            // expected category found, the equal sizes checked at the end rule out extra bars.
            const int at = shown.indexOf(categories[i]);
            QVERIFY2(at >= 0, qPrintable(categories[i]));
            QCOMPARE(values[at], kilograms[i]);
        }
        QCOMPARE(shown.size(), categories.size());
    }

    void navigatorEditsTheList()
    {
        open();
        // The cast gives null for another kind of model, so it is checked before the edits go
        // through it.
        auto *model = qobject_cast<QSqlTableModel *>(list()->model());
        QVERIFY(model);
        // Correct the weight of the 3/A consignment and post.
        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r)
            if (listCell(r, 1) == QStringLiteral("3/A"))
                row = r;
        QVERIFY(row >= 0);
        list()->setCurrentIndex(model->index(row, 2));
        model->setData(model->index(row, 2), QStringLiteral("650"));
        navigate("navPost");
        // A new consignment typed into the list.
        navigate("navInsert");
        // The new row's position is taken from the current index after the insert, not assumed to
        // be the first or last row.
        const int added = list()->currentIndex().row();
        model->setData(model->index(added, 0), QStringLiteral("2024-03-20"));
        model->setData(model->index(added, 1), QStringLiteral("3"));
        model->setData(model->index(added, 2), QStringLiteral("1000"));
        navigate("navPost");
        // The consignment of 31 March, category 2, deleted after the question.
        for (int r = 0; r < model->rowCount(); ++r)
            if (listCell(r, 1) == QStringLiteral("2"))
                list()->setCurrentIndex(model->index(r, 0));
        // The answer is queued before the click, because the click is handled, question included,
        // before navigate() returns.
        env->dialogs.answers.enqueue(true);
        navigate("navDelete");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        // Exactly one question in the whole test: neither the posts nor the insert asked anything.
        QCOMPARE(env->dialogs.questions, QStringList{"Törli a kijelölt sort?"});

        // The totals are searched only after the edits: category 3 becomes 1200 + 800 + 1000 =
        // 3000, 3/A becomes 650, and category 2 loses its only row and so disappears.
        search(QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(totals()->model()->rowCount(), 2);
        QCOMPARE(total("3"), QStringLiteral("3000|3"));
        QCOMPARE(total("3/A"), QStringLiteral("650|0.65"));
        QCOMPARE(total("2"), QStringLiteral("-"));
        // Six rows plus one inserted minus one deleted; this counts the stored table, including
        // the two rows outside March.
        QCOMPARE(env->db.scalar(QStringLiteral("SELECT COUNT(*) FROM atev")).toInt(), 6);
    }
};

QTEST_MAIN(ByproductStatisticsTest)
#include "test_byproduct_statistics.moc"
