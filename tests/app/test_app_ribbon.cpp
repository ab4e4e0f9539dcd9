// The ribbon opens its screens as its table says; the notification-area icon and its menu.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/message_notifier.h"
#include "app/message_poll.h"
#include "app/ribbon_bar.h"
#include "app/screen_opener.h"
#include "app_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {
// Opens the program's screens through the ribbon, the notification-area menu and the message
// notifier, and checks which window comes up, with what title, modality and arguments, and for
// which access level. Simple test screens stand in for the real ones and record the key and
// arguments they were opened with. Most tests log in through loginAs(), press a button through
// click() and look at the window it returns; others call the commands or the screen opener
// directly to reach what the ribbon hides. The fixture is shared and is put back by init() before
// each test and data row.
const QString kWashingTab = QStringLiteral("Mosási igazolás");
}

class RibbonTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> fx;

    // Stores a user of the given level, starts the program and logs in, in that order. A failed
    // check here marks the test as failed but returns only from this helper, so the calling test
    // still runs on.
    void loginAs(const QString &level)
    {
        fx->addUser(QStringLiteral("Teszt Elek"), QStringLiteral("pw"), level);
        fx->start();
        fx->login(QStringLiteral("Teszt Elek"), QStringLiteral("pw"));
        QVERIFY(fx->main().isEnabled());
    }
    // Clicks a ribbon button and returns the window that came up.
    QWidget *click(const QString &tab, const QString &pane, const QString &button)
    {
        // There is no button where the ribbon has none under these exact texts; the null result
        // then fails the caller's own check.
        QToolButton *b = fx->main().ribbon()->button(tab, pane, button);
        if (!b)
            return nullptr;
        fx->main().ribbon()->selectTab(tab);
        QWidget *before = QApplication::activeWindow();
        Q_UNUSED(before);
        b->click();
        // Callers pass only buttons that have a command behind them, since the result is used
        // without a check.
        const RibbonCommand *c = findRibbonCommand(tab, pane, button);
        // A fresh screen is a new window at each click, so it is looked for among the visible
        // windows. The other lifetimes keep their window in the registry and are asked for there.
        return c->opening.lifetime == ScreenLifetime::Fresh ? findNewest(c->opening.key)
                                                            : fx->registry->existingInstance(c->opening.key);
    }
    // Finds a test screen by its object name, "testScreen:" and the key. Hidden windows do not
    // count, so a start-up screen that was created but not opened gives null, as does a screen
    // already closed.
    QWidget *findNewest(const QString &key)
    {
        QWidget *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "testScreen:" + key && w->isVisible())
                found = w; // there is only one visible at a time in these tests
        return found;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_ribbon"));
        QVERIFY(fx->startDashboard());
    }
    // Puts the full set of test screens back, which unregisteredScreensHaveDisabledButtons() cuts
    // down for itself.
    void init()
    {
        fx->env.reset();
        fx->registerTestScreens();
    }
    void cleanupTestCase() { fx.reset(); }

    void ribbonHasEveryTabPaneAndButtonInOrder()
    {
        fx->start();
        RibbonBar *ribbon = fx->main().ribbon();
        QCOMPARE(
            ribbon->tabs(),
            (QStringList{"Adatlap kitöltő", "ATEV kitöltő", "Kapuk-Bejárat", "Egyéb adatlapok", "Beszállítások",
                         "Szállítólevél - Bárca", "Statisztika", "Vágási adatok", "Napi Vágás kiírás", "Nyomonkövetés",
                         "Karbantartási napló", "Bélfeldolgozás", "Mosási igazolás", "Üzenetküldő"}));
        // Each pane of one tab is noted as its caption and its first button, for example
        // "Kobzás:Felvitel", so a button that slipped into a neighbouring pane shows up as well as
        // a wrong order.
        QStringList vagas;
        for (RibbonPane *p : ribbon->findChildren<RibbonPane *>())
            if (p->objectName().startsWith("ribbonPane:Vágási adatok/"))
                vagas << p->caption() + ":" + p->buttons().first()->text();
        QCOMPARE(vagas,
                 (QStringList{"Rögzít:Rögzítés", "Kobzás:Felvitel", "Keres:Nyomonkövetés", "Listák:Listázás",
                              "Hétvégére:Hétvégére marad"}));
        // 40 fixed buttons (with the daily balance and the edit history) and one year pane of the deliveries from
        // 2018 to the current year.
        QCOMPARE(ribbonCommands().size(), size_t(40 + QDate::currentDate().year() - 2018 + 1));
        // Before any login: hidden, the design's hidden tabs and pane hidden, "ATEV kitöltő" selected.
        QVERIFY(ribbon->isHidden());
        QVERIFY(!ribbon->tabShown("Adatlap kitöltő"));
        QVERIFY(!ribbon->tabShown("Nyomonkövetés"));
        // The ribbon as a whole is hidden at this point, so tabShown() and paneShown() tell the
        // state of the tab or pane itself, not whether it can be seen on the screen.
        QVERIFY(ribbon->tabShown("Beszállítások"));
        QVERIFY(!ribbon->paneShown(kWashingTab, "Magyar"));
        QCOMPARE(ribbon->currentTab(), QStringLiteral("ATEV kitöltő"));
    }

    // One row for each button tried, with the window it must bring up. The texts have to match the
    // ribbon letter for letter, capitals included, since the button is looked up by them.
    void buttonsOpenTheirScreens_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption"); // expected window caption
        QTest::addColumn<QString>("band"); // expected title band
        QTest::addColumn<bool>("modal");
        // "fresh" is a window made by the click and freed when closed. "startup" is one window
        // made at start-up and shown again each time. "replaces" also exists from start-up, but a
        // click makes a new window that takes its place in the registry.
        QTest::addColumn<QString>("lifetime"); // fresh, startup, replaces
        auto row = [](const char *tab, const char *pane, const char *button, const char *key, const QString &caption,
                      const char *band, bool modal, const char *lifetime) {
            // The row is named by its path in the ribbon, such as "Vágási adatok/Listák/Listázás",
            // so a failure says which button it was.
            QTest::newRow(QStringLiteral("%1/%2/%3").arg(tab, pane, button).toUtf8())
                << QString(tab) << QString(pane) << QString(button) << QString(key) << caption << QString(band) << modal
                << QString(lifetime);
        };
        row("ATEV kitöltő", "ATEV kitöltő", "Rögzít", "byproducts.document", "ATEV adatlap kitöltő",
            " -= ATEV adatlap kitöltő =- ", true, "fresh");
        row("ATEV kitöltő", "Statisztika", "Statisztika", "byproducts.statistics", "ATEV statisztika", "", true,
            "fresh");
        row("Kapuk-Bejárat", "Tiszta övezeti kapu", "Tiszta övezeti kapu", "gates.cleanzone", "Tiszta övezeti kapu",
            " -= Tiszta övezeti kapu forgalma =- ", true, "fresh");
        row("Kapuk-Bejárat", "Szennyes külföld", "Szennyes Külföld", "gates.dirty.foreign",
            "Szennyes Övezet - Külföldi belépések", " -= Szennyes Övezet - Külföldi belépések =- ", true, "fresh");
        row("Egyéb adatlapok", "Nyomonkövetés", "Csomagolóanyag", "foodsafety.packaging",
            "Csomagolóanyag nyomonkövetés", "", true, "replaces");
        row("Egyéb adatlapok", "Változásnapló", "Változásnapló", "audit.history", "Változásnapló",
            " -= Változásnapló =- ", true, "fresh");
        // The pane is a year, and the title band carries it; deliveryBrowserGetsItsYear() checks
        // the argument that goes with it.
        row("Beszállítások", "2021", "Betölt", "intake.deliveries", "design:intake.deliveries", "-= 2021 =-", true,
            "fresh");
        row("Szállítólevél - Bárca", "Bárca", "Rögzít", "intake.registration", "Bárca rögzítés",
            " -= Bárca rögzítés =- ", true, "fresh");
        // One of the three rows whose window is not modal, along with the slaughter statistics and
        // the washing certificate: the main window stays usable beside it.
        row("Szállítólevél - Bárca", "Súlyok rögzítése", "Felvitel", "intake.weights", "Szállítmány súlyok felvitele",
            " -= Szállítmány súlyok felvitele =- ", false, "fresh");
        row("Szállítólevél - Bárca", "Karbantartás", "Karbantartás", "intake.suppliers", "Karbantartás",
            " -= Karbantartás =- ", true, "startup");
        row("Statisztika", "Vágás", "Vágási satisztika", "slaughter.statistics", "Vágási statisztikák",
            " -= Vágási statisztikák =- ", false, "fresh");
        row("Statisztika", "Beszállítás", "Fertőzött területek", "intake.infected", "design:intake.infected", "", true,
            "fresh");
        row("Statisztika", "NebiH", "Beszállítás adatok", "intake.authority", "NéBiH beszállítás feladás",
            "NéBiH beszállítás feladás", true, "fresh");
        row("Statisztika", "Egyenleg", "Napi egyenleg", "intake.balance", "Napi egyenleg", " -= Napi egyenleg =- ",
            true, "fresh");
        row("Vágási adatok", "Kobzás", "Felvitel", "foodsafety.confiscation", "Kobzás rögzítése", "Kobzás rögzítése",
            true, "replaces");
        row("Vágási adatok", "Listák", "Listázás", "slaughter.lists", "Listák", " -= VágásListák =- ", true, "fresh");
        row("Vágási adatok", "Hétvégére", "Hétvégére marad", "slaughter.weekend", "Hétvégére maradó tételek",
            " -= Hétvégére maradó tételek =- ", true, "fresh");
        row("Napi Vágás kiírás", "Napi kiírás", "Rögzít", "slaughter.posting", "Napi vágás kiírás",
            " -= Napi vágás kiírás =- ", true, "fresh");
        row("Bélfeldolgozás", "Új sorszám", "Sorszám kiadás", "gut.issue", "Bélfeldolgozás   => sorszám kiadás", "",
            true, "fresh");
        row("Karbantartási napló", "Alaprajz", "Hibajegyzék", "maintenance.floorplan", "Karbantartási napló", "", true,
            "fresh");
        row("Mosási igazolás", "Nemzetközi - Belföldi", "Új igazolás nyomtatása", "paperwork.washing",
            "Nemzetközi - Belföldi mosási igazolás", " -= Nemzetközi - Belföldi mosási igazolás =- ", false, "startup");
        row("Üzenetküldő", "Üzenetek", "Belépés", "messaging.messenger", "Egy rém egyszerű Üzenetküldő", "", true,
            "fresh");
    }
    // Opens a screen, closes it and opens it once more. The second round is what tells the three
    // lifetimes apart.
    void buttonsOpenTheirScreens()
    {
        QFETCH(QString, tab);
        QFETCH(QString, pane);
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(QString, band);
        QFETCH(bool, modal);
        QFETCH(QString, lifetime);
        loginAs("0");
        // Noted before the click, so that it can be compared with the window the click brings up.
        // For a fresh screen it is not used.
        QWidget *startupWindow = fx->registry->existingInstance(key);
        if (lifetime != "fresh")
            QVERIFY2(startupWindow, "created at start-up");

        // A QPointer turns null when its window is deleted, which is how the test sees below
        // whether closing freed it.
        QPointer<QWidget> first = click(tab, pane, button);
        QVERIFY(first);
        auto *screen = qobject_cast<TestScreen *>(first.data());
        QVERIFY(screen);
        QCOMPARE(screen->key, key);
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), caption);
        QCOMPARE(screen->titleBandText(), band);
        // A modal screen blocks only the main window that opened it, so windows it opens itself stay usable.
        QCOMPARE(first->windowModality(), modal ? Qt::WindowModal : Qt::NonModal);
        // Window modality blocks the windows above it in the parent chain, so without this parent
        // the main window would not be blocked.
        if (modal)
            QCOMPARE(first->parentWidget(), static_cast<QWidget *>(&fx->main()));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));

        first->close();
        QApplication::processEvents();
        // processEvents() does not carry out deferred deletions, so they are sent explicitly.
        // Without this a closed fresh window would still be there at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (lifetime == "fresh")
            QVERIFY2(!first, "a fresh window is freed when closed");
        if (lifetime == "startup")
            QCOMPARE(first.data(), startupWindow);
        // The window opened by the click is not the one from start-up, and the registry now hands
        // out the new one.
        if (lifetime == "replaces") {
            QVERIFY(first.data() != startupWindow);
            QVERIFY(fx->registry->existingInstance(key) == first.data());
        }

        QPointer<QWidget> second = click(tab, pane, button);
        QVERIFY(second);
        QVERIFY(second->isVisible());
        // A start-up screen comes back as the same window. For the others the second must be a
        // different one, unless the first is already gone.
        if (lifetime == "startup")
            QCOMPARE(second.data(), startupWindow);
        else
            QVERIFY(second.data() != first.data() || !first);
        // Closed so that it is no longer visible when findNewest() searches in a later row.
        second->close();
    }

    // A click on the main window brings it to the front on some window managers, over the modal
    // screen that blocks it: the screen is raised and activated again, so the window in front is
    // one that answers. With the screen closed the main window stays in front.
    void aModalScreenStaysInFrontOfTheMainWindow()
    {
        loginAs("0");
        QPointer<QWidget> screen = click("Kapuk-Bejárat", "Szennyes külföld", "Szennyes Külföld");
        QVERIFY(screen);
        QCOMPARE(screen->windowModality(), Qt::WindowModal);
        // Activation comes from the window system some time after the window is shown, hence the
        // repeated check instead of a single one.
        QTRY_COMPARE(QApplication::activeWindow(), screen.data());

        // What a window manager does on a click: the main window's window gets the focus.
        fx->main().windowHandle()->requestActivate();
        QTRY_COMPARE(QApplication::activeWindow(), screen.data());
        // The check above can pass at once, before the request has had its effect. The short wait
        // lets the main window become active and the screen take its place back; only then does
        // the second check say something.
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), screen.data());

        screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!screen);
        fx->main().activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&fx->main()));
        // The same wait the other way round: the closed screen must not pull the focus away from
        // the main window again.
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&fx->main()));
    }

    void deliveryBrowserGetsItsYear()
    {
        loginAs("0");
        QWidget *w = click("Beszállítások", "Összes", "Betölt");
        QVERIFY(w);
        // "Összes" limits nothing. A missing argument and an empty one both read as an empty
        // string here, so either passes.
        QCOMPARE(qobject_cast<TestScreen *>(w)->args.value("scope").toString(), QString());
        QCOMPARE(qobject_cast<TestScreen *>(w)->titleBandText(), QStringLiteral("-= Összes beszállítás =-"));
        w->close();
        w = click("Beszállítások", "2019", "Betölt");
        QCOMPARE(qobject_cast<TestScreen *>(w)->args.value("scope").toString(), QStringLiteral("2019"));
        w->close();

        // One year pane for every year from 2018 to the current one, between "Összes" and
        // "Statisztikák"; the last opens the current year.
        const QString thisYear = QString::number(QDate::currentDate().year());
        QStringList panes;
        for (const RibbonCommand &c : ribbonCommands())
            if (c.tab == QStringLiteral("Beszállítások"))
                panes << c.pane;
        // The years from 2018 to the current one, both included, and the two panes around them. In
        // 2024 that is 7 years and 2 panes, and the formula gives 2024 - 2018 + 3 = 9.
        QCOMPARE(panes.size(), QDate::currentDate().year() - 2018 + 3);
        QCOMPARE(panes.mid(0, 2), (QStringList{"Összes", "2018"}));
        QCOMPARE(panes.mid(panes.size() - 2), (QStringList{thisYear, "Statisztikák"}));
        w = click("Beszállítások", thisYear, "Betölt");
        QVERIFY(w);
        QCOMPARE(qobject_cast<TestScreen *>(w)->args.value("scope").toString(), thisYear);
        QCOMPARE(qobject_cast<TestScreen *>(w)->titleBandText(), "-= " + thisYear + " =-");
        w->close();
    }

    void dataSheetCommandsHandTheirCustomer()
    {
        // Their tab is hidden for every level; the commands themselves (through the screen
        // opener, before the program has a login to answer to) still open the one start-up data
        // sheet with the customer of the pane.
        const RibbonCommand *mirel = findRibbonCommand("Adatlap kitöltő", "Mirel kitöltő", "Rögzít");
        const RibbonCommand *weiler = findRibbonCommand("Adatlap kitöltő", "WEILER-Darm kitöltő", "Rögzít");
        // Called before start() and without a login, when the opener has no access level to check
        // against.
        QWidget *a = openScreen(fx->env.ctx, mirel->opening);
        auto *sheet = qobject_cast<TestScreen *>(a);
        QCOMPARE(a, fx->registry->existingInstance("paperwork.datasheet"));
        QCOMPARE(a->windowTitle(), QStringLiteral("Mirel s.r.o adatlap kitöltő"));
        QCOMPARE(sheet->titleBandText(), QStringLiteral(" -= Mirel s.r.o adatlap kitöltő =- "));
        QCOMPARE(sheet->args.value("vatNumber").toString(), QStringLiteral("SK4096385521"));
        QWidget *b = openScreen(fx->env.ctx, weiler->opening);
        // The second command gets the same window, and its arguments replace those of the first
        // customer.
        QCOMPARE(b, a);
        QCOMPARE(sheet->args.value("customerName").toString(), QStringLiteral("Weiler Darm GMBH"));
        QCOMPARE(sheet->args.value("country").toString(), QStringLiteral("NÉMETORSZÁG"));
        QCOMPARE(sheet->windowModality(), Qt::NonModal);
        // Closed here so that the last check of this test can tell whether a refused command
        // opened it again.
        a->close();
        // ... but not in the running program, which keeps to the access rights: neither through
        // the main window nor through the screen opener.
        loginAs("0");
        QVERIFY(!fx->main().ribbon()->tabShown("Adatlap kitöltő"));
        // Whatever was recorded up to here is dropped, so the list below holds the refusal alone.
        fx->env.dialogs.clear();
        // The main window answers a refused command with a message and false, while the screen
        // opener below throws an Error with a text of its own. The caller of the opener has to
        // handle that.
        QVERIFY(!fx->main().runCommand(*mirel));
        QCOMPARE(fx->env.dialogs.messages, QStringList{"Ehhez a parancshoz nincs jogosultsága."});
        try {
            openScreen(fx->env.ctx, weiler->opening);
            QFAIL("the data sheet opened for a level that does not show it");
        } catch (const Error &e) {
            QCOMPARE(e.text(), QStringLiteral("Ehhez a képernyőhöz nincs jogosultsága."));
        }
        // The screen was created again at start-up, so there is an instance to ask; it just must
        // not be shown.
        QVERIFY(!fx->registry->existingInstance("paperwork.datasheet")->isVisible());
    }

    void unregisteredScreensHaveDisabledButtons()
    {
        // The keys given are the ones left out. This has to happen before loginAs(), since the
        // program is started there.
        fx->registerTestScreens({"slaughter.recording", "intake.deliveries"});
        loginAs("0");
        RibbonBar *ribbon = fx->main().ribbon();
        QVERIFY(!ribbon->button("Vágási adatok", "Rögzít", "Rögzítés")->isEnabled());
        // The year panes share one screen key, so leaving out "intake.deliveries" disables the
        // button of 2020 as well.
        QVERIFY(!ribbon->button("Beszállítások", "2020", "Betölt")->isEnabled());
        // A screen that is registered keeps its button usable on the very tab where another is
        // disabled.
        QVERIFY(ribbon->button("Vágási adatok", "Listák", "Listázás")->isEnabled());
        QVERIFY(!ribbon->button(kWashingTab, "Magyar", "Rögzít")->isEnabled()); // no command at all
        // Start-up created only the registered screens, the login window at its place.
        QVERIFY(fx->panel->startupScreensCreated().contains("intake.suppliers"));
    }

    // Level "4" shows the maintenance tab only. The command is run past the ribbon, so what
    // refuses it is the check in runCommand(), not a hidden button.
    void commandsOutsideTheRightsAreRefused()
    {
        loginAs("4");
        const RibbonCommand *recording = findRibbonCommand("Vágási adatok", "Rögzít", "Rögzítés");
        QVERIFY(!fx->main().runCommand(*recording));
        QCOMPARE(fx->env.dialogs.messages, QStringList{"Ehhez a parancshoz nincs jogosultsága."});
        // Beyond the message, no window may have come up.
        QVERIFY(!findNewest("slaughter.recording"));
    }

    void minimiseGoesToTheTrayAndRestoresMaximised()
    {
        loginAs("1");
        MainWindow &main = fx->main();
        QVERIFY(main.isVisible());
        QVERIFY(main.isMaximized());
        QVERIFY(!main.trayIcon()->isVisible());
        main.setWindowState(Qt::WindowMinimized);
        // Hiding follows the change of window state with a delay, so it is waited for.
        QTRY_VERIFY(!main.isVisible());
        QVERIFY(main.trayIcon()->isVisible());
        QCOMPARE(main.trayIcon()->toolTip(), QStringLiteral("Kovarét-ZB Kft. Vezérlőpult"));

        // Emits the icon's signal as a click on it would, so no real notification area has to be
        // operated.
        emit main.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(main.isVisible());
        QVERIFY(main.isMaximized());
        QVERIFY(!main.trayIcon()->isVisible());

        // Again, restored this time through the menu's "Teljes képernyő".
        main.showNormal();
        main.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!main.isVisible());
        main.trayMenu()->findChild<QAction *>("trayFullScreen")->trigger();
        QVERIFY(main.isVisible());
        // showNormal() had taken the maximised state away before this second round, so it is the
        // menu item that has to bring it back.
        QVERIFY(main.isMaximized());
        QVERIFY(!main.trayIcon()->isVisible());
    }

    void trayMenuItemsInOrder()
    {
        fx->start();
        QStringList items;
        // Separators are written as "-", so their places are compared along with the texts; the
        // menu begins with one.
        for (QAction *a : fx->main().trayMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"-", "Mosási igazolás", "-", "Teljes képernyő", "-", "Program bezárása"}));
        fx->main().trayMenu()->findChild<QAction *>("trayQuit")->trigger();
        QCOMPARE(fx->quitRequests, 1);
    }

    // The menu can be reached at any time, even before a login, so the command has to check the
    // right itself. Levels "3" and "0" show the washing tab in the ribbon, levels "4" and "5" do
    // not.
    void washingCertificateFromTheTrayNeedsTheRight_data()
    {
        QTest::addColumn<QString>("level"); // empty: nobody logged in
        QTest::addColumn<bool>("shown");
        QTest::newRow("before login") << QString() << false;
        QTest::newRow("level 4") << "4" << false;
        QTest::newRow("level 5") << "5" << false;
        QTest::newRow("level 3") << "3" << true;
        QTest::newRow("level 0") << "0" << true;
    }
    void washingCertificateFromTheTrayNeedsTheRight()
    {
        QFETCH(QString, level);
        QFETCH(bool, shown);
        if (level.isEmpty())
            fx->start();
        else
            loginAs(level);
        MainWindow &main = fx->main();
        // Once logged in, the command is given from the minimised state, the usual one when the
        // icon is in use. Before a login this step is left out.
        if (!level.isEmpty()) {
            main.setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(!main.isVisible());
        }
        main.trayMenu()->findChild<QAction *>("trayWashing")->trigger();
        QWidget *washing = fx->registry->existingInstance("paperwork.washing");
        // The window exists whether or not the user has the right, so the refusal shows in its
        // visibility and not in a missing instance.
        QVERIFY(washing); // created at start-up
        QCOMPARE(washing->isVisible(), shown);
        if (shown) {
            QVERIFY(fx->quiet());
            QCOMPARE(washing->windowTitle(), QStringLiteral("Nemzetközi - Belföldi mosási igazolás"));
            QCOMPARE(qobject_cast<TestScreen *>(washing)->titleBandText(),
                     QStringLiteral(" -= Nemzetközi - Belföldi mosási igazolás =- "));
            QCOMPARE(washing->windowModality(), Qt::NonModal);
            // Opening the certificate brings the main window back as well, but unlike a restore
            // through the icon or "Teljes képernyő" it leaves the icon in place.
            QVERIFY(main.isVisible());
            QVERIFY(main.trayIcon()->isVisible()); // the icon stays
            washing->close();
        } else {
            // Nobody logged in and a level without the right are told apart: the first is asked to
            // log in, the second is refused.
            QCOMPARE(
                fx->env.dialogs.messages,
                QStringList{level.isEmpty() ? "Előbb jelentkezzen be!" : "Ehhez a parancshoz nincs jogosultsága."});
        }
    }

    void closingTheNotificationOpensTheMessenger()
    {
        loginAs("2");
        // The name the messages are addressed to; it matches the receiver of both rows below.
        fx->env.config.chatUsername = QStringLiteral("Porta");
        fx->env.db.exec("INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES "
                        "('2024.05.06. 8:00:00', 'Iroda', '=>', 'Porta', '@  Szia')");
        fx->env.db.exec("INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES "
                        "('2024.05.06. 8:00:01', 'Iroda', '=>', 'Porta', '@  Jön a kamion')");
        // Polled directly, so the test does not have to wait for the timer.
        fx->main().messagePoll().poll();
        MessageNotifier *n = fx->main().notifier();
        QVERIFY(n->isVisible());
        // Dismissing the notification is what opens the messenger; there is no separate button for
        // it in this test.
        n->findChild<QAbstractButton *>("notifierClose")->click();
        QVERIFY(!n->isVisible());
        QWidget *messenger = findNewest("messaging.messenger");
        QVERIFY(messenger);
        QCOMPARE(messenger->windowTitle(), QStringLiteral("Egy rém egyszerű Üzenetküldő"));
        // Opened this way it blocks the main window just as it does from the ribbon.
        QCOMPARE(messenger->windowModality(), Qt::WindowModal);
        messenger->close();
    }

    // The notification itself appears without a login, but closing it runs the messenger's
    // command, which needs one. The user gets the same request to log in as from the tray menu.
    void notificationBeforeLoginDoesNotOpenTheMessenger()
    {
        fx->env.config.chatUsername = QStringLiteral("Porta");
        fx->start();
        fx->env.db.exec("INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES "
                        "('t', 'Iroda', '=>', 'Porta', '@  x'), ('t', 'Iroda', '=>', 'Porta', '@  y')");
        fx->main().messagePoll().poll();
        fx->main().notifier()->close();
        QVERIFY(!findNewest("messaging.messenger"));
        QCOMPARE(fx->env.dialogs.messages, QStringList{"Előbb jelentkezzen be!"});
    }

    void closingTheMainWindowEndsTheProgram()
    {
        loginAs("0");
        // Checked while the program runs, so that the inactive timer at the end is known to be the
        // work of closing the window.
        QVERIFY(fx->main().messagePoll().isActive());
        fx->main().close();
        QCOMPARE(fx->quitRequests, 1);
        QVERIFY(!fx->main().messagePoll().isActive());
    }
};

QTEST_MAIN(RibbonTest)
#include "test_app_ribbon.moc"
