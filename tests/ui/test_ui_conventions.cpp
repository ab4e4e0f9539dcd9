/*
 * Drives grids, the row navigator, combo boxes, list files, date ranges and the error guard
 * through real widgets and a test database, and checks what the user sees as well as what is
 * stored. One TestEnv serves the whole run and is reset before each test; it holds the database,
 * the screen context and the recorded dialogs. Errors and questions are collected there instead of
 * being shown, so a test counts them and queues an answer where it wants a Yes. The navigator
 * tests go from a click or typed text through the model to the table, then read the table back
 * with separate SQL.
 */
#include "audit/history_rows.h"
#include "data/errors.h"
#include "data/result_model.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/grid_navigator.h"
#include "ui/guard.h"
#include "ui/list_file.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// An editable grid of one table with its navigator in a window of its own, shown.
struct NavigatorWindow {
    // Everything built here has the screen as its parent, so the window owns the grid, the model
    // and the navigator, and nothing is deleted by hand.
    NavigatorWindow(ScreenContext &ctx, const QString &table)
    {
        grid = new QTableView(&screen);
        model = makeEditableTable(ctx, table, &screen);
        // A view does not take over its model; the model lives on through its parent, the screen.
        grid->setModel(model);
        nav = new GridNavigator(ctx, grid, model, &screen);
        auto *lay = new QVBoxLayout(&screen);
        lay->addWidget(grid);
        lay->addWidget(nav);
        screen.resize(700, 300);
        screen.show();
    }
    // Held by value: when the test's scope ends the window goes, and the three pointers below end
    // with it.
    QWidget screen;
    QTableView *grid = nullptr;
    QSqlTableModel *model = nullptr;
    GridNavigator *nav = nullptr;
};

} // namespace

