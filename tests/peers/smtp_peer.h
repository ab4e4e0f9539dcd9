#pragma once
// A real SMTP server with implicit TLS and AUTH on loopback for tests (smtp_tls_server.py beside
// this file), with a throw-away certificate made by openssl, and the messages it received read back
// by Python's email package (mail_inspect.py). Include as "peers/smtp_peer.h".
//
//   vz::test::SmtpPeer smtp;
//   QVERIFY2(smtp.start(), qPrintable(smtp.error()));
//   smtp.applyTo(ctx.config);              // or smtp.settings() for net::sendMail directly
//   ... send ...
//   QCOMPARE(smtp.received().size(), 1);
//   const QJsonObject m = smtp.inspect(smtp.received().last());
//   m["subject"], m["from_name"], m["from_address"], m["to"] (array), m["body"], m["content_type"],
//   m["body_charset"], m["body_transfer_encoding"], m["attachments"] (filename, content_type,
//   data as base64), m["date"], m["message_id"]
//
// Recipients in the domain "elutasit.invalid" are refused by the server (550).
#include "app/config.h"
#include "net/mailer.h"
#include "support/peer_process.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace vz::test {

class SmtpPeer {
public:
    static QString account() { return QStringLiteral("kuldo@vagohid.test"); }
    static QString password() { return QStringLiteral("Jó-jelszó 123"); }

    // Makes the certificate and starts the server; false with error() when that fails.
    bool start()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary directory"));
        m_inbox = m_dir.filePath(QStringLiteral("inbox"));
        m_cert = m_dir.filePath(QStringLiteral("cert.pem"));
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        if (!QDir().mkpath(m_inbox))
            return fail(QStringLiteral("cannot create ") + m_inbox);
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                       "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key, "-out", m_cert});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return fail(QStringLiteral("openssl: ") + QString::fromUtf8(openssl.readAll()));
        if (!m_server.start(python(),
                            {script(QStringLiteral("smtp_tls_server.py")), "--port", "{port}", "--cert", m_cert,
                             "--key", key, "--user", account(), "--password", password(), "--outdir", m_inbox}))
            return fail(m_server.error());
        return true;
    }

    QString error() const { return m_error; }
    int port() const { return m_server.port(); }
    QString caFile() const { return m_cert; }

    // Settings that reach this server and trust its certificate.
    net::MailSettings settings() const
    {
        net::MailSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = port();
        s.user = account();
        s.password = password();
        s.caFile = m_cert;
        s.timeoutMs = 15000;
        return s;
    }

    // Points the [mail] settings of a configuration at this server.
    void applyTo(vz::Config &config) const
    {
        config.mailHost = QStringLiteral("127.0.0.1");
        config.mailPort = QString::number(port());
        config.mailUser = account();
        config.mailPassword = password();
        config.mailCaFile = m_cert;
    }

    // The received messages (raw .eml files), oldest first.
    QStringList received() const
    {
        QStringList out;
        for (const QString &n : QDir(m_inbox).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
            out << QDir(m_inbox).filePath(n);
        return out;
    }

    // What a mail reader sees in one received message, decoded (see mail_inspect.py); empty on failure.
    static QJsonObject inspect(const QString &emlPath)
    {
        QProcess p;
        p.start(python(), {script(QStringLiteral("mail_inspect.py")), emlPath});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    // The SMTP envelope of one received message: mail_from, rcpt_tos (array), login.
    static QJsonObject envelope(const QString &emlPath)
    {
        QFile f(emlPath.chopped(4) + QStringLiteral(".json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

private:
    static QString python() { return QStringLiteral("/usr/bin/python3"); }
    static QString script(const QString &name)
    {
        return QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/peers/") + name);
    }
    bool fail(const QString &text)
    {
        m_error = text;
        return false;
    }

    QTemporaryDir m_dir;
    QString m_inbox, m_cert, m_error;
    PeerProcess m_server;
};

} // namespace vz::test
