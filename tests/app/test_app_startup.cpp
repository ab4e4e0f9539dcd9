// Start-up with and without the dashboard server, a failing database step, and the message poll.
#include "app/application.h"
#include "app/config.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/message_notifier.h"
#include "app/message_poll.h"
#include "app/ribbon_bar.h"
#include "app_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// A dashboard server that accepts every connection and answers only when told to: until then a
// fetch waits as it would for a server that never answers.
class HeldDashboard : public QObject {
public:
    // One newConnection signal can stand for several connections, so the loop takes them until
    // none is pending. The sockets are children of the server, which deletes them; the list merely
    // borrows them.
    HeldDashboard()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                held << s;
        });
    }
    // No port is named, so the system picks a free one. host() gives a usable address once this
    // has succeeded.
    bool listen() { return server.listen(QHostAddress::LocalHost); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }
    // Counts connections, not complete requests: a socket is counted as soon as it is accepted,
    // perhaps before its first line has come.
    int waiting() const { return held.size(); }
    // Answers every waiting request with the file of `dir` it asks for (the path's last segment).
    void answerAll(const QString &dir)
    {
        for (QTcpSocket *s : std::as_const(held)) {
            // A socket may have been accepted before its request arrived, so this waits for a
            // whole line. It gives up when five seconds pass without new data or the connection
            // fails; readLine then returns whatever is there.
            while (!s->canReadLine() && s->waitForReadyRead(5000)) {
            }
            // "GET /Dashboard/3.png HTTP/1.1" splits into three parts; part 1 is the path and its
            // last segment is "3.png". value(1) gives an empty array when the line is too short,
            // so a broken request does not crash the test.
            const QList<QByteArray> line = s->readLine().split(' ');
            // Photo names carry blanks and accents, which travel percent-encoded:
            // "Kiss%20Anna.jpg" becomes "Kiss Anna.jpg", the name on disk.
            const QString name = QUrl::fromPercentEncoding(line.value(1).split('/').last());
            QFile f(QDir(dir).filePath(name));
            // A file that cannot be opened is answered with status 200 and an empty body, not with
            // an error status.
            const QByteArray body = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            s->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
            // Closing this way still sends the bytes waiting to be written before the connection
            // ends.
            s->disconnectFromHost();
        }
        // Answered sockets must leave the list, or a second call would write to closed connections
        // and waiting() would still count them.
        held.clear();
    }

private:
    QTcpServer server;
    QList<QTcpSocket *> held;
};

} // namespace

