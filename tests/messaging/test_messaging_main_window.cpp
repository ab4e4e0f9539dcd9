// The messenger and the orders as the main window offers them: closing a new-message notification
// opens the messenger, or brings forward the one already open; the office levels see the
// "Rendelések" button and the latest stored order.
#include "../app/app_fixture.h"
#include "app/main_window.h"
#include "app/message_notifier.h"
#include "app/message_poll.h"
#include "messaging/messaging_screens.h"
#include "messaging/messenger_screen.h"
#include "messaging/order_store.h"
#include "messaging/orders_screen.h"
#include "support/screen_fixture.h"
#include "ui/screen_keys.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::messaging;
using namespace vz::test;

// Each test function gets a new AppFixture from init() and drops it in cleanup(), so logins,
// windows and poll state do not carry over. The temporary program directory is shared by them all.
class MessagingMainWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> fx;
    QTemporaryDir programDir;

    // Has to run before a test uses fx->main(). Orders stored before this call are already there
    // when the main window starts, while those stored later need a poll or a closed order form to
    // appear. A failed check here leaves only the helper, not the test.
    void loginAs(const QString &level)
    {
        fx->addUser(QStringLiteral("Teszt Elek"), QStringLiteral("pw"), level);
        fx->start();
        fx->login(QStringLiteral("Teszt Elek"), QStringLiteral("pw"));
        QVERIFY(fx->main().isEnabled());
    }
    // Counts visible windows only, so a messenger that is closed but not yet deleted is left out.
    static QList<MessengerScreen *> openMessengers()
    {
        QList<MessengerScreen *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<MessengerScreen *>(w); m && m->isVisible())
                found << m;
        return found;
    }
    // The receiver has to equal the chat user name set in init(), "Porta". Each row gets the same
    // time, so that column cannot tell which message is the newest.
    void newMessageForPorta(const QString &text)
    {
        fx->env.db.exec("INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES "
                        "('2024. 05. 06. 8:00:00', 'Iroda', '=>', 'Porta', :pm)",
                        {{"pm", text}});
    }
    QLabel *label(const char *name) { return child<QLabel>(&fx->main(), name); }

