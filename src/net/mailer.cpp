/*
 * Composes one mail message and sends it with libcurl over SMTP with TLS, blocking until the
 * transfer ends. sendMail() reads the attachments, checks the addresses and builds the headers,
 * then takes one of two ways: a message without attachments is written out whole here, one with
 * attachments is put together by libcurl's MIME functions. The helpers encode and fold the header
 * texts. ServerReplies collects the server's answers from the protocol trace, and by them
 * sendMail() tells a failed connection from a refused mail.
 */
#include "net/mailer.h"

#include "data/errors.h"
#include "net/curl_support.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vz::net {

namespace {

constexpr int MaxEncodedWordBytes = 42; // 42 bytes -> 56 base64 characters -> a 68-character word,
                                        // so "Subject: " and one word fit in 78 characters
constexpr qsizetype MaxPlainHeaderLength = 900;

// Header texts are one line: any control character becomes a blank.
QString singleLine(const QString &text)
{
    QString s = text;
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return s;
}

bool isPrintableAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Cuts the text into base64 encoded-words (RFC 2047). Readers drop the blank between two such
// words, so the text joins up again, and fold() can break the line there. Empty input gives empty
// output.
QByteArray encodedWords(const QByteArray &utf8)
{
    QByteArray out;
    qsizetype pos = 0;
    while (pos < utf8.size()) {
        // If a two-byte letter lies on bytes 41 and 42, end moves from 42 back to 41: the first
        // word gets 41 bytes and the next one starts with the whole letter.
        qsizetype end = std::min(pos + MaxEncodedWordBytes, utf8.size());
        // Never cut a character in two: move back over continuation bytes.
        while (end < utf8.size() && end > pos && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (!out.isEmpty())
            out += ' ';
        out += "=?UTF-8?B?" + utf8.mid(pos, end - pos).toBase64() + "?=";
        pos = end;
    }
    return out;
}

// A display name for From: / To: — a quoted string when plain ASCII, otherwise encoded-words.
QByteArray displayName(const QString &name)
{
    const QString n = singleLine(name).trimmed();
    if (isPrintableAscii(n) && !n.contains(QLatin1String("=?"))) {
        QByteArray q = n.toLatin1();
        // Backslashes come first; in the other order, the ones added in front of the quotes would
        // be doubled as well.
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + q + '"';
    }
    return encodedWords(n.toUtf8());
}

// A mailbox for the SMTP envelope: no blanks, no controls, no angle brackets.
bool isSafeAddress(const QString &address)
{
    // The comparison with 0x20 covers the blank and the line breaks, which would split the SMTP
    // command. An angle bracket would close the pair that sendMail() puts around the address.
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    return true;
}

struct Recipient {
    QString address; // for the envelope
    QByteArray header; // as written in To:
};

// "addr" or "Name <addr>".
Recipient parseRecipient(const QString &entry)
{
    // An entry that does not fit the pattern is taken whole as the address, so "a b" comes back
    // unchanged and is refused later by isSafeAddress().
    static const QRegularExpression named(QStringLiteral(R"(^(.*)<([^<>]*)>\s*$)"));
    const auto m = named.match(entry);
    if (!m.hasMatch())
        return {entry, entry.toUtf8()};
    const QString address = m.captured(2).trimmed();
    QString name = m.captured(1).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return {address, address.toUtf8()};
    return {address, displayName(name) + " <" + address.toUtf8() + '>'};
}

// Folds a header line (name, colon, value) to lines of at most 78 characters where it has blanks:
// a line break goes in front of a blank, so unfolding gives back the same text.
QByteArray fold(const QByteArray &line)
{
    constexpr qsizetype Limit = 78;
    QByteArray out;
    qsizetype start = 0; // start of the current output line within `line`
    // Never right after "Name:": some readers keep the blank of a value that starts on a new line.
    qsizetype notBefore = line.indexOf(": ") + 2;
    while (line.size() - start > Limit) {
        // A blank at start + 78 still counts, as the line before it has exactly 78 characters. Two
        // 68-character words after "Subject: " make 146: the blank at 77 is found, the first line
        // gets 77 characters, and the second gets 69, the blank and the last word.
        qsizetype cut = line.lastIndexOf(' ', start + Limit);
        if (cut <= std::max(start, notBefore)) {
            cut = line.indexOf(' ', std::max(start + Limit, notBefore)); // one long word: the line stays long
            if (cut < 0)
                break;
        }
        out += line.mid(start, cut - start) + "\r\n";
        start = cut;
    }
    return out + line.mid(start);
}

// Mail dates need English day and month names, hence the C locale. The sign is written apart from
// the digits so that offsets under an hour keep it: -210 minutes give "-0330" and -30 minutes give
// "-0030".
QByteArray dateHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const int absOffset = std::abs(offset);
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
        QStringLiteral(" %1%2%3")
            .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(absOffset / 60, 2, 10, QLatin1Char('0'))
            .arg(absOffset % 60, 2, 10, QLatin1Char('0'))
            .toLatin1();
}

// A random UUID makes the id unique, and the part after the sender's last @ serves as its domain.
// A sender without @, or a domain with characters outside the pattern, gets the fixed name, which
// keeps the header ASCII.
QByteArray messageId(const QString &fromAddress)
{
    QString domain = fromAddress.section(QLatin1Char('@'), -1);
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9.-]+$"));
    if (!fromAddress.contains(QLatin1Char('@')) || !hostName.match(domain).hasMatch())
        domain = QStringLiteral("vezerlopult.local");
    return '<' + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + domain.toLatin1() + '>';
}

