#pragma once
// Sending one e-mail through an SMTP server with TLS from the first byte (usually port 465), over
// libcurl. Blocks the calling thread for at most the time-out.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vz::net {

struct MailSettings {
    QString host;
    int port = 465;
    QString user; // account used to log in (not necessarily the sender address)
    QString password;
    QString caFile; // PEM file of trusted certificates; empty = the system's trust store
    int timeoutMs = 30000; // the whole transfer; connecting and the TLS handshake get at most 10 s of it

    // The screens' default addresses: the sender, the recipient of TRACES notifications and the
    // recipient of fault reports. Never used to log in.
    QString sender;
    QString recipient;
    QString faultRecipient;
    // The first names in the greeting and the signature of the mail that sends acceptance
    // declarations.
    QString greetingName;
    QString signatureName;
    // Why these settings cannot be used (a port that is not a number); sendMail then throws it as a
    // ConversionError before contacting anything.
    QString invalid;
};

struct MailMessage {
    QString fromAddress;
    QString fromName; // display name, may hold any characters
    QString to; // one or more addresses separated by commas
    QString subject;
    QString body; // plain text
    QStringList attachments; // file paths; .pdf goes as application/pdf, others as application/octet-stream
};

enum class MailOutcome {
    Sent,
    CouldNotConnect, // no server reached: name lookup, connection, TLS handshake or greeting failed
    Refused, // the server said no (login, sender, recipient, content), or the message has no
             // recipient or an address that is not one (then nothing is sent)
};

struct MailResult {
    MailOutcome outcome = MailOutcome::CouldNotConnect;
    QString serverText; // Refused: the server's reply, or the reason when the server gave none
};

// Sends the message. Network problems never throw; they are the result. An attachment that cannot
// be read throws FileError naming it, before any connection is made (nothing is sent).
MailResult sendMail(const MailSettings &settings, const MailMessage &message);

// The raw header value of a text that may hold any characters: the text itself when it is printable
// ASCII, otherwise RFC 2047 encoded-words (=?UTF-8?B?...?=, each at most 75 characters, never
// splitting a character) separated by blanks. Long header lines are folded at blanks when written.
QByteArray encodeHeaderText(const QString &text);

// The addresses of a recipient text: split at commas, trimmed, empty entries dropped.
QStringList splitAddresses(const QString &text);

} // namespace vz::net
