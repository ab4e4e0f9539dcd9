// Changes made on real screens leave their trace: the by-product list edited through the
// navigator (edit, insert, delete, and an edit the server refuses), and a gate log's delete
// button and departure.
#include "byproducts/byproduct_statistics_screen.h"
#include "gates/gate_widgets.h"
#include "gates/personnel_entrance_screen.h"
#include "history_rows.h"
#include "messaging/shop_list_screen.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QSysInfo>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::gates;
using namespace vz::byproducts;
using namespace vz::messaging;
using namespace vz::test;

// Drives two kinds of screens through their own widgets against a test database and compares the
// change history they write with rows built by historyRow. One TestEnv serves the whole run.
// Before each test it is reset and the login user set, because that user and the host name are
// part of the expected rows. Fixture rows go in by plain SQL and appear in no expected list, so
// what the history holds comes from the screens. Answers to questions are queued before the click
// that raises them, and messages are read back from env->dialogs afterwards.
class GridHistoryTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Filled once in initTestCase and compared as the workstation part of every expected row.
    QString host;

    // Inserts straight into the table, past the screen, so the fixture itself adds nothing to the
    // expected history. The returned id is the key under which later changes of the row are looked
    // up.
    qint64 addConsignment(const QString &datum, const QString &kategoria, const QString &suly)
    {
        env->db.exec(QStringLiteral("INSERT INTO atev (datum, kategoria, suly) VALUES (:a, :b, :c)"),
                     {{"a", datum}, {"b", kategoria}, {"c", suly}});
        // Must directly follow the insert, as another insert on this connection would replace the
        // value.
        return env->db.lastInsertId();
    }
    static void press(QWidget *screen, const char *action)
    {
        QTest::mouseClick(child<QToolButton>(screen, action), Qt::LeftButton);
    }
    // The row of the editable list whose `kategoria` is this, made current.
    static int pick(QTableView *list, const QString &kategoria)
    {
        // The model's indexes go to the view unmapped, so this helper needs a view that shows the
        // table model itself, with no proxy in between.
        auto *model = qobject_cast<QSqlTableModel *>(list->model());
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, model->fieldIndex("kategoria")).data().toString() == kategoria) {
                // The navigator's delete works on the current row, so picking is what aims it.
                list->setCurrentIndex(model->index(r, 0));
                return r;
            }
        // No match gives -1 and leaves the current row as it was; with duplicates the first match
        // wins. Callers that are about to delete check for this.
        return -1;
    }
    // Reads the login user at the moment of the call, so it fits tests with one user throughout. A
    // test that switches users has to pass each name to historyRow itself.
    QString history(const QString &kind, const QString &key, const QString &column, const QString &before,
                    const QString &after, const QString &table = QStringLiteral("atev"))
    {
        return historyRow(kind, table, key, column, before, after, env->ctx.loginUser, host);
    }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_grid_history"));
        host = QSysInfo::machineHostName();
        // With an empty name the workstation part of the expected rows would prove nothing, so the
        // run stops here.
        QVERIFY(!host.isEmpty());
    }
    void cleanupTestCase() { delete env; }
    void init()
    {
        env->reset();
        // Set again for each test because one of them logs in another user halfway.
        env->ctx.loginUser = QStringLiteral("Kovács Éva");
        env->ctx.loginLevel = QStringLiteral("1");
    }

    // One edit, one insert and one delete, then a single comparison of the whole history. That
    // also checks the order of the rows and that there are no extra ones, such as a row for the
    // kategoria the edit did not touch.
    void navigatorChangesLeaveTheirHistory()
    {
        const qint64 a = addConsignment("2024-03-10", "3/A", "500");
        const qint64 b = addConsignment("2024-03-31", "2", "300");
        ByproductStatisticsScreen screen(env->ctx);
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *list = child<QTableView>(&screen, "listGrid");
        auto *model = qobject_cast<QSqlTableModel *>(list->model());
        QVERIFY(model);

        // An edit of two cells of one row, posted.
        const int row = pick(list, "3/A");
        QVERIFY(row >= 0);
        // suly is changed before datum, yet datum is expected first below: the trace follows the
        // order of the columns, not the order of typing.
        model->setData(model->index(row, model->fieldIndex("suly")), QStringLiteral("650"));
        model->setData(model->index(row, model->fieldIndex("datum")), QStringLiteral("2024-03-11"));
        press(&screen, "navPost");
        // A new row typed in.
        press(&screen, "navInsert");
        // The insert button makes the new row current, so its position is read from the view
        // instead of being assumed.
        const int added = list->currentIndex().row();
        model->setData(model->index(added, model->fieldIndex("datum")), QStringLiteral("2024-03-20"));
        model->setData(model->index(added, model->fieldIndex("kategoria")), QStringLiteral("3"));
        model->setData(model->index(added, model->fieldIndex("suly")), QStringLiteral("1000"));
        press(&screen, "navPost");
        // A row deleted after the question (another user now).
        env->ctx.loginUser = QStringLiteral("Nagy Pál");
        // Picked afresh, since posting can move rows in a list sorted by date.
        QVERIFY(pick(list, "2") >= 0);
        // The question comes up during the click, so its answer has to be waiting already.
        env->dialogs.answers.enqueue(true);
        press(&screen, "navDelete");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));

        // The test does not know the id the server gave the typed row. The quoted '3' compares as
        // text and so does not match the '3/A' row.
        const QString c = env->db.scalar("SELECT id FROM atev WHERE kategoria = '3'").toString();
        QVERIFY(!c.isEmpty());
        const QString eva = QStringLiteral("Kovács Éva"), pal = QStringLiteral("Nagy Pál");
        // A changed cell gives one row with its old and new value. An insert gives one row per
        // filled column with "-" as the old value, and a delete one per column with "-" as the new
        // value.
        QCOMPARE(
            historyRows(env->db),
            (QStringList{
                historyRow("módosítás", "atev", QString::number(a), "datum", "2024-03-10", "2024-03-11", eva, host),
                historyRow("módosítás", "atev", QString::number(a), "suly", "500", "650", eva, host),
                historyRow("felvétel", "atev", c, "datum", "-", "2024-03-20", eva, host),
                historyRow("felvétel", "atev", c, "kategoria", "-", "3", eva, host),
                historyRow("felvétel", "atev", c, "suly", "-", "1000", eva, host),
                historyRow("törlés", "atev", QString::number(b), "datum", "2024-03-31", "-", pal, host),
                historyRow("törlés", "atev", QString::number(b), "kategoria", "2", "-", pal, host),
                historyRow("törlés", "atev", QString::number(b), "suly", "300", "-", pal, host),
            }));
    }

    // The server refuses the edit: its text is shown, nothing is stored, no history is written,
    // and the edit stays in the grid to be corrected or cancelled.
    void aRefusedEditLeavesNoHistory()
    {
        const qint64 a = addConsignment("2024-03-10", "3/A", "500");
        const qint64 b = addConsignment("2024-03-31", "2", "300");
        ByproductStatisticsScreen screen(env->ctx);
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *list = child<QTableView>(&screen, "listGrid");
        auto *model = qobject_cast<QSqlTableModel *>(list->model());
        // Two rows edited; the second is longer than its column.
        const int good = pick(list, "2");
        model->setData(model->index(good, model->fieldIndex("suly")), QStringLiteral("310"));
        const int bad = pick(list, "3/A");
        // 256 sevens go into the model without complaint; it is the server that turns them down
        // when the row is posted.
        model->setData(model->index(bad, model->fieldIndex("suly")), QString(256, QLatin1Char('7')));
        press(&screen, "navPost");
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors.first().contains("suly"), qPrintable(env->dialogs.errors.first()));
        QCOMPARE(env->db.scalar("SELECT suly FROM atev WHERE id = :p", {{"p", a}}).toString(), QStringLiteral("500"));
        // The cell still counts as changed, so the refused text was neither dropped nor taken for
        // stored.
        QVERIFY(model->isDirty(model->index(bad, model->fieldIndex("suly"))));
        // Each row is its own change: the row written before the refused one (the list is sorted by
        // date, newest first) stays stored with its trace.
        QCOMPARE(env->db.scalar("SELECT suly FROM atev WHERE id = :p", {{"p", b}}).toString(), QStringLiteral("310"));
        // The full list is compared: one row for the stored 310 and none for the refused edit.
        QCOMPARE(historyRows(env->db), QStringList{history("módosítás", QString::number(b), "suly", "300", "310")});

        // Corrected, the edit is stored with its trace.
        model->setData(model->index(bad, model->fieldIndex("suly")), QStringLiteral("510"));
        // Drops the first refusal, so that the check after the next press sees errors of that
        // press alone.
        env->dialogs.clear();
        press(&screen, "navPost");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(env->db.scalar("SELECT suly FROM atev WHERE id = :p", {{"p", a}}).toString(), QStringLiteral("510"));
        // The row for b from the first post is still in the history. The bars on both sides match
        // the key as a whole field: key 1 finds "|1|" but not "|510|".
        QCOMPARE(historyRows(env->db).filter("|" + QString::number(a) + "|"),
                 QStringList{history("módosítás", QString::number(a), "suly", "500", "510")});
    }

    // Every grid the navigator edits keeps a correction typed into an open cell editor: the
    // by-product list when its window closes, the shop list when the next shop is recorded.
    void typedCorrectionsOfNavigatorGridsAreStored()
    {
        const qint64 a = addConsignment("2024-03-10", "3/A", "500");
        env->db.exec("INSERT INTO bolt (boltnev) VALUES ('Tölgyháti Hentesbolt')");
        // The table holds a single shop at this point, so no condition is needed. The id is kept
        // because a second shop is added later.
        const QString shop = env->db.scalar("SELECT id FROM bolt").toString();
        {
            ByproductStatisticsScreen screen(env->ctx);
            screen.resize(900, 700);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            auto *list = child<QTableView>(&screen, "listGrid");
            auto *model = qobject_cast<QSqlTableModel *>(list->model());
            // The cell editor is still open afterwards, so the new value has not been posted by
            // any button.
            QVERIFY(typeIntoCell(list, 0, model->fieldIndex("suly"), "520"));
            screen.close();
            // Shows that the close went through and was not held back by the open editor.
            QVERIFY(!screen.isVisible());
        }
        {
            ShopListScreen screen(env->ctx);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            auto *grid = child<QTableView>(&screen, "shopGrid");
            auto *model = qobject_cast<QSqlTableModel *>(grid->model());
            QVERIFY(typeIntoCell(grid, 0, model->fieldIndex("boltnev"), "Tölgyháti Húsbolt"));
            replaceText(child<QLineEdit>(&screen, "shopName"), "Vásártéri Bolt");
            // One click has two effects to check: the correction left open in the grid is stored,
            // and the shop typed into the field is recorded.
            QTest::mouseClick(child<QPushButton>(&screen, "saveButton"), Qt::LeftButton);
        }
        // No questions either: the corrections are stored without asking the user.
        QVERIFY2(env->dialogs.errors.isEmpty() && env->dialogs.questions.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(env->db.scalar("SELECT suly FROM atev WHERE id = :p", {{"p", a}}).toString(), QStringLiteral("520"));
        QCOMPARE(env->db.scalar("SELECT boltnev FROM bolt WHERE id = :p", {{"p", shop}}).toString(),
                 QStringLiteral("Tölgyháti Húsbolt"));
        // The corrected shop plus the new one, so the correction changed its row and did not add
        // another.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 2);
        const QStringList rows = historyRows(env->db);
        // Looks for the one row instead of comparing the full list, because this test makes no
        // statement about what recording the new shop leaves in the history.
        QVERIFY2(rows.contains(history("módosítás", QString::number(a), "suly", "500", "520")),
                 qPrintable(rows.join('\n')));
        QVERIFY2(
            rows.contains(history("módosítás", shop, "boltnev", "Tölgyháti Hentesbolt", "Tölgyháti Húsbolt", "bolt")),
            qPrintable(rows.join('\n')));
    }

    // The gate log's own delete button and the departure go through the history too.
    void gateLogDeleteAndDeparture()
    {
        env->db.exec("INSERT INTO tszemelyeknev (nev) VALUES ('Nagy Éva')");
        // Nagy Éva has an empty departure, so hers can be recorded; Kiss Béla's row is complete
        // and is the one deleted.
        env->db.exec("INSERT INTO tszemelyek (datum, nev, erkezes, tavozas) VALUES "
                     "('2024-03-05', 'Nagy Éva', '08:20', ''), ('2024-03-04', 'Kiss Béla', '07:00', '15:00')");
        PersonnelEntranceScreen screen(env->ctx);
        screen.resize(1200, 850);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        DataGrid *log = child<DataGrid>(&screen, "logGrid");
        // The rows have to be loaded before rowOf can find a name. The same wait follows each
        // change below, before the log or the history is read.
        log->waitUntilComplete();
        const QString eva = env->db.scalar("SELECT id FROM tszemelyek WHERE nev = 'Nagy Éva'").toString();
        const QString bela = env->db.scalar("SELECT id FROM tszemelyek WHERE nev = 'Kiss Béla'").toString();

        clickRow(log, rowOf(log, "nev", "Nagy Éva"));
        // The hour and the minute are separate boxes; 16 and 10 are stored together as "16:10".
        child<QComboBox>(&screen, "departureHour")->setCurrentText("16");
        child<QComboBox>(&screen, "departureMinute")->setCurrentText("10");
        QTest::mouseClick(buttonByCaption(&screen, gatetexts::departureButton), Qt::LeftButton);
        log->waitUntilComplete();

        // The row number is looked up again, as the log may have been filled anew after the
        // departure.
        clickRow(log, rowOf(log, "nev", "Kiss Béla"));
        env->dialogs.answers.enqueue(true);
        QTest::mouseClick(child<QToolButton>(&screen, "navDelete"), Qt::LeftButton);
        log->waitUntilComplete();
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));

        // The old value of the departure is "" and not "-": the row existed with an empty cell,
        // while "-" stands for a row that was not there.
        QCOMPARE(historyRows(env->db),
                 (QStringList{
                     history("módosítás", eva, "tavozas", "", "16:10", "tszemelyek"),
                     history("törlés", bela, "datum", "2024-03-04", "-", "tszemelyek"),
                     history("törlés", bela, "nev", "Kiss Béla", "-", "tszemelyek"),
                     history("törlés", bela, "erkezes", "07:00", "-", "tszemelyek"),
                     history("törlés", bela, "tavozas", "15:00", "-", "tszemelyek"),
                 }));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(GridHistoryTest)
#include "test_grid_history.moc"
