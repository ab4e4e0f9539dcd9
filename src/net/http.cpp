/*
 * Downloads over HTTP with libcurl and turns the outcome into a value, a text or a saved file.
 * httpGet() runs one blocking transfer on a fresh handle, collecting the body through
 * appendToBody() and wording failures with transferErrorText(). fetch() builds on it: it filters
 * by status first and touches the disk last, so a failed download leaves an existing target as it
 * was.
 */
#include "net/http.h"

#include "data/errors.h"
#include "net/curl_support.h"

#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

namespace vz::net {

namespace {

// Called once per received piece, so it must append. Returning any number other than size * count
// would make libcurl abort the transfer.
size_t appendToBody(char *data, size_t size, size_t count, void *userdata)
{
    auto *body = static_cast<QByteArray *>(userdata);
    body->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

QString transferErrorText(CURLcode code, const QString &url, const char *detail)
{
    // The error buffer is more specific but can be empty; then the general text of the code is
    // used.
    const QString why = (detail && *detail) ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("A kiszolgáló neve nem található: %1 (%2)").arg(url, why);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Nem sikerült kapcsolódni a kiszolgálóhoz: %1 (%2)").arg(url, why);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("A kiszolgáló nem válaszolt időben: %1 (%2)").arg(url, why);
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Hibás cím: %1 (%2)").arg(url, why);
    default:
        return QStringLiteral("Hiba történt a letöltés közben: %1 (%2)").arg(url, why);
    }
}

} // namespace

HttpResponse httpGet(const QString &url, int timeoutMs)
{
    HttpResponse r;
    CurlEasy curl;
    if (!curl) {
        r.error = QStringLiteral("A hálózati könyvtár nem indítható.");
        return r;
    }
    const QByteArray address = url.toUtf8();
    char detail[CURL_ERROR_SIZE] = {};
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // Redirects are not followed: a 302 comes back as status 302, which fetch() treats as no
    // result.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // libcurl keeps this pointer, and the one to r.body below, so both must outlive
    // curl_easy_perform().
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    setTimeouts(h, timeoutMs);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendToBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.body);

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (code == CURLE_OK) {
        r.responded = true;
    } else {
        // A response cut off part-way counts as none: its body would be a truncated file.
        r.responded = false;
        r.body.clear();
        r.error = transferErrorText(code, url, detail);
    }
    return r;
}

QString fetch(const QString &url, FetchMode mode, const QString &targetFile, int timeoutMs)
{
    const HttpResponse r = httpGet(url, timeoutMs);
    // A 404 counts as responded, so the status needs its own test.
    if (!r.responded || r.status < 100 || r.status > 299)
        return QString();
    if (mode == FetchMode::Text)
        return QString::fromUtf8(r.body);

    // Written to a temporary file beside the target and renamed at the end, so an earlier copy is
    // never left half overwritten.
    QSaveFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(targetFile, file.errorString()));
    // commit() runs after a complete write; without it QSaveFile discards the temporary file.
    if (file.write(r.body) != r.body.size() || !file.commit())
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(targetFile, file.errorString()));
    return targetFile;
}

QString encodePathSegment(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace vz::net
