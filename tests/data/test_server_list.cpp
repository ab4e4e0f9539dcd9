// The host list of `[db] sql_host`: what the client library is given, and entries refused.
#include "data/errors.h"
#include "data/server_list.h"

#include <QtTest>

using namespace vz;

// Turns configured host strings into server lists with parseServerList and compares both the
// number of servers and the text connectorHostText makes of them; a second table expects a
// ConversionError that quotes the refused entry. Each _data slot fills the rows for the slot of
// the same name, which Qt Test calls once per row.
class ServerListTest : public QObject {
    Q_OBJECT
private slots:
    void hostTextForTheClientLibrary_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("hostText");
        QTest::addColumn<int>("servers");
        QTest::newRow("one host, as before") << "10.0.0.5"
                                             << "10.0.0.5" << 1;
        // An empty setting still counts as one server, with an empty host text, and not as an
        // empty list.
        QTest::newRow("empty: the library's default") << ""
                                                      << "" << 1;
        QTest::newRow("one host with the default port") << "db.telep.local:3306"
                                                        << "db.telep.local" << 1;
        // A lone host with a port other than 3306 keeps the port and gets a closing comma, while
        // the row above drops both.
        QTest::newRow("one host with a port of its own") << "10.0.0.5:3307"
                                                         << "10.0.0.5:3307," << 1;
        // With several servers even the default port is written out, and the blank after a comma
        // is dropped.
        QTest::newRow("three nodes, ports where missing") << "10.0.0.5:3306,10.0.0.6, 10.0.0.7:3310"
                                                          << "10.0.0.5:3306,10.0.0.6:3306,10.0.0.7:3310" << 3;
        QTest::newRow("a trailing comma") << "10.0.0.5:3307,"
                                          << "10.0.0.5:3307," << 1;
        QTest::newRow("IPv6 with a port") << "[fd00::7]:3307,10.0.0.6"
                                          << "[fd00::7]:3307,10.0.0.6:3306" << 2;
        // Without brackets the colons belong to the host, so the last group is not read as a port.
        QTest::newRow("bare IPv6 keeps the default port") << "fd00::7"
                                                          << "fd00::7" << 1;
    }
    void hostTextForTheClientLibrary()
    {
        QFETCH(QString, configured);
        QFETCH(QString, hostText);
        QFETCH(int, servers);
        const QList<ServerAddress> list = parseServerList(configured, 3306);
        QCOMPARE(list.size(), servers);
        QCOMPARE(connectorHostText(list, 3306), hostText);
    }

    void badEntriesAreRefusedByName_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("named");
        QTest::newRow("port not a number") << "10.0.0.5:33o6"
                                           << "10.0.0.5:33o6";
        QTest::newRow("port out of range") << "10.0.0.5,10.0.0.6:70000"
                                           << "10.0.0.6:70000";
        // The refused entry is empty, so the message must hold the two quotation marks with
        // nothing between them.
        QTest::newRow("empty entry between") << "10.0.0.5,,10.0.0.6"
                                             << "";
        QTest::newRow("no host") << ":3306"
                                 << ":3306";
        QTest::newRow("unclosed IPv6") << "[fd00::7:3307"
                                       << "[fd00::7:3307";
    }
    void badEntriesAreRefusedByName()
    {
        QFETCH(QString, configured);
        QFETCH(QString, named);
        try {
            parseServerList(configured, 3306);
            QFAIL("accepted");
        } catch (const ConversionError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("„%1”").arg(named)), qPrintable(e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(ServerListTest)
#include "test_server_list.moc"