// Line ends are made uniform first, otherwise "\r\n" would become "\r\r\n". The text "a\r\nb\rc"
// ends as "a\r\nb\r\nc".
QByteArray crlfText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

// MIME allows 76 characters in a base64 line. 100 bytes give 136 characters, so one line of 76 and
// one of 60; empty data gives no line.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

struct Attachment {
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// A parameter value of a MIME header: quoted ASCII, or the extended form of RFC 2231.
QByteArray fileNameParameter(const QString &parameter, const QString &fileName)
{
    // Quotes and backslashes would need escaping, so names with them take the extended form too.
    // As filename, "számla 1.pdf" gives filename*=UTF-8''sz%C3%A1mla%201.pdf.
    const QString n = singleLine(fileName);
    if (isPrintableAscii(n) && !n.contains(QLatin1Char('"')) && !n.contains(QLatin1Char('\\')))
        return parameter.toLatin1() + "=\"" + n.toLatin1() + '"';
    return parameter.toLatin1() + "*=UTF-8''" + QUrl::toPercentEncoding(n);
}

// What the server said, collected from libcurl's protocol trace (only the server's replies are kept;
// the client's lines, which hold the login, are never looked at).
struct ServerReplies {
    bool answered = false; // a first reply came
    bool greeted = false; // and it was the 220 greeting
    int lastCode = 0;
    QByteArray lastReply;
    QByteArray lastRefusal; // the last reply with a 4xx or 5xx code
    QByteArray pending;
    QByteArrayList current;

    // The trace may arrive in pieces: an unfinished line waits in pending, an unfinished reply in
    // current. "250-SIZE" followed by "250 HELP" is one reply, since a hyphen after the code
    // announces another line.
    void feed(const char *data, size_t size)
    {
        pending.append(data, static_cast<qsizetype>(size));
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (line.size() < 3)
                continue;
            current.append(line);
            if (line.size() == 3 || line[3] != '-') { // the last line of a reply
                lastCode = line.left(3).toInt();
                lastReply = current.join('\n');
                // Kept apart because a later reply overwrites lastReply, and the reason for the
                // refusal would be lost.
                if (lastCode >= 400)
                    lastRefusal = lastReply;
                current.clear();
                // Decided once, by the first complete reply: a server that opens with 554 has
                // answered but not greeted.
                if (!answered) {
                    answered = true;
                    greeted = lastCode == 220;
                }
            }
        }
    }
};

int traceCallback(CURL *, curl_infotype type, char *data, size_t size, void *userdata)
{
    if (type == CURLINFO_HEADER_IN)
        static_cast<ServerReplies *>(userdata)->feed(data, size);
    return 0;
}

