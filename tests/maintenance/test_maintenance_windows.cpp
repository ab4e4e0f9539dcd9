// The board opened from the ribbon is modal, and the windows it opens (the fault report and the
// ticket actions screen) stay usable. Every click goes through the window system as a user's
// does: that is where Qt's modality rules drop clicks on blocked windows.
#include "app/app_fixture.h"
#include "app/main_window.h"
#include "app/ribbon_bar.h"
#include "maintenance/board_widgets.h"
#include "maintenance/fault_actions_screen.h"
#include "maintenance/fault_report_screen.h"
#include "maintenance/floor_plan_screen.h"
#include "maintenance/maintenance_screens.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

using namespace vz;
using namespace vz::maintenance;
using namespace vz::test;

namespace {
// Sends the press to the top-level QWindow rather than to the widget: `pos` goes from widget to
// global to window coordinates. A null `pos` means the centre of the widget, and since QPoint(0,
// 0) is also null, the top-left pixel cannot be asked for. A failing QVERIFY2 returns from this
// helper only, so the caller carries on.
void userClick(QWidget *widget, QPoint pos = QPoint())
{
    QWindow *window = widget->window()->windowHandle();
    QVERIFY2(window, qPrintable(widget->objectName()));
    if (pos.isNull())
        pos = widget->rect().center();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(widget->mapToGlobal(pos)));
}
} // namespace

class MaintenanceWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> fx;

    // Returns the first visible top-level window of type T, but only once it is exposed, because a
    // click sent earlier could miss it. The result is nullptr when there is none or the wait times
    // out, so callers verify it before use.
    template <typename T> T *visibleWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<T *>(w); s && s->isVisible())
                return QTest::qWaitForWindowExposed(s) ? s : nullptr;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_maintenance_windows"));
        QVERIFY(fx->startDashboard());
    }
    void cleanupTestCase() { fx.reset(); }

    void ticketWindowsWorkWhileTheBoardIsOpen()
    {
        fx->env.reset();
        fx->registerTestScreens();
        registerMaintenanceScreens(*fx->registry);
        // No name is picked later in the test, and the first entry, "Gábor", is the one expected
        // in `lezarva` once the ticket is closed.
        fx->env.config.closingStaff = QStringList{"Gábor", "Zoltán"};
        fx->env.ctx.applyConfig();
        fx->addUser(QStringLiteral("Teszt Elek"), QStringLiteral("pw"), QStringLiteral("0"));
        fx->start();
        fx->login(QStringLiteral("Teszt Elek"), QStringLiteral("pw"));
        QVERIFY(fx->main().isEnabled());

        RibbonBar *ribbon = fx->main().ribbon();
        ribbon->selectTab("Karbantartási napló");
        QToolButton *open = ribbon->button("Karbantartási napló", "Alaprajz", "Hibajegyzék");
        QVERIFY(open && open->isVisible() && open->isEnabled());
        userClick(open);
        auto *board = visibleWindow<FloorPlanScreen>();
        QVERIFY(board);
        // The later clicks prove something only while the board really is modal; with a modeless
        // board they would get through anyway.
        QVERIFY(board->isModal());
        QCOMPARE(board->windowTitle(), QString("Karbantartási napló"));
        QCOMPARE(QApplication::activeModalWidget(), board);

        // A device opens the fault report; its "Rögzít" takes the click.
        userClick(child<QAbstractButton>(board, "device_9"));
        auto *report = visibleWindow<FaultReportScreen>();
        QVERIFY(report);
        QCOMPARE(child<QLineEdit>(report, "deviceName")->text(), QString("Csizsmamosó"));
        // If the board's modality blocked the report, this click would be dropped and the row
        // count below would stay 0.
        userClick(child<QPushButton>(report, "recordButton"));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QCOMPARE(fx->env.db.scalar("SELECT COUNT(*) FROM karbantartas WHERE kod = '9'").toInt(), 1);
        QVERIFY(child<maintenance::StatusLed>(board, "led_9")->isFaulty());
        report->close();

        // The open ticket opens the ticket actions screen; "Lezár" closes it.
        auto *grid = child<DataGrid>(board, "openTicketsGrid");
        QCOMPARE(grid->model()->rowCount(), 1);
        // An item view takes its mouse input on the viewport, and visualRect() is in viewport
        // coordinates, so both have to be used together. Row 0 is the ticket just recorded, as the
        // grid holds one row.
        userClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
        auto *actions = visibleWindow<FaultActionsScreen>();
        QVERIFY(actions);
        QCOMPARE(board->deviceIcon("9"), QString("Down.ico"));
        userClick(child<QPushButton>(actions, "closeTicketButton"));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        // `actions` is read after the click that closes it, so the screen may hide during that
        // click but must not be deleted in it.
        QVERIFY(!actions->isVisible());
        QCOMPARE(fx->env.db.scalar("SELECT lezarva FROM karbantartas").toString(), QString("Gábor"));
        QVERIFY(!child<maintenance::StatusLed>(board, "led_9")->isFaulty());
        QVERIFY(board->isVisible());
        board->close();
        fx->stop();
    }
};

QTEST_MAIN(MaintenanceWindowsTest)
#include "test_maintenance_windows.moc"
