// The main window's "no database connection" sign: the real program on a server of the test's
// own, killed with SIGKILL while the program runs and started again.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/message_poll.h"
#include "app_fixture.h"
#include "data/background_fill.h"
#include "data/connection_state.h"
#include "data/result_model.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QThread>
#include <QtTest>

#include <signal.h>
#include <sys/types.h>

using namespace vz;
using namespace vz::test;

namespace {

const QString kSign = QStringLiteral("Nincs kapcsolat az adatbázissal");
const QString kDatabase = QStringLiteral("t_connection_sign");

} // namespace

class ConnectionSignTest : public QObject {
    Q_OBJECT
    QTemporaryDir serverDir;
    std::unique_ptr<AppFixture> fx;

    bool localDb(const QStringList &args)
    {
        QProcess p;
        p.start(TestServer::sourceDir() + QStringLiteral("/scripts/local-db"), args);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool startServer() { return localDb({QStringLiteral("start"), serverDir.path(), kDatabase}); }
    // Through the server's socket file: its TCP port may change when it starts again.
    ConnectionSettings serverSettings() const
    {
        ConnectionSettings s;
        s.host = QStringLiteral("localhost");
        s.port = QStringLiteral("3306");
        s.unixSocket = serverDir.filePath(QStringLiteral("mysqld.sock"));
        s.user = QStringLiteral("root");
        s.database = kDatabase;
        return s;
    }
    bool serverAnswers() const
    {
        Database probe(QStringLiteral("connection_sign_probe"));
        try {
            probe.open(serverSettings());
            return true;
        } catch (const Error &) {
            return false;
        }
    }
    // kill -9 of the server process; true once it no longer answers.
    bool killServer()
    {
        const QString pidFile = serverDir.filePath(QStringLiteral("mysqld.pid"));
        QFile f(pidFile);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const pid_t pid = static_cast<pid_t>(f.readAll().trimmed().toLongLong());
        f.close();
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
            return false;
        for (int i = 0; i < 600 && serverAnswers(); ++i)
            QThread::msleep(50);
        if (serverAnswers())
            return false;
        // Nobody may reap the killed process here; its stale pid file must not pass for a running server.
        QFile::remove(pidFile);
        return true;
    }
    QLabel *sign() const { return fx->main().connectionSign(); }
    bool signShown() const { return !sign()->isHidden(); }

    // The program started on the test's server, logged in, its poll timer at rest (the test runs
    // the poll's statement itself, as the timer would).
    void startProgram()
    {
        fx->start();
        fx->main().messagePoll().stop();
        fx->login(QStringLiteral("Teszt Elek"), QStringLiteral("pw"));
        QVERIFY(fx->main().isEnabled());
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(serverDir.isValid());
        QVERIFY(startServer());
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_connection_sign"));
        QVERIFY(fx->startDashboard());
        const ConnectionSettings s = serverSettings();
        fx->env.config.sqlHost = s.host;
        fx->env.config.sqlPort = s.port;
        fx->env.config.sqlSocket = s.unixSocket;
        fx->env.config.sqlDb = s.database;
        fx->env.config.sqlUser = s.user;
        fx->env.config.sqlPassword.clear();
        fx->env.db.open(s);
        fx->env.db.exec(QStringLiteral("DELETE FROM login"));
        fx->addUser(QStringLiteral("Teszt Elek"), QStringLiteral("pw"), QStringLiteral("4"));
    }
    void init()
    {
        if (!serverAnswers())
            QVERIFY(startServer());
        fx->env.dialogs.clear();
    }
    void cleanupTestCase()
    {
        fx.reset();
        localDb({QStringLiteral("stop"), serverDir.path()});
    }

    void signShowsWhileTheServerIsGoneAndClearsWhenItAnswers()
    {
        startProgram();
        MainWindow &main = fx->main();
        QVERIFY(!signShown());
        QVERIFY(main.statusBar()->isAncestorOf(sign()));

        // The user does nothing: the message poll's next statement finds the server gone.
        QVERIFY(killServer());
        main.messagePoll().poll();
        QVERIFY(signShown());
        QCOMPARE(sign()->text(), kSign);
        const QColor background = sign()->palette().color(QPalette::Window);
        QVERIFY2(background.red() > 150 && background.green() < 100 && background.blue() < 100,
                 qPrintable(background.name()));
        QVERIFY(sign()->autoFillBackground());
        // The poll tells of the outage once; the sign stays for as long as it lasts.
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        main.messagePoll().poll();
        QVERIFY(signShown());
        QCOMPARE(fx->env.dialogs.errors.size(), 1);

        // A statement of a screen meets the same: the user is told, the sign stays.
        try {
            fx->env.db.exec(QStringLiteral("INSERT INTO bolt (boltnev) VALUES (:pb)"), {{"pb", "Sarki Hentes"}});
            QFAIL("a statement ran with the server gone");
        } catch (const ConnectionLostError &) {
        }
        QVERIFY(signShown());

        // The server is back: the next statement is answered and the sign goes.
        QVERIFY(startServer());
        QVERIFY(signShown()); // nothing has been asked of it yet
        main.messagePoll().poll();
        QVERIFY(!signShown());
        QCOMPARE(fx->env.dialogs.errors.size(), 1);

        // A statement the server refuses is still an answer: no sign.
        try {
            fx->env.db.exec(QStringLiteral("INSERT INTO no_such_table (x) VALUES (:px)"), {{"px", "1"}});
            QFAIL("a statement on a missing table ran");
        } catch (const ConnectionLostError &) {
            QFAIL("a refusal taken for a lost connection");
        } catch (const DbError &) {
        }
        QVERIFY(!signShown());
    }

    void backgroundFillsReportFromTheirOwnThreads()
    {
        startProgram();
        ResultModel model;
        BackgroundFill &background = BackgroundFill::of(model);
        QSignalSpy ended(&background, &BackgroundFill::ended);
        fx->env.db.exec(QStringLiteral("INSERT INTO bolt (boltnev) VALUES (:pb)"), {{"pb", "Sarki Hentes"}});
        fx->env.db.fill(background, QStringLiteral("SELECT boltnev FROM bolt"));
        QVERIFY(ended.wait(60000));
        QVERIFY(background.lastOutcome() == BackgroundFill::Outcome::Complete);
        QVERIFY(!signShown());

        // Only the fill's connection meets the dead server; its thread raises the sign.
        QVERIFY(killServer());
        fx->env.db.fill(background, QStringLiteral("SELECT boltnev FROM bolt"));
        QVERIFY(ended.wait(60000));
        QVERIFY(background.lastOutcome() == BackgroundFill::Outcome::Failed);
        QTRY_VERIFY(signShown());
        QCOMPARE(model.rowCount(), 1); // the last complete result is back

        // Back again: the next fill that is answered, on its own thread, takes the sign away.
        QVERIFY(startServer());
        fx->env.db.fill(background, QStringLiteral("SELECT boltnev FROM bolt"));
        QVERIFY(ended.wait(60000));
        QVERIFY(background.lastOutcome() == BackgroundFill::Outcome::Complete);
        QTRY_VERIFY(!signShown());
        QVERIFY(fx->env.db.connectionState().reachable());
    }

    void aServerGoneAtStartShowsTheSignFromTheStart()
    {
        QVERIFY(killServer());
        fx->start();
        fx->main().messagePoll().stop();
        // The connection of the start-up could not be made: told once, and the sign is up.
        QVERIFY(signShown());
        QVERIFY(!fx->env.dialogs.errors.isEmpty());
        QVERIFY(startServer());
        fx->main().messagePoll().poll();
        QVERIFY(!signShown());
    }
};

QTEST_MAIN(ConnectionSignTest)
#include "test_app_connection_sign.moc"