private slots:
    void init()
    {
        QVERIFY(programDir.isValid());
        writeFile(programDir.filePath("config.ini"), "[CHAT]\nusername=Porta\n");
        fx = std::make_unique<AppFixture>(QStringLiteral("t_messaging_main"));
        fx->env.reset();
        // The tests compare the latest order, and one of them expects an empty label right after
        // login, so both order tables must be empty before each test.
        fx->env.db.exec("TRUNCATE TABLE rendeles");
        fx->env.db.exec("TRUNCATE TABLE rendeles_tetel");
        QVERIFY(fx->startDashboard());
        fx->env.config.programDir = programDir.path();
        // The same name is given in two places: in config.ini, reached through programDir, and in
        // the configuration already in memory. Keep the two alike, since the messenger's
        // registered name and the receiver of the test messages are both "Porta".
        fx->env.config.chatUsername = QStringLiteral("Porta");
        fx->env.ctx.applyConfig();
        fx->registerTestScreens({QString::fromUtf8(screen_keys::Messenger), QString::fromUtf8(screen_keys::Orders)});
        registerMessagingScreens(*fx->registry);
    }
    void cleanup() { fx.reset(); }

    void closingTheNotificationOpensOneMessenger()
    {
        loginAs("2");
        newMessageForPorta("@  Szia");
        newMessageForPorta("@  Jön a kamion");
        // Two messages wait for a single poll, and the notification must end with the later one.
        // Calling poll() directly spares the test from waiting for a timer.
        fx->main().messagePoll().poll();
        MessageNotifier *n = fx->main().notifier();
        QVERIFY(n->isVisible());
        QVERIFY(n->text().endsWith("Üzenet: @  Jön a kamion"));
        n->findChild<QAbstractButton *>("notifierClose")->click();
        QCOMPARE(openMessengers().size(), 1);
        MessengerScreen *first = openMessengers().first();
        QCOMPARE(first->windowTitle(), QStringLiteral("Egy rém egyszerű Üzenetküldő"));
        QCOMPARE(first->windowModality(), Qt::WindowModal);
        QCOMPARE(first->registeredName(), QStringLiteral("Porta")); // from config.ini

        // A second notification while it is open brings the same window forward.
        newMessageForPorta("@  Megérkezett");
        fx->main().messagePoll().poll();
        QVERIFY(n->isVisible());
        n->findChild<QAbstractButton *>("notifierClose")->click();
        QCOMPARE(openMessengers().size(), 1);
        // Comparing pointers shows that the window is the same one; the count alone would also
        // pass if the old messenger had been replaced.
        QCOMPARE(openMessengers().first(), first);
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));

        // Once it is closed, the next notification opens a new one.
        first->close();
        // Waits until the old window is gone, otherwise the next notification could find it still
        // open and the count of 1 below would prove nothing about a new one.
        QTRY_VERIFY(openMessengers().isEmpty());
        newMessageForPorta("@  Újra");
        fx->main().messagePoll().poll();
        n->findChild<QAbstractButton *>("notifierClose")->click();
        QCOMPARE(openMessengers().size(), 1);
        openMessengers().first()->close();
    }

    void officeLevelsSeeTheLatestOrder_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("shown");
        // Gives six rows, one for each level; `shown` is true for "0" and "1" and false for "2" to
        // "5".
        for (const char *l : {"0", "1", "2", "3", "4", "5"})
            QTest::newRow(l) << QString::fromLatin1(l) << (QByteArray(l) == "0" || QByteArray(l) == "1");
    }
    void officeLevelsSeeTheLatestOrder()
    {
        QFETCH(QString, level);
        QFETCH(bool, shown);
        OrderStore store(fx->env.db);
        // Stored before the login so that the group has an order to show at start. The second
        // order is later both by date and by insertion, so this test does not tell which of the
        // two decides what is latest.
        store.storeOrder({0, "2031-03-13", "Régi Bolt", {{"fél", "1", "", "30", "", "", ""}}});
        store.storeOrder({0,
                          "2031-03-14",
                          "Tölgyháti Hentesbolt",
                          {{"fél", "3", "", "90", "", "", ""}, {"máj", "4", "r.", "60", "", "", ""}}});
        loginAs(level);
        auto *button = child<QPushButton>(&fx->main(), "ordersButton");
        auto *group = child<QGroupBox>(&fx->main(), "lastOrder");
        // isHidden() tells whether the widget itself was hidden, whatever the state of its
        // parents, whereas isVisible() would also be false inside a hidden parent.
        QCOMPARE(!button->isHidden(), shown);
        QCOMPARE(!group->isHidden(), shown);
        if (!shown)
            return;
        QCOMPARE(label("lastOrderDate")->text(), QStringLiteral("2031. 03. 14.")); // the short date
        QCOMPARE(label("lastOrderShop")->text(), QStringLiteral("Tölgyháti Hentesbolt"));
        // Each item becomes one line: {"máj", "4", "r.", "60"} gives "máj: 4 r. (60 kg.)", and the
        // empty third field of "fél" leaves no gap before the bracket.
        QCOMPARE(label("lastOrderItems")->text(), QStringLiteral("fél: 3 (90 kg.)\nmáj: 4 r. (60 kg.)"));

        // The button opens the order form; closing it shows the order stored meanwhile.
        QTest::mouseClick(button, Qt::LeftButton);
        OrdersScreen *orders = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *o = qobject_cast<OrdersScreen *>(w); o && o->isVisible())
                orders = o;
        QVERIFY(orders);
        QCOMPARE(orders->windowTitle(), QStringLiteral("Rendelések"));
        // Stored behind the open form's back, directly through the store, so the new text in the
        // group has to come from a fresh read and not from anything entered in the form.
        store.storeOrder({0, "2031-03-15", "Kovarét Mintabolt", {{"bőrös", "2", "", "80", "", "", ""}}});
        orders->close();
        QTRY_COMPARE(label("lastOrderShop")->text(), QStringLiteral("Kovarét Mintabolt"));
        QCOMPARE(label("lastOrderItems")->text(), QStringLiteral("bőrös: 2 (80 kg.)"));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
    }

    // An order stored at another workstation (its own connection) appears with the message poll,
    // with its ticked boxes; the group stays as it was between polls.
    void theLatestOrderFollowsOtherWorkstations()
    {
        // Logs in while there are no orders, so the group starts empty and any later text must
        // have come through the poll.
        loginAs("1");
        QCOMPARE(label("lastOrderShop")->text(), QString());
        Database other(QStringLiteral("other_workstation"));
        other.open(TestServer::settings(fx->env.dbName));
        OrderStore(other).storeOrder(
            {0,
             "2031-03-14",
             "Tölgyháti Hentesbolt",
             {{"karajos", "2", "", "0", "+nyesi", "", ""}, {"máj", "4", "r.", "60", "", "", ""}}});
        MessagePoll &poll = fx->main().messagePoll();
        // Restarting sets the tick count to a known start: five ticks must not read the order, the
        // sixth must. start() itself must not poll either, or the label would already be filled at
        // the check after the loop.
        poll.stop();
        poll.start();
        for (int i = 0; i < 5; ++i)
            poll.tick();
        QCOMPARE(label("lastOrderShop")->text(), QString()); // not polled yet
        poll.tick();
        QCOMPARE(label("lastOrderDate")->text(), QStringLiteral("2031. 03. 14."));
        QCOMPARE(label("lastOrderShop")->text(), QStringLiteral("Tölgyháti Hentesbolt"));
        // A weight of "0" drops the bracket and the ticked box follows the quantity, so
        // {"karajos", "2", "", "0", "+nyesi"} reads "karajos: 2 +nyesi".
        QCOMPARE(label("lastOrderItems")->text(), QStringLiteral("karajos: 2 +nyesi\nmáj: 4 r. (60 kg.)"));

        OrderStore(other).storeOrder({0, "2031-03-15", "Kovarét Mintabolt", {{"fél", "1", "", "30", "", "", ""}}});
        // Six more ticks make another whole round, which shows that the count begins again after a
        // poll.
        for (int i = 0; i < 6; ++i)
            poll.tick();
        QCOMPARE(label("lastOrderDate")->text(), QStringLiteral("2031. 03. 15."));
        QCOMPARE(label("lastOrderShop")->text(), QStringLiteral("Kovarét Mintabolt"));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
    }

    // A failure of the group's statement is reported once, not with every poll; the first poll
    // that reads it again shows the order.
    void aFailingLatestOrderIsReportedOnce()
    {
        loginAs("0");
        // Renamed only after the login, so the failure first occurs in the polls below and not
        // while the main window starts.
        fx->env.db.exec("RENAME TABLE rendeles TO rendeles_away");
        MessagePoll &poll = fx->main().messagePoll();
        for (int i = 0; i < 3; ++i)
            poll.poll();
        // The table gets its name back before the checks, so a failed check cannot leave the
        // database without it; storeOrder() below needs it too.
        fx->env.db.exec("RENAME TABLE rendeles_away TO rendeles");
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY2(fx->env.dialogs.errors.first().contains("rendeles"), qPrintable(fx->env.dialogs.errors.first()));
        OrderStore(fx->env.db).storeOrder({0, "2031-03-16", "Régi Bolt", {{"fél", "1", "", "30", "", "", ""}}});
        poll.poll();
        QCOMPARE(label("lastOrderShop")->text(), QStringLiteral("Régi Bolt"));
        // Still one error: the poll that recovers shows the order without reporting anything more.
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
    }
};

QTEST_MAIN(MessagingMainWindowTest)
#include "test_messaging_main_window.moc"
