/*
 * Turns the comma-separated server setting into addresses, and addresses back into the host text
 * for the connector. A malformed entry ends the parsing with a ConversionError that quotes it.
 */
#include "data/server_list.h"
#include "data/errors.h"

#include <QStringList>

namespace vz {

namespace {

[[noreturn]] void refuse(const QString &entry)
{
    throw ConversionError(QStringLiteral("Az adatbázis-kiszolgálók listájának „%1” eleme nem érvényes "
                                         "(helyes alak: gép vagy gép:port, vesszővel elválasztva).")
                              .arg(entry));
}

// toInt accepts a leading plus, so "+3306" is refused separately.
int portOf(const QString &text, const QString &entry)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535 || text.startsWith(QLatin1Char('+')))
        refuse(entry);
    return port;
}

} // namespace

// Brackets keep the colons of an IPv6 host apart from the port: "::1" with 3306 gives
// "[::1]:3306".
QString ServerAddress::text() const
{
    const QString shown = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(shown).arg(port);
}

// Blank text gives one address with an empty host and the default port, so the list returned has
// at least one element.
QList<ServerAddress> parseServerList(const QString &text, int defaultPort)
{
    if (text.trimmed().isEmpty())
        return {ServerAddress{QString(), defaultPort}};
    QList<ServerAddress> servers;
    const QStringList entries = text.split(QLatin1Char(','));
    for (const QString &raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) {
            // Comparing addresses tells whether this is the last element, as equal texts could
            // not. So "a," is accepted, while "a,,b" and "," are refused.
            if (&raw == &entries.back() && !servers.isEmpty())
                continue; // "host:port," names one host
            refuse(raw);
        }
        ServerAddress s{entry, defaultPort};
        if (entry.startsWith(QLatin1Char('['))) { // [IPv6] or [IPv6]:port
            const qsizetype close = entry.indexOf(QLatin1Char(']'));
            // Below 2 means no closing bracket (-1) or nothing inside, as in "[]" (1).
            if (close < 2)
                refuse(entry);
            s.host = entry.mid(1, close - 1);
            const QString rest = entry.mid(close + 1);
            if (!rest.isEmpty()) {
                if (!rest.startsWith(QLatin1Char(':')))
                    refuse(entry);
                s.port = portOf(rest.mid(1), entry);
            }
        } else if (entry.count(QLatin1Char(':')) == 1) {
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            s.host = entry.left(colon).trimmed();
            if (s.host.isEmpty())
                refuse(entry);
            s.port = portOf(entry.mid(colon + 1).trimmed(), entry);
        } // a bare IPv6 address keeps the default port
        servers << s;
    }
    return servers;
}

// A single server on the default port is given as its bare host. With another port it becomes
// "host:3307,": the closing comma keeps the list form, and parseServerList() reads it back as one
// server.
QString connectorHostText(const QList<ServerAddress> &servers, int defaultPort)
{
    if (servers.size() == 1 && servers.front().port == defaultPort)
        return servers.front().host;
    QStringList parts;
    for (const ServerAddress &s : servers)
        parts << s.text();
    return parts.join(QLatin1Char(',')) + (servers.size() == 1 ? QStringLiteral(",") : QString());
}

} // namespace vz
