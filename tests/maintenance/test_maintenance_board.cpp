// The floor-plan status board: LEDs and icons from the open tickets, the open-ticket grid, the
// refresh button and countdown, opening the fault report and the ticket actions screen, the two
// printed lists and the icon files beside the program.
#include "maintenance/board_widgets.h"
#include "maintenance/fault_actions_screen.h"
#include "maintenance/fault_report_screen.h"
#include "maintenance/floor_plan_screen.h"
#include "maintenance/maintenance_rules.h"
#include "maintenance_fixture.h"
#include "print/pdf_reader.h"
#include "ui/report_preview.h"
#include "ui/screen_keys.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QImageWriter>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace vz;
using namespace vz::maintenance;
using namespace vz::test;

namespace {
// The event goes straight to the widget and is handled before the call returns, so a test can play
// coming back to the board without the window system having to grant focus.
void activate(QWidget *w)
{
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &e);
}
// Sent before activate() where a test plays leaving the board and returning to it.
void deactivate(QWidget *w)
{
    QEvent e(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

// Drives a real board window against the test database. A test usually inserts its tickets, calls
// open() so that the first load already shows them, then acts through buttons, grid rows or
// countdown ticks and compares LEDs, icons, grid rows and printed text. Widgets are found by
// object name, and the screens opened from the board come from the registry in m. The environment
// in m is built once and reset before each test, while the board is built anew by open() and
// destroyed after it.
class MaintenanceBoardTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MaintenanceEnv> m;
    // Built on the context inside m, so it has to be gone before m is. The declaration order gives
    // the same result on plain destruction, because members are destroyed last to first.
    std::unique_ptr<FloorPlanScreen> board;

    TestEnv &env() { return m->env; }
    // Tickets inserted before this call are on the board when it returns. Those inserted later
    // need a refresh, which the countdown test relies on.
    void open()
    {
        board = std::make_unique<FloorPlanScreen>(env().ctx);
        board->show();
        // Clicks sent through the window handle, visibility checks and pictures of the board need
        // a window that is really on screen, so wait for it here once for all tests.
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        // The tests tick the countdown themselves.
        child<QTimer>(board.get(), "refreshTimer")->stop();
    }
    // The object name is the prefix plus the device code, so led("3") looks for "led_3".
    StatusLed *led(const QString &code) { return child<StatusLed>(board.get(), "led_" + code); }
    DataGrid *grid() { return child<DataGrid>(board.get(), "openTicketsGrid"); }
    // Walks the device table, so a device comes out once however many tickets it has, and the
    // codes stand in table order. An expected list must follow that order, for example "9" before
    // "XK" and "1B" before "2".
    QStringList faultyLeds()
    {
        QStringList out;
        for (const Device &d : plantDevices())
            if (led(d.code)->isFaulty())
                out << d.code;
        return out;
    }
    // Compares icon file names such as "Apply.ico" as the board reports them, again in table
    // order.
    QStringList devicesShowing(const QString &icon)
    {
        QStringList out;
        for (const Device &d : plantDevices())
            if (board->deviceIcon(d.code) == icon)
                out << d.code;
        return out;
    }
    // Asks for an existing instance, since the tests want the screen the board itself opened. The
    // cast gives null when there is none or it has another type, so check the result before using
    // it.
    template <typename T> T *kept(const char *key)
    {
        return qobject_cast<T *>(m->registry->existingInstance(QString::fromUtf8(key)));
    }
    // Previews are searched among the board's children. With several of them the last one found is
    // taken, and with none the result is null.
    ReportPreview *lastPreview()
    {
        const auto previews = board->findChildren<ReportPreview *>();
        return previews.isEmpty() ? nullptr : previews.last();
    }
    // Prints the newest preview into a temporary folder and returns the text of the PDF. The text
    // has to be read before returning, because the folder is deleted with pdfDir. With no preview,
    // or with any number of files other than one, a marker text comes back, which makes the checks
    // for expected words fail and shows up in their message.
    QString printedText()
    {
        QTemporaryDir pdfDir;
        env().config.printPdfDir = pdfDir.path();
        env().ctx.applyConfig();
        const QStringList files = lastPreview() ? lastPreview()->view()->print() : QStringList{};
        // The configuration outlives this function but the folder does not, so the path is taken
        // out again and the change applied.
        env().config.printPdfDir.clear();
        env().ctx.applyConfig();
        return files.size() == 1 ? squeezed(pdfText(files.first())) : QStringLiteral("<no single file>");
    }

private slots:
    void initTestCase() { m = std::make_unique<MaintenanceEnv>(QStringLiteral("t_maintenance_board")); }
    void cleanupTestCase()
    {
        board.reset();
        m.reset();
    }
    void init() { m->reset(); }
    // QtTest runs this after a failed test as well, so no board is left over for the next one.
    void cleanup() { board.reset(); }

    // The one ticket in the table has a close date, so it must count neither for the LED nor for
    // the grid.
    void withoutOpenTicketsEveryDeviceIsGreen()
    {
        insertTicket(env().db, {.kod = "3", .ldatum = "2021-03-04", .lezarva = "Gábor", .eltelt = "3"});
        open();
        QCOMPARE(board->windowTitle(), QString("Karbantartási napló"));
        QCOMPARE(board->size(), QSize(1721, 810));
        QCOMPARE(faultyLeds(), QStringList{});
        // 41 is the size of the whole device table, so this says that no device shows another
        // icon.
        QCOMPARE(devicesShowing("Apply.ico").size(), 41);
        QCOMPARE(grid()->model()->rowCount(), 0);
        QCOMPARE(led("3")->color(), QColor(20, 200, 40));
        QVERIFY(env().dialogs.errors.isEmpty());
    }

    // Four tickets, three of them open: the grid shows three rows, yet one LED is red, because two
    // tickets share device 3 and "xa" matches no device.
    void twoTicketsForOneDeviceShowItRedOnceAndListBoth()
    {
        const QString first = insertTicket(env().db, {.kod = "3", .hiba = "Rozsdás"});
        const QString second = insertTicket(env().db, {.kod = "3", .hiba = "Törött lapát"});
        insertTicket(env().db, {.kod = "xa", .megnev = "kézzel írt kód"}); // no such device: grid only
        // Device XA does exist, so only the close date keeps its LED green and its row out of the
        // grid.
        insertTicket(env().db, {.kod = "XA", .ldatum = "2021-03-02", .lezarva = "Zoltán"}); // closed
        open();
        QCOMPARE(faultyLeds(), QStringList{"3"});
        QCOMPARE(devicesShowing("Settings.ico"), QStringList{"3"});
        QCOMPARE(led("3")->color(), QColor(220, 20, 20));
        QCOMPARE(grid()->model()->rowCount(), 3);
        // Newest first.
        QCOMPARE(cell(grid(), 0, "kod"), QString("xa"));
        // The later of the two tickets for device 3 stands above the earlier one, which shows the
        // order by insertion within one device as well.
        QCOMPARE(cell(grid(), 1, "ID"), second);
        QCOMPARE(cell(grid(), 2, "ID"), first);
        QCOMPARE(cell(grid(), 2, "hiba"), QString("Rozsdás"));
    }

    // The ticket is closed over a second database connection, so the board learns of it only when
    // it reads the table again.
    void ticketClosedElsewhereTurnsGreenOnRefresh()
    {
        const QString id = insertTicket(env().db, {.kod = "9", .megnev = "Csizsmamosó"});
        insertTicket(env().db, {.kod = "XK", .megnev = "Szúró"});
        open();
        // The extra parentheses are needed: the preprocessor splits macro arguments at a comma
        // inside braces, and QCOMPARE would be given three arguments. A list with one element does
        // without them.
        QCOMPARE(faultyLeds(), (QStringList{"9", "XK"}));
        auto other = otherWorkstation(env());
        other->exec("UPDATE karbantartas SET ldatum = '2021-03-03', lezarva = 'István', eltelt = '2' WHERE ID = :pID",
                    {{"pID", id}});
        // Not before the refresh: activation marks devices again but resets only the last one shown
        // on the ticket actions screen.
        activate(board.get());
        QVERIFY(led("9")->isFaulty());
        // Activation has read the grid again, from two rows to one, while the LED still shows the
        // old state.
        QCOMPARE(grid()->model()->rowCount(), 1);
        click(buttonByCaption(board.get(), "Frissít"));
        QCOMPARE(faultyLeds(), QStringList{"XK"});
        QCOMPARE(board->deviceIcon("9"), QString("Apply.ico"));
        QCOMPARE(child<QLabel>(board.get(), "countdownLabel")->text(), QString("300"));
        // open() stopped this timer, so it can be running only because the refresh started it
        // again.
        QVERIFY(child<QTimer>(board.get(), "refreshTimer")->isActive());
        QVERIFY(env().dialogs.errors.isEmpty());
    }

    // Traces the whole count: "0" after opening, a refresh at the first tick, then "300 mp" down
    // to "1 mp" in 300 ticks, and a refresh at the one after that.
    void countdownRefreshesAtItsFirstTickAndAfter301More()
    {
        open();
        auto *label = child<QLabel>(board.get(), "countdownLabel");
        QCOMPARE(label->text(), QString("0"));
        // Inserted after open(), so the LED can turn red only through the refresh of the next
        // tick.
        insertTicket(env().db, {.kod = "5B"});
        board->tickRefreshCountdown();
        QCOMPARE(label->text(), QString("300"));
        QCOMPARE(faultyLeds(), QStringList{"5B"});
        board->tickRefreshCountdown();
        QCOMPARE(label->text(), QString("300 mp"));
        // There is no WHERE because the table holds this one ticket.
        env().db.exec("UPDATE karbantartas SET ldatum = '2021-03-09'");
        // 299 ticks. The label already reads "300 mp", so they take it to "1 mp".
        for (int i = 1; i < 300; ++i)
            board->tickRefreshCountdown();
        QCOMPARE(label->text(), QString("1 mp"));
        // The ticket has been closed in the table for 299 ticks, and the board must still show
        // what it read at the last refresh.
        QCOMPARE(faultyLeds(), QStringList{"5B"});
        board->tickRefreshCountdown(); // shows "0 mp", the count drops below zero: refresh
        QCOMPARE(label->text(), QString("300"));
        QCOMPARE(faultyLeds(), QStringList{});
    }

    // One row for each kind of control on the plan. The list of places is expected only for "TC",
    // the entry that stands for devices outside the table.
    void deviceOpensTheFaultReportFilled_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("placeShown");
        QTest::newRow("station") << "9"
                                 << "Csizsmamosó" << false;
        QTest::newRow("room panel") << "XE"
                                    << "Fej, lábvég hűtő" << false;
        QTest::newRow("office") << "IA"
                                << "Főnök iroda" << false;
        QTest::newRow("other places") << "TC"
                                      << "Egyéb->" << true;
    }
    // The earlier ticket carries the same code as the clicked device, so one row in the history
    // grid shows that the report loaded the history of that device.
    void deviceOpensTheFaultReportFilled()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, placeShown);
        insertTicket(env().db, {.kod = code, .hiba = "korábbi"});
        open();
        // Looked up as QAbstractButton because stations, panels and offices may be different
        // widget classes, and the click works alike on them.
        QTest::mouseClick(child<QAbstractButton>(board.get(), "device_" + code), Qt::LeftButton);
        auto *report = kept<FaultReportScreen>(screen_keys::FaultReport);
        QVERIFY(report);
        QVERIFY(report->isVisible());
        // The report must not block the board, which stays usable behind it.
        QVERIFY(!report->isModal());
        QCOMPARE(child<QLineEdit>(report, "deviceCode")->text(), code);
        QCOMPARE(child<QLineEdit>(report, "deviceName")->text(), name);
        QCOMPARE(child<QComboBox>(report, "place")->isVisible(), placeShown);
        QCOMPARE(child<DataGrid>(report, "historyGrid")->model()->rowCount(), 1);
    }

    // A click on the LED or icon lying on a room panel reaches the panel.
    void lampsOnAPanelLetTheClickThrough()
    {
        open();
        const Device *d = deviceByCode("XH");
        auto *plan = child<QWidget>(board.get(), "floorPlan");
        // Through the window, as the window system delivers it (it finds the widget under the point).
        QWindow *window = board->windowHandle();
        // The LED position is in floor-plan coordinates and a lamp measures 24 by 24, so adding
        // 12, 12 aims at its centre. The point goes through global coordinates because the plan
        // lies at some offset inside the window.
        const QPoint at = window->mapFromGlobal(plan->mapToGlobal(d->led + QPoint(12, 12)));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        auto *report = kept<FaultReportScreen>(screen_keys::FaultReport);
        QVERIFY(report && report->isVisible());
        QCOMPARE(child<QLineEdit>(report, "deviceCode")->text(), QString("XH"));
    }

    // Every room panel shows its caption whole, inside the panel and clear of every lamp and icon
    // lying on it: by the text's geometry, and on a picture of the board (black caption pixels only
    // where the caption stands).
    void panelCaptionsStandWholeAndClearOfTheLamps()
    {
        open();
        auto *plan = child<QWidget>(board.get(), "floorPlan");
        QList<QRect> symbols;
        // Takes the lamps and icons of every device, not just the panel's own, since a neighbour's
        // symbol could cover a caption too.
        for (const Device &d : plantDevices())
            symbols << QRect(d.led, QSize(24, 24)) << QRect(d.icon, QSize(24, 24));
        // The picture shows the plan alone, so its pixels have the same origin as the rectangles
        // in the device table.
        const QImage picture = plan->grab().toImage();
        int panels = 0;
        for (const Device &d : plantDevices()) {
            if (d.control != DeviceControl::Panel)
                continue;
            ++panels;
            auto *panel = child<DevicePanel>(plan, "device_" + d.code);
            // All the geometry below is worked out from the table, so first make sure that the
            // widget really stands there.
            QCOMPARE(panel->geometry(), d.geometry);
            const QFontMetrics metrics(panel->captionFont());
            // Measures with the font, area and flags the panel itself makes available, so the
            // wrapping is the same. The result is relative to the panel, and the shift brings it
            // into plan coordinates for comparison with the symbols.
            const QRect text = metrics.boundingRect(panel->captionArea(), DevicePanel::captionFlags, d.caption)
                                   .translated(d.geometry.topLeft());
            QVERIFY2(d.geometry.contains(text), qPrintable(d.code));
            // Whole: every word on a line of its own width at most.
            for (const QString &word : d.caption.split(' '))
                QVERIFY2(metrics.horizontalAdvance(word) <= text.width(), qPrintable(d.code + ": " + word));
            // Sets a floor for the font size, so that a caption cannot pass the checks by becoming
            // too small to read.
            QVERIFY2(panel->captionFont().pointSize() >= 6, qPrintable(d.code));
            for (const QRect &symbol : symbols)
                QVERIFY2(!symbol.intersects(text),
                         qPrintable(QString("%1: caption under the lamp or icon at %2,%3")
                                        .arg(d.code)
                                        .arg(symbol.x())
                                        .arg(symbol.y())));
            // On the picture: the caption's black pixels lie in its place, and it is there.
            int inside = 0, outside = 0;
            // Leaves out two pixels along each edge, so that the panel's border is not counted as
            // caption. QRect::bottom() is the last row inside: a panel with top 100 and height 40
            // ends at 139, and rows 102 to 137 are searched.
            for (int y = d.geometry.top() + 2; y < d.geometry.bottom() - 1; ++y)
                for (int x = d.geometry.left() + 2; x < d.geometry.right() - 1; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // A pixel counts as black only when no channel is above 40: (40, 40, 40)
                    // counts, (41, 0, 0) does not.
                    if (c.red() > 40 || c.green() > 40 || c.blue() > 40)
                        continue;
                    const QPoint at(x, y);
                    // One pixel of tolerance around the text takes in the smoothed edges of the
                    // letters. Dark pixels on or next to a symbol are ignored, since an icon may
                    // have black lines of its own.
                    if (text.adjusted(-1, -1, 1, 1).contains(at))
                        ++inside;
                    else if (std::none_of(symbols.begin(), symbols.end(),
                                          [&](const QRect &r) { return r.adjusted(-1, -1, 1, 1).contains(at); }))
                        ++outside;
                }
            // Both halves matter: without the first, a panel that paints no caption at all would
            // pass.
            QVERIFY2(inside > 0 && outside == 0,
                     qPrintable(QString("%1: %2 caption pixels, %3 elsewhere").arg(d.code).arg(inside).arg(outside)));
        }
        // Guards the loop itself, which would succeed without checking anything if no device were
        // a panel.
        QCOMPARE(panels, 16);
    }

    // A screen reader reads the state of each lamp and icon, and on the device's control.
    void lampsAndIconsTellTheirState()
    {
        insertTicket(env().db, {.kod = "XC", .megnev = "Szalonnahűtő"});
        open();
        // Asks through the accessibility interface, the way a screen reader does, and not through
        // the widget's own functions.
        auto name = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        auto *plan = child<QWidget>(board.get(), "floorPlan");
        QCOMPARE(name(led("XC")), QString("hibás"));
        QCOMPARE(name(child<QLabel>(plan, "icon_XC")), QString("hibás"));
        // The control tells the state in its description, while the LED and the icon tell it in
        // their name.
        QCOMPARE(
            QAccessible::queryAccessibleInterface(child<QWidget>(plan, "device_XC"))->text(QAccessible::Description),
            QString("hibás"));
        QCOMPARE(name(led("XH")), QString("rendben"));
        QCOMPARE(name(child<QLabel>(plan, "icon_XH")), QString("rendben"));
        // The state follows the ticket: closed elsewhere, refreshed.
        env().db.exec("UPDATE karbantartas SET ldatum = '2021-03-05'");
        click(buttonByCaption(board.get(), "Frissít"));
        QCOMPARE(name(led("XC")), QString("rendben"));
        QCOMPARE(name(child<QLabel>(plan, "icon_XC")), QString("rendben"));
        // The legend's symbols too.
        QStringList legend;
        // Collects the LEDs and the labels that carry a picture, and skips the labels with plain
        // text. The expected list depends on the order of the child widgets: the two symbols for a
        // working device come before the two for a faulty one.
        for (QWidget *w : child<QWidget>(board.get(), "legendGroup")->findChildren<QWidget *>())
            if (qobject_cast<StatusLed *>(w) ||
                (qobject_cast<QLabel *>(w) && !qobject_cast<QLabel *>(w)->pixmap().isNull()))
                legend << name(w);
        QCOMPARE(legend, (QStringList{"rendben", "rendben", "hibás", "hibás"}));
    }

    // Follows one ticket from the click in the grid to its closing. Device 7 stays open beside it,
    // to show that neither step touches another device.
    void openTicketShowsItsArrowUntilClosed()
    {
        // The closer's name is offered from this list. The test leaves the first entry selected,
        // so "Gábor" is what must be stored at the end.
        env().config.closingStaff = QStringList{"Gábor", "Zoltán", "István"};
        env().ctx.applyConfig();
        const QString id = insertTicket(env().db,
                                        {.kod = "3",
                                         .bdatum = QDate::currentDate().toString("yyyy-MM-dd"),
                                         .muvelet = "2021. 03. 02. -> egyéb (x)\r\n"});
        insertTicket(env().db, {.kod = "7"});
        open();
        // The row is looked up by ID, because the newest ticket stands first and the one for
        // device 7 is above this one.
        clickRow(grid(), rowOf(grid(), "ID", id));
        auto *actions = kept<FaultActionsScreen>(screen_keys::FaultActions);
        QVERIFY(actions && actions->isVisible());
        QCOMPARE(actions->ticketId(), id);
        QVERIFY(child<QTabWidget>(actions, "actionTabs")->isVisible());
        QCOMPARE(child<QPlainTextEdit>(actions, "storedWorkLog")->toPlainText(), QString("2021. 03. 02. -> egyéb (x)"));
        // The arrow replaces the fault icon only while the ticket is shown on the actions screen,
        // and the LED stays red meanwhile.
        QCOMPARE(board->deviceIcon("3"), QString("Up.ico"));
        QVERIFY(led("3")->isFaulty());
        QCOMPARE(board->deviceIcon("7"), QString("Settings.ico"));

        // Closing it turns the device green at once.
        click(buttonByCaption(actions, "Lezár"));
        QVERIFY2(env().dialogs.errors.isEmpty(), qPrintable(env().dialogs.shown()));
        // A successful closing hides the screen. A refused one leaves it open, so this also tells
        // the two apart.
        QVERIFY(!actions->isVisible());
        QCOMPARE(faultyLeds(), QStringList{"7"});
        QCOMPARE(board->deviceIcon("3"), QString("Apply.ico"));
        QCOMPARE(grid()->model()->rowCount(), 1);
        QCOMPARE(ticketRow(env().db, id).value("lezarva").toString(), QString("Gábor"));
    }

    // A device without an arrow keeps its icon; coming back to the board resets the device shown.
    void deviceWithoutArrowKeepsItsIcon()
    {
        // Device 2 has Arrow::None in the device table, while 1B has an arrow to the right.
        const QString id = insertTicket(env().db, {.kod = "2"});
        const QString other = insertTicket(env().db, {.kod = "1B"});
        open();
        clickRow(grid(), rowOf(grid(), "ID", id));
        QCOMPARE(board->deviceIcon("2"), QString("Settings.ico"));
        clickRow(grid(), rowOf(grid(), "ID", other));
        QCOMPARE(board->deviceIcon("1B"), QString("Right.ico"));
        deactivate(board.get());
        activate(board.get());
        // The ticket is still open, so the arrow gives way to the fault icon and not to the green
        // one.
        QCOMPARE(board->deviceIcon("1B"), QString("Settings.ico"));
        QCOMPARE(faultyLeds(), (QStringList{"1B", "2"}));
    }

    void faultListPrintsTheOpenTickets()
    {
        insertTicket(env().db, {.kod = "10B", .megnev = "Késköszörű tiszta kézmosó", .hiba = "Kapcsoló törött"});
        // Closed, so its description must not turn up in the printed list.
        insertTicket(env().db, {.kod = "4", .hiba = "Lezárt hiba", .ldatum = "2021-03-04"});
        open();
        click(buttonByCaption(board.get(), "Hibalista nyomtatása"));
        QVERIFY2(env().dialogs.errors.isEmpty(), qPrintable(env().dialogs.shown()));
        const QString text = printedText();
        QVERIFY2(text.contains("Késköszörű tiszta kézmosó"), qPrintable(text));
        QVERIFY2(text.contains("Kapcsoló törött"), qPrintable(text));
        QVERIFY2(!text.contains("Lezárt hiba"), qPrintable(text));
    }

    // The first row puts its limits exactly on two close dates and leaves the day before outside.
    // The second turns the same limits round, which must print an empty list without an error.
    void completedRepairsPrintTheInterval_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("both ends included")
            << QDate(2021, 3, 4) << QDate(2021, 3, 10) << QStringList{"Negyedikei", "Tizedikei"}
            << QStringList{"Harmadikai", "Nyitott"};
        QTest::newRow("start after end") << QDate(2021, 3, 10) << QDate(2021, 3, 4) << QStringList{}
                                         << QStringList{"Negyedikei", "Tizedikei", "Harmadikai"};
    }
    void completedRepairsPrintTheInterval()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, left);
        insertTicket(env().db, {.kod = "1", .hiba = "Harmadikai", .ldatum = "2021-03-03"});
        insertTicket(env().db, {.kod = "1", .hiba = "Tizedikei", .ldatum = "2021-03-10"});
        insertTicket(env().db, {.kod = "2", .hiba = "Negyedikei", .ldatum = "2021-03-04"});
        // Has no close date, so it belongs to no interval.
        insertTicket(env().db, {.kod = "2", .hiba = "Nyitott"});
        open();
        child<QDateEdit>(board.get(), "fromDate")->setDate(from);
        child<QDateEdit>(board.get(), "toDate")->setDate(to);
        click(buttonByCaption(board.get(), "Nyomtat"));
        QVERIFY2(env().dialogs.errors.isEmpty(), qPrintable(env().dialogs.shown()));
        const QString text = printedText();
        QVERIFY2(text.contains(QString("Időszak: %1 - %2").arg(from.toString("yyyy-MM-dd"), to.toString("yyyy-MM-dd"))),
                 qPrintable(text));
        for (const QString &p : printed)
            QVERIFY2(text.contains(p), qPrintable(p + "\n" + text));
        for (const QString &l : left)
            QVERIFY2(!text.contains(l), qPrintable(l + "\n" + text));
        // The printed total must agree with the lines, "Javítások: 2" for the first row and
        // "Javítások: 0" for the turned interval.
        QVERIFY2(text.contains(QString("Javítások: %1").arg(printed.size())), qPrintable(text));
        // The ticket closed on the 10th was inserted before the one closed on the 4th, so
        // insertion order would fail here.
        if (printed.size() == 2) // by close date
            QVERIFY(text.indexOf("Negyedikei") < text.indexOf("Tizedikei"));
    }

    // Icon files beside the program replace the built-in ones; one that cannot be read is reported
    // once and the built-in icon shows instead, refresh after refresh.
    void iconFilesBesideTheProgram()
    {
        QTemporaryDir dir;
        QImage red(24, 24, QImage::Format_ARGB32);
        // Magenta despite the variable's name. Finding this colour on the board shows that the
        // file was used.
        red.fill(QColor(255, 0, 255));
        QImageWriter writer(dir.filePath("Settings.ico"), "ico");
        QVERIFY2(writer.write(red), qPrintable(writer.errorString()));
        // The name is right but the content cannot be decoded, which is the case that has to be
        // reported.
        writeFile(dir.filePath("Apply.ico"), "not a picture");
        const QString programDir = env().config.programDir;
        env().config.programDir = dir.path();
        env().ctx.applyConfig();
        insertTicket(env().db, {.kod = "8"});
        open();
        // Put back before the first check, because a failing check leaves the function at once and
        // later tests would keep a folder that is deleted with dir.
        env().config.programDir = programDir;
        env().ctx.applyConfig();

        // Forty devices use the unreadable icon, yet one message is expected.
        QCOMPARE(env().dialogs.errors.size(), 1);
        QVERIFY2(env().dialogs.errors.first().contains("Apply.ico"), qPrintable(env().dialogs.shown()));
        const QImage fault = child<QLabel>(board.get(), "icon_8")->pixmap().toImage();
        QCOMPARE(fault.pixelColor(12, 12), QColor(255, 0, 255));
        const QImage ok = child<QLabel>(board.get(), "icon_9")->pixmap().toImage();
        // Device 9 has no ticket, so it shows the built-in picture in place of the unreadable
        // file.
        QCOMPARE(ok, StatusIconSet::builtIn(StatusIcon::Ok).toImage());
        for (int i = 0; i < 3; ++i)
            click(buttonByCaption(board.get(), "Frissít"));
        QCOMPARE(env().dialogs.errors.size(), 1);
    }

    // A picture of the board with two faulty devices, one of them shown on the ticket actions
    // screen, for the README. Runs only when VZ_SCREENSHOT_DIR names the folder to write it to.
    void screenshotForTheReadme()
    {
        const QString outDir = qEnvironmentVariable("VZ_SCREENSHOT_DIR");
        // QSKIP leaves the function and marks the test as skipped, so an ordinary run writes no
        // file and does not fail.
        if (outDir.isEmpty())
            QSKIP("VZ_SCREENSHOT_DIR is not set");
        insertTicket(
            env().db,
            {.kod = "7", .megnev = "Véreztetés eszközfertőtlenítő", .hiba = "Nem melegít", .bdatum = "2021-03-01"});
        const QString id = insertTicket(
            env().db, {.kod = "XB", .megnev = "Testhűtő \"1\"", .hiba = "Törött lámpa búra", .bdatum = "2021-03-02"});
        insertTicket(env().db, {.kod = "TC", .megnev = "Egyéb->Kazán", .hiba = "Hiányzó rész", .bdatum = "2021-03-03"});
        open();
        clickRow(grid(), rowOf(grid(), "ID", id));
        kept<FaultActionsScreen>(screen_keys::FaultActions)->hide();
        const QString path = QDir(outDir).filePath("maintenance-board.png");
        QVERIFY2(board->grab().save(path), qPrintable(path));
        // Reads the file back, which proves that it was written as a valid picture of the full
        // board size.
        QCOMPARE(QImage(path).size(), QSize(1721, 810));
    }
};

// Supplies a main() with a QApplication, which widgets need, and runs the private slots. A slot
// ending in _data is not a test itself but fills the table of rows for the test of the same name.
QTEST_MAIN(MaintenanceBoardTest)
#include "test_maintenance_board.moc"
