// The mail sender with the declarations of the customer data sheet as attachments, through a real
// SMTP server with implicit TLS on loopback; each received message is read back with Python's
// email package.
#include "paperwork/data_sheet_screen.h"
#include "paperwork/mail_sender_screen.h"
#include "paperwork_fixture.h"
#include "peers/smtp_peer.h"
#include "support/peer_process.h"
#include "ui/screen_keys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace vz;
using namespace vz::paperwork;
using namespace vz::test;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList strings(const QJsonArray &a)
{
    QStringList out;
    for (const auto &v : a)
        out << v.toString();
    return out;
}

} // namespace

class PaperworkMailTest : public QObject {
    Q_OBJECT
    PaperworkFixture fx;
    SmtpPeer smtp;

    template <typename T> T *w(QWidget *screen, const char *name)
    {
        return child<T>(screen, QString::fromLatin1(name));
    }

    // Two declarations of the DRV-OKS invoice saved as PDFs; returns their files.
    QStringList saveTwoDeclarations()
    {
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        replaceText(w<QLineEdit>(s, "invoiceNumber"), QStringLiteral("SZ-2024/0117"));
        w<QDateEdit>(s, "invoiceDate")->setDate(QDate(2024, 3, 5));
        for (const QString &cmr : {QStringLiteral("Č-1"), QStringLiteral("Č-2")}) {
            replaceText(w<QLineEdit>(s, "amount"), QStringLiteral("1000"));
            typeInto(w<QComboBox>(s, "deliveryAddress"), QStringLiteral("Nové Zámky, Hlavná 12/3"));
            replaceText(w<QLineEdit>(s, "cmrNumber"), cmr);
            click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        }
        fx.env->dialogs.clear();
        click(buttonByCaption(s, QStringLiteral("Email")));
        return fx.mailSender()->attachments();
    }

    QJsonObject lastMessage() { return SmtpPeer::inspect(smtp.received().last()); }

private slots:
    void initTestCase()
    {
        fx.initCase(QStringLiteral("t_paperwork_mail"));
        QVERIFY2(smtp.start(), qPrintable(smtp.error()));
    }
    void cleanupTestCase() { fx.cleanupCase(); }
    void init()
    {
        smtp.applyTo(fx.env->config);
        fx.env->config.mailSender = QStringLiteral("export@kovaret.test");
        fx.env->config.mailGreetingName = QStringLiteral("Zuzana");
        fx.env->config.mailSignatureName = QStringLiteral("Erika");
        fx.initTest();
    }
    void cleanup() { fx.cleanupTest(); }

