// The daily slaughter posting screen: posting, the over-posting check, the shared list, printing
// and the refresh countdown.
#include "print/pdf_reader.h"
#include "slaughter/daily_posting_screen.h"
#include "slaughter_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/report_preview.h"

#include <QDateEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::slaughter;
using namespace vz::test;

// Drives the daily posting screen through its own widgets against a test database and checks what
// reaches temp_kiir, the labels and the dialogs. Before a test, init seeds two deliveries and one
// slaughter record, empties the list through the screen and opens a fresh one. The tests then act
// through the select, post and clickButton helpers and read the results back with postings and
// label. The posted total outlives a screen object while the serial counter does not, so the order
// of clearing, closing and opening in init matters.
class SlaughterPostingTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Owned by the fixture. Pointers handed out by the helpers below belong to this screen and
    // dangle once it is reset or replaced.
    std::unique_ptr<DailyPostingScreen> screen;

    // Also called in the middle of a test to imitate closing and reopening. A failed QVERIFY
    // returns from this helper alone, so the calling test would carry on with the timer still
    // running.
    void open()
    {
        screen = std::make_unique<DailyPostingScreen>(env->ctx);
        screen->resize(1200, 800);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // The tests tick the countdown themselves.
        child<QTimer>(screen.get(), "refreshTimer")->stop();
    }
    DataGrid *deliveries() { return child<DataGrid>(screen.get(), "deliveryGrid"); }
    QLineEdit *count() { return child<QLineEdit>(screen.get(), "count"); }
    QLabel *label(const char *name) { return child<QLabel>(screen.get(), name); }
    void select(const QString &key)
    {
        // A key that is not in the grid gives a negative row; the check stops the click from going
        // to a row that does not exist.
        const int row = rowOf(deliveries(), "sorsz_intra", key);
        QVERIFY2(row >= 0, qPrintable(key));
        clickRow(deliveries(), row);
    }
    // Overwrites the proposed count and clicks without judging the outcome, so accepted and
    // refused postings take the same path. The caller checks the dialogs and postings().
    void post(const QString &key, const QString &n)
    {
        select(key);
        replaceText(count(), n);
        QTest::mouseClick(buttonByCaption(screen.get(), "Rögzít"), Qt::LeftButton);
    }
    void clickButton(const QString &caption)
    {
        QTest::mouseClick(buttonByCaption(screen.get(), caption), Qt::LeftButton);
    }
    // Reads the table instead of the grid, so a test sees what was stored and not what is
    // displayed. Ordering by id gives the order of insertion; a row is count, delivery key and
    // serial range.
    QList<QStringList> postings()
    {
        QList<QStringList> rows;
        QSqlQuery q = env->db.select("SELECT kdb, sorsz_intra, sorszam FROM temp_kiir ORDER BY id");
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        return rows;
    }
    // A closed preview may still be a child of the screen, so the last one found stands for the
    // latest print. Gives null when nothing was opened.
    ReportPreview *lastPreview()
    {
        const auto previews = screen->findChildren<ReportPreview *>();
        return previews.isEmpty() ? nullptr : previews.last();
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_slaughter_posting")); }
    void cleanupTestCase() { delete env; }
    void init()
    {
        env->reset();
        // 30 head received; with the 20 already recorded below, 30 - 20 = 10 remain to be posted.
        insertDelivery(env->db,
                       {.datum = "2023-06-20",
                        .tenyeszet = "Kovács Állattartó Kft.",
                        .db = "30",
                        .bervagas = "Bérvágás",
                        .sorszIntra = "A100"});
        // No slaughter record belongs to this delivery, so its whole 12 remain. Its earlier date
        // places it below A100, which the keyboard step in the selection test relies on.
        insertDelivery(env->db,
                       {.datum = "2023-06-19", .tenyeszet = "Nagy Sertéstelep", .db = "12", .sorszIntra = "B200"});
        insertRecord(env->db, {.datum = "2023-06-20", .sorszIntra = "A100", .db = "20"});
        // Every test starts from an emptied list and a posted total of 0.
        open();
        // The total is held by the class and not by the screen object, so resetting the database
        // does not zero it; this button does.
        clickButton("Törlés");
        // After the click the total label reads "0", while a newly opened screen shows it empty.
        // Opening again gives the tests that empty label.
        screen.reset();
        open();
    }
    // Runs after a failed test as well, so the screen is gone before the next reset of the
    // database and before env is deleted.
    void cleanup() { screen.reset(); }

    void selectionShowsReceivedHandedOverAndRemainder()
    {
        QCOMPARE(screen->windowTitle(), QStringLiteral("Napi vágás kiírás"));
        QCOMPARE(screen->titleBandText(), QStringLiteral(" -= Napi vágás kiírás =- "));
        QVERIFY(!label("receivedLabel")->isVisible());
        QVERIFY(!count()->isEnabled());
        select("A100");
        QVERIFY(label("receivedLabel")->isVisible());
        QCOMPARE(label("receivedLabel")->text(), QStringLiteral("30"));
        QCOMPARE(label("issuedLabel")->text(), QStringLiteral("20"));
        // The proposal is received minus handed over: 30 - 20 = 10.
        QCOMPARE(count()->text(), QStringLiteral("10"));
        QVERIFY(count()->hasFocus());
        QCOMPARE(child<DataGrid>(screen.get(), "recordGrid")->model()->rowCount(), 1);
        // The keyboard selects the same way.
        deliveries()->setFocus();
        // Down moves from A100 to B200, which has no records: 0 handed over and 12 - 0 = 12
        // proposed.
        QTest::keyClick(deliveries(), Qt::Key_Down);
        QCOMPARE(label("issuedLabel")->text(), QStringLiteral("0"));
        QCOMPARE(count()->text(), QStringLiteral("12"));
        // The record grid follows the keyboard selection too, so A100's single record must have
        // gone.
        QCOMPARE(child<DataGrid>(screen.get(), "recordGrid")->model()->rowCount(), 0);
    }

    void overPostingIsRefusedWithTheRemainderPutBack()
    {
        // 20 already recorded plus 15 makes 35, above the 30 received, so nothing is stored and
        // the field returns to the remainder of 10.
        post("A100", "15");
        QCOMPARE(env->dialogs.messages,
                 QStringList{QStringLiteral("A kiírás több, mint amennyi beérkezett: 20 + 15 = 35 Beérkezett: 30")});
        QCOMPARE(count()->text(), QStringLiteral("10"));
        QVERIFY(postings().isEmpty());
        // One head more than the remainder is refused too.
        env->dialogs.clear();
        // Typed without selecting again, because a refusal keeps the delivery selected. 20 + 11 =
        // 31 is the smallest sum above 30.
        replaceText(count(), "11");
        QTest::mouseClick(buttonByCaption(screen.get(), "Rögzít"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages.size(), 1);
        QVERIFY(postings().isEmpty());
    }

    void postingTheRemainderIsAccepted()
    {
        // 20 + 10 = 30 equals the received count, the highest sum that still passes.
        post("A100", "10");
        QVERIFY2(env->dialogs.messages.isEmpty() && env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        // The serial range starts at 1 for a new screen and is as long as the count, so 10 head
        // give "1 - 10".
        QCOMPARE(postings(), (QList<QStringList>{{"10", "A100", "1 - 10"}}));
        QCOMPARE(label("postedTotalLabel")->text(), QStringLiteral("10"));
        QSqlQuery q = env->db.select("SELECT ktenyeszto, kcim, bervagas, kod FROM temp_kiir");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Kovács Állattartó Kft."));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Bérvágás"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("12"));
        // The same delivery again: each count alone fits, so it is accepted; serials run on.
        post("A100", "10");
        post("B200", "12");
        // Serials run across deliveries: after 10 and 10 the next free number is 21, and 12 head
        // end at 32. The check adds the new count to the slaughter records, not to earlier
        // postings, so A100 again comes to 20 + 10 = 30.
        QCOMPARE(postings(),
                 (QList<QStringList>{{"10", "A100", "1 - 10"}, {"10", "A100", "11 - 20"}, {"12", "B200", "21 - 32"}}));
        QCOMPARE(label("postedTotalLabel")->text(), QStringLiteral("32"));
        QCOMPARE(child<DataGrid>(screen.get(), "postingGrid")->model()->rowCount(), 3);
        // Slaughter records and deliveries are not touched.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM vagas").toInt(), 1);
        // Both deliveries stay open, since posting does not set the levagott flag even when the
        // count covers the remainder.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM beszallitasok WHERE levagott = 'N'").toInt(), 2);
    }

    // Checks that serials whose insert ended without a known result are skipped, so a number can
    // never be printed for two different postings.
    void anUnknownOutcomeLeavesAGapNotARepeat()
    {
        // Takes serials 1 to 5 on a healthy connection, so the gap that follows can be told from a
        // restart.
        post("A100", "5");
        // The next insert sleeps in a trigger and its connection is killed meanwhile: the screen
        // cannot know whether the row was stored.
        TestServer::adminExec(QStringLiteral("CREATE TRIGGER `%1`.slow_posting BEFORE INSERT ON `%1`.temp_kiir "
                                             "FOR EACH ROW DO SLEEP(5)")
                                  .arg(env->dbName));
        // Must be read before the slow post, because this thread is then blocked inside the
        // insert. It identifies the connection that the killer has to end.
        const QString id = env->db.scalar("SELECT CONNECTION_ID()").toString();
        // Runs on a second thread with its own Database, since a Qt SQL connection may only be
        // used from the thread that created it. The id is captured by value for the same reason of
        // separation.
        std::unique_ptr<QThread> killer(QThread::create([this, id] {
            Database watcher(QStringLiteral("killer"));
            watcher.open(TestServer::settings(env->dbName));
            // At most 1000 rounds with 10 ms pauses, so at least 10 seconds, which outlasts the 5
            // second sleep. If the sleep is never seen, the loop still ends and the test fails on
            // its checks instead of hanging.
            for (int i = 0; i < 1000; ++i) {
                // This state shows that the insert has reached the SLEEP in the trigger. Killing
                // sooner could hit some other statement, or an idle connection.
                if (watcher
                        .scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :pid AND "
                                "STATE = 'User sleep'",
                                {{"pid", id}})
                        .toInt() > 0) {
                    // Ends the whole connection and not just the running statement, so the client
                    // loses the answer to its insert.
                    watcher.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
                    return;
                }
                QThread::msleep(10);
            }
        }));
        // Has to be running before the post, which does not return until the insert ends or its
        // connection is cut.
        killer->start();
        post("A100", "3");
        // The thread must have finished before its unique_ptr deletes it, as destroying a running
        // QThread aborts the program.
        killer->wait();
        // Removed before the next post, which would otherwise sleep for 5 seconds as well.
        TestServer::adminExec(QStringLiteral("DROP TRIGGER `%1`.slow_posting").arg(env->dbName));
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors.first().contains(QStringLiteral("nem tudható")), qPrintable(env->dialogs.shown()));
        // The killed insert was rolled back by the server; had it been stored, "6 - 8" would be
        // its range, so the next posting starts after it.
        post("A100", "2");
        // The first post took 1 to 5 and the lost one reserved 6 to 8 for its 3 head, so 2 head
        // get "9 - 10". Reading these rows also shows that the connection works again after the
        // kill.
        QCOMPARE(postings(), (QList<QStringList>{{"5", "A100", "1 - 5"}, {"2", "A100", "9 - 10"}}));
    }

    void enterInTheCountPosts()
    {
        select("B200");
        replaceText(count(), "5");
        // Return in the count field must store the row without any click on the button.
        QTest::keyClick(count(), Qt::Key_Return);
        QCOMPARE(postings(), (QList<QStringList>{{"5", "B200", "1 - 5"}}));
    }

    void secondPostNeedsANewSelection()
    {
        // A successful post drops the selection, so the next click is refused although a valid
        // count is typed.
        post("B200", "5");
        env->dialogs.clear();
        replaceText(count(), "3");
        QTest::mouseClick(buttonByCaption(screen.get(), "Rögzít"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages, QStringList{QStringLiteral("Előbb válasszon egy szállítást a listából!")});
        QCOMPARE(postings().size(), 1);
    }

    void completeDeliveryOffersNothing()
    {
        // 13 recorded against 12 received gives 12 - 13 = -1. The record is added while the screen
        // is open, so the sum has to be read when the delivery is selected.
        insertRecord(env->db, {.datum = "2023-06-21", .sorszIntra = "B200", .db = "13"});
        select("B200");
        QCOMPARE(count()->text(), QStringLiteral("-1"));
        QVERIFY(!count()->isEnabled());
        QVERIFY(!buttonByCaption(screen.get(), "Rögzít")->isEnabled());
    }

    void postedTotalLivesForTheRun()
    {
        post("B200", "5");
        screen.reset();
        open();
        QCOMPARE(label("postedTotalLabel")->text(), QString()); // empty after opening
        // The static total survives the destroyed screen even though the new label does not show
        // it until something is posted.
        QCOMPARE(DailyPostingScreen::postedTotalForRun(), 5);
        // The posting list still holds the earlier row, but serials start again from 1.
        post("A100", "4");
        // The total goes on from the earlier screen, 5 + 4 = 9, while the serial range starts at
        // 1: they are two separate counters.
        QCOMPARE(label("postedTotalLabel")->text(), QStringLiteral("9"));
        QCOMPARE(postings(), (QList<QStringList>{{"5", "B200", "1 - 5"}, {"4", "A100", "1 - 4"}}));
        QCOMPARE(child<DataGrid>(screen.get(), "postingGrid")->model()->rowCount(), 2);
    }

    void clearEmptiesTheSharedList()
    {
        post("B200", "5");
        // Another workstation's post.
        env->db.exec(
            "INSERT INTO temp_kiir (ktenyeszto, kdb, sorsz_intra, sorszam) VALUES ('Más', '3', 'X1', '1 - 3')");
        // Deletes the whole table, including the row this screen did not write, and sets the total
        // back to 0.
        clickButton("Törlés");
        QVERIFY(postings().isEmpty());
        QCOMPARE(label("postedTotalLabel")->text(), QStringLiteral("0"));
        QCOMPARE(DailyPostingScreen::postedTotalForRun(), 0);
        QCOMPARE(child<DataGrid>(screen.get(), "postingGrid")->model()->rowCount(), 0);
        // Clearing also restarts the serials within the same screen, so 2 head get "1 - 2" and not
        // "6 - 7".
        post("B200", "2");
        QCOMPARE(postings(), (QList<QStringList>{{"2", "B200", "1 - 2"}}));
    }

    void countdownRefreshesOnTheTickThatShowsZero()
    {
        QCOMPARE(deliveries()->model()->rowCount(), 2);
        QCOMPARE(label("countdownLabel")->text(), QString());
        select("A100");
        insertDelivery(env->db, {.datum = "2023-06-21", .db = "7", .sorszIntra = "C300"});
        // The first tick shows 120, so the 120th shows 120 - 119 = 1 and it takes one more to
        // reach zero.
        for (int i = 0; i < 120; ++i)
            screen->tickRefreshCountdown();
        QCOMPARE(label("countdownLabel")->text(), QStringLiteral("1 mp"));
        // The delivery added above stays unseen until the reload.
        QCOMPARE(deliveries()->model()->rowCount(), 2);
        screen->tickRefreshCountdown(); // shows 0 mp and reloads
        QCOMPARE(deliveries()->model()->rowCount(), 3);
        QCOMPARE(label("countdownLabel")->text(), QStringLiteral("120"));
        // Refreshing starts the timer again, so it is stopped here once more; a real tick would
        // upset the count below.
        QVERIFY(child<QTimer>(screen.get(), "refreshTimer")->isActive());
        child<QTimer>(screen.get(), "refreshTimer")->stop();
        // The refresh leaves the selection's values alone.
        QCOMPARE(count()->text(), QStringLiteral("10"));
        // The first tick after a refresh shows the full 120 with its unit, not 119.
        screen->tickRefreshCountdown();
        QCOMPARE(label("countdownLabel")->text(), QStringLiteral("120 mp"));
    }

    void refreshNowRestartsTheCountdown()
    {
        // Thirty ticks bring the display down to 91, so a return to 120 can only come from the
        // button.
        for (int i = 0; i < 30; ++i)
            screen->tickRefreshCountdown();
        insertDelivery(env->db, {.datum = "2023-06-21", .db = "7", .sorszIntra = "C300"});
        clickButton("Frissít...");
        QCOMPARE(deliveries()->model()->rowCount(), 3);
        QCOMPARE(label("countdownLabel")->text(), QStringLiteral("120"));
        QVERIFY(child<QTimer>(screen.get(), "refreshTimer")->isActive());
        child<QTimer>(screen.get(), "refreshTimer")->stop();
        screen->tickRefreshCountdown();
        QCOMPARE(label("countdownLabel")->text(), QStringLiteral("120 mp"));
    }

    // The choice hangs on the text of the total label: empty or "10" gives kobzas, exactly "0"
    // gives ukobzas.
    void printChoosesTheTemplateByTheTotal()
    {
        // Just opened: the total field is empty, which is not "0".
        clickButton("Nyomtat");
        QVERIFY2(lastPreview(), qPrintable(env->dialogs.shown()));
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("kobzas"));
        lastPreview()->close();
        clickButton("Törlés");
        clickButton("Nyomtat"); // right after "Törlés" the total reads "0"
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("ukobzas"));
        lastPreview()->close();
        post("A100", "10");
        clickButton("Nyomtat");
        QCOMPARE(lastPreview()->view()->documentName(), QStringLiteral("kobzas"));
    }

    void printedListShowsItsVariables()
    {
        // The directory is removed when the test ends, so the PDF has to be read before that.
        QTemporaryDir pdfDir;
        env->config.printPdfDir = pdfDir.path();
        // Changing config alone is not relied on; applyConfig passes the PDF directory on to the
        // context, and the same pair of steps undoes it.
        env->ctx.applyConfig();
        // Differs from both delivery dates, so the printed day can only match if it comes from
        // this field.
        child<QDateEdit>(screen.get(), "date")->setDate(QDate(2023, 6, 21));
        post("A100", "10");
        post("B200", "12");
        clickButton("Nyomtat");
        QVERIFY(lastPreview());
        const QStringList files = lastPreview()->view()->print();
        // env is shared by all tests here. The directory is cleared before the comparisons below,
        // since a failing one returns at once.
        env->config.printPdfDir.clear();
        env->ctx.applyConfig();
        QCOMPARE(files.size(), 1);
        const QString text = squeezed(pdfText(files.first()));
        QVERIFY2(text.contains(QStringLiteral("Vágás napja: 2023. 06. 21.")), qPrintable(text));
        // 10 + 12 = 22, the total of both postings. The second row's serials accordingly run from
        // 11 to 22.
        QVERIFY2(text.contains(QStringLiteral("Összesen: 22 db")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("11 - 22")));
        QVERIFY(text.contains(QStringLiteral("Nagy Sertéstelep")));
    }
};

QTEST_MAIN(SlaughterPostingTest)
#include "test_slaughter_posting.moc"
