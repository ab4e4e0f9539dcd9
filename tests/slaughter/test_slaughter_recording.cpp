// The slaughter recording screen, driven as the lairage office uses it.
#include "slaughter/slaughter_recording_screen.h"
#include "slaughter_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"

#include <QDateEdit>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::slaughter;
using namespace vz::test;

// Exercises the recording screen from the selection of a delivery to the stored vagas row and the
// levagott flag on the delivery. Before a test, init seeds two open deliveries and one finished
// one, but the tests open the screen themselves so that they can add records or triggers first.
// The record helper selects, types and clicks; ranges and flag then read the database, and the env
// dialogs hold what the user was told or asked. Recording and flagging have to succeed or fail
// together, and serials run on only while one screen lives.
class SlaughterRecordingTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Empty until a test calls open. Widget pointers from the helpers below are valid only as long
    // as this screen exists.
    std::unique_ptr<SlaughterRecordingScreen> screen;

    // Not part of init, because several tests must change the database before the screen first
    // reads it. Reopening a screen within a test also goes through here.
    void open()
    {
        screen = std::make_unique<SlaughterRecordingScreen>(env->ctx);
        screen->resize(1200, 700);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    DataGrid *deliveries() { return child<DataGrid>(screen.get(), "deliveryGrid"); }
    DataGrid *records() { return child<DataGrid>(screen.get(), "recordGrid"); }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(screen.get(), name); }
    QPushButton *recordButton() { return buttonByCaption(screen.get(), QStringLiteral("Rögzít")); }
    void select(const QString &key)
    {
        const int row = rowOf(deliveries(), "sorsz_intra", key);
        // On failure this returns from the helper only; the caller goes on, so a missing row can
        // bring further failures after this one.
        QVERIFY2(row >= 0, qPrintable(key));
        clickRow(deliveries(), row);
    }
    // The mouse selection fills the entry fields first and the given count then replaces the
    // proposal. The delivery must still be listed, so a completed one cannot be recorded again
    // this way.
    void record(const QString &key, const QString &count)
    {
        select(key);
        replaceText(edit("count"), count);
        QTest::mouseClick(recordButton(), Qt::LeftButton);
    }
    // Skips rows marked 'korábbi', which is how seeded records are kept apart, so the result holds
    // just the ranges this screen stored, in order of insertion.
    QStringList ranges()
    {
        QStringList r;
        QSqlQuery q = env->db.select("SELECT sorszam FROM vagas WHERE sorszam <> 'korábbi' ORDER BY ID");
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // 'N' means that the delivery is still open, 'Y' that it is complete and no longer listed.
    QString flag(const QString &key)
    {
        return env->db.scalar("SELECT levagott FROM beszallitasok WHERE sorsz_intra = :k", {{"k", key}}).toString();
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_slaughter_recording")); }
    void cleanupTestCase() { delete env; }
    void init()
    {
        // A failed run of the rollback test can leave this trigger behind, and it would refuse
        // updates of deliveries in later tests. It goes first, before the tables are reset.
        env->db.exec("DROP TRIGGER IF EXISTS refuse_flag");
        env->reset();
        insertDelivery(env->db, {.datum = "2023-06-20", .db = "40", .sorszIntra = "A100", .szallas = "3"});
        // Carries two pens and a key with dots, for the pen rule and for keys that are more than
        // letters and digits.
        insertDelivery(env->db,
                       {.datum = "2023-06-19",
                        .tenyeszet = "Nagy Sertéstelep",
                        .db = "10",
                        .sorszIntra = "INTRA.EU.778",
                        .szallas = "3,4"});
        // Already flagged 'Y', so it must stay out of the list; the row counts below would show
        // it.
        insertDelivery(env->db, {.datum = "2023-06-18", .db = "5", .sorszIntra = "DONE", .levagott = "Y"});
    }
    void cleanup() { screen.reset(); }

    void opensWithTheOpenDeliveries()
    {
        open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Vágás rögzítése"));
        QCOMPARE(screen->titleBandText(), QStringLiteral(" -= Vágás rögzítése =- "));
        // Three deliveries exist, but the finished one is filtered out.
        QCOMPARE(deliveries()->model()->rowCount(), 2);
        QCOMPARE(cell(deliveries(), 0, "sorsz_intra"), QStringLiteral("A100")); // newest first
        QVERIFY(!recordButton()->isEnabled());
        QVERIFY(!edit("count")->isEnabled());
        QVERIFY(!edit("pen")->isEnabled());
        // The label keeps this text while hidden; recording puts it back as well.
        QCOMPARE(child<QLabel>(screen.get(), "supplierLabel")->text(), QStringLiteral("nev"));
        QVERIFY(!child<QLabel>(screen.get(), "supplierLabel")->isVisible());
        QCOMPARE(child<QLabel>(screen.get(), "runningCountLabel")->text(), QStringLiteral("0"));
        QCOMPARE(child<QDateEdit>(screen.get(), "slaughterDate")->date(), QDate::currentDate());
        // Columns are fitted to their contents.
        const int c = 3; // tenyeszet
        QVERIFY(deliveries()->columnWidth(c) >=
                deliveries()->fontMetrics().horizontalAdvance(QStringLiteral("Kovács Állattartó Kft.")));
    }

    void noRecordsProposesTheWholeCount()
    {
        open();
        select("A100");
        QCOMPARE(edit("received")->text(), QStringLiteral("40"));
        QCOMPARE(edit("issued")->text(), QStringLiteral("0"));
        // Nothing has been handed over, so the proposal is 40 - 0 = 40.
        QCOMPARE(edit("count")->text(), QStringLiteral("40"));
        QCOMPARE(edit("deliveryKey")->text(), QStringLiteral("A100"));
        QCOMPARE(edit("arrivalDate")->text(), QStringLiteral("2023-06-20"));
        // Neither code nor address is set in init; these values come from the fixture's defaults.
        QCOMPARE(edit("code")->text(), QStringLiteral("12"));
        QCOMPARE(edit("address")->text(), QStringLiteral("Mezőtúr"));
        auto *supplier = child<QLabel>(screen.get(), "supplierLabel");
        QVERIFY(supplier->isVisible());
        QCOMPARE(supplier->text(), QStringLiteral("Kovács Állattartó Kft."));
        QVERIFY(recordButton()->isEnabled());
        QVERIFY(edit("count")->hasFocus());
        QCOMPARE(records()->model()->rowCount(), 0);
    }

    void exactRemainderFlagsAndLeavesTheList()
    {
        open();
        // 0 + 40 reaches the received count exactly, which sets the flag and takes the delivery
        // off the list without a question.
        record("A100", "40");
        QVERIFY2(env->dialogs.messages.isEmpty() && env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(flag("A100"), QStringLiteral("Y"));
        QCOMPARE(rowOf(deliveries(), "sorsz_intra", "A100"), -1);
        QCOMPARE(deliveries()->model()->rowCount(), 1);
        // The record's ten columns.
        QSqlQuery q = env->db.select("SELECT datum,kod,sorsz_intra,tenyeszet,cim,db,bdatum,szallas,sorszam,bervagas "
                                     "FROM vagas");
        QVERIFY(q.next());
        // The slaughter day comes from the date field, which opens on today; the arrival date is
        // stored separately in bdatum.
        QCOMPARE(q.value(0).toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("A100"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("40"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("2023-06-20"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("3"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("1 - 40"));
        // Reset after recording.
        for (const char *name : {"count", "issued", "received", "code", "deliveryKey", "arrivalDate", "address", "pens",
                                 "pen", "contract"})
            QVERIFY2(edit(name)->text().isEmpty(), name);
        QVERIFY(!child<QLabel>(screen.get(), "supplierLabel")->isVisible());
        QCOMPARE(child<QLabel>(screen.get(), "supplierLabel")->text(), QStringLiteral("nev"));
        // The running count is not among the fields that are reset; it adds up for as long as the
        // screen is open.
        QCOMPARE(child<QLabel>(screen.get(), "runningCountLabel")->text(), QStringLiteral("40"));
    }

    void lessKeepsItListedAndProposesTheNewRemainder()
    {
        open();
        // 25 of 40 leaves the delivery open, so the flag stays 'N' and the row remains.
        record("A100", "25");
        QCOMPARE(flag("A100"), QStringLiteral("N"));
        QVERIFY(rowOf(deliveries(), "sorsz_intra", "A100") >= 0);
        // Recording dropped the selection; selecting again reads the new sum and proposes 40 - 25
        // = 15.
        select("A100");
        QCOMPARE(edit("issued")->text(), QStringLiteral("25"));
        QCOMPARE(edit("count")->text(), QStringLiteral("15"));
        QCOMPARE(records()->model()->rowCount(), 1);
        QCOMPARE(cell(records(), 0, "db"), QStringLiteral("25"));
    }

    void serialRangesRunOnAndRestartAfterReopening()
    {
        open();
        record("A100", "25");
        record("INTRA.EU.778", "10");
        record("A100", "1");
        // Ranges follow the order of recording and not the delivery: 25 head end at 25, the next
        // 10 at 35, and a single head gets equal ends, "36 - 36".
        QCOMPARE(ranges(), (QStringList{"1 - 25", "26 - 35", "36 - 36"}));
        QCOMPARE(child<QLabel>(screen.get(), "runningCountLabel")->text(), QStringLiteral("36"));
        screen.reset();
        open();
        QCOMPARE(child<QLabel>(screen.get(), "runningCountLabel")->text(), QStringLiteral("0"));
        // A100 has 26 of 40 recorded by now, so 4 more fit without a question. The new screen
        // counts from 1 again, although the table still holds the earlier ranges.
        record("A100", "4");
        QCOMPARE(ranges().last(), QStringLiteral("1 - 4"));
    }

    // One pen, "3", is copied into the pen field; a list such as "3,4" leaves it empty because the
    // choice is up to the user.
    void penCopyRule_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("pen");
        QTest::newRow("one pen is copied") << "A100"
                                           << "3";
        QTest::newRow("two pens are not") << "INTRA.EU.778"
                                          << "";
    }
    void penCopyRule()
    {
        QFETCH(QString, key);
        open();
        replaceText(edit("pen"), "x"); // disabled before a selection: nothing typed
        select(key);
        // Compares with the "pen" column of the current data row.
        QTEST(edit("pen")->text(), "pen");
        QCOMPARE(edit("pens")->text(), key == "A100" ? QStringLiteral("3") : QStringLiteral("3,4"));
    }

    // Pins down how a keyboard move differs from a click: the entry fields and the label's text
    // change, while the pen, the label's visibility and the record grid do not.
    void keyboardSelectionLeavesPenLabelAndRecordsAlone()
    {
        open();
        select("A100");
        replaceText(edit("pen"), "9");
        QCOMPARE(records()->model()->rowCount(), 0);
        // Added after the screen was opened, so the 4 issued and the remainder 10 - 4 = 6 show
        // that the sum is read at the move.
        insertRecord(env->db, {.datum = "2023-06-20", .sorszIntra = "INTRA.EU.778", .db = "4"});
        deliveries()->setFocus();
        QTest::keyClick(deliveries(), Qt::Key_Down);
        QCOMPARE(edit("deliveryKey")->text(), QStringLiteral("INTRA.EU.778"));
        QCOMPARE(edit("issued")->text(), QStringLiteral("4"));
        QCOMPARE(edit("count")->text(), QStringLiteral("6"));
        QCOMPARE(edit("pen")->text(), QStringLiteral("9")); // neither cleared nor filled
        QCOMPARE(child<QLabel>(screen.get(), "supplierLabel")->text(), QStringLiteral("Nagy Sertéstelep"));
        // The delivery has one record by now, so a reload would show 1 row here.
        QCOMPARE(records()->model()->rowCount(), 0); // not reloaded

        // After recording the label is hidden; moving with the keyboard keeps it hidden.
        QTest::mouseClick(recordButton(), Qt::LeftButton);
        // The seeded 4 head have no part in the serials, so the 6 recorded here start at 1. With 4
        // + 6 = 10 the delivery is complete.
        QCOMPARE(ranges(), QStringList{"1 - 6"});
        deliveries()->setFocus();
        QTest::keyClick(deliveries(), Qt::Key_Up);
        QCOMPARE(edit("deliveryKey")->text(), QStringLiteral("A100"));
        // The key field shows A100 again, yet the label stays hidden, since a keyboard move does
        // not show it.
        QVERIFY(!child<QLabel>(screen.get(), "supplierLabel")->isVisible());
    }

    void completeButNotFlaggedDisablesRecording()
    {
        // Writes the full 40 straight into the records without touching the flag, so the delivery
        // is still listed with nothing left to hand over.
        insertRecord(env->db, {.datum = "2023-06-20", .sorszIntra = "A100", .db = "40"});
        open();
        select("A100");
        QCOMPARE(edit("issued")->text(), QStringLiteral("40"));
        QVERIFY(!recordButton()->isEnabled());
        QVERIFY(!edit("count")->isEnabled());
        QVERIFY(!edit("pen")->isEnabled());
        // With a remainder of 0 the field is left empty instead of proposing "0".
        QVERIFY(edit("count")->text().isEmpty());
    }

    void countBelowOneIsRefused_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
    }
    void countBelowOneIsRefused()
    {
        QFETCH(QString, count);
        open();
        record("A100", count);
        // The refusal is a plain message, not a question, and it comes before anything is written,
        // so the selection stays and serial 1 is still free.
        QCOMPARE(env->dialogs.messages, QStringList{QStringLiteral("A kiadott darabszám legalább 1 legyen!")});
        QCOMPARE(ranges().size(), 0);
        QCOMPARE(edit("deliveryKey")->text(), QStringLiteral("A100")); // nothing lost
        QCOMPARE(screen->nextSerial(), 1);
    }

    void countThatIsNotANumberIsReported()
    {
        open();
        // Text that is not wholly a number is rejected and quoted in the error; it is not read as
        // 12.
        record("A100", "12a");
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.errors.first().contains("12a"));
        QCOMPARE(ranges().size(), 0);
        QVERIFY(recordButton()->isEnabled());
    }

    void overCount_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void overCount()
    {
        QFETCH(bool, confirm);
        // Leaves 10 of the 40, so recording 12 goes over by 2.
        insertRecord(env->db, {.datum = "2023-06-20", .sorszIntra = "A100", .db = "30"});
        open();
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is being handled.
        env->dialogs.answers.enqueue(confirm);
        record("A100", "12");
        QCOMPARE(env->dialogs.questions.size(), 1);
        const QString q = env->dialogs.questions.first();
        QVERIFY(q.contains("Beérkezett: 40") && q.contains("eddig kiadott: 30") && q.contains("most kiadandó: 12"));
        if (confirm) {
            // The excess is stored in full once confirmed: 12 head take "1 - 12", not just the 10
            // that remained.
            QCOMPARE(ranges(), QStringList{"1 - 12"});
            QCOMPARE(flag("A100"), QStringLiteral("Y")); // 42 of 40 counts as complete
            QCOMPARE(rowOf(deliveries(), "sorsz_intra", "A100"), -1);
        } else {
            QCOMPARE(ranges().size(), 0);
            QCOMPARE(flag("A100"), QStringLiteral("N"));
            QCOMPARE(edit("count")->text(), QStringLiteral("12")); // nothing lost
            // Declining uses up no serials, so the next record would still begin at 1.
            QCOMPARE(screen->nextSerial(), 1);
        }
    }

    // The screen must not rely on the sum it read at selection; the check at recording time has to
    // see what others have stored since.
    void staleScreenAsksWithTheFreshTotal()
    {
        open();
        select("A100"); // proposes 40
        // Another workstation hands over 30 meanwhile.
        insertRecord(env->db, {.datum = "2023-06-20", .sorszIntra = "A100", .db = "30"});
        // The field still says 40, but 30 are now recorded, and 30 + 40 = 70 exceeds 40. No answer
        // is queued, and the question then counts as declined.
        QTest::mouseClick(recordButton(), Qt::LeftButton);
        QCOMPARE(env->dialogs.questions.size(), 1);
        QVERIFY(env->dialogs.questions.first().contains("eddig kiadott: 30"));
        QCOMPARE(ranges().size(), 0); // declined: nothing stored
        // After the refusal the outdated figures are replaced: 30 issued and 40 - 30 = 10
        // proposed.
        QCOMPARE(edit("issued")->text(), QStringLiteral("30"));
        QCOMPARE(edit("count")->text(), QStringLiteral("10"));
        // Accepts the corrected 10 with no new selection; 30 + 10 = 40 completes the delivery.
        QTest::mouseClick(recordButton(), Qt::LeftButton);
        QCOMPARE(flag("A100"), QStringLiteral("Y"));
    }

    void failingFlagUpdateRollsTheRecordBack()
    {
        // Makes the database refuse any update of a delivery, so the record's insert can succeed
        // while the flag that belongs to it cannot be set.
        env->db.exec("CREATE TRIGGER refuse_flag BEFORE UPDATE ON beszallitasok FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'flag update refused'");
        open();
        // The whole count is used because completing the delivery is what leads to the flag
        // update.
        record("A100", "40");
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.errors.first().contains("flag update refused"));
        // The insert must be undone together with the failed update; otherwise 40 head would be
        // recorded for a delivery still marked open.
        QCOMPARE(ranges().size(), 0);
        QCOMPARE(flag("A100"), QStringLiteral("N"));
        QVERIFY(rowOf(deliveries(), "sorsz_intra", "A100") >= 0);
        QCOMPARE(child<QLabel>(screen.get(), "runningCountLabel")->text(), QStringLiteral("0"));
        // A rollback with a known result gives the serials back, so the retry below starts at 1
        // again.
        QCOMPARE(screen->nextSerial(), 1);
        QCOMPARE(edit("count")->text(), QStringLiteral("40")); // the screen stays as it was
        env->db.exec("DROP TRIGGER refuse_flag");
        // Clicks again without selecting or typing, which works only because the failure left the
        // selection and the count in place.
        QTest::mouseClick(recordButton(), Qt::LeftButton);
        QCOMPARE(ranges(), QStringList{"1 - 40"});
        QCOMPARE(flag("A100"), QStringLiteral("Y"));
    }

    void recordingWithoutASelectionIsRefused()
    {
        open();
        // Completes A100, which clears the selection; the dialogs are then emptied so that just
        // the next click is judged.
        record("A100", "10");
        env->dialogs.clear();
        // The entry controls stay enabled after recording, but no delivery is selected.
        replaceText(edit("count"), "5");
        QTest::mouseClick(recordButton(), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages, QStringList{QStringLiteral("Előbb válasszon egy szállítást a listából!")});
        // The one range is from the first recording; the refused click added none.
        QCOMPARE(ranges().size(), 1);
    }
};

QTEST_MAIN(SlaughterRecordingTest)
#include "test_slaughter_recording.moc"