struct UploadSource {
    QByteArray data;
    qsizetype pos = 0;
};

// Hands libcurl the next piece, at most size * count bytes. Once the data is used up, n is 0, and
// returning 0 tells libcurl that the upload is complete.
size_t readUpload(char *buffer, size_t size, size_t count, void *userdata)
{
    auto *src = static_cast<UploadSource *>(userdata);
    const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(size * count), src->data.size() - src->pos);
    memcpy(buffer, src->data.constData() + src->pos, static_cast<size_t>(n));
    src->pos += n;
    return static_cast<size_t>(n);
}

struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// curl_slist_append() returns the head of the list, which for a list with entries is the pointer
// already owned. Without release(), reset() would free the list just extended. On null the old
// list stays owned and unchanged.
void append(Slist &list, const QByteArray &line)
{
    curl_slist *l = curl_slist_append(list.get(), line.constData());
    if (l) {
        (void)list.release();
        list.reset(l);
    }
}

struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};

// The user's reading of why no server was reached; empty for the rarer causes.
QString connectFailureReason(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("a kiszolgáló neve nem található");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("a kiszolgáló elutasította a kapcsolatot, vagy nem érhető el");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("a kiszolgáló tanúsítványa nem megbízható");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("a titkosított kapcsolat nem jött létre");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("a kiszolgáló nem válaszolt időben");
    default:
        return {};
    }
}

QString connectFailureText(CURLcode code, const char *detail, const MailSettings &s)
{
    const QString why = (detail && *detail) ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
    const QString reason = connectFailureReason(code);
    return QStringLiteral("Nem sikerült kapcsolódni a levelezőkiszolgálóhoz (%1:%2): %3")
        .arg(s.host)
        .arg(s.port)
        .arg(reason.isEmpty() ? why : QStringLiteral("%1 (%2)").arg(reason, why));
}

} // namespace

// Plain ASCII passes unchanged while it is short. A longer text might have no blank to fold at and
// exceed the 998 characters a mail line may have; as encoded-words it can be broken.
QByteArray encodeHeaderText(const QString &text)
{
    const QString t = singleLine(text);
    if (isPrintableAscii(t) && t.size() <= MaxPlainHeaderLength && !t.contains(QLatin1String("=?")))
        return t.toLatin1();
    return encodedWords(t.toUtf8());
}

