/*
 * Runs httpGet() and fetch() against an HTTP server process on the local machine and compares what
 * arrives with the files behind it. initTestCase() writes those files into one temporary folder
 * and starts the server there; fetches save into a second folder, which the tests share. httpGet()
 * is expected to hand back whatever the server answered, while fetch() returns the target path or
 * the text on success and an empty string on a bad status or no answer.
 */
#include "data/errors.h"
#include "net/http.h"
#include "support/peer_process.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::net;

namespace {

// A file that cannot be opened gives the text "<missing>", so that it is told apart from an empty
// one in a comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// A failed QVERIFY2 marks the test as failed but returns from this helper alone. The file is
// closed, and so flushed, when f goes out of scope, before the caller goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(data);
}

} // namespace

class HttpTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_served; // what the server serves
    QTemporaryDir m_target; // where fetches are saved
    vz::test::PeerProcess m_server;
    QByteArray m_binary;

    QString url(const QString &path) const
    {
        // The path goes in last: its escapes, such as "%20", look like place markers to arg(), and
        // a later call could replace them.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port()).arg(path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_served.isValid() && m_target.isValid());
        // Every byte value, zeros and CR/LF included, and more than one network buffer.
        for (int i = 0; i < 300000; ++i)
            m_binary.append(static_cast<char>(QRandomGenerator::global()->bounded(256)));
        // These five bytes are there whatever the random ones turn out to be. The length is given
        // because the literal begins with a zero byte, at which a plain C string would end.
        m_binary.prepend(QByteArray("\0\r\n\x1a\xff", 5));
        writeFile(m_served.filePath("setup_win32.exe"), m_binary);
        writeFile(m_served.filePath("whatsnew.txt"),
                  QStringLiteral("Újdonságok: árvíztűrő tükörfúrógép\r\n2. sor\n").toUtf8());
        QVERIFY(QDir(m_served.path()).mkpath("Dashboard"));
        writeFile(m_served.filePath("Dashboard/Kovács Éva.jpg"), QByteArray("\xff\xd8\xff\xe0 photo of Éva"));
        QVERIFY(QDir(m_served.path()).mkpath("mappa"));
        QVERIFY2(m_server.startHttpServer(m_served.path()), qPrintable(m_server.error()));
    }

    void binarySavesBodyByteExact()
    {
        const QString target = m_target.filePath("setup_win32.exe");
        QCOMPARE(fetch(url("/setup_win32.exe"), FetchMode::Binary, target), target);
        const QByteArray saved = readAll(target);
        QCOMPARE(saved.size(), m_binary.size());
        QVERIFY(saved == m_binary);
    }

    void binaryOverwritesAnEarlierCopy()
    {
        const QString target = m_target.filePath("whatsnew_old.txt");
        // The old copy is far longer than the new text, so a save that did not truncate would
        // leave a tail of x.
        writeFile(target, QByteArray(100000, 'x'));
        QCOMPARE(fetch(url("/whatsnew.txt"), FetchMode::Binary, target), target);
        QCOMPARE(readAll(target), readAll(m_served.filePath("whatsnew.txt")));
    }

    void textReturnsBody()
    {
        QCOMPARE(fetch(url("/whatsnew.txt"), FetchMode::Text),
                 QStringLiteral("Újdonságok: árvíztűrő tükörfúrógép\r\n2. sor\n"));
    }

    void statusOutsideRangeSavesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("missing file") << "/nincs.ini" << 404;
        // The server answers a folder without its final slash with a redirect, which is not followed.
        QTest::newRow("redirect") << "/mappa" << 301;
    }
    // For 404 and 301 alike the server did respond, so httpGet() reports the status, but fetch()
    // must give nothing: no new file, an existing one left as it was, no text.
    void statusOutsideRangeSavesNothing()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const HttpResponse plain = httpGet(url(path));
        QVERIFY(plain.responded);
        QCOMPARE(plain.status, status);

        const QString fresh = m_target.filePath("fresh.ini");
        QFile::remove(fresh);
        QCOMPARE(fetch(url(path), FetchMode::Binary, fresh), QString());
        QVERIFY(!QFile::exists(fresh));

        const QString kept = m_target.filePath("kept.ini");
        writeFile(kept, "version=10");
        QCOMPARE(fetch(url(path), FetchMode::Binary, kept), QString());
        QCOMPARE(readAll(kept), QByteArray("version=10"));

        QCOMPARE(fetch(url(path), FetchMode::Text), QString());
    }

    void plainGetKeepsBodyWhateverTheStatus()
    {
        const HttpResponse r = httpGet(url("/nincs.png"));
        QVERIFY(r.responded);
        QCOMPARE(r.status, 404);
        QVERIFY(!r.body.isEmpty()); // the server's error page
        QVERIFY(r.error.isEmpty());
    }

    void unwritableTargetThrowsNamingTheFile()
    {
        // The folder in this path was never made, so the file cannot be opened for writing. That
        // is an exception, unlike a bad status, which gives an empty string.
        const QString target = m_target.filePath("nincs_ilyen_mappa/setup_win32.exe");
        try {
            fetch(url("/setup_win32.exe"), FetchMode::Binary, target);
            QFAIL("no error for a target that cannot be written");
        } catch (const FileError &e) {
            QVERIFY2(e.text().contains(target), qPrintable(e.text()));
        }
    }

    void noServerGivesNoResponse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused port") << "refused";
        QTest::newRow("silent peer") << "silent";
        QTest::newRow("unknown host") << "unknown";
    }
    void noServerGivesNoResponse()
    {
        QFETCH(QString, kind);
        QTcpServer silent; // accepts the connection (in the kernel) and never answers
        QString address;
        if (kind == "refused") {
            address = QStringLiteral("http://127.0.0.1:%1/1.png").arg(vz::test::PeerProcess::freePort());
        } else if (kind == "silent") {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://127.0.0.1:%1/1.png").arg(silent.serverPort());
        } else {
            // Names under .invalid are reserved and never resolve.
            address = QStringLiteral("http://nincs-ilyen-kiszolgalo.invalid/1.png");
        }
        // The limit of 1500 ms is what ends the wait for the silent peer.
        const HttpResponse r = httpGet(address, 1500);
        QVERIFY(!r.responded);
        QVERIFY(r.body.isEmpty());
        QVERIFY2(r.error.contains(address), qPrintable(r.error));

        const QString target = m_target.filePath("never.png");
        QCOMPARE(fetch(address, FetchMode::Binary, target, 1500), QString());
        QVERIFY(!QFile::exists(target));
        QCOMPARE(fetch(address, FetchMode::Text, QString(), 1500), QString());
    }

    // The encoding works on the UTF-8 bytes: "Ő" is the two bytes C5 90 and becomes %C5%90.
    void encodePathSegment_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "admin"
                               << "admin";
        QTest::newRow("accents and blank") << "Kovács Éva"
                                           << "Kov%C3%A1cs%20%C3%89va";
        QTest::newRow("long vowels") << "Őrző Űrs"
                                     << "%C5%90rz%C5%91%20%C5%B0rs";
        QTest::newRow("separators") << "a/b?c#d%e&f+g"
                                    << "a%2Fb%3Fc%23d%25e%26f%2Bg";
        QTest::newRow("unreserved kept") << "a-b_c.d~e"
                                         << "a-b_c.d~e";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encodePathSegment()
    {
        QFETCH(QString, segment);
        QFETCH(QString, encoded);
        // Qualified, as the test method of the same name would otherwise hide the function.
        QCOMPARE(vz::net::encodePathSegment(segment), encoded);
    }

    void photoOfAUserWithAccentedName()
    {
        // Only the name is encoded: passed through whole, the path would have its slashes turned
        // into %2F.
        const QString address = url("/Dashboard/" + vz::net::encodePathSegment("Kovács Éva") + ".jpg");
        const HttpResponse r = httpGet(address);
        QVERIFY(r.responded);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, readAll(m_served.filePath("Dashboard/Kovács Éva.jpg")));
    }
};

QTEST_GUILESS_MAIN(HttpTest)
#include "test_http.moc"
