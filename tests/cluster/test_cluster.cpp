// The program on a three-node MariaDB Galera Cluster of the test's own (scripts/local-cluster):
// the host list of `[db] sql_host`, a node outside the working majority passed over, a conflict
// between two nodes run again, read-then-write rules held on two nodes at once, and the real
// program carrying on when the node of a logged-in user is killed.
#include "app/main_window.h"
#include "app/message_poll.h"
#include "app_fixture.h"
#include "data/connection_state.h"
#include "data/database.h"
#include "data/errors.h"
#include "gut/gut_rules.h"
#include "gut/gut_store.h"
#include "messaging/messenger_store.h"
#include "slaughter/slaughter_store.h"
#include "slaughter_fixture.h"

#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QStatusBar>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <barrier>
#include <mutex>

using namespace vz;
using namespace vz::slaughter;
using namespace vz::messaging;
using namespace vz::test;

namespace {

const QString kDatabase = QStringLiteral("t_cluster");

} // namespace

class ClusterTest : public QObject {
    Q_OBJECT
    QTemporaryDir clusterDir;
    QStringList ports; // client port of node 1, 2, 3
    std::unique_ptr<AppFixture> fx;

    bool localCluster(const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(TestServer::sourceDir() + QStringLiteral("/scripts/local-cluster"),
                QStringList{args.front(), clusterDir.path()} + args.mid(1));
        return p.waitForFinished(240000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString node(int n) const { return QStringLiteral("127.0.0.1:%1").arg(ports.value(n - 1)); }
    // A closed loopback port: nothing answers there.
    static QString deadAddress() { return QStringLiteral("127.0.0.1:1"); }
    ConnectionSettings settings(const QString &hosts) const
    {
        ConnectionSettings s;
        s.host = hosts;
        s.port = QStringLiteral("3306");
        s.user = QStringLiteral("root");
        s.database = kDatabase;
        return s;
    }
    // Runs a statement on node n alone, as its administrator, with the command-line client (the
    // program's own connection would pass a node that is not ready over); the last column of the
    // first row.
    QString onNode(int n, const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("mariadb"),
                {QStringLiteral("--no-defaults"), QStringLiteral("-uroot"), QStringLiteral("-N"), QStringLiteral("-B"),
                 QStringLiteral("--socket=%1/node%2/mysqld.sock").arg(clusterDir.path()).arg(n), QStringLiteral("-e"),
                 sql});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            throw Error(QString::fromUtf8(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput())
            .section(QLatin1Char('\n'), 0, 0)
            .section(QLatin1Char('\t'), -1);
    }
    bool waitFor(const std::function<bool()> &condition, int seconds)
    {
        for (int i = 0; i < seconds * 5; ++i) {
            try {
                if (condition())
                    return true;
            } catch (const Error &) {
            }
            QThread::msleep(200);
        }
        return false;
    }
    bool clusterWhole()
    {
        return waitFor(
            [&] {
                for (int n = 1; n <= 3; ++n)
                    if (onNode(n, QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'")) != QLatin1String("ON") ||
                        onNode(n, QStringLiteral("SHOW STATUS LIKE 'wsrep_cluster_size'")) != QLatin1String("3"))
                        return false;
                return true;
            },
            60);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(clusterDir.isValid());
        QVERIFY2(localCluster({QStringLiteral("start"), kDatabase}), "the cluster did not start");
        QProcess env;
        env.start(TestServer::sourceDir() + QStringLiteral("/scripts/local-cluster"),
                  {QStringLiteral("env"), clusterDir.path()});
        QVERIFY(env.waitForFinished(30000));
        for (const QString &line : QString::fromUtf8(env.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("VZ_CLUSTER_HOSTS=")))
                for (const QString &host : line.section(QLatin1Char('='), 1).split(QLatin1Char(',')))
                    ports << host.section(QLatin1Char(':'), 1);
        QCOMPARE(ports.size(), 3);
    }
    void init() { QVERIFY(clusterWhole()); }
    void cleanupTestCase()
    {
        fx.reset();
        localCluster({QStringLiteral("stop")});
    }

    void theFirstNodeThatAnswersIsTaken()
    {
        Database db(QStringLiteral("cluster_first"));
        db.open(settings(deadAddress() + QLatin1Char(',') + node(2) + QLatin1Char(',') + node(3)));
        QCOMPARE(db.connectionState().server(), QStringLiteral("node2"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT @@wsrep_node_name")).toString(), QStringLiteral("node2"));

        // One host with a port of its own, and every node gone: one clear error, no statement run.
        Database one(QStringLiteral("cluster_one"));
        one.open(settings(node(3)));
        QCOMPARE(one.connectionState().server(), QStringLiteral("node3"));
        Database none(QStringLiteral("cluster_none"));
        QVERIFY_THROWS_EXCEPTION(DbError, none.open(settings(deadAddress() + QStringLiteral(",127.0.0.1:2"))));
        QVERIFY(!none.connectionState().reachable());
    }

    void aNodeOutsideTheMajorityIsPassedOver()
    {
        Database early(QStringLiteral("cluster_early"));
        early.open(settings(node(1) + QLatin1Char(',') + node(2)));
        QCOMPARE(early.connectionState().server(), QStringLiteral("node1"));

        // Node 1 loses the others: it still accepts connections, and refuses statements.
        onNode(1, QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=1'"));
        QVERIFY(waitFor([&] { return onNode(1, QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'")) == "OFF"; }, 60));

        Database later(QStringLiteral("cluster_later"));
        later.open(settings(node(1) + QLatin1Char(',') + node(2) + QLatin1Char(',') + node(3)));
        QCOMPARE(later.connectionState().server(), QStringLiteral("node2"));
        QCOMPARE(later.scalar(QStringLiteral("SELECT COUNT(*) FROM login")).toInt(), 0);

        // The connection made before: the statement node 1 refuses did not run, and runs on node 2.
        QSignalSpy moved(&early.connectionState(), &ConnectionState::serverChanged);
        early.exec(QStringLiteral("INSERT INTO bolt (boltnev) VALUES ('Határ utcai bolt')"));
        QCOMPARE(early.connectionState().server(), QStringLiteral("node2"));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(later.scalar(QStringLiteral("SELECT COUNT(*) FROM bolt WHERE boltnev = 'Határ utcai bolt'")).toInt(),
                 1);

        onNode(1, QStringLiteral("SET GLOBAL wsrep_provider_options = 'gmcast.isolate=0'"));
        QVERIFY(clusterWhole());
        later.exec(QStringLiteral("DELETE FROM bolt"));
    }

    void aConflictWithAnotherNodeIsRunAgain()
    {
        Database a(QStringLiteral("cluster_a"));
        a.open(settings(node(1)));
        Database b(QStringLiteral("cluster_b"));
        b.open(settings(node(2)));
        a.exec(QStringLiteral("DELETE FROM belsor"));
        a.exec(QStringLiteral("INSERT INTO belsor (ID, sor) VALUES (1, '10')"));
        QVERIFY(waitFor([&] { return b.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")) == "10"; }, 10));

        // Node 2 changes the row while node 1's transaction has read it: node 1's commit
        // conflicts, and the whole transaction runs again on what node 2 stored.
        int attempts = 0;
        QStringList seen;
        a.transaction([&] {
            ++attempts;
            const QString sor = a.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1 FOR UPDATE")).toString();
            seen << sor;
            if (attempts == 1)
                b.exec(QStringLiteral("UPDATE belsor SET sor = '20' WHERE ID = 1"));
            a.exec(QStringLiteral("UPDATE belsor SET sor = :psor WHERE ID = 1"),
                   {{QStringLiteral("psor"), QString::number(sor.toInt() + 1)}});
        });
        QCOMPARE(attempts, 2);
        QCOMPARE(seen, (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
        QVERIFY(waitFor([&] { return b.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")) == "21"; }, 10));

        // A conflict every time: the user hears of it once, in Hungarian, and nothing is stored.
        int tries = 0;
        try {
            a.transaction([&] {
                ++tries;
                a.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1 FOR UPDATE"));
                b.exec(QStringLiteral("UPDATE belsor SET sor = sor + 1 WHERE ID = 1"));
                a.exec(QStringLiteral("UPDATE belsor SET sor = '0' WHERE ID = 1"));
            });
            QFAIL("every attempt conflicted, yet the transaction was reported stored");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("másik munkaállomás")), qPrintable(e.text()));
        }
        QCOMPARE(tries, Database::conflictAttempts);
        const QString after = QString::number(21 + Database::conflictAttempts); // node 2's changes only
        QVERIFY(waitFor([&] { return a.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")) == after; }, 10));
    }

    // Two workstations on two nodes, each step at the same moment: the read-then-write rules
    // hold, since the later of two conflicting commits fails and runs again on what the other
    // stored.
    void twoNodesAtOnceKeepTheRules()
    {
        Database db(QStringLiteral("cluster_rules"));
        db.open(settings(node(1)));
        db.exec(QStringLiteral("DELETE FROM belsorsz"));
        db.exec(QStringLiteral("DELETE FROM belsor"));
        db.exec(QStringLiteral("INSERT INTO belsor (ID, sor) VALUES (1, '100')"));
        db.exec(QStringLiteral("DELETE FROM vagas"));
        db.exec(QStringLiteral("DELETE FROM beszallitasok"));
        db.exec(QStringLiteral("DELETE FROM chatuser"));
        constexpr int steps = 20;
        for (int i = 0; i < steps; ++i) // one head received each
            insertDelivery(db, {.db = "1", .sorszIntra = QStringLiteral("C%1").arg(i)});
        QVERIFY(waitFor(
            [&] { return onNode(2, "SELECT COUNT(*) FROM t_cluster.beszallitasok") == QString::number(steps); }, 10));

        std::barrier together(2);
        std::atomic<int> failures{0};
        QStringList errors;
        std::mutex errorsMutex;
        auto workstation = [&](int n) {
            return QThread::create([&, n] {
                Database ws(QStringLiteral("cluster_ws%1").arg(n));
                try {
                    ws.open(settings(node(n)));
                    gut::GutStore gutStore(ws);
                    SlaughterStore slaughter(ws);
                    MessengerStore chat(ws);
                    for (int i = 0; i < steps; ++i) {
                        gut::BatchIssue in;
                        in.proposed = in.number = gutStore.counter();
                        in.kdatum = QStringLiteral("2026-12-01");
                        in.tartalom = QStringLiteral("gyomor");
                        in.tarolo = QStringLiteral("láda");
                        in.gyarto = gut::ownManufacturer;
                        in.keszito = QStringLiteral("Anna");
                        together.arrive_and_wait();
                        gutStore.issueBatch(in);
                        SlaughterRecord r;
                        r.datum = QStringLiteral("2026-12-01");
                        r.sorszIntra = QStringLiteral("C%1").arg(i);
                        r.db = 1;
                        r.sorszam = QStringLiteral("1 - 1");
                        together.arrive_and_wait();
                        slaughter.recordSlaughter(r, 1, false);
                        together.arrive_and_wait();
                        chat.registerName(QStringLiteral("Közös név %1").arg(i));
                    }
                } catch (const DbError &e) {
                    ++failures;
                    std::lock_guard lock(errorsMutex);
                    errors << e.text() + QStringLiteral(" [") + e.nativeCode() + QStringLiteral("]");
                } catch (const Error &e) {
                    ++failures;
                    std::lock_guard lock(errorsMutex);
                    errors << e.text();
                }
                together.arrive_and_drop();
            });
        };
        std::unique_ptr<QThread> one(workstation(1));
        std::unique_ptr<QThread> two(workstation(2));
        one->start();
        two->start();
        QVERIFY(one->wait(180000));
        QVERIFY(two->wait(180000));
        QVERIFY2(failures.load() == 0, qPrintable(errors.join(QLatin1Char('\n'))));

        // Every batch serial once, the counter moved on by exactly the batches issued.
        const int batches = db.scalar(QStringLiteral("SELECT COUNT(*) FROM belsorsz")).toInt();
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT sorszam) FROM belsorsz")).toInt(), batches);
        QVERIFY(batches >= steps); // a serial proposed by both nodes goes to the first only
        QCOMPARE(db.scalar(QStringLiteral("SELECT sor FROM belsor WHERE ID = 1")).toInt(), 100 + batches);
        // One head offered twice at once for each delivery of one head: recorded once, flagged.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM vagas")).toInt(), steps);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM beszallitasok WHERE levagott = 'Y'")).toInt(), steps);
        // Each messenger name once, though both registered every one of them at once.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM chatuser")).toInt(), steps);
    }

    // The real program, logged in on node 3 of the host list: its node is killed, and the next
    // command works on another node without a restart, with no message to the user.
    void theProgramCarriesOnWhenItsNodeIsKilled()
    {
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_cluster"));
        QVERIFY(fx->startDashboard());
        const QString hosts = node(3) + QLatin1Char(',') + node(1) + QLatin1Char(',') + node(2);
        const ConnectionSettings s = settings(hosts);
        fx->env.config.sqlHost = hosts;
        fx->env.config.sqlPort = s.port;
        fx->env.config.sqlSocket.clear();
        fx->env.config.sqlDb = s.database;
        fx->env.config.sqlUser = s.user;
        fx->env.config.sqlPassword.clear();
        fx->env.db.open(s);
        fx->env.db.exec(QStringLiteral("DELETE FROM login"));
        fx->env.db.exec(QStringLiteral("DELETE FROM chatdb"));
        fx->addUser(QStringLiteral("Teszt Elek"), QStringLiteral("pw"), QStringLiteral("4"));

        fx->start();
        fx->main().messagePoll().stop();
        fx->login(QStringLiteral("Teszt Elek"), QStringLiteral("pw"));
        QVERIFY(fx->main().isEnabled());
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QLabel *server = fx->main().serverName();
        QVERIFY(fx->main().statusBar()->isAncestorOf(server));
        QCOMPARE(server->text(), QStringLiteral("Adatbázis: node3"));
        QCOMPARE(server->accessibleName(), server->text());

        QVERIFY(localCluster({QStringLiteral("kill"), QStringLiteral("3")}));
        // The next command: a message stored through the program's connection, then the poll.
        MessengerStore chat(fx->env.db);
        chat.send(QStringLiteral("2026-12-01 10:00:00"), QStringLiteral("Iroda"), QStringLiteral("Teszt Elek"),
                  QStringLiteral("a 3. csomópont leállt"));
        fx->main().messagePoll().poll();
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QVERIFY(fx->main().connectionSign()->isHidden());
        QCOMPARE(server->text(), QStringLiteral("Adatbázis: node1"));
        QCOMPARE(
            onNode(2, QStringLiteral("SELECT COUNT(*) FROM t_cluster.chatdb WHERE message = 'a 3. csomópont leállt'")),
            QStringLiteral("1"));

        QVERIFY(localCluster({QStringLiteral("restart"), QStringLiteral("3")}));
        QVERIFY(clusterWhole());
        QCOMPARE(
            onNode(3, QStringLiteral("SELECT COUNT(*) FROM t_cluster.chatdb WHERE message = 'a 3. csomópont leállt'")),
            QStringLiteral("1"));
    }
};

QTEST_MAIN(ClusterTest)
#include "test_cluster.moc"