// Blank parts are left out, so "a, ,b," gives two entries; a text of commas gives none, which
// sendMail() answers with Refused.
QStringList splitAddresses(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

// Bad settings and attachments that cannot be opened throw, ConversionError and FileError;
// address, connection and server problems come back as a MailResult.
MailResult sendMail(const MailSettings &settings, const MailMessage &message)
{
    if (!settings.invalid.isEmpty())
        throw ConversionError(settings.invalid);
    // Attachments are read first: a missing file stops everything before the server is contacted.
    QList<Attachment> attachments;
    for (const QString &path : message.attachments) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("A(z) „%1” melléklet nem olvasható: %2").arg(path, f.errorString()));
        const bool pdf = QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
        attachments.append(
            {QFileInfo(path).fileName(), pdf ? "application/pdf" : "application/octet-stream", f.readAll()});
    }

    const QString from = message.fromAddress.trimmed();
    QList<Recipient> recipients;
    for (const QString &entry : splitAddresses(message.to))
        recipients.append(parseRecipient(entry));
    for (const QString &address : [&] {
             QStringList all{from};
             for (const Recipient &r : recipients)
                 all << r.address;
             return all;
         }()) {
        if (!isSafeAddress(address))
            return {MailOutcome::Refused, QStringLiteral("Hibás email cím: „%1”").arg(address)};
    }
    if (recipients.isEmpty())
        return {MailOutcome::Refused, QStringLiteral("Nincs megadva címzett.")};

    // Headers of the message.
    QList<QByteArray> headers;
    headers << "Date: " + dateHeader();
    headers << "Message-ID: " + messageId(from);
    headers << "From: " + (message.fromName.trimmed().isEmpty() ? QByteArray() : displayName(message.fromName) + ' ') +
            '<' + from.toUtf8() + '>';
    {
        QByteArrayList to;
        for (const Recipient &r : recipients)
            to << r.header;
        headers << "To: " + to.join(", ");
    }
    headers << "Subject: " + encodeHeaderText(message.subject);

    CurlEasy curl;
    if (!curl)
        return {MailOutcome::CouldNotConnect, QStringLiteral("A hálózati könyvtár nem indítható.")};
    CURL *h = curl.get();

    // libcurl takes the path of an smtps URL as the name it gives in EHLO. A machine name with
    // characters outside the pattern could spoil the URL or the command, so "localhost" stands in.
    QString helo = QSysInfo::machineHostName();
    static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9.-]+$"));
    if (!hostName.match(helo).hasMatch())
        helo = QStringLiteral("localhost");
    const QByteArray url =
        QStringLiteral("smtps://%1:%2/%3").arg(settings.host.trimmed()).arg(settings.port).arg(helo).toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(settings.caFile);
    const QByteArray mailFrom = '<' + from.toUtf8() + '>';
    char detail[CURL_ERROR_SIZE] = {};
    ServerReplies replies;

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // The server's certificate has to be valid and, through the value 2, issued for the host's
    // name. Without caFile, libcurl keeps its default certificate store.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!settings.user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    setTimeouts(h, settings.timeoutMs);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &traceCallback);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &replies);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L); // feeds traceCallback; nothing is printed

    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    Slist rcpt;
    for (const Recipient &r : recipients)
        append(rcpt, '<' + r.address.toUtf8() + '>');
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());

    UploadSource upload;
    Slist headerList;
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    const QByteArray body = crlfText(message.body);
    // Without attachments the finished message is uploaded as it stands. The empty line ends the
    // headers, and base64 keeps the body in short ASCII lines whatever the text holds.
    if (attachments.isEmpty()) {
        for (const QByteArray &line : headers)
            upload.data += fold(line) + "\r\n";
        upload.data += "MIME-Version: 1.0\r\n"
                       "Content-Type: text/plain; charset=UTF-8\r\n"
                       "Content-Transfer-Encoding: base64\r\n"
                       "\r\n";
        upload.data += base64Lines(body);
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &readUpload);
        curl_easy_setopt(h, CURLOPT_READDATA, &upload);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
    } else {
        // libcurl writes the MIME structure here, the version header included, so the list holds
        // just the message's own headers.
        for (const QByteArray &line : headers)
            append(headerList, fold(line));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
        mime.reset(curl_mime_init(h));
        curl_mimepart *text = curl_mime_addpart(mime.get());
        curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
        curl_mime_type(text, "text/plain; charset=UTF-8");
        curl_mime_encoder(text, "base64");
        for (const Attachment &a : attachments) {
            curl_mimepart *part = curl_mime_addpart(mime.get());
            curl_mime_data(part, a.data.constData(), static_cast<size_t>(a.data.size()));
            const QByteArray type = a.contentType + "; " + fileNameParameter(QStringLiteral("name"), a.fileName);
            curl_mime_type(part, type.constData());
            curl_mime_encoder(part, "base64");
            Slist partHeaders;
            append(partHeaders,
                   "Content-Disposition: attachment; " + fileNameParameter(QStringLiteral("filename"), a.fileName));
            curl_mime_headers(part, partHeaders.release(), 1); // the part owns the list now
        }
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    }

    const CURLcode code = curl_easy_perform(h);
    if (code == CURLE_OK)
        return {MailOutcome::Sent, QString::fromUtf8(replies.lastReply)};
    // A failure without the 220 greeting counts as not connected, even if the server answered
    // something else. After the greeting, a 4xx or 5xx reply gives the server's own words; a
    // failure without one, such as a lost connection, gives libcurl's text.
    if (!replies.greeted)
        return {MailOutcome::CouldNotConnect, connectFailureText(code, detail, settings)};
    if (!replies.lastRefusal.isEmpty())
        return {MailOutcome::Refused, QString::fromUtf8(replies.lastRefusal)};
    const QString why = *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
    return {MailOutcome::Refused, QStringLiteral("Hiba történt az email küldése közben: %1").arg(why)};
}

} // namespace vz::net
