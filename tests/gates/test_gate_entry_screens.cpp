// The gate entry screens driven as a gate keeper does: the personnel entrance with its new-name
// dialog, the dirty-zone vehicle screens (domestic and foreign) and the clean-zone goods gate with
// its new company or plate dialog. Checked against the rows in the private database.
#include "data/convert.h"
#include "gates/clean_zone_gate_screen.h"
#include "gates/dirty_zone_screen.h"
#include "gates/gate_widgets.h"
#include "gates/personnel_entrance_screen.h"
#include "gates_fixture.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::gates;
using namespace vz::test;

// Drives the gate screens through key presses, clicks and widget calls, then compares the table
// rows, the grids and the recorded dialogs with what a keeper should get. The tests share one
// environment, which holds the database and the queue of dialog answers and is reset before each
// test. A test inserts its rows first, then builds and shows a screen, acts on it, and waits for a
// grid to complete before reading cells. Data slots run the same steps for several origins or
// screens; the metatype declared here lets an origin travel through those data tables as a
// variant.
Q_DECLARE_METATYPE(vz::gates::Origin)

namespace {

// Sets a combo box in whichever way its kind allows: an editable one gets its text by keyboard, a
// fixed one is moved to the matching entry. A failed check in this helper returns only from the
// helper; the test is marked failed but its next steps still run.
void choose(QComboBox *combo, const QString &text)
{
    if (combo->isEditable()) {
        combo->setFocus();
        combo->lineEdit()->selectAll();
        // Deleting the selection first means that an empty text leaves the field empty, which the
        // tests use to say that there is no departure.
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        typeText(combo->lineEdit(), text);
        return;
    }
    // The match is exact and case sensitive, and gives -1 when the text is not listed.
    const int at = combo->findText(text);
    QVERIFY2(at >= 0, qPrintable(text + " is not listed"));
    // This emits the index change signal but not the activated signal, which Qt keeps for a choice
    // made by the user.
    combo->setCurrentIndex(at);
}

// Copies the entries in list order, so that comparing the result checks the sorting as well as the
// content.
QStringList items(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Finds a grid by object name and waits until its rows are all in. Use it again after each step
// that reloads the grid, because row counts and cells read earlier may belong to a partly filled
// grid.
DataGrid *completeGrid(QWidget *screen, const char *name)
{
    DataGrid *g = child<DataGrid>(screen, name);
    g->waitUntilComplete();
    return g;
}

// Gives the screen a fixed size and waits until the window is really exposed, since the simulated
// clicks and focus changes that follow need a visible window.
template <typename T> void show(T *w)
{
    w->resize(1200, 850);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data fills the table for the slot of the same name, which then runs once for each row. The
// environment pointer is the only state kept between tests.
class GateEntryScreensTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;

    // Deletes the grid's selected row through the log bar, answering the question with `yes`.
    void deleteRow(QWidget *screen, int row, bool yes)
    {
        // The grid must be complete before the click, otherwise the wanted row may not be there
        // yet.
        DataGrid *grid = completeGrid(screen, "logGrid");
        clickRow(grid, row);
        // The answer is queued before the button is pressed, because the question comes up while
        // the click is being handled.
        env->dialogs.answers.enqueue(yes);
        QTest::mouseClick(child<QToolButton>(screen, "navDelete"), Qt::LeftButton);
        // Waits once more so that the caller can count the rows after any reload the deletion
        // started.
        completeGrid(screen, "logGrid");
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_gate_entry")); }
    void cleanupTestCase() { delete env; }
    // Runs before each test and before each data row. The tests compare whole tables and whole
    // message lists, so anything left from an earlier run would make them fail.
    void init() { env->reset(); }

    // Stores three entries while changing only some fields between them, so the expected rows also
    // show which selections survive a store. Afterwards it adds a departure to one row that
    // already exists.
    void personnelEntranceStoresTheChosenTimes()
    {
        // The names go in out of alphabetical order, so the sorted list expected below cannot come
        // from insertion order.
        for (const char *n : {"Nagy Éva", "Kiss Béla"})
            env->db.exec("INSERT INTO tszemelyeknev (nev) VALUES (:pnev)", {{"pnev", QString::fromUtf8(n)}});
        PersonnelEntranceScreen screen(env->ctx);
        show(&screen);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Személyi bejáraton érkezés"));
        QCOMPARE(screen.titleBandText(), QStringLiteral(" -= Személyi bejáraton érkezés =- "));
        QCOMPARE(child<QDateEdit>(&screen, "arrivalDay")->date(), QDate::currentDate());
        QComboBox *name = child<QComboBox>(&screen, "name");
        QCOMPARE(items(name), (QStringList{"Kiss Béla", "Nagy Éva"}));
        QVERIFY(!name->isEditable()); // only listed names

        choose(name, "Nagy Éva");
        child<QDateEdit>(&screen, "arrivalDay")->setDate(QDate(2024, 3, 5));
        choose(child<QComboBox>(&screen, "arrivalHour"), "08");
        choose(child<QComboBox>(&screen, "arrivalMinute"), "20");
        choose(child<QComboBox>(&screen, "departureHour"), "15");
        choose(child<QComboBox>(&screen, "departureMinute"), "40");
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        // A departure before the arrival is stored as chosen; a person still inside has none.
        choose(name, "Kiss Béla");
        // Only the hour changes here. The minute 40 is still there from the first entry, so the
        // stored departure is 07:40.
        choose(child<QComboBox>(&screen, "departureHour"), "07");
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        // Both lists have to be emptied for an entry without departure, since an hour standing
        // alone is stored as a full hour.
        choose(child<QComboBox>(&screen, "departureHour"), "");
        choose(child<QComboBox>(&screen, "departureMinute"), "");
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        QVERIFY2(env->dialogs.messages.isEmpty() && env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        // The rows come back in key order, which is the order in which they were stored.
        QCOMPARE(tableRows(env->db, "tszemelyek", "datum,nev,erkezes,tavozas"),
                 (QStringList{"2024-03-05|Nagy Éva|08:20|15:40", "2024-03-05|Kiss Béla|08:20|07:40",
                              "2024-03-05|Kiss Béla|08:20|"}));
        // The selections stay; the log shows the rows, newest first.
        QCOMPARE(name->currentText(), QStringLiteral("Kiss Béla"));
        DataGrid *log = completeGrid(&screen, "logGrid");
        QCOMPARE(log->model()->rowCount(), 3);
        QCOMPARE(cell(log, 0, "datum"), QStringLiteral("2024-03-05"));

        // The person inside leaves: the departure goes onto the selected row only.
        const int inside = rowOf(log, "tavozas", "");
        // The row is looked up by its empty departure, so the test does not depend on how the log
        // orders three rows of the same day.
        QVERIFY(inside >= 0);
        clickRow(log, inside);
        choose(child<QComboBox>(&screen, "departureHour"), "16");
        choose(child<QComboBox>(&screen, "departureMinute"), "10");
        QTest::mouseClick(buttonByCaption(&screen, gatetexts::departureButton), Qt::LeftButton);
        // Two rows share the day, the name and the arrival 08:20. The 07:40 must stay as it is,
        // which shows that the update goes by the selected row and not by its values.
        QCOMPARE(tableRows(env->db, "tszemelyek", "nev,tavozas"),
                 (QStringList{"Nagy Éva|15:40", "Kiss Béla|07:40", "Kiss Béla|16:10"}));
    }

    // The new-name dialog stores the name trimmed, shows it as typed, and the name is listed (and
    // chosen) at once in its Hungarian alphabetical place; the same name can be added twice.
    void newNameAppearsInItsPlace()
    {
        for (const char *n : {"Cukor Béla", "Dénes Anna", "Kovács Ödön"})
            env->db.exec("INSERT INTO tszemelyeknev (nev) VALUES (:pnev)", {{"pnev", QString::fromUtf8(n)}});
        PersonnelEntranceScreen screen(env->ctx);
        show(&screen);
        QComboBox *name = child<QComboBox>(&screen, "name");

        // The three names cover surrounding spaces, a name starting with the Hungarian letter
        // "cs", and a repeat of the first name once that one is trimmed.
        for (const QString &typed :
             {QStringLiteral(" Kiss Béla "), QStringLiteral("Csonka Géza"), QStringLiteral("Kiss Béla")}) {
            QTest::mouseClick(buttonByCaption(&screen, "Új név"), Qt::LeftButton);
            auto *dialog = screen.findChild<NewPersonNameDialog *>("newNameDialog");
            // The click has already returned while the dialog is visible, so opening it must not
            // block in an event loop of its own; the steps below could not run otherwise.
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Új név rögzítése:"));
            QVERIFY(dialog->isModal() || dialog->windowModality() != Qt::NonModal);
            QLineEdit *edit = child<QLineEdit>(dialog, "newNameEdit");
            QVERIFY(edit->text().isEmpty());
            typeText(edit, typed);
            QTest::mouseClick(buttonByCaption(dialog, "Rögzít"), Qt::LeftButton);
            // The message quotes the text with its spaces, while the combo box checked below shows
            // the trimmed name.
            QCOMPARE(env->dialogs.messages.last(), "\"" + typed + "\" személy felvételre került.");
            // The dialog may go away only after events are processed, so this keeps polling.
            // Without the wait, the next round could find the old dialog under the same object
            // name.
            QTRY_VERIFY(!screen.findChild<NewPersonNameDialog *>("newNameDialog"));
            QCOMPARE(name->currentText(), typed.trimmed());
        }
        // In Hungarian "cs" is a letter of its own that follows "c", so Csonka comes after Cukor.
        // A plain character comparison would put Csonka first.
        QCOMPARE(items(name),
                 (QStringList{"Cukor Béla", "Csonka Géza", "Dénes Anna", "Kiss Béla", "Kiss Béla", "Kovács Ödön"}));
        QCOMPARE(tableRows(env->db, "tszemelyeknev", "nev").count("Kiss Béla"), 2);
    }

    // Deleting one of two identical log rows leaves the other; No deletes nothing.
    void deletingOneOfIdenticalRows()
    {
        // With a single name in the list the test can store without choosing one, and the expected
        // rows carry that name.
        env->db.exec("INSERT INTO tszemelyeknev (nev) VALUES ('Kiss Béla')");
        PersonnelEntranceScreen screen(env->ctx);
        show(&screen);
        child<QDateEdit>(&screen, "arrivalDay")->setDate(QDate(2024, 3, 5));
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        // Nothing was chosen for the times, so this also fixes the defaults: arrival 00:00 and no
        // departure.
        QCOMPARE(tableRows(env->db, "tszemelyek", "datum,nev,erkezes,tavozas"),
                 (QStringList{"2024-03-05|Kiss Béla|00:00|", "2024-03-05|Kiss Béla|00:00|"}));
        deleteRow(&screen, 1, false);
        QCOMPARE(tableRows(env->db, "tszemelyek", "nev").size(), 2);
        deleteRow(&screen, 1, true);
        QCOMPARE(env->dialogs.questions, (QStringList{gatetexts::deleteQuestion, gatetexts::deleteQuestion}));
        // The two rows differ only in their key, so a deletion that matched on the visible values
        // would have removed both.
        QCOMPARE(tableRows(env->db, "tszemelyek", "datum,nev,erkezes,tavozas"),
                 QStringList{"2024-03-05|Kiss Béla|00:00|"});
        QCOMPARE(child<DataGrid>(&screen, "logGrid")->model()->rowCount(), 1);
    }

    // Each dirty-zone screen lists only the deliveries of its origin, also after filtering; picking
    // one copies its data, the arrival hour zero-filled, and an empty hour does not leave the
    // previous delivery's hour behind.
    void dirtyZoneListsItsOwnDeliveries_data()
    {
        // The column types must match the types fetched in the test slot, or the fetch aborts the
        // test.
        QTest::addColumn<Origin>("origin");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("filtered");
        // The plates are given in grid order, newest delivery first, so the second entry is the
        // older one. The plain literals fit the string columns because Qt Test stores them as
        // QString.
        QTest::newRow("domestic") << Origin::Domestic << "Szennyes Övezet - Belföldi belépések"
                                  << "szennyesbelfold" << QStringList{"DEF-456", "ABC-123"} << QStringList{"ABC-123"};
        QTest::newRow("foreign") << Origin::Foreign << "Szennyes Övezet - Külföldi belépések"
                                 << "szennyeskulfold" << QStringList{"W-123", "AR-01-XYZ"} << QStringList{"AR-01-XYZ"};
    }
    void dirtyZoneListsItsOwnDeliveries()
    {
        QFETCH(Origin, origin);
        QFETCH(QString, caption);
        QFETCH(QString, table);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, filtered);
        // The two origins are interleaved by date, with B for domestic and K for foreign. In each
        // origin the older delivery has the hour 7 and the newer one has none.
        insertGateDelivery(env->db, {"2024-03-05", "7", "Kovács Béla", "Mezőtúr", "ABC-123", "120", "B"});
        insertGateDelivery(env->db, {"2024-03-06", "7", "Farm SRL", "Arad", "AR-01-XYZ", "200", "K"});
        insertGateDelivery(env->db, {"2024-04-02", "", "Hof GmbH", "Wien", "W-123", "80", "K"});
        insertGateDelivery(env->db, {"2024-04-03", "", "Nagy Ödön", "Túrkeve", "DEF-456", "50", "B"});
        DirtyZoneScreen screen(env->ctx, origin);
        show(&screen);
        QCOMPARE(screen.windowTitle(), caption);
        QCOMPARE(screen.titleBandText(), " -= " + caption + " =- ");
        DataGrid *deliveries = completeGrid(&screen, "deliveryGrid");
        QStringList plates;
        for (int r = 0; r < deliveries->model()->rowCount(); ++r)
            plates << cell(deliveries, r, "rendszam");
        QCOMPARE(plates, listed);

        // The older delivery has hour 7, the newer none: the field follows each pick.
        clickRow(deliveries, 1);
        QCOMPARE(child<QLineEdit>(&screen, "arrivalHour")->text(), QStringLiteral("07"));
        QCOMPARE(child<QLineEdit>(&screen, "plate")->text(), listed.at(1));
        // The row with the hour was picked first on purpose: a screen that skipped empty hours
        // would still show 07 now.
        clickRow(deliveries, 0);
        QCOMPARE(child<QLineEdit>(&screen, "arrivalHour")->text(), QString());
        // Row 0 is the newest delivery of the origin, dated 2024-04-03 for domestic and 2024-04-02
        // for foreign.
        QCOMPARE(child<QLineEdit>(&screen, "date")->text(),
                 QStringLiteral("2024-04-0%1").arg(origin == Origin::Domestic ? 3 : 2));

        // March holds one delivery of each origin, so a filter that forgot the origin would list
        // two rows instead of one.
        replaceText(child<QLineEdit>(&screen, "period"), "2024-03");
        QTest::mouseClick(buttonByCaption(&screen, "Mehet"), Qt::LeftButton);
        deliveries = completeGrid(&screen, "deliveryGrid");
        QCOMPARE(deliveries->model()->rowCount(), 1);
        QCOMPARE(cell(deliveries, 0, "rendszam"), filtered.first());
        // An empty period lists the recent window again, here both (Enter in the period field).
        replaceText(child<QLineEdit>(&screen, "period"), "");
        // The filter above was applied with the button and this one with Enter, so both ways are
        // covered.
        QTest::keyClick(child<QLineEdit>(&screen, "period"), Qt::Key_Return);
        QCOMPARE(completeGrid(&screen, "deliveryGrid")->model()->rowCount(), 2);
        // Picking and filtering deliveries must not write anything into the entry table.
        QCOMPARE(tableRows(env->db, table, "datum").size(), 0);
    }

    // Storing: no delivery picked gives the message and no row; a picked delivery with a typed
    // "7" hour and "+2 óra" stores 07:30 and 09:30; a stay past midnight keeps its hour (26).
    void dirtyZoneStoresTheEntry_data()
    {
        QTest::addColumn<Origin>("origin");
        QTest::addColumn<QString>("table");
        QTest::newRow("domestic") << Origin::Domestic << "szennyesbelfold";
        QTest::newRow("foreign") << Origin::Foreign << "szennyeskulfold";
    }
    // Stores three entries from a single pick, changing only the times in between. The delivery
    // data must therefore stay in the fields after each store.
    void dirtyZoneStoresTheEntry()
    {
        QFETCH(Origin, origin);
        QFETCH(QString, table);
        const QString code = origin == Origin::Domestic ? "B" : "K";
        insertGateDelivery(env->db, {"2024-03-05", "7", "Kovács Béla", "Mezőtúr", "ABC-123", "120", code});
        DirtyZoneScreen screen(env->ctx, origin);
        show(&screen);
        // Before any pick the hour field reads "00", so the refusal below is about the missing
        // delivery and not about an empty hour.
        QCOMPARE(child<QLineEdit>(&screen, "arrivalHour")->text(), QStringLiteral("00"));

        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages, QStringList{gatetexts::pickDelivery});
        QCOMPARE(tableRows(env->db, table, "datum").size(), 0);

        clickRow(completeGrid(&screen, "deliveryGrid"), 0);
        QLineEdit *hour = child<QLineEdit>(&screen, "arrivalHour");
        replaceText(hour, "7"); // typed without the zero
        choose(child<QComboBox>(&screen, "arrivalMinute"), "30");
        // The departure minute follows the arrival minute.
        QCOMPARE(child<QComboBox>(&screen, "departureMinute")->currentText(), QStringLiteral("30"));
        child<QRadioButton>(&screen, "stay2")->click();
        // The typed 7 plus a stay of 2 gives 9, shown with a leading zero.
        QCOMPARE(child<QComboBox>(&screen, "departureHour")->currentText(), QStringLiteral("09"));
        // Domestic lets go of the choice at once; foreign keeps it until "Rögzít".
        QCOMPARE(child<QRadioButton>(&screen, "stay2")->isChecked(), origin == Origin::Foreign);
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        QVERIFY(!child<QRadioButton>(&screen, "stay2")->isChecked());

        replaceText(hour, "22");
        child<QRadioButton>(&screen, "stay4")->click();
        // 22 plus 4 gives 26 and is not wrapped to 02, so a departure on the next day still sorts
        // after its arrival and can be told apart from an early one.
        QCOMPARE(child<QComboBox>(&screen, "departureHour")->currentText(), QStringLiteral("26"));
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        // The vehicle still inside: no departure.
        replaceText(hour, "10");
        choose(child<QComboBox>(&screen, "departureHour"), "");
        choose(child<QComboBox>(&screen, "departureMinute"), "");
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        // The minute 30 is chosen once and carries through all three arrivals. The second
        // departure is written as 26:30, exactly as the field shows it.
        QCOMPARE(tableRows(env->db, table, "datum,helyseg,rendszam,erkezes,tavozas"),
                 (QStringList{"2024-03-05|Mezőtúr|ABC-123|07:30|09:30", "2024-03-05|Mezőtúr|ABC-123|22:30|26:30",
                              "2024-03-05|Mezőtúr|ABC-123|10:30|"}));
        QCOMPARE(env->dialogs.errors, QStringList{});

        // Latest arrival first in the log; a non-numeric hour makes the stay choice fail and
        // changes nothing.
        DataGrid *log = completeGrid(&screen, "logGrid");
        // The entries were stored as 07:30, 22:30 and 10:30 on the same day. Having 22:30 first
        // and 07:30 last therefore proves sorting by arrival, not by order of storing.
        QCOMPARE(cell(log, 0, "erkezes"), QStringLiteral("22:30"));
        QCOMPARE(cell(log, 2, "erkezes"), QStringLiteral("07:30"));
        // The 11 is a marker: if the failed stay choice touched the departure hour, the last check
        // would no longer find it.
        choose(child<QComboBox>(&screen, "departureHour"), "11");
        replaceText(hour, "hét");
        child<QRadioButton>(&screen, "stay1")->click();
        QCOMPARE(env->dialogs.errors.size(), 1);
        QCOMPARE(child<QComboBox>(&screen, "departureHour")->currentText(), QStringLiteral("11"));
    }

    // The screen opens on every delivery of its origin and the whole log: one delivery mistyped
    // into next month hides none of today's, old ones are there too, and an empty filter lists
    // the same again.
    void dirtyZoneOpensOnEveryDelivery()
    {
        // The dates are taken relative to the current day, so that one delivery always lies in the
        // future and two on the day of the run.
        const QDate today = QDate::currentDate();
        insertGateDelivery(env->db, {dateText(today.addDays(40)), "9", "Nagy Ödön", "Túrkeve", "MISTYPED", "50", "B"});
        insertGateDelivery(env->db, {dateText(today), "9", "Nagy Ödön", "Túrkeve", "TODAY-1", "50", "B"});
        insertGateDelivery(env->db, {dateText(today), "10", "Kiss Béla", "Szolnok", "TODAY-2", "50", "B"});
        insertGateDelivery(env->db, {"2021-01-10", "6", "Kovács Béla", "Mezőtúr", "OLD-1", "120", "B"});
        insertGateDelivery(env->db, {dateText(today), "6", "Farm SRL", "Arad", "FOREIGN", "120", "K"});
        // More than the newest hundred, which are read first while the server sorts the rest.
        for (int i = 0; i < 120; ++i)
            insertGateDelivery(env->db,
                               {dateText(QDate(2022, 1, 1).addDays(i)), "8", "Régi Rozália", "Túrkeve",
                                QStringLiteral("R-%1").arg(i, 3, 10, QLatin1Char('0')), "10", "B"});
        // The three log rows lie in the past, on the current day and 40 days ahead, so a date
        // window on the log would drop at least one of them.
        env->db.exec("INSERT INTO szennyesbelfold (datum, helyseg, rendszam, erkezes, tavozas) VALUES "
                     "('2021-12-01', 'Mezőtúr', 'LOG-OLD', '07:00', '09:00'), (:pd, 'Túrkeve', 'LOG-NEW', "
                     "'08:00', '10:00'), (:pf, 'Túrkeve', 'LOG-MISTYPED', '08:00', '')",
                     {{"pd", dateText(today)}, {"pf", dateText(today.addDays(40))}});
        DirtyZoneScreen screen(env->ctx, Origin::Domestic);
        show(&screen);
        // Looks the grid up and waits for it on each call, so the same helper works before and
        // after a filter.
        const auto plates = [&](const char *grid) {
            DataGrid *g = completeGrid(&screen, grid);
            QStringList values;
            for (int r = 0; r < g->model()->rowCount(); ++r)
                values << cell(g, r, "rendszam");
            return values;
        };
        QCOMPARE(plates("deliveryGrid").mid(0, 1), QStringList{"MISTYPED"});
        QStringList listed = plates("deliveryGrid");
        // The 120 generated deliveries plus MISTYPED, TODAY-1, TODAY-2 and OLD-1 make 124; FOREIGN
        // has the other origin and is not counted. The generated days end on 2022-04-30 and begin
        // after OLD-1, which is why OLD-1 comes last.
        QCOMPARE(listed.size(), 124);
        QCOMPARE(listed.last(), QStringLiteral("OLD-1"));
        QStringList todays = listed.mid(1, 2);
        todays.sort(); // one day: in any order
        QCOMPARE(todays, (QStringList{"TODAY-1", "TODAY-2"}));
        QCOMPARE(plates("logGrid"), (QStringList{"LOG-MISTYPED", "LOG-NEW", "LOG-OLD"}));

        // A year alone is a valid period. Only OLD-1 falls into 2021, as the generated deliveries
        // start on 2022-01-01.
        replaceText(child<QLineEdit>(&screen, "period"), "2021");
        QTest::keyClick(child<QLineEdit>(&screen, "period"), Qt::Key_Return);
        QCOMPARE(plates("deliveryGrid"), QStringList{"OLD-1"});
        replaceText(child<QLineEdit>(&screen, "period"), "");
        QTest::mouseClick(buttonByCaption(&screen, "Mehet"), Qt::LeftButton);
        QCOMPARE(plates("deliveryGrid").size(), 124);
        QCOMPARE(env->dialogs.errors, QStringList{});
    }

    // The personnel entrance and clean-zone logs open on every row too, old and mistyped ones.
    void entryLogsListEveryRow()
    {
        const auto names = [](DataGrid *log, const char *column) {
            QStringList values;
            for (int r = 0; r < log->model()->rowCount(); ++r)
                values << cell(log, r, column);
            return values;
        };
        env->db.exec("INSERT INTO tszemelyeknev (nev) VALUES ('Nagy Éva')");
        // None of these names is in the list of names, so the log has to show its rows without
        // depending on that list.
        env->db.exec("INSERT INTO tszemelyek (datum, nev, erkezes, tavozas) VALUES "
                     "('2021-12-01', 'Régi Ákos', '07:00', '09:00'), ('2024-04-20', 'Új Anna', '08:00', ''), "
                     "('2099-04-20', 'Elírt Elek', '08:00', '')");
        {
            // The inner block destroys this screen before the clean-zone rows are inserted and the
            // second screen is built.
            PersonnelEntranceScreen screen(env->ctx);
            show(&screen);
            QCOMPARE(names(completeGrid(&screen, "logGrid"), "nev"),
                     (QStringList{"Elírt Elek", "Új Anna", "Régi Ákos"}));
        }
        env->db.exec("INSERT INTO tisztaovezeti (datum, ceg, rendszam, erkezes, tavozas) VALUES "
                     "('2021-12-01', 'Régi Kft.', 'OLD-1', '07:00', '09:00'), "
                     "('2024-04-20', 'Új Kft.', 'NEW-1', '08:00', '')");
        CleanZoneGateScreen screen(env->ctx);
        show(&screen);
        QCOMPARE(names(completeGrid(&screen, "logGrid"), "rendszam"), (QStringList{"NEW-1", "OLD-1"}));
        QCOMPARE(env->dialogs.errors, QStringList{});
    }

    // Times typed into the hour and minute lists of every gate screen, with real keys and Tab:
    // nothing is completed from the list ("5" is no "50", "1" no "10"), one digit is zero-filled,
    // an hour without a minute is the full hour, and an arrival minute without its hour is
    // refused with the message, nothing stored.
    void typedTimesAreKept_data()
    {
        QTest::addColumn<QString>("screenKind");
        QTest::addColumn<QString>("table");
        QTest::newRow("personnel entrance") << "personnel"
                                            << "tszemelyek";
        QTest::newRow("dirty zone") << "dirty"
                                    << "szennyesbelfold";
        QTest::newRow("clean zone") << "clean"
                                    << "tisztaovezeti";
    }
    // One body serves three screens, which is possible because they use the same object names for
    // the time fields, apart from the widget type of the arrival hour.
    void typedTimesAreKept()
    {
        QFETCH(QString, screenKind);
        QFETCH(QString, table);
        // The lists are filled for all the screens whichever one runs. Each holds a single entry,
        // so no name, company or plate has to be picked.
        env->db.exec("INSERT INTO tszemelyeknev (nev) VALUES ('Nagy Éva')");
        env->db.exec("INSERT INTO tceg (ceg) VALUES ('Zala Hús Kft.')");
        env->db.exec("INSERT INTO trendszam (rendszam) VALUES ('ZAL-002')");
        insertGateDelivery(env->db, {"2024-03-05", "", "Kovács Béla", "Mezőtúr", "ABC-123", "120", "B"});
        std::unique_ptr<QWidget> screen;
        if (screenKind == "personnel")
            screen = std::make_unique<PersonnelEntranceScreen>(env->ctx);
        else if (screenKind == "dirty")
            screen = std::make_unique<DirtyZoneScreen>(env->ctx, Origin::Domestic);
        else
            screen = std::make_unique<CleanZoneGateScreen>(env->ctx);
        show(screen.get());
        if (screenKind == "dirty") {
            // The pick also brings the date 2024-03-05, the same day the other screens get by
            // typing, so one set of expected rows fits all three.
            clickRow(completeGrid(screen.get(), "deliveryGrid"), 0); // its hour is empty
        } else {
            // The day typed over the date picker, in the form the office writes it.
            auto *day = child<QDateEdit>(screen.get(), "arrivalDay");
            clickIntoText(day->findChild<QLineEdit *>(), 1);
            // The whole date is selected first, so that the typed text replaces all its sections
            // and not just the one under the cursor.
            QTest::keyClick(day, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(day, "2024.03.05");
            QTest::keyClick(day, Qt::Key_Tab);
            QCOMPARE(day->date(), QDate(2024, 3, 5));
        }
        // The arrival hour is a line edit on the dirty-zone screen and a combo box on the others.
        // The cast gives both branches a common type, which the conditional needs.
        QWidget *arrivalHour = screenKind == "dirty"
            ? static_cast<QWidget *>(child<QLineEdit>(screen.get(), "arrivalHour"))
            : child<QComboBox>(screen.get(), "arrivalHour");
        // Types as a keeper would and leaves with Tab. The exact text is checked before the Tab,
        // because zero-filling may happen only once the field is left.
        const auto typeInto = [](QWidget *field, const QString &text) {
            field->setFocus();
            QLineEdit *edit = qobject_cast<QLineEdit *>(field);
            // The cast gives null for a combo box, and then its inner line edit holds the text to
            // check.
            if (!edit)
                edit = qobject_cast<QComboBox *>(field)->lineEdit();
            edit->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, text);
            QCOMPARE(edit->text(), text); // nothing completed while typing
            QTest::keyClick(field, Qt::Key_Tab);
            // Losing the focus is what ends the entry, so a field that kept it would leave the
            // later checks reading unfinished text.
            QVERIFY(!field->hasFocus());
        };
        auto *arrivalMinute = child<QComboBox>(screen.get(), "arrivalMinute");
        auto *departureHour = child<QComboBox>(screen.get(), "departureHour");
        auto *departureMinute = child<QComboBox>(screen.get(), "departureMinute");

        // A minute without its hour: the message, nothing stored, the fields as they were.
        typeInto(arrivalHour, "");
        // The 5 has become "05" on leaving the field, and it must still read so after the refusal.
        typeInto(arrivalMinute, "5");
        QTest::mouseClick(buttonByCaption(screen.get(), "Rögzít"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages, QStringList{gatetexts::arrivalHourMissing});
        QCOMPARE(tableRows(env->db, table, "erkezes").size(), 0);
        QCOMPARE(arrivalMinute->currentText(), QStringLiteral("05"));

        typeInto(arrivalHour, "9");
        typeInto(arrivalMinute, "5");
        // The departure 01:02 lies before the arrival 09:05 and is stored as typed. Completion
        // from the list would have turned the 1 into 10 and the 2 into 20.
        typeInto(departureHour, "1");
        typeInto(departureMinute, "2");
        QCOMPARE(arrivalMinute->currentText(), QStringLiteral("05"));
        QCOMPARE(departureHour->currentText(), QStringLiteral("01"));
        QCOMPARE(departureMinute->currentText(), QStringLiteral("02"));
        QTest::mouseClick(buttonByCaption(screen.get(), "Rögzít"), Qt::LeftButton);
        // The departure's hour alone.
        typeInto(departureHour, "16");
        typeInto(departureMinute, "");
        QTest::mouseClick(buttonByCaption(screen.get(), "Rögzít"), Qt::LeftButton);
        // The second row repeats the arrival, which stays in the fields after the first store, and
        // its departure hour 16 without a minute becomes 16:00.
        QCOMPARE(tableRows(env->db, table, "datum,erkezes,tavozas"),
                 (QStringList{"2024-03-05|09:05|01:02", "2024-03-05|09:05|16:00"}));
        // The one message is the earlier refusal, so neither of the two stores showed anything.
        QCOMPARE(env->dialogs.messages.size(), 1);
        QCOMPARE(env->dialogs.errors, QStringList{});
    }

    // Stores the same entry twice, with a departure worked out from a stay choice, then deletes
    // one of the two. One row must remain both in the table and in the log.
    void cleanZoneGateStoresAndDeletes()
    {
        env->db.exec("INSERT INTO tceg (ceg) VALUES ('Frigo-Trans Kft.'), ('Zala Hús Kft.')");
        env->db.exec("INSERT INTO trendszam (rendszam) VALUES ('FRI-001'), ('ZAL-002')");
        CleanZoneGateScreen screen(env->ctx);
        show(&screen);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Tiszta övezeti kapu"));
        QCOMPARE(screen.titleBandText(), QStringLiteral(" -= Tiszta övezeti kapu forgalma =- "));
        QComboBox *company = child<QComboBox>(&screen, "company");
        QVERIFY(!company->isEditable());
        choose(company, "Zala Hús Kft.");
        choose(child<QComboBox>(&screen, "plate"), "ZAL-002");
        child<QDateEdit>(&screen, "arrivalDay")->setDate(QDate(2024, 3, 5));
        choose(child<QComboBox>(&screen, "arrivalHour"), "06");
        choose(child<QComboBox>(&screen, "arrivalMinute"), "40");
        child<QRadioButton>(&screen, "stay3")->click();
        // Arrival 06:40 with a stay of 3 gives 09:40: the hour is added and the minute is taken
        // over from the arrival.
        QCOMPARE(child<QComboBox>(&screen, "departureHour")->currentText(), QStringLiteral("09"));
        QCOMPARE(child<QComboBox>(&screen, "departureMinute")->currentText(), QStringLiteral("40"));
        QVERIFY(child<QRadioButton>(&screen, "stay3")->isChecked()); // the choice stays marked
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        QTest::mouseClick(buttonByCaption(&screen, "Rögzít"), Qt::LeftButton);
        QCOMPARE(tableRows(env->db, "tisztaovezeti", "datum,ceg,rendszam,erkezes,tavozas"),
                 (QStringList{"2024-03-05|Zala Hús Kft.|ZAL-002|06:40|09:40",
                              "2024-03-05|Zala Hús Kft.|ZAL-002|06:40|09:40"}));
        deleteRow(&screen, 0, true);
        QCOMPARE(tableRows(env->db, "tisztaovezeti", "ceg").size(), 1);
        QCOMPARE(completeGrid(&screen, "logGrid")->model()->rowCount(), 1);
    }

    // The dialog adds companies and plates trimmed, shows the typed text, empties both fields,
    // stays open, and the gate screen lists the new value at once in its place, chosen.
    void newCompanyAndPlate()
    {
        // Companies are seeded but no plates, so the plate list must later hold the new plate and
        // nothing else.
        env->db.exec("INSERT INTO tceg (ceg) VALUES ('Frigo-Trans Kft.'), ('Zala Hús Kft.')");
        CleanZoneGateScreen screen(env->ctx);
        show(&screen);
        QTest::mouseClick(buttonByCaption(&screen, "Új felvitel"), Qt::LeftButton);
        auto *dialog = screen.findChild<NewCompanyOrPlateDialog *>("newCompanyOrPlateDialog");
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Új Cégnév vagy Rendszám felvitele"));
        QLineEdit *company = child<QLineEdit>(dialog, "newCompanyEdit");
        QLineEdit *plate = child<QLineEdit>(dialog, "newPlateEdit");
        typeText(company, " Hús-Szállító Kft.");
        // This text stands in the other field while the company is saved. It must be cleared
        // without being stored, which the plate table confirms at the end.
        typeText(plate, "left over");
        QTest::mouseClick(child<QPushButton>(dialog, "saveCompanyButton"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages.last(), QStringLiteral("\" Hús-Szállító Kft.\" CÉG felvételre került."));
        QVERIFY(company->text().isEmpty() && plate->text().isEmpty());
        // Here the space is at the end, where the company had it at the start, so trimming is
        // checked on both sides.
        typeText(plate, "ABC-123 ");
        QTest::mouseClick(child<QPushButton>(dialog, "savePlateButton"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages.last(), QStringLiteral("\"ABC-123 \" RENDSZÁM felvételre került."));
        QVERIFY(dialog->isVisible());
        QComboBox *companies = child<QComboBox>(&screen, "company");
        QCOMPARE(items(companies), (QStringList{"Frigo-Trans Kft.", "Hús-Szállító Kft.", "Zala Hús Kft."}));
        QCOMPARE(companies->currentText(), QStringLiteral("Hús-Szállító Kft."));
        QCOMPARE(items(child<QComboBox>(&screen, "plate")), QStringList{"ABC-123"});
        QCOMPARE(tableRows(env->db, "trendszam", "rendszam"), QStringList{"ABC-123"});
        // Saving does not close the dialog, so the test closes it before the screen goes out of
        // scope.
        dialog->close();
    }
};

// Generates a main function with a QApplication, which the widgets need. The moc output is
// included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(GateEntryScreensTest)
#include "test_gate_entry_screens.moc"
