/*
 * Sends mails through sendMail() to an SMTP server started for the test and compares what arrived
 * with what was meant. Most tests take a valid message and valid settings, change the part in
 * question, note how many messages the server holds, and send. After a success, exactly one new
 * message is decoded by an independent reader, and its headers, body and envelope are compared.
 * After a refusal, a failed connection or an error, the count must be unchanged. The last test
 * reads the mail settings from a configuration file and sends nothing.
 */
#include "app/app_context.h"
#include "app/config.h"
#include "data/errors.h"
#include "net/mailer.h"
#include "peers/smtp_peer.h"
#include "support/peer_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::net;

namespace {

// Makes bodies comparable after transport, where lines end in CRLF and a last line break may be
// added: "a\r\nb\r\n" and "a\nb" both give the lines "a" and "b". Just one final break is dropped,
// so further empty lines at the end still count.
QStringList lines(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

// A missing key or a value that is no array gives an empty list.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray())
        out << e.toString();
    return out;
}

} // namespace

// The server is started once and keeps its messages for the whole run, so its list grows from test
// to test. A test therefore compares with the count it took before sending, never with a fixed
// number.
class MailerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir; // attachments
    vz::test::SmtpPeer m_smtp;

    // Returns a copy of the working settings; a test can spoil one value of it without disturbing
    // the next test.
    MailSettings settings() const { return m_smtp.settings(); }

    // A message that can be sent as it is, so a test changes only the fields it is about, and a
    // failure points to them.
    static MailMessage message()
    {
        MailMessage m;
        m.fromAddress = QStringLiteral("traces@vagohid.test");
        m.fromName = QStringLiteral("Kovarét-ZB Kft. Traces");
        m.to = QStringLiteral("iroda@vagohid.test");
        m.subject = QStringLiteral("Beérkezett külföldi");
        m.body = QStringLiteral("Szállító: Müller GmbH\nDarab: 120");
        return m;
    }

    QStringList received() const { return m_smtp.received(); }

    // The one message that arrived since `before` messages, read back by Python's email package.
    QJsonObject onlyNewMessage(qsizetype before, QJsonObject *envelope = nullptr)
    {
        const QStringList all = received();
        if (all.size() != before + 1) {
            // QVERIFY contains a plain return and cannot stand in a function that returns a value.
            // The failure is recorded with qFail() instead and an empty object goes back to the
            // caller, which carries on with it.
            QTest::qFail(qPrintable(QStringLiteral("expected one new message, got %1").arg(all.size() - before)),
                         __FILE__, __LINE__);
            return {};
        }
        // The envelope is what the server was told in the SMTP dialogue, apart from the headers
        // inside the message; callers that do not need it pass nothing.
        if (envelope)
            *envelope = vz::test::SmtpPeer::envelope(all.last());
        const QJsonObject decoded = vz::test::SmtpPeer::inspect(all.last());
        if (decoded.isEmpty())
            QTest::qFail("the received message could not be read", __FILE__, __LINE__);
        return decoded;
    }

    // Encoded-words of at most 75 characters; lines within the hard limit of 998 characters, or the
    // recommended 78 where every header is ours (libcurl writes the multipart headers itself).
    static void checkEncodedWords(const QJsonObject &m, int lineLimit = 78)
    {
        for (const QString &w : strings(m["encoded_words"]))
            QVERIFY2(w.size() <= 75, qPrintable(w));
        QVERIFY2(m["longest_line"].toInt() <= lineLimit, qPrintable(QString::number(m["longest_line"].toInt())));
        // Mail lines must end in CRLF, so a single line feed or carriage return counts as an
        // error. Defects are the faults the reader noticed while taking the message apart.
        QCOMPARE(m["bare_newlines"].toInt(), 0);
        QCOMPARE(strings(m["defects"]), QStringList());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A failure in initTestCase() makes QtTest skip all the tests, so none of them runs
        // without the server.
        QVERIFY2(m_smtp.start(), qPrintable(m_smtp.error()));
    }

    void plainTextToSeveralRecipients()
    {
        MailMessage m = message();
        m.fromName = QStringLiteral("Kovarét-ZB Kft. Vezérlőpult");
        // The blanks around the commas are uneven on purpose of the check: each address has to
        // arrive trimmed, both in the envelope and in the To header.
        m.to = QStringLiteral("karbantartas@vagohid.test, muszakvezeto@vagohid.test ,iroda@vagohid.test");
        m.subject = QStringLiteral("Új eszköz hibajegy kiállítva - 2025. 10. 09.");
        // Some lines hold a single blank. They have to come back unchanged, and the comparison by
        // lines would show a blank that got lost on the way.
        m.body = QStringLiteral(
            "Eszköz megnevezése: Kazán\n \nBejelentés dátuma: 2025. 10. 09.\n \n"
            "Hiba leírása: Törött villanykapcsoló\n \n \n \nKüldte: Kovarét-ZB Kft. Vezérlőpult alkalmazás");
        const qsizetype before = received().size();

        // Through the [mail] settings of the configuration, as the screens do.
        Config config;
        m_smtp.applyTo(config);
        const MailResult r = sendMail(vz::mailSettings(config), m);
        QCOMPARE(r.outcome, MailOutcome::Sent);

        QJsonObject envelope;
        const QJsonObject got = onlyNewMessage(before, &envelope);
        QCOMPARE(envelope["mail_from"].toString(), m.fromAddress);
        // The server also reports the account that logged in, which shows that user and password
        // got from the configuration into the session.
        QCOMPARE(envelope["login"].toString(), vz::test::SmtpPeer::account());
        const QStringList everyone{"karbantartas@vagohid.test", "muszakvezeto@vagohid.test", "iroda@vagohid.test"};
        QCOMPARE(strings(envelope["rcpt_tos"]), everyone);
        QCOMPARE(strings(got["to"]), everyone);
        QCOMPARE(got["subject"].toString(), m.subject);
        QCOMPARE(got["from_name"].toString(), m.fromName);
        QCOMPARE(got["from_address"].toString(), m.fromAddress);
        QCOMPARE(got["content_type"].toString(), QStringLiteral("text/plain"));
        QCOMPARE(got["body_content_type"].toString(), QStringLiteral("text/plain"));
        QCOMPARE(got["body_charset"].toString(), QStringLiteral("utf-8"));
        // Names of transfer encodings are not case-sensitive, hence the lower case before
        // comparing.
        QCOMPARE(got["body_transfer_encoding"].toString().toLower(), QStringLiteral("base64"));
        QCOMPARE(lines(got["body"].toString()), lines(m.body));
        QVERIFY(!got["date"].toString().isEmpty());
        QVERIFY(got["message_id"].toString().startsWith('<'));
        // The part behind the @ is the domain of the sender address, and the whole id stands in
        // angle brackets.
        QVERIFY(got["message_id"].toString().endsWith(QLatin1String("@vagohid.test>")));
        checkEncodedWords(got);
        QCOMPARE(got["attachments"].toArray().size(), 0);
    }

    void headerTextsSurviveEncoding_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedSubject");
        QTest::newRow("plain ascii") << "Napi jelentes"
                                     << "Vagohid Iroda"
                                     << "Napi jelentes";
        // 35 characters eight times make 280, far more than one encoded-word holds, so the text
        // has to be split and joined again without loss. It ends in a blank, which the subject has
        // to keep.
        const QString longText = QStringLiteral("Árvíztűrő tükörfúrógép őrző ŰRHAJÓ ").repeated(8);
        QTest::newRow("long accented") << longText << longText << longText;
        // Each of these signs takes four bytes in UTF-8 and two QChars in a QString. A split
        // between two encoded-words must not fall inside one of them, or the sign would be broken
        // on reading.
        QTest::newRow("four-byte characters")
            << QStringLiteral("Szállítás 🚚🐖 kész 🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖") << QStringLiteral("Sertés 🐖 Kft.")
            << QStringLiteral("Szállítás 🚚🐖 kész 🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖🐖");
        // A text that already has the form of an encoded-word has to be encoded itself; sent as it
        // is, the reader would decode it and show something else. The name adds quotes and a
        // backslash, which need escaping inside a quoted name.
        QTest::newRow("looks encoded") << "=?UTF-8?B?SGFjaw==?= nem kódolt"
                                       << "=?x?= \"idézet\" \\"
                                       << "=?UTF-8?B?SGFjaw==?= nem kódolt";
        // In an unprotected sender name the comma would end the address and "<x>" would be taken
        // for the address itself.
        QTest::newRow("quotes and specials") << "Rendelés: 3 db, <sürgős>"
                                             << "Iroda \"Kovarét\", Kft. <x>"
                                             << "Rendelés: 3 db, <sürgős>";
        // A line break typed into the subject must not start a new header.
        QTest::newRow("line break") << "Első sor\r\nBcc: titkos@vagohid.test"
                                    << "Név\r\nX-Hamis: 1"
                                    << "Első sor  Bcc: titkos@vagohid.test";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void headerTextsSurviveEncoding()
    {
        QFETCH(QString, subject);
        QFETCH(QString, name);
        QFETCH(QString, expectedSubject);
        MailMessage m = message();
        m.subject = subject;
        m.fromName = name;
        const qsizetype before = received().size();
        QCOMPARE(sendMail(settings(), m).outcome, MailOutcome::Sent);
        QJsonObject envelope;
        const QJsonObject got = onlyNewMessage(before, &envelope);
        QCOMPARE(got["subject"].toString(), expectedSubject);
        QString expectedName = name;
        // CR and LF each turn into one blank, so a line break becomes two. Blanks at the ends of
        // the sender name are not kept, as the long text with its final blank shows; the subject
        // is compared untrimmed.
        expectedName.replace(QLatin1String("\r\n"), QLatin1String("  "));
        expectedName = expectedName.trimmed();
        QCOMPARE(got["from_name"].toString(), expectedName);
        QCOMPARE(got["from_address"].toString(), m.fromAddress);
        // The server was given the one real recipient, so the "Bcc:" typed into the subject added
        // nobody.
        QCOMPARE(strings(envelope["rcpt_tos"]), QStringList{"iroda@vagohid.test"});
        checkEncodedWords(got);
    }

    void attachmentsByteExact()
    {
        QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        // Random bytes from 0 to 255 bring in zero bytes, line breaks and bytes that are not valid
        // UTF-8; treating the data as text anywhere on the way would change them.
        for (int i = 0; i < 70000; ++i)
            pdf.append(static_cast<char>(QRandomGenerator::global()->bounded(256)));
        pdf.append("\n.\r\n.\n%%EOF\n"); // a lone dot line must not end the message early
        const QString pdfPath = m_dir.filePath(QStringLiteral("Bécs, Fő utca 1. - 2025.10.09 - CMR 77.pdf"));
        const QString csvPath = m_dir.filePath(QStringLiteral("lista.csv"));
        // Each QFile is closed at the end of its turn, which writes out its buffer, so both files
        // are complete before sendMail() reads them.
        for (const auto &[path, data] : {std::pair{pdfPath, pdf}, std::pair{csvPath, QByteArray("a;b\r\n1;2\r\n")}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        MailMessage m = message();
        m.to = QStringLiteral("vevo@kulfold.test,iroda@vagohid.test");
        m.subject =
            QStringLiteral("Átvételi nyilatkozat - Bécs, Fő utca 1. - 2025.10.09 - CMR 77 - hűtött sertéshús, 3 tétel");
        // The body has a line with a lone dot as well, which SMTP would otherwise read as the end
        // of the message.
        m.body = QStringLiteral("Tisztelt Partnerünk!\n\nCsatolva küldjük a nyilatkozatot.\n.\nÜdvözlettel");
        m.attachments = {pdfPath, csvPath};
        const qsizetype before = received().size();

        QCOMPARE(sendMail(settings(), m).outcome, MailOutcome::Sent);

        QJsonObject envelope;
        const QJsonObject got = onlyNewMessage(before, &envelope);
        QCOMPARE(strings(envelope["rcpt_tos"]), (QStringList{"vevo@kulfold.test", "iroda@vagohid.test"}));
        // Attachments make the whole message multipart, while the text inside stays text/plain in
        // UTF-8, as without them.
        QCOMPARE(got["content_type"].toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(got["subject"].toString(), m.subject);
        QCOMPARE(got["from_name"].toString(), m.fromName);
        QCOMPARE(strings(got["to"]), (QStringList{"vevo@kulfold.test", "iroda@vagohid.test"}));
        QCOMPARE(got["mime_version"].toString(), QStringLiteral("1.0"));
        QVERIFY(!got["date"].toString().isEmpty());
        QVERIFY(!got["message_id"].toString().isEmpty());
        QCOMPARE(lines(got["body"].toString()), lines(m.body));
        QCOMPARE(got["body_content_type"].toString(), QStringLiteral("text/plain"));
        QCOMPARE(got["body_charset"].toString(), QStringLiteral("utf-8"));
        const QJsonArray att = got["attachments"].toArray();
        QCOMPARE(att.size(), 2);
        // The file arrives under its bare name without the folder; the accents, commas and blanks
        // in it have to survive the encoding of the header.
        QCOMPARE(att[0]["filename"].toString(), QFileInfo(pdfPath).fileName());
        QCOMPARE(att[0]["content_type"].toString(), QStringLiteral("application/pdf"));
        QVERIFY(QByteArray::fromBase64(att[0]["data"].toString().toLatin1()) == pdf);
        QCOMPARE(att[1]["filename"].toString(), QStringLiteral("lista.csv"));
        // The type is told for a PDF; the CSV file goes out as general binary data, which also
        // keeps its line ends as they are.
        QCOMPARE(att[1]["content_type"].toString(), QStringLiteral("application/octet-stream"));
        QCOMPARE(QByteArray::fromBase64(att[1]["data"].toString().toLatin1()), QByteArray("a;b\r\n1;2\r\n"));
        checkEncodedWords(got, 998);
    }

    void serverRefuses_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("serverCode");
        QTest::newRow("wrong password") << "rossz jelszó"
                                        << "iroda@vagohid.test"
                                        << "535";
        // The first address is a good one. One refused recipient is enough to stop the message for
        // all, so the good address gets nothing either.
        QTest::newRow("unknown recipient")
            << vz::test::SmtpPeer::password() << "iroda@vagohid.test, senki@elutasit.invalid"
            << "550";
        QTest::newRow("recipient refused at once") << vz::test::SmtpPeer::password() << "senki@elutasit.invalid"
                                                   << "550";
    }
    void serverRefuses()
    {
        QFETCH(QString, password);
        QFETCH(QString, to);
        QFETCH(QString, serverCode);
        MailSettings s = settings();
        s.password = password;
        MailMessage m = message();
        m.to = to;
        const qsizetype before = received().size();
        const MailResult r = sendMail(s, m);
        QCOMPARE(r.outcome, MailOutcome::Refused);
        // The server's own answer is handed on with its code in front: 535 for a failed login, 550
        // for a refused mailbox.
        QVERIFY2(r.serverText.startsWith(serverCode), qPrintable(r.serverText));
        QCOMPARE(received().size(), before);
    }

    void noRecipientSendsNothing_data()
    {
        QTest::addColumn<QString>("to");
        QTest::newRow("empty") << "";
        // Splitting at the commas leaves nothing but blank parts, which counts the same as an
        // empty field.
        QTest::newRow("blanks and commas") << " , ,";
    }
    void noRecipientSendsNothing()
    {
        QFETCH(QString, to);
        MailMessage m = message();
        m.to = to;
        const qsizetype before = received().size();
        const MailResult r = sendMail(settings(), m);
        QCOMPARE(r.outcome, MailOutcome::Refused);
        // This refusal is sendMail()'s own, so the text is a message for the user and has no
        // server code in front.
        QCOMPARE(r.serverText, QStringLiteral("Nincs megadva címzett."));
        QCOMPARE(received().size(), before);
    }

    void noServerReached_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // the user's reading of the cause
        QTest::newRow("closed port") << "closed"
                                     << "a kiszolgáló elutasította a kapcsolatot";
        QTest::newRow("untrusted certificate") << "untrusted"
                                               << "a kiszolgáló tanúsítványa nem megbízható";
        QTest::newRow("silent peer") << "silent"
                                     << "a kiszolgáló nem válaszolt időben";
        QTest::newRow("unknown host") << "unknown"
                                      << "a kiszolgáló neve nem található";
    }
    void noServerReached()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        MailSettings s = settings();
        // Keeps the wait for the silent peer to about two seconds.
        s.timeoutMs = 2000;
        // Declared outside the branches because it has to go on listening until sendMail() has
        // given up.
        QTcpServer silent; // accepts the connection (in the kernel) and never says a word
        if (kind == "closed") {
            s.port = vz::test::PeerProcess::freePort();
        } else if (kind == "untrusted") {
            s.caFile.clear(); // the system's trust store does not know the test certificate
        } else if (kind == "silent") {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            s.port = silent.serverPort();
        } else {
            // Names ending in ".invalid" are reserved and do not resolve, so the name lookup
            // itself fails.
            s.host = QStringLiteral("nincs-ilyen-levelezo.invalid");
        }
        const qsizetype before = received().size();
        const MailResult r = sendMail(s, message());
        // A failed certificate check and a timeout count as "could not connect" too, although a
        // TCP connection was made; the cause can be told from the text.
        QCOMPARE(r.outcome, MailOutcome::CouldNotConnect);
        QVERIFY2(r.serverText.contains(reason), qPrintable(r.serverText));
        QCOMPARE(received().size(), before);
    }

    void missingAttachmentSendsNothing()
    {
        MailMessage m = message();
        const QString missing = m_dir.filePath(QStringLiteral("törölt nyilatkozat.pdf"));
        m.attachments = {missing};
        const qsizetype before = received().size();
        try {
            sendMail(settings(), m);
            // Reached only if sendMail() returned. A file that cannot be read is thrown as a
            // FileError and does not come back as a MailResult, and its text has to name the path.
            QFAIL("no error for a missing attachment");
        } catch (const FileError &e) {
            QVERIFY2(e.text().contains(missing), qPrintable(e.text()));
        }
        QCOMPARE(received().size(), before);
    }

    void addressWithLineBreakIsRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // These addresses would carry a line of their own into the SMTP dialogue, one through the
        // sender and one through the recipient.
        QTest::newRow("sender") << "traces@vagohid.test>\r\nRCPT TO:<titkos@vagohid.test"
                                << "iroda@vagohid.test";
        QTest::newRow("recipient") << "traces@vagohid.test"
                                   << "iroda@vagohid.test\r\nDATA";
        // No line break here: a blank inside an address is enough for the refusal.
        QTest::newRow("blank inside") << "traces@vagohid.test"
                                      << "iroda @vagohid.test";
    }
    void addressWithLineBreakIsRefusedBeforeSending()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        MailMessage m = message();
        m.fromAddress = from;
        m.to = to;
        const qsizetype before = received().size();
        const MailResult r = sendMail(settings(), m);
        // Unlike the subject and the sender name, where line breaks turn into blanks and the mail
        // goes out, a bad address is not mended but refused.
        QCOMPARE(r.outcome, MailOutcome::Refused);
        QVERIFY2(r.serverText.startsWith(QStringLiteral("Hibás email cím")), qPrintable(r.serverText));
        QCOMPARE(received().size(), before);
    }

    void namedRecipient()
    {
        MailMessage m = message();
        m.to = QStringLiteral("Müller Hans <hans@kulfold.test>, iroda@vagohid.test");
        const qsizetype before = received().size();
        QCOMPARE(sendMail(settings(), m).outcome, MailOutcome::Sent);
        QJsonObject envelope;
        const QJsonObject got = onlyNewMessage(before, &envelope);
        // The display name is dropped and the address taken out of the angle brackets; the plain
        // address beside it passes unchanged.
        QCOMPARE(strings(envelope["rcpt_tos"]), (QStringList{"hans@kulfold.test", "iroda@vagohid.test"}));
        QCOMPARE(strings(got["to"]), (QStringList{"hans@kulfold.test", "iroda@vagohid.test"}));
        checkEncodedWords(got);
    }

    void settingsFromConfig_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("expected"); // -1: conversion error
        // An empty port falls back to 465, the usual port for SMTP over TLS.
        QTest::newRow("empty") << "" << 465;
        QTest::newRow("given") << "2465" << 2465;
        QTest::newRow("not a number") << "46x" << -1;
    }
    void settingsFromConfig()
    {
        QFETCH(QString, port);
        QFETCH(int, expected);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("config.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The password holds an equals sign, so a line may be split only at its first one:
        // "password=Titok=42" has to give "Titok=42". The lines end in CRLF, and no carriage
        // return may stay in a value.
        f.write(QStringLiteral("[mail]\r\nhost=smtp.vagohid.test\r\nport=%1\r\nuser=kuldo@vagohid.test\r\n"
                               "password=Titok=42\r\nca_file=/etc/vagohid/ca.pem\r\n")
                    .arg(port)
                    .toUtf8());
        // Closed before loading so that the text has left the buffer. Config::load() is given the
        // folder, not the file.
        f.close();
        const Config c = Config::load(dir.path());
        if (expected < 0) {
            // The file with the bad port loads without an error; the port is converted only in
            // mailSettings(), and the exception comes from there.
            QVERIFY_THROWS_EXCEPTION(ConversionError, vz::mailSettings(c));
            return;
        }
        const MailSettings s = vz::mailSettings(c);
        QCOMPARE(s.host, QStringLiteral("smtp.vagohid.test"));
        QCOMPARE(s.port, expected);
        QCOMPARE(s.user, QStringLiteral("kuldo@vagohid.test"));
        QCOMPARE(s.password, QStringLiteral("Titok=42"));
        QCOMPARE(s.caFile, QStringLiteral("/etc/vagohid/ca.pem"));
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(MailerTest)
#include "test_mailer.moc"