    // The server's settings are shown read-only, the password only as a mask; the sender address
    // is the setting's, the sender name the plant's.
    void serverSettingsShownButNeverThePassword()
    {
        MailSenderScreen *m = fx.mailSender();
        m->show();
        QCOMPARE(w<QLineEdit>(m, "serverHost")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w<QLineEdit>(m, "serverPort")->text(), QString::number(smtp.port()));
        QVERIFY(w<QLineEdit>(m, "serverHost")->isReadOnly());
        QVERIFY(w<QLineEdit>(m, "serverPort")->isReadOnly());
        QVERIFY(w<QLineEdit>(m, "serverPassword")->isReadOnly());
        QCOMPARE(w<QLineEdit>(m, "serverPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(!w<QLineEdit>(m, "serverPassword")->text().isEmpty());
        for (const QLineEdit *e : m->findChildren<QLineEdit *>())
            QVERIFY2(!e->text().contains(SmtpPeer::password()), qPrintable(e->objectName()));
        QCOMPARE(w<QLineEdit>(m, "senderAddress")->text(), QStringLiteral("export@kovaret.test"));
        QCOMPARE(w<QLineEdit>(m, "senderName")->text(), QStringLiteral("Kovarét-ZB Kft."));
        // The recipient list of email.txt, its first entry chosen.
        QCOMPARE(w<QComboBox>(m, "recipient")->count(), 2);
        QCOMPARE(w<QComboBox>(m, "recipient")->currentText(), QStringLiteral("ucto@drv-oks.test"));
    }

    // The declarations go to two recipients in one multipart message with their accented names; the
    // account of the settings logs in whatever the sender field says. A second send is a message of
    // its own with the same text and each attachment once.
    void declarationsSentToTwoRecipients()
    {
        const QStringList files = saveTwoDeclarations();
        QCOMPARE(files.size(), 2);
        MailSenderScreen *m = fx.mailSender();
        QVERIFY(m->isVisible());
        replaceText(w<QLineEdit>(m, "senderAddress"), QStringLiteral("iroda@kovaret.test"));
        typeInto(w<QComboBox>(m, "recipient"), QStringLiteral("ucto@drv-oks.test, sklad@drv-oks.test"));
        const int before = int(smtp.received().size());
        click(buttonByCaption(m, QStringLiteral("Elküld")));
        QVERIFY2(fx.env->dialogs.errors.isEmpty(), qPrintable(fx.env->dialogs.shown()));
        QCOMPARE(fx.env->dialogs.messages,
                 QStringList{"Az email elküldve:  \"ucto@drv-oks.test, sklad@drv-oks.test\"  részére"});
        QCOMPARE(int(smtp.received().size()), before + 1);

        const QString eml = smtp.received().last();
        const QJsonObject msg = SmtpPeer::inspect(eml);
        QCOMPARE(msg["content_type"].toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(msg["subject"].toString(), QStringLiteral("Kovarét-ZB Kft. átvételi nyilatkozatok 2024. 03. 05."));
        QCOMPARE(msg["from_name"].toString(), QStringLiteral("Kovarét-ZB Kft."));
        QCOMPARE(msg["from_address"].toString(), QStringLiteral("iroda@kovaret.test"));
        QCOMPARE(strings(msg["to"].toArray()), (QStringList{"ucto@drv-oks.test", "sklad@drv-oks.test"}));
        const QJsonObject envelope = SmtpPeer::envelope(eml);
        QCOMPARE(strings(envelope["rcpt_tos"].toArray()), (QStringList{"ucto@drv-oks.test", "sklad@drv-oks.test"}));
        QCOMPARE(envelope["login"].toString(), SmtpPeer::account());
        QString body = msg["body"].toString();
        body.replace("\r\n", "\n");
        QVERIFY2(body.startsWith("Kedves Zuzana!\n"), qPrintable(body));
        QVERIFY(body.contains("Mellékelten küldöm a 2024. 03. 05.-i átvételi nyilatkozatot!\n"));
        QVERIFY(body.contains("   Erika\nKovarét-ZB Kft."));
        const QJsonArray attachments = msg["attachments"].toArray();
        QCOMPARE(attachments.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QJsonObject a = attachments.at(i).toObject();
            QCOMPARE(a["filename"].toString(), QFileInfo(files.at(i)).fileName());
            QCOMPARE(a["content_type"].toString(), QStringLiteral("application/pdf"));
            QCOMPARE(QByteArray::fromBase64(a["data"].toString().toLatin1()), fileBytes(files.at(i)));
        }
        QCOMPARE(QFileInfo(files.at(0)).fileName(),
                 QStringLiteral("Nové Zámky, Hlavná 12_3 - 2024. 03. 05. - Č-1.pdf"));

        // Sending again: a second message, the same text and the same two attachments, once each.
        fx.env->dialogs.clear();
        click(buttonByCaption(m, QStringLiteral("Elküld")));
        QCOMPARE(int(smtp.received().size()), before + 2);
        const QJsonObject again = lastMessage();
        QCOMPARE(again["body"].toString(), msg["body"].toString());
        QCOMPARE(again["attachments"].toArray().size(), 2);
        QCOMPARE(m->attachments(), files);
        QCOMPARE(w<QComboBox>(m, "recipient")->currentText(), QStringLiteral("ucto@drv-oks.test, sklad@drv-oks.test"));
    }

    // No server reached (closed port, a certificate nobody vouches for): the warning and nothing
    // sent. A recipient the server refuses: its own text, no confirmation.
    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("closed port") << "closed";
        QTest::newRow("untrusted certificate") << "untrusted";
        QTest::newRow("refused recipient") << "refused";
    }
    void failuresAreReported()
    {
        QFETCH(QString, kind);
        if (kind == "closed")
            fx.env->config.mailPort = QString::number(PeerProcess::freePort());
        else if (kind == "untrusted")
            fx.env->config.mailCaFile.clear();
        fx.env->ctx.applyConfig();
        MailSenderScreen *m = fx.mailSender();
        m->show();
        typeInto(w<QComboBox>(m, "recipient"),
                 kind == "refused" ? QStringLiteral("senki@elutasit.invalid") : QStringLiteral("ucto@drv-oks.test"));
        const int before = int(smtp.received().size());
        click(buttonByCaption(m, QStringLiteral("Elküld")));
        QCOMPARE(int(smtp.received().size()), before);
        if (kind == "refused") {
            QVERIFY(fx.env->dialogs.messages.isEmpty());
            QCOMPARE(fx.env->dialogs.errors.size(), 1);
            QVERIFY2(fx.env->dialogs.errors.first().contains("550"), qPrintable(fx.env->dialogs.errors.first()));
        } else {
            // The notice, and why.
            const QString why = kind == "closed" ? "elutasította a kapcsolatot" : "tanúsítványa nem megbízható";
            QCOMPARE(fx.env->dialogs.messages.size(), 1);
            QCOMPARE(fx.env->dialogs.messages.first().section('\n', 0, 0),
                     QString("FIGYELEM!!!!   Hiba történt az email küldése során!!!"));
            QVERIFY2(fx.env->dialogs.messages.first().contains(why), qPrintable(fx.env->dialogs.messages.first()));
            QVERIFY(fx.env->dialogs.errors.isEmpty());
        }
    }

    // An attachment that no longer exists stops the send before anything goes out; the message
    // names it and the list stays.
    void missingAttachmentStopsTheSend()
    {
        const QStringList files = saveTwoDeclarations();
        QVERIFY(QFile::remove(files.last()));
        MailSenderScreen *m = fx.mailSender();
        const int before = int(smtp.received().size());
        click(buttonByCaption(m, QStringLiteral("Elküld")));
        QCOMPARE(int(smtp.received().size()), before);
        QCOMPARE(fx.env->dialogs.errors.size(), 1);
        QVERIFY2(fx.env->dialogs.errors.first().contains(files.last()), qPrintable(fx.env->dialogs.errors.first()));
        QVERIFY(fx.env->dialogs.messages.isEmpty());
        QCOMPARE(m->attachments(), files);
    }

    // "Felvesz" starts in the PDF folder and adds the chosen file once; "Töröl" empties the list.
    // Coming back to the window reloads the addresses of email.txt and keeps the recipient typed
    // before; a missing email.txt is reported once.
    void attachmentsAndRecipientsAcrossActivations()
    {
        MailSenderScreen *m = fx.open(screen_keys::Mailer) ? fx.mailSender() : nullptr;
        QVERIFY(m);
        typeInto(w<QComboBox>(m, "recipient"), QStringLiteral("valaki@vevo.test"));
        const QString chosen = QDir(fx.pdfDir()).filePath(QStringLiteral("Kézi melléklet.pdf"));
        writeFile(chosen, "%PDF-1.4\n");
        fx.env->dialogs.openNames.enqueue(chosen);
        fx.env->dialogs.openNames.enqueue(chosen);
        click(buttonByCaption(m, QStringLiteral("Felvesz")));
        click(buttonByCaption(m, QStringLiteral("Felvesz")));
        QCOMPARE(m->attachments(), QStringList{chosen});

        writeFile(fx.workFile("email.txt"), "ucto@drv-oks.test\nnakup@mirel.test\nuj@cim.test\n");
        deactivate(m);
        activate(m);
        QCOMPARE(w<QComboBox>(m, "recipient")->count(), 3);
        QCOMPARE(w<QComboBox>(m, "recipient")->currentText(), QStringLiteral("valaki@vevo.test"));
        QCOMPARE(m->attachments(), QStringList{chosen});

        QVERIFY(QFile::remove(fx.workFile("email.txt")));
        for (int i = 0; i < 3; ++i) {
            deactivate(m);
            activate(m);
        }
        QCOMPARE(fx.env->dialogs.errors.size(), 1);
        QVERIFY(fx.env->dialogs.errors.first().contains("email.txt"));
        QCOMPARE(w<QComboBox>(m, "recipient")->count(), 3);
        QCOMPARE(w<QComboBox>(m, "recipient")->currentText(), QStringLiteral("valaki@vevo.test"));

        click(buttonByCaption(m, QStringLiteral("Töröl")));
        QVERIFY(m->attachments().isEmpty());
    }
};

QTEST_MAIN(PaperworkMailTest)
#include "test_paperwork_mail.moc"