// Qt Test runs the private slots as tests in the order they stand, except initTestCase,
// cleanupTestCase and init, which it calls around them.
class UiConventionsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_ui_conventions")); }
    void cleanupTestCase() { delete env; }
    // The tests compare whole-table counts and the exact number of dialogs, so rows or messages
    // left by an earlier test would break them.
    void init() { env->reset(); }

    // The blank third entry is there on purpose: the reader has to give it back in its place, not
    // skip it.
    void listFileRoundTripKeepsAccentsAndOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("integrator.txt");
        const QStringList entries{"Ökrös Ödön Kft.", "Űrhajó Bt.", "", "árvíztűrő tükörfúrógép"};
        writeListFile(path, entries);
        QCOMPARE(readListFile(path), entries);
        // CR LF line ends and a BOM, as an editor on another workstation may save them.
        QFile f(path);
        // Opening for writing only empties the file, so the four entries above are gone and two
        // lines remain to be loaded.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The literal is split after the BOM because A, B and C are hex digits: in one piece the
        // compiler would read them as part of the last escape.
        f.write("\xEF\xBB\xBF"
                "ABC-123\r\nŐRS-456\r\n");
        // Closing writes out the buffered bytes; the loader opens the path by itself and would
        // otherwise find an incomplete file.
        f.close();
        QComboBox combo;
        loadComboFromListFile(&combo, path, true);
        QCOMPARE(combo.count(), 2);
        // An exact comparison catches a BOM left in front of the text or a CR left behind it,
        // neither of which shows on the screen.
        QCOMPARE(combo.currentText(), QStringLiteral("ABC-123"));
        QCOMPARE(combo.itemText(1), QStringLiteral("ŐRS-456"));
    }

    // The file is never created, so the loader throws inside guard, which turns the exception into
    // a false result and one recorded error.
    void missingListFileNamesTheFileAndStopsTheSteps()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("b_pot.txt");
        QComboBox combo;
        // Stays false only if the exception leaves the lambda before its second statement.
        bool laterStepRan = false;
        const bool ok = guard(env->ctx, nullptr, [&] {
            loadComboFromListFile(&combo, path);
            laterStepRan = true;
        });
        QVERIFY(!ok);
        QVERIFY(!laterStepRan);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors[0].contains(path), qPrintable(env->dialogs.errors[0]));
    }

    // The failing query lets runs reach 1 and skips the second increment. The later guard succeeds
    // and adds no message, which shows that one failure does not spoil the next call.
    void guardShowsOneMessageAndTheScreenGoesOn()
    {
        int runs = 0;
        QVERIFY(!guard(env->ctx, nullptr, [&] {
            ++runs;
            env->db.exec("SELECT nincs FROM vagas");
            ++runs;
        }));
        QCOMPARE(runs, 1);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.errors[0].contains("nincs"));
        QVERIFY(guard(env->ctx, nullptr, [&] { ++runs; }));
        QCOMPARE(env->dialogs.errors.size(), 1);
    }

    void gridFitsColumnsToTitleAndValuesAndShowsPlainNumbers()
    {
        env->db.exec("INSERT INTO vagas (datum, tenyeszet, db) VALUES "
                     "('2024-03-01', 'Kis', '1234567'), ('2024-03-02', 'Nagyon hosszú tenyésztő neve Kft.', '3')");
        ResultModel model;
        env->db.fill(model,
                     "SELECT tenyeszet, SUM(db) AS osszesdb, '1' AS `Munkaállomás` FROM vagas GROUP BY "
                     "tenyeszet ORDER BY tenyeszet");
        DataGrid grid;
        grid.setModel(&model);
        grid.resize(400, 300);
        grid.selectRow(1);
        grid.fitColumns();
        const QFontMetrics fm(grid.font());
        // This column is set by its longest value, plus 10 pixels; the short title does not matter
        // here.
        QCOMPARE(grid.columnWidth(0), fm.horizontalAdvance("Nagyon hosszú tenyésztő neve Kft.") + 10);
        // For the sum either the title or the number may be the wider one, depending on the font,
        // so the expected width is the larger of the two.
        QCOMPARE(grid.columnWidth(1),
                 std::max(grid.horizontalHeader()->sectionSizeHint(1), fm.horizontalAdvance("1234567") + 10));
        // A title wider than its values: the header draws the selected row's titles in bold, and
        // the column leaves room for that.
        QFont bold = grid.horizontalHeader()->font();
        bold.setBold(true);
        // The style's header margin is counted twice, once for each side of the title.
        const int margins = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
        QVERIFY2(grid.columnWidth(2) >= QFontMetrics(bold).horizontalAdvance(QStringLiteral("Munkaállomás")) + margins,
                 qPrintable(QString::number(grid.columnWidth(2))));
        QCOMPARE(grid.currentRowIndex(), 0);
        // SUM comes back as a double; the grid shows it as a whole number.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("1234567"));
        QCOMPARE(grid.itemDelegate()->metaObject()->className(), "vz::PlainNumberDelegate");
    }

    // With February 1 and 29 as the ends the sum is 20 + 30 = 50. The rows one day outside, 10 and
    // 40, must stay out, and losing either end would give 30 or 20.
    void dateRangeBindsBothEndsIncluded()
    {
        env->db.exec("INSERT INTO atev (datum, kategoria, suly) VALUES ('2024-01-31','3','10'),"
                     "('2024-02-01','3','20'),('2024-02-29','2','30'),('2024-03-01','3','40')");
        DateRangePicker range("-tól:", "-ig:");
        range.fromEdit()->setDate(QDate(2024, 2, 1));
        range.toEdit()->setDate(QDate(2024, 2, 29));
        QCOMPARE(range.fromText(), QStringLiteral("2024-02-01"));
        const QString sql = "SELECT SUM(suly) FROM atev WHERE datum BETWEEN :pkezd AND :pveg";
        QCOMPARE(env->db.scalar(sql, range.params()).toInt(), 50);
        range.toEdit()->setDate(QDate(2024, 1, 1));
        // With the end before the start BETWEEN matches no row, and SUM over no rows is NULL
        // rather than 0.
        QVERIFY(env->db.scalar(sql, range.params()).isNull());
    }

    void navigatorInsertsPostsAndDeletesAfterAQuestion()
    {
        env->db.exec("INSERT INTO kabito (datum, frekvencia) VALUES ('2024-01-02', '50')");
        QWidget screen;
        QTableView grid(&screen);
        QSqlTableModel *model = makeEditableTable(env->ctx, "kabito", &screen);
        grid.setModel(model);
        GridNavigator nav(env->ctx, &grid, model, &screen);
        screen.show();

        // Buttons are found by object name, so renaming one in the navigator breaks these tests.
        auto click = [&](const char *name) { QTest::mouseClick(nav.findChild<QToolButton *>(name), Qt::LeftButton); };
        click("navInsert");
        const int row = grid.currentIndex().row();
        // One row is already there at index 0, so the inserted one is expected at index 1 and to
        // be the current row.
        QCOMPARE(row, 1);
        // Only datum and fenyhang are filled; frekvencia is left alone for the check on empty
        // texts below.
        model->setData(model->index(row, model->fieldIndex("datum")), "2024-02-03");
        model->setData(model->index(row, model->fieldIndex("fenyhang")), "igen");
        click("navPost");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM kabito").toInt(), 2);
        // Columns left alone hold empty texts, not NULL.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM kabito WHERE datum = '2024-02-03' AND frekvencia = ''").toInt(),
                 1);

        // "No" keeps the row, "Yes" deletes it.
        click("navFirst");
        // Moves to the January row, so the delete below removes that one and the February row
        // remains.
        click("navDelete");
        // No answer is queued yet, and the recorder then counts the question as refused: both rows
        // are still there.
        QCOMPARE(env->dialogs.questions.last(), QStringLiteral("Törli a kijelölt sort?"));
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM kabito").toInt(), 2);
        env->dialogs.answers.enqueue(true);
        click("navDelete");
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM kabito").toInt(), 1);
        QCOMPARE(env->db.scalar("SELECT datum FROM kabito").toString(), QStringLiteral("2024-02-03"));

        // Another workstation's row appears after "refresh".
        env->db.exec("INSERT INTO kabito (datum) VALUES ('2024-03-04')");
        // The row was written past the model with plain SQL, so the model learns of it only by
        // reading the table again.
        click("navRefresh");
        QCOMPARE(model->rowCount(), 2);
    }

    // A correction typed into a cell (its editor still open) is never dropped: "refresh", a reload
    // of the model by the screen and closing the window write it with its history first. A value
    // the server refuses stays in the grid, and closing asks before it is dropped.
    void navigatorGridKeepsATypedCorrection()
    {
        // Set before the first edit, because the expected history rows carry this name.
        env->ctx.loginUser = QStringLiteral("Minőség Mária");
        env->db.exec("INSERT INTO kabito (datum, frekvencia, feszultseg) VALUES ('2024-01-02', '50', '230')");
        // The database gives the id, so it is read back for the history rows that have to name it.
        const QString id = env->db.scalar("SELECT id FROM kabito").toString();
        NavigatorWindow w(env->ctx, "kabito");
        QWidget &screen = w.screen;
        QTableView *grid = w.grid;
        QSqlTableModel *model = w.model;
        GridNavigator *nav = w.nav;
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const int column = model->fieldIndex("feszultseg");
        const auto stored = [&] { return env->db.scalar("SELECT feszultseg FROM kabito").toString(); };
        // Builds the history row expected for one change of the cell, to be compared with the
        // stored rows as a whole.
        const auto step = [&](const QString &before, const QString &after) {
            return historyRow("módosítás", "kabito", id, "feszultseg", before, after, "Minőség Mária",
                              QSysInfo::machineHostName());
        };

        QVERIFY(typeIntoCell(grid, 0, column, "229"));
        QTest::mouseClick(nav->findChild<QToolButton *>("navRefresh"), Qt::LeftButton);
        QCOMPARE(stored(), QStringLiteral("229"));
        QVERIFY(typeIntoCell(grid, 0, column, "228"));
        QVERIFY(model->select()); // as a screen reloads its grid after recording a row
        QCOMPARE(stored(), QStringLiteral("228"));
        QVERIFY(typeIntoCell(grid, 0, column, "227"));
        // The third way out of an open editor: the close itself has to write the value before the
        // window is hidden.
        screen.close();
        QVERIFY(!screen.isVisible());
        QCOMPARE(stored(), QStringLiteral("227"));
        // Each step starts from the value the one before it stored: 230 to 229, 229 to 228, 228 to
        // 227. A correction written twice or without history would change this list.
        QCOMPARE(historyRows(env->db), (QStringList{step("230", "229"), step("229", "228"), step("228", "227")}));
        QVERIFY2(env->dialogs.errors.isEmpty() && env->dialogs.questions.isEmpty(), qPrintable(env->dialogs.shown()));

        // Refused: told on "refresh", kept; closing asks, and No keeps the window with the edit.
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // 256 characters, which the test counts on the server refusing for this column.
        const QString tooLong(256, QLatin1Char('7'));
        QVERIFY(typeIntoCell(grid, 0, column, tooLong));
        QTest::mouseClick(nav->findChild<QToolButton *>("navRefresh"), Qt::LeftButton);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors.first().contains("feszultseg"), qPrintable(env->dialogs.shown()));
        // The model still holds the refused text, so the user can shorten it instead of typing it
        // again.
        QCOMPARE(model->index(0, column).data().toString(), tooLong);
        screen.close();
        // The unanswered question counts as No, so the close is called off and the window stays.
        QVERIFY(screen.isVisible());
        QCOMPARE(env->dialogs.questions.size(), 1);
        // The question opens with the reason for the refusal and ends with the choice, so the user
        // sees both in one message.
        QVERIFY(env->dialogs.questions.first().startsWith(env->dialogs.errors.first()));
        QVERIFY(env->dialogs.questions.first().endsWith(closeWithoutEditQuestion));
        QCOMPARE(model->index(0, column).data().toString(), tooLong);
        // Cancelled, the window closes without a question.
        QTest::mouseClick(nav->findChild<QToolButton *>("navCancel"), Qt::LeftButton);
        screen.close();
        QVERIFY(!screen.isVisible());
        // Still the one question from before: after the cancel nothing is pending that closing
        // could lose.
        QCOMPARE(env->dialogs.questions.size(), 1);
        QCOMPARE(stored(), QStringLiteral("227"));
        // The refused value left no history; only the three stored corrections have a row.
        QCOMPARE(historyRows(env->db).size(), 3);
    }

    // Rows are as high as the grid's type needs, also after the font changes (a screen with
    // larger type had rows too low for its letters).
    void gridRowsFollowTheFont()
    {
        QStandardItemModel model(3, 1);
        for (int r = 0; r < 3; ++r)
            model.setItem(r, 0, new QStandardItem(QStringLiteral("Gyöngyös Ág")));
        DataGrid grid;
        grid.setModel(&model);
        // The same grid goes through all three sizes, so a row height kept from the 9 point font
        // fails at 16.
        for (const int points : {9, 16, 24}) {
            QFont font = grid.font();
            font.setPointSize(points);
            grid.setFont(font);
            // The expected height is that of the font plus 6 pixels.
            QCOMPARE(grid.rowHeight(1), QFontMetrics(font).height() + 6);
        }
    }

    // A row added with "+" that nothing was typed into is no record: a reload or a closing window
    // drops it rather than storing a blank row; one typed into is stored.
    void anUntouchedNewRowIsNotStored()
    {
        env->ctx.loginUser = QStringLiteral("Minőség Mária");
        NavigatorWindow w(env->ctx, "kabito");
        QWidget &screen = w.screen;
        QTableView *grid = w.grid;
        QSqlTableModel *model = w.model;
        GridNavigator *nav = w.nav;
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Counts what is stored in the table; the model's own count would include the row not yet
        // written.
        const auto rows = [&] { return env->db.scalar("SELECT COUNT(*) FROM kabito").toInt(); };
        const auto insert = [&] { QTest::mouseClick(nav->findChild<QToolButton *>("navInsert"), Qt::LeftButton); };

        // The untouched row is tried against all three triggers in turn: refresh, a reload of the
        // model, and closing the window.
        insert();
        QTest::mouseClick(nav->findChild<QToolButton *>("navRefresh"), Qt::LeftButton);
        QCOMPARE(rows(), 0);
        insert();
        QVERIFY(model->select());
        QCOMPARE(rows(), 0);
        insert();
        screen.close();
        QVERIFY(!screen.isVisible());
        QCOMPARE(rows(), 0);

        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        insert();
        // The new row is the last one of the model, hence rowCount() - 1.
        QVERIFY(typeIntoCell(grid, model->rowCount() - 1, model->fieldIndex("feszultseg"), "231"));
        screen.close();
        // Exactly one row also shows that none of the three untouched rows was stored late.
        QCOMPARE(rows(), 1);
        QCOMPARE(env->db.scalar("SELECT feszultseg FROM kabito").toString(), QStringLiteral("231"));
        QVERIFY2(env->dialogs.errors.isEmpty() && env->dialogs.questions.isEmpty(), qPrintable(env->dialogs.shown()));
    }
};

// Makes the QApplication that widgets need before any test runs.
QTEST_MAIN(UiConventionsTest)
#include "test_ui_conventions.moc"
