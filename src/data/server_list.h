#pragma once
// The database servers a workstation may use: `[db] sql_host` holds one host, or several
// separated by commas, each with an optional port ("10.0.0.5:3306,10.0.0.6,[fd00::7]:3307"); a
// host without a port uses `[db] sql_port`. Several hosts are the nodes of one cluster: the
// client library tries them in the order given and takes the first that answers.
#include <QList>
#include <QString>

namespace vz {

struct ServerAddress {
    QString host;
    int port = 0;
    bool operator==(const ServerAddress &) const = default;
    QString text() const; // "host:port" ("[::1]:3306" for an IPv6 address)
};

// Reads the host list; throws ConversionError naming the entry for an empty entry or a port
// that is not a whole number from 1 to 65535. An empty text is the one host "" (the client
// library's default, or the unix socket).
QList<ServerAddress> parseServerList(const QString &text, int defaultPort);

// The host text for the client library: a single host as it stands (its port goes separately),
// several as "host:port,host:port". One host with a port of its own ends with a comma, which the
// client library needs to read the port from the text.
QString connectorHostText(const QList<ServerAddress> &servers, int defaultPort);

} // namespace vz
