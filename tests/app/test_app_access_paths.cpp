// Access on every path: for each access level, a screen whose command the level does not show
// cannot be reached by the ribbon, the main window's buttons, the notification-area menu, the
// new-message notification, the screen opener or a screen opening another (the registry). The
// commands and screens are read from the program's own tables, so commands and screens added
// later are covered too.
#include "app/all_screens.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/message_notifier.h"
#include "app/message_poll.h"
#include "app/ribbon_bar.h"
#include "app/screen_opener.h"
#include "app_fixture.h"
#include "maintenance/maintenance_screens.h"
#include "ui/guard.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

const QString kNoRight = QStringLiteral("Ehhez a parancshoz nincs jogosultsága.");
const QString kNoScreenRight = QStringLiteral("Ehhez a képernyőhöz nincs jogosultsága.");
const QString kLogInFirst = QStringLiteral("Előbb jelentkezzen be!");

QString keyOf(const QWidget *w)
{
    return w->property("screenKey").toString();
}

// The screens on show, by key.
QSet<QWidget *> visibleScreens()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !keyOf(w).isEmpty())
            shown.insert(w);
    return shown;
}

} // namespace

class AccessPathsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> fx;
    QStringList programKeys; // every key the program registers

    // The keys of the screens that came up while `act` ran; they are closed again.
    QStringList opened(const std::function<void()> &act)
    {
        const QSet<QWidget *> before = visibleScreens();
        act();
        QStringList keys;
        for (QWidget *w : visibleScreens())
            if (!before.contains(w)) {
                keys << keyOf(w);
                w->close();
            }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keys.sort();
        return keys;
    }
    // Stand-ins for every screen the program registers and every key its tables name.
    void registerScreens()
    {
        fx->registerTestScreens();
        for (const QString &key : programKeys)
            if (!fx->registry->has(key))
                fx->registry->add(key, [key](ScreenContext &ctx, const QVariantMap &args) -> QWidget * {
                    return new TestScreen(ctx, key, args);
                });
    }
    // Starts the program and logs in with `level` (nobody for an empty text; a text that is no
    // level logs nobody in either).
    // `real` puts real screens in place of stand-ins.
    void start(const QString &level, void (*real)(ScreenRegistry &) = nullptr)
    {
        fx->env.reset();
        registerScreens();
        if (real)
            real(*fx->registry);
        if (!level.isEmpty())
            fx->addUser(QStringLiteral("Teszt Elek"), QStringLiteral("pw"), level);
        fx->start();
        fx->main().messagePoll().stop();
        if (!level.isEmpty())
            fx->login(QStringLiteral("Teszt Elek"), QStringLiteral("pw"));
        if (!real) // real screens may tell of a missing list file or picture
            QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QVERIFY2(!fx->env.dialogs.errors.contains(kNoScreenRight), qPrintable(fx->env.dialogs.shown()));
        fx->env.dialogs.clear();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_access"));
        QVERIFY(fx->startDashboard());
        ScreenRegistry program;
        registerAllScreens(program);
        programKeys = program.keys();
        programKeys.sort();
        QVERIFY(!programKeys.isEmpty());
    }
    void cleanupTestCase() { fx.reset(); }

    void everyPathKeepsToTheLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("before login") << QString();
        QTest::newRow("no level (\"6\")") << QStringLiteral("6");
        for (const char *level : {"0", "1", "2", "3", "4", "5"})
            QTest::newRow(level) << QString::fromLatin1(level);
    }
    void everyPathKeepsToTheLevel()
    {
        QFETCH(QString, level);
        start(level);
        MainWindow &main = fx->main();
        RibbonBar *ribbon = main.ribbon();
        const bool loggedIn = main.isEnabled();
        QCOMPARE(loggedIn, AccessRights::isLevel(level));
        const QString refusal = loggedIn ? kNoRight : kLogInFirst;

        // What the user sees: the ribbon buttons his level shows, and the main window's buttons.
        QHash<QString, bool> commandShown; // every command's screen: shown by one of its commands
        for (const RibbonCommand &c : ribbonCommands()) {
            if (c.opening.key.isEmpty())
                continue;
            QToolButton *button = ribbon->button(c.tab, c.pane, c.button);
            QVERIFY(button);
            const bool shown =
                loggedIn && !ribbon->isHidden() && ribbon->tabShown(c.tab) && ribbon->paneShown(c.tab, c.pane);
            commandShown[c.opening.key] = commandShown.value(c.opening.key) || shown;
        }
        const QList<std::pair<const char *, ScreenOpening>> windowButtons{
            {"ordersButton", ordersOpening()}, {"byproductWeightsButton", byproductWeightsOpening()}};
        for (const auto &[name, opening] : windowButtons) {
            auto *button = main.findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY2(button, name);
            const bool shown = loggedIn && button->isVisibleTo(&main);
            commandShown[opening.key] = commandShown.value(opening.key) || shown;
        }

        // The ribbon: each button, pressed even where it is hidden, and the command it runs.
        for (const RibbonCommand &c : ribbonCommands()) {
            if (c.opening.key.isEmpty())
                continue;
            const QString what = c.tab + QLatin1Char('/') + c.pane + QLatin1Char('/') + c.button;
            const bool shown = loggedIn && ribbon->tabShown(c.tab) && ribbon->paneShown(c.tab, c.pane);
            QToolButton *button = ribbon->button(c.tab, c.pane, c.button);
            for (const bool byButton : {true, false}) {
                fx->env.dialogs.clear();
                const QStringList came = opened([&] {
                    if (byButton)
                        button->click();
                    else
                        guard(fx->env.ctx, &main, [&] { main.runCommand(c); });
                });
                if (shown) {
                    QVERIFY2(came == QStringList{c.opening.key}, qPrintable(what + ": " + came.join(",")));
                    QVERIFY2(fx->quiet(), qPrintable(what + ": " + fx->env.dialogs.shown()));
                } else {
                    QVERIFY2(came.isEmpty(), qPrintable(what + ": " + came.join(",")));
                    // A disabled window's button does nothing at all; the command says why.
                    if (!byButton && !loggedIn)
                        QCOMPARE(fx->env.dialogs.messages, QStringList{refusal});
                    if (loggedIn)
                        QCOMPARE(fx->env.dialogs.messages, QStringList{refusal});
                }
            }
        }

        // The main window's own buttons: what a hidden one would open stays shut.
        for (QPushButton *button : main.findChildren<QPushButton *>()) {
            if (button->objectName() == QLatin1String("startInstaller"))
                continue; // starts the installer, opens no screen
            fx->env.dialogs.clear();
            const QStringList came = opened([&] { button->click(); });
            for (const QString &key : came)
                QVERIFY2(commandShown.value(key), qPrintable(button->objectName() + ": " + key));
            if (!loggedIn || !button->isVisibleTo(&main))
                QVERIFY2(came.isEmpty(), qPrintable(button->objectName()));
        }

        // The notification-area menu's "Mosási igazolás".
        {
            const QString washing = QString::fromUtf8(screen_keys::Washing);
            fx->env.dialogs.clear();
            const QStringList came =
                opened([&] { main.trayMenu()->findChild<QAction *>(QStringLiteral("trayWashing"))->trigger(); });
            QCOMPARE(came, commandShown.value(washing) ? QStringList{washing} : QStringList{});
            if (!commandShown.value(washing))
                QCOMPARE(fx->env.dialogs.messages, QStringList{refusal});
        }

        // Closing a new-message notification opens the messenger.
        {
            const QString messenger = QString::fromUtf8(screen_keys::Messenger);
            fx->env.dialogs.clear();
            MessageNotifier *notifier = main.notifier();
            const QStringList came = opened([&] {
                notifier->setTitle(QStringLiteral("Új üzenet!"));
                notifier->setText(QStringLiteral("Üzenet: @  Szia"));
                notifier->popUp();
                notifier->findChild<QAbstractButton *>(QStringLiteral("notifierClose"))->click();
            });
            QCOMPARE(came, commandShown.value(messenger) ? QStringList{messenger} : QStringList{});
            if (!commandShown.value(messenger))
                QCOMPARE(fx->env.dialogs.messages, QStringList{refusal});
        }

        // Every screen of the program, asked for the way the screen opener and the screens that
        // open other screens ask (a fresh window, the kept one, a new kept one): the screen of
        // a command only when one of its commands is shown; a screen that only other screens
        // open goes with those screens, after a login.
        QStringList keys = fx->registry->keys();
        keys.sort();
        for (const QString &key : std::as_const(keys)) {
            const bool expected = loggedIn && (!commandShown.contains(key) || commandShown.value(key));
            const auto asked = [&](const char *way, const std::function<QWidget *()> &ask) {
                QString refused;
                QPointer<QWidget> w;
                try {
                    w = ask();
                } catch (const Error &e) {
                    refused = e.text();
                }
                const QString what = key + QLatin1Char(' ') + QLatin1String(way);
                if (expected) {
                    QVERIFY2(w && refused.isEmpty(), qPrintable(what + ": " + refused));
                } else {
                    QVERIFY2(!w, qPrintable(what));
                    QCOMPARE(refused, kNoScreenRight);
                }
            };
            const auto stopOnFailure = [] { return QTest::currentTestFailed(); };
            asked("create", [&]() -> QWidget * {
                QWidget *w = fx->registry->create(key, fx->env.ctx);
                delete w;
                return w ? &main : nullptr; // made (and freed again)
            });
            if (stopOnFailure())
                return;
            asked("instance", [&] { return fx->registry->instance(key, fx->env.ctx); });
            if (stopOnFailure())
                return;
            asked("replaceInstance", [&] { return fx->registry->replaceInstance(key, fx->env.ctx); });
            if (stopOnFailure())
                return;
            ScreenOpening how;
            how.key = key;
            how.mode = ScreenMode::Modeless;
            const QStringList came = opened([&] { asked("openScreen", [&] { return openScreen(fx->env.ctx, how); }); });
            if (stopOnFailure())
                return;
            QCOMPARE(came, expected ? QStringList{key} : QStringList{});
        }
    }

    void aScreenOpenedFromAnotherGoesWithIt()
    {
        // Level "4" sees only the maintenance log. The real floor plan opens the fault report
        // it holds through the same registry; neither it nor any other screen can open a
        // command's screen the level does not show.
        start(QStringLiteral("4"), registerMaintenanceScreens);
        MainWindow &main = fx->main();
        main.ribbon()
            ->button(QStringLiteral("Karbantartási napló"), QStringLiteral("Alaprajz"), QStringLiteral("Hibajegyzék"))
            ->click();
        QWidget *plan = nullptr;
        for (QWidget *w : visibleScreens())
            if (keyOf(w) == QString::fromUtf8(screen_keys::FloorPlan))
                plan = w;
        QVERIFY2(plan, qPrintable(fx->env.dialogs.shown()));
        const auto devices = plan->findChildren<QAbstractButton *>(QRegularExpression(QStringLiteral("^device_")));
        QVERIFY(!devices.isEmpty());
        devices.first()->click();
        QWidget *report = fx->registry->existingInstance(QString::fromUtf8(screen_keys::FaultReport));
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QVERIFY2(!fx->env.dialogs.errors.contains(kNoScreenRight), qPrintable(fx->env.dialogs.shown()));

        // A screen's handler asking for the slaughter recording: refused, and the user is told.
        fx->env.dialogs.clear();
        const QString recording = QString::fromUtf8(screen_keys::SlaughterRecording);
        const QStringList came = opened([&] {
            QVERIFY(!guard(fx->env.ctx, plan, [&] { fx->registry->instance(recording, fx->env.ctx)->show(); }));
        });
        QVERIFY(came.isEmpty());
        QCOMPARE(fx->env.dialogs.errors, QStringList{kNoScreenRight});
        plan->close();
        report->close();
    }
};

QTEST_MAIN(AccessPathsTest)
#include "test_app_access_paths.moc"