// Runs the start-up again for each case on one shared fixture. init() resets the environment and
// puts back the settings that the cases change; a case then adjusts the configuration, calls
// start() and checks the windows and the dialogs that were recorded instead of shown. The message
// cases go through startedPoll(), which stops the timer so that they can drive the poll by hand.
class StartupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> fx;
    // The address of the working dashboard server, kept because many cases overwrite the one in
    // the configuration.
    QString servedHost;

    // Adds one chat row. An id of 0 leaves the number to the database; any other value is stored
    // as given, for cases that depend on a certain id.
    void insertMessage(const QString &receiver, const QString &message, int id = 0)
    {
        Params p{
            {"ptime", "2024.05.06. 10:15:00"}, {"psender", "Iroda"}, {"preceiver", receiver}, {"pmessage", message}};
        if (id) {
            // The id is bound just for the statement that names it; the other statement has no
            // :pid placeholder.
            p.add("pid", id);
            fx->env.db.exec("INSERT INTO chatdb (id, time, sender, delim, receiver, message) "
                            "VALUES (:pid, :ptime, :psender, '=>', :preceiver, :pmessage)",
                            p);
        } else {
            fx->env.db.exec("INSERT INTO chatdb (time, sender, delim, receiver, message) "
                            "VALUES (:ptime, :psender, '=>', :preceiver, :pmessage)",
                            p);
        }
    }
    // The highest id whoever the receiver is, which is the row the poll looks at.
    qint64 newestId() { return fx->env.db.scalar("SELECT MAX(id) FROM chatdb").toLongLong(); }
    // A started panel whose poll timer does not run by itself.
    MessagePoll &startedPoll()
    {
        // The poll is reached through the main window, so the program starts first. Stopping the
        // timer afterwards keeps ticks of its own from moving the countdown between a case's
        // manual calls.
        fx->start();
        fx->main().messagePoll().stop();
        return fx->main().messagePoll();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_startup"));
        QVERIFY(fx->startDashboard());
        // Taken after the server has started, when the configuration holds its real port.
        servedHost = fx->env.config.dashboardHost;
    }
    void init()
    {
        // The reset comes first, so the settings and users added afterwards are the ones the case
        // sees.
        fx->env.reset();
        fx->env.config.dashboardHost = servedHost;
        // Long enough for the local server to answer. Cases about timeouts or held requests set
        // 300 or 60000 instead.
        fx->env.config.dashboardTimeoutMs = 3000;
        // The name the message cases use as receiver; the poll compares rows with it.
        fx->env.config.chatUsername = QStringLiteral("Porta");
        fx->registerTestScreens();
    }
    void cleanupTestCase() { fx.reset(); }

    void startsWithTheBackgroundFromTheDashboard()
    {
        fx->addUser("Kiss Anna", "pw", "1");
        fx->start();
        MainWindow &main = fx->main();
        QTRY_COMPARE(main.background().size(), QSize(320, 200)); // shown when it arrives
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QCOMPARE(main.windowTitle(), QStringLiteral("Kovarét-ZB Kft. - Vezérlőpult"));
        QVERIFY(main.isMaximized());
        // The main window is visible but disabled, and its ribbon hidden, until somebody logs in.
        QVERIFY(!main.isEnabled());
        QVERIFY(main.ribbon()->isHidden());
        QVERIFY(fx->loginWindow().isVisible());
        QCOMPARE(fx->loginWindow().windowTitle(), QStringLiteral("Bejelentkezés"));
        QVERIFY(fx->loginWindow().windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(fx->loginWindow().nameList()->count(), 1);
        QCOMPARE(main.calendar()->selectedDate(), QDate::currentDate());
        QCOMPARE(main.findChild<QLabel *>("installedVersion")->text(), QStringLiteral("11"));
        QVERIFY(main.messagePoll().isActive());
        QCOMPARE(main.messagePoll().timer().interval(), 1000);
        // With a one-second timer and a countdown of 5, the first look at the messages comes on
        // the sixth tick, as pollRunsOnEverySixthTick shows.
        QCOMPARE(main.messagePoll().countdown(), 5);

        // The texts are compared exactly, so the blank after "Verzió:" counts. The last panel
        // holds "..." while nobody is logged in.
        const QStringList panels{
            "Kovarét-ZB Kft. Vezérlőpult", "Verzió: ", "11", "build 20251009", "Felhasználó:", "..."};
        const QList<int> widths{230, 80, 50, 130, 100, 100};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(main.statusPanel(i)->text(), panels[i]);
            QCOMPARE(main.statusPanel(i)->width(), widths[i]);
            QVERIFY(main.statusPanel(i)->font().bold() && main.statusPanel(i)->font().italic());
        }
        // The windows that live for the run exist, in their order (the login window among them).
        QStringList expected = startupScreenKeys();
        // The login window is left out because it is already on the screen, while each window in
        // this list must exist and still be hidden.
        expected.removeAll(loginWindowSlot());
        // Comparing whole lists checks the order of creation as well as the members.
        QCOMPARE(fx->panel->startupScreensCreated(), expected);
        for (const QString &key : expected)
            QVERIFY(!fx->registry->existingInstance(key)->isVisible());
        // These parts exist from the start but stay hidden before a login.
        QVERIFY(main.findChild<QWidget *>("versionPanel")->isHidden());
        QVERIFY(main.findChild<QWidget *>("lastOrder")->isHidden());
        QVERIFY(main.findChild<QWidget *>("ordersButton")->isHidden());
        QVERIFY(main.findChild<QWidget *>("byproductWeightsButton")->isHidden());
    }

    // Triggers the menu's first action twice, once with the server running and once with it gone,
    // to show that a new picture replaces the background and a failure leaves it alone.
    void changingTheBackgroundFetchesAgain()
    {
        fx->start();
        MainWindow &main = fx->main();
        QStringList items;
        // A separator is written as "-", so the comparison fixes its place in the menu too.
        for (QAction *a : main.backgroundMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, (QStringList{"Háttér módosítás", "-"}));
        // The start's own fetch must have ended before the picture is cleared. If it came later,
        // it would fill the background and the check below would pass without the menu having done
        // anything.
        QTRY_VERIFY(!main.background().isNull()); // the start's own picture
        // With the picture gone, an image of 320 x 200 can come from the new fetch alone.
        main.setBackground(QImage());
        main.backgroundMenu()->actions().first()->trigger();
        QTRY_COMPARE(main.background().size(), QSize(320, 200));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));

        // Server gone: the error is shown, the picture stays.
        fx->env.config.dashboardHost = QStringLiteral("127.0.0.1:%1").arg(PeerProcess::freePort());
        main.backgroundMenu()->actions().first()->trigger();
        QTRY_COMPARE(fx->env.dialogs.errors.size(), 1);
        // The old picture is replaced when a new one has arrived, not when the fetch begins.
        QCOMPARE(main.background().size(), QSize(320, 200));
    }

    // A refused connection costs the background and one error box, but none of the later start-up
    // steps.
    void dashboardDownStillReachesTheLogin()
    {
        fx->addUser("Kiss Anna", "pw", "1", false, false);
        fx->env.config.dashboardHost = QStringLiteral("127.0.0.1:%1").arg(PeerProcess::freePort());
        fx->start();
        QTRY_COMPARE(fx->env.dialogs.errors.size(), 1);
        // The background is one of nine numbered files and the start may ask for any of them, so
        // the pattern accepts 1 to 9.
        QVERIFY2(fx->env.dialogs.errors.first().contains(QRegularExpression("/Dashboard/[1-9]\\.png")),
                 qPrintable(fx->env.dialogs.errors.first()));
        QVERIFY(fx->main().background().isNull());
        // Every later step ran: database, disabled window, poll, login window with its names.
        QVERIFY(fx->env.db.isOpen());
        QVERIFY(!fx->main().isEnabled());
        QVERIFY(fx->main().messagePoll().isActive());
        QVERIFY(fx->loginWindow().isVisible());
        QCOMPARE(fx->loginWindow().nameList()->count(), 1);
    }

    void dashboardThatDoesNotAnswerTimesOut()
    {
        // The system completes connections to a listening port by itself, so connecting succeeds
        // and the fetch can end just through its timeout. A closed port would fail at once and
        // test something else.
        QTcpServer silent; // accepts connections (in the kernel) and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        fx->env.config.dashboardHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
        // Short, to keep the case quick; the error is expected once this time has passed.
        fx->env.config.dashboardTimeoutMs = 300;
        fx->start();
        // Checked right after start() without waiting, which shows that the login window does not
        // depend on the fetch having ended.
        QVERIFY(fx->loginWindow().isVisible());
        QTRY_COMPARE(fx->env.dialogs.errors.size(), 1);
        // Checked again because the error box must not take the login window away.
        QVERIFY(fx->loginWindow().isVisible());
        QVERIFY(fx->main().messagePoll().isActive());
    }

    // The windows never wait for the dashboard server: the login window is up, and a name can be
    // chosen, while the server holds every request; the pictures come with its answer.
    void windowsComeBeforeTheDashboardAnswers()
    {
        fx->addUser("Kiss Anna", "pw", "1");
        HeldDashboard held;
        QVERIFY(held.listen());
        fx->env.config.dashboardHost = held.host();
        // Far longer than the case takes, so no timeout can release a request or add an error
        // while the server holds it.
        fx->env.config.dashboardTimeoutMs = 60000;
        fx->start();
        QVERIFY(fx->loginWindow().isVisible());
        QCOMPARE(fx->loginWindow().nameList()->count(), 1);
        // The request reaches the test server through the event loop, hence the waiting form of
        // the check.
        QTRY_COMPARE(held.waiting(), 1); // the background's request, not answered
        QVERIFY(fx->main().background().isNull());

        fx->chooseName("Kiss Anna");
        // The user's level comes from the database, so it is there while the photo is still on its
        // way.
        QCOMPARE(fx->loginWindow().held().level, QStringLiteral("1"));
        // Choosing a name moves the focus to the password field straight away, not when the photo
        // arrives.
        QVERIFY(QApplication::focusWidget() == static_cast<QWidget *>(fx->loginWindow().passwordField()));
        // Two held connections show that the photo is fetched beside the unfinished background,
        // not queued behind it.
        QTRY_COMPARE(held.waiting(), 2); // and the photo's
        QVERIFY(fx->loginWindow().photo().isNull());

        // One call releases both requests; each gets the file it asked for, so the order in which
        // they came does not matter.
        held.answerAll(fx->dashboardDir());
        QTRY_COMPARE(fx->main().background().size(), QSize(320, 200));
        QTRY_VERIFY(!fx->loginWindow().photo().isNull());
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
    }

    // A photo that comes after the login goes to the main window's user panel; the answer for a
    // name chosen before is dropped.
    void latePhotoReachesTheUserPanel()
    {
        fx->addUser("Kiss Anna", "pw", "1");
        fx->addUser("Nagy Béla", "pw2", "2");
        // A plain red photo makes it possible to tell from one pixel whose picture the panel
        // shows.
        fx->addPhoto("Nagy Béla", QColor(200, 30, 30));
        HeldDashboard held;
        QVERIFY(held.listen());
        fx->env.config.dashboardHost = held.host();
        fx->env.config.dashboardTimeoutMs = 60000;
        fx->start();
        fx->chooseName("Kiss Anna");
        fx->login("Nagy Béla", "pw2");
        QVERIFY(fx->main().isEnabled());
        // The first name's request is still open after the second was chosen. Its answer does
        // come, and the program has to ignore it.
        QTRY_COMPARE(held.waiting(), 3); // background, Kiss Anna's photo, Nagy Béla's photo
        // The panel exists after the login but has no picture until the server answers.
        QVERIFY(fx->main().findChild<QLabel *>("userPhoto")->pixmap().isNull());
        held.answerAll(fx->dashboardDir());
        QTRY_VERIFY(!fx->main().findChild<QLabel *>("userPhoto")->pixmap().isNull());
        const QImage photo = fx->main().findChild<QLabel *>("userPhoto")->pixmap().toImage();
        const QColor centre = photo.pixelColor(photo.width() / 2, photo.height() / 2);
        // The photo was painted with red 200 and green 30. Limits of 150 and 80 leave room for
        // small colour changes on the way and still rule out another picture.
        QVERIFY2(centre.red() > 150 && centre.green() < 80, qPrintable(centre.name()));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
    }

    // A config.ini the program cannot work with, or a database it names that does not answer, is
    // told in one box, and nothing else starts.
    void unusableConfigIsOneMessage()
    {
        QTemporaryDir dir;
        const Config missing = Config::load(dir.path());
        QVERIFY(!configUsable(missing, fx->env.dialogs));
        // Adding both lists counts the boxes of either kind, so a second one would be noticed even
        // if it were no error.
        QCOMPARE(fx->env.dialogs.errors.size() + fx->env.dialogs.messages.size(), 1);
        QVERIFY2(fx->env.dialogs.errors.first().contains(QDir::toNativeSeparators(dir.filePath("config.ini"))),
                 qPrintable(fx->env.dialogs.errors.first()));
        // Forgets the recorded dialogs, so that quiet() and the counts below start from nothing.
        fx->env.reset();
        QFile ini(dir.filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[db]\nsql_host=127.0.0.1\nsql_port=%1\nsql_socket=%2\nsql_db=%3\nsql_user=root\n")
                      .arg(fx->env.config.sqlPort, fx->env.config.sqlSocket, fx->env.config.sqlDb)
                      .toUtf8());
        // Closing writes out the buffered text before Config::load reads the file by its path.
        ini.close();
        const Config good = Config::load(dir.path());
        QVERIFY(configUsable(good, fx->env.dialogs));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        // Each probe has a connection name of its own, which keeps it apart from the fixture's
        // connection.
        Database db(QStringLiteral("startup_probe"));
        QVERIFY(databaseReachable(good, db, fx->env.dialogs));
        QVERIFY(db.isOpen());
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));

        // A complete file naming a server that does not answer: one message, with the file and its values.
        ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
        ini.write(QStringLiteral("[db]\nsql_host=127.0.0.1\nsql_port=%1\nsql_db=vezerlopult\nsql_user=iroda\n")
                      .arg(PeerProcess::freePort())
                      .toUtf8());
        ini.close();
        const Config deadServer = Config::load(dir.path());
        // The file is complete and so passes this check; whether the server answers is found out
        // by the next one.
        QVERIFY(configUsable(deadServer, fx->env.dialogs));
        Database closed(QStringLiteral("startup_probe_dead"));
        QVERIFY(!databaseReachable(deadServer, closed, fx->env.dialogs));
        QCOMPARE(fx->env.dialogs.errors.size() + fx->env.dialogs.messages.size(), 1);
        const QString told = fx->env.dialogs.errors.first();
        // The message must lead the reader to the cause, so it holds the path of the file and the
        // port that was tried.
        QVERIFY2(told.startsWith("Az adatbázis nem érhető el: ") &&
                     told.contains(QDir::toNativeSeparators(dir.filePath("config.ini"))) &&
                     told.contains("sql_port=" + deadServer.sqlPort),
                 qPrintable(told));

        // A reachable server whose database lacks tables of the program (init-db not run).
        fx->env.reset();
        const QString empty = QStringLiteral("vz_app_startup_empty");
        // The new database comes with its tables, which is why two of them can be dropped below.
        TestServer::recreateDatabase(empty);
        {
            // The inner scope ends this connection before the probe looks at the same database.
            Database admin(QStringLiteral("startup_probe_drop"));
            admin.open(TestServer::settings(empty));
            admin.exec(QStringLiteral("DROP TABLE atev, login"));
        }
        Config emptyDb = good;
        // Server and user stay as they were in the working configuration; just the database name
        // differs, so the missing tables are the one possible complaint.
        emptyDb.sqlDb = empty;
        Database bare(QStringLiteral("startup_probe_empty"));
        QVERIFY(!databaseReachable(emptyDb, bare, fx->env.dialogs));
        QCOMPARE(fx->env.dialogs.errors.size() + fx->env.dialogs.messages.size(), 1);
        const QString noTables = fx->env.dialogs.errors.first();
        // Both missing tables are named, together with the step that creates them.
        QVERIFY2(noTables.contains("„vz_app_startup_empty” adatbázisban nincsenek meg a program táblái") &&
                     noTables.contains("atev") && noTables.contains("login") && noTables.contains("init-db"),
                 qPrintable(noTables));
        // "Unable" begins the raw English errors of Qt's database drivers; the user should get the
        // program's own text.
        QVERIFY2(!noTables.contains("Unable"), qPrintable(noTables));
    }

    // The server answers properly but the bytes are no image, so the fault has to be found when
    // the picture is decoded.
    void bodyThatIsNotAPicture()
    {
        QTemporaryDir other;
        QDir(other.path()).mkpath("Dashboard");
        // All nine files get the same text because the start may ask for any of them.
        for (int n = 1; n <= 9; ++n) {
            QFile f(QDir(other.path()).filePath(QStringLiteral("Dashboard/%1.png").arg(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html>nem kep</html>");
        }
        PeerProcess server;
        // The files are closed at the end of each round of the loop, so they are complete before
        // the server starts.
        QVERIFY(server.startHttpServer(other.path()));
        fx->env.config.dashboardHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
        fx->start();
        QTRY_COMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY2(fx->env.dialogs.errors.first().startsWith("A letöltött tartalom nem kép: http://127.0.0.1:"),
                 qPrintable(fx->env.dialogs.errors.first()));
        QVERIFY(fx->loginWindow().isVisible());
    }

    // A port that is no number makes the database step fail by itself, before any server is
    // involved.
    void databaseStepFailureIsReportedAndStartUpGoesOn()
    {
        const QString port = fx->env.config.sqlPort;
        fx->env.config.sqlPort = QStringLiteral("33x6");
        fx->start();
        // Put back at once, so a failing check below cannot leave the wrong port for the cases
        // that follow.
        fx->env.config.sqlPort = port;
        QVERIFY(!fx->env.dialogs.errors.isEmpty());
        // Later steps may also report errors without a database, so the case fixes the first
        // message and not their number.
        QCOMPARE(fx->env.dialogs.errors.first(), QStringLiteral("„33x6” nem érvényes egész szám."));
        QVERIFY(fx->loginWindow().isVisible());
        QVERIFY(!fx->main().isEnabled());
        QVERIFY(fx->main().messagePoll().isActive());
        // The program is stopped before its database connection is opened again with the right
        // port, which the following cases rely on.
        fx->stop();
        fx->env.db.open(connectionSettings(fx->env.config));
    }

    void pollRunsOnEverySixthTick()
    {
        MessagePoll &poll = startedPoll();
        QSignalSpy spy(&poll, &MessagePoll::messageArrived);
        // The fixed id lets the last check name the notified row.
        insertMessage("Porta", "@  Jön a kamion", 7);
        // The countdown goes from 5 to 0 in these five ticks and nothing is looked up. The sixth
        // tick finds 0, polls and sets it to 5 again.
        for (int i = 0; i < 5; ++i)
            poll.tick();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(poll.countdown(), 0);
        poll.tick();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(poll.countdown(), 5);
        // A notification does not stop or slow the timer.
        QVERIFY(poll.isActive());
        QCOMPARE(poll.timer().interval(), 1000);

        MessageNotifier *n = fx->main().notifier();
        QVERIFY(n->isVisible());
        QCOMPARE(n->title(), QStringLiteral("Új üzenet!"));
        // The whole message appears, its "@" mark and blanks included, with lines separated by
        // "\r\n".
        QCOMPARE(n->text(),
                 QStringLiteral("Idő: 2024.05.06. 10:15:00\r\nFeladó: Iroda\r\nCímzett: Porta\r\n"
                                "Üzenet: @  Jön a kamion"));
        QCOMPARE(poll.lastNotifiedId(), 7);
    }

    // The poll looks at the newest row alone. It notifies when that row is newer than the last
    // notified one and its receiver is this chat name.
    void pollNotifiesOnlyTheNewestRowForThisChatName()
    {
        MessagePoll &poll = startedPoll();
        QSignalSpy spy(&poll, &MessagePoll::messageArrived);
        // Two unseen rows wait for one poll: the first is passed over and the second is shown.
        insertMessage("Porta", "@  első");
        insertMessage("Porta", "@  második");
        poll.poll();
        QCOMPARE(spy.count(), 1);
        // The second argument of the signal is the text of the notification.
        QVERIFY(spy.at(0).at(1).toString().endsWith("Üzenet: @  második"));
        QCOMPARE(poll.lastNotifiedId(), newestId());

        // Nothing new: nothing again.
        poll.poll();
        QCOMPARE(spy.count(), 1);

        // An unseen row for us, but the newest is someone else's: nothing.
        insertMessage("Porta", "@  harmadik");
        insertMessage("Iroda", "@  másnak");
        // The row "harmadik" is for us but is no longer the newest, so it is not shown now, nor by
        // the later polls, which look at newer rows still.
        poll.poll();
        QCOMPARE(spy.count(), 1);

        // The name must match exactly.
        insertMessage("porta", "@  kisbetűs");
        poll.poll();
        insertMessage("Porta ", "@  szóközös");
        poll.poll();
        QCOMPARE(spy.count(), 1);

        // A matching row gets through after the refused ones, so those have not blocked the poll.
        insertMessage("Porta", "@  negyedik");
        poll.poll();
        QCOMPARE(spy.count(), 2);
        QVERIFY(spy.at(1).at(1).toString().endsWith("Üzenet: @  negyedik"));
    }

    void messageWithTheFirstIdIsNotNotified()
    {
        MessagePoll &poll = startedPoll();
        QSignalSpy spy(&poll, &MessagePoll::messageArrived);
        // The mark of the last notified row starts at 1 and a row needs a higher id. Id 1 is
        // therefore passed over and id 2 is the first that can be shown.
        QCOMPARE(poll.lastNotifiedId(), 1);
        insertMessage("Porta", "@  első", 1);
        poll.poll();
        QCOMPARE(spy.count(), 0);
        insertMessage("Porta", "@  második", 2);
        poll.poll();
        QCOMPARE(spy.count(), 1);
    }

    void failingPollReportsOnceAndGoesOn()
    {
        MessagePoll &poll = startedPoll();
        QSignalSpy spy(&poll, &MessagePoll::messageArrived);
        insertMessage("Porta", "@  később olvasd", 3);
        // With the table renamed, each poll fails while the connection itself stays good.
        fx->env.db.exec("RENAME TABLE chatdb TO chatdb_away");
        // Twelve ticks make two polls, on the sixth and the twelfth. Both fail, yet one error is
        // recorded.
        for (int i = 0; i < 12; ++i)
            poll.tick();
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY(poll.isActive());
        fx->env.db.exec("RENAME TABLE chatdb_away TO chatdb");
        // Six more ticks make one poll, which works again and finds the row inserted before the
        // outage.
        for (int i = 0; i < 6; ++i)
            poll.tick();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        // A later outage is reported again.
        fx->env.db.exec("RENAME TABLE chatdb TO chatdb_away");
        // The successful poll in between has ended the first outage, so this failure counts as a
        // new one.
        poll.poll();
        // The table gets its name back before the check, so a failing check does not leave the
        // next cases without it.
        fx->env.db.exec("RENAME TABLE chatdb_away TO chatdb");
        QCOMPARE(fx->env.dialogs.errors.size(), 2);
    }

    // An empty name is compared like any other: it is neither a wildcard that matches all rows nor
    // a switch that turns the poll off.
    void emptyChatNameMatchesOnlyAnEmptyReceiver()
    {
        fx->env.config.chatUsername.clear();
        MessagePoll &poll = startedPoll();
        QSignalSpy spy(&poll, &MessagePoll::messageArrived);
        insertMessage("Porta", "@  x", 5);
        poll.poll();
        QCOMPARE(spy.count(), 0);
        insertMessage("", "@  senkinek", 6);
        poll.poll();
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_MAIN(StartupTest)
#include "test_app_startup.moc"
