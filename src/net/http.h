#pragma once
// HTTP GET over libcurl, with time-outs. Blocks the calling thread for at most the time-out.
#include <QByteArray>
#include <QString>

namespace vz::net {

struct HttpResponse {
    bool responded = false; // a response came at all (any status)
    int status = 0;
    QByteArray body;
    QString error; // the transfer's error text when !responded (Hungarian)
};

// Plain fetch: the body whatever the status code. Never throws.
HttpResponse httpGet(const QString &url, int timeoutMs = 10000);

enum class FetchMode {
    Binary,
    Text
};

// The fetch operation of the control panel: a status from 100 to 299 saves the body to
// targetFile (Binary, returns the file name) or returns the body (Text); any other status, or no
// response, saves nothing and returns the empty text. A file that cannot be written throws
// FileError naming it.
QString fetch(const QString &url, FetchMode mode, const QString &targetFile = QString(), int timeoutMs = 10000);

// Percent-encodes one path segment (a user's name in a photo address).
QString encodePathSegment(const QString &segment);

} // namespace vz::net
