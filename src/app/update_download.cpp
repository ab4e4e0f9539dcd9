/*
 * Fetches one http or https address into a part file with libcurl and, in a separate call, renames
 * it over its target. download() blocks until the transfer ends; meanwhile libcurl calls
 * writeToFile() for the data and checkCancel() for the stop flag. Faults of the local file and of
 * the network are reported in different fields of DownloadResult. Between download() and
 * keepDownload() the caller can examine the file under its part name.
 */
#include "app/update_download.h"

#include "net/curl_support.h"

#include <QFile>
#include <curl/curl.h>

namespace vz::update {

namespace {

struct Sink {
    QFile *file;
    // Tells a failed write from a network fault, as libcurl's own result code does not carry the
    // file's error text.
    bool failed = false;
};

// Returning a count other than the one received makes libcurl stop with a write error.
size_t writeToFile(char *data, size_t size, size_t count, void *userdata)
{
    auto *sink = static_cast<Sink *>(userdata);
    const auto n = static_cast<qint64>(size * count);
    if (sink->file->write(data, n) != n) {
        sink->failed = true;
        return 0; // ends the transfer
    }
    return size * count;
}

// A non-zero result ends the transfer with CURLE_ABORTED_BY_CALLBACK. Without a flag the transfer
// cannot be cancelled.
int checkCancel(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancel = static_cast<const std::atomic_bool *>(clientp);
    return (cancel && cancel->load()) ? 1 : 0;
}

} // namespace

QString partFileOf(const QString &target)
{
    return target + QStringLiteral(".part");
}

DownloadResult download(const QString &url, const QString &target, const DownloadOptions &options)
{
    DownloadResult r;
    r.partFile = partFileOf(target);
    QFile file(r.partFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.fileError = QStringLiteral("A(z) „%1” fájl nem hozható létre: %2").arg(r.partFile, file.errorString());
        return r;
    }
    Sink sink{&file};
    net::CurlEasy curl;
    if (!curl) {
        file.remove();
        r.transferError = QStringLiteral("A hálózati könyvtár nem indítható.");
        return r;
    }
    CURL *h = curl.get();
    const QByteArray address = url.toUtf8();
    const QByteArray ca = options.caFile.toLocal8Bit();
    // Starts empty, so the code below can see whether libcurl wrote a detail and otherwise use its
    // general text for the error code.
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // A redirect is not followed: a 302 falls outside the accepted statuses and ends as "HTTP
    // 302".
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for time-outs, which do not work reliably outside the main
    // thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    if (options.totalTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    // The server's certificate and name are always checked; a site's own CA can be named.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // libcurl calls the progress function only when this is 0; without it cancelling would have no
    // effect.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &checkCancel);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool *>(options.cancel));

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    // Buffered data may fail to reach the disk only now, for instance when it is full, so the
    // result counts as part of the download.
    const bool flushed = file.flush();
    file.close();
    // libcurl also returns CURLE_OK for a 404, so without the status test the server's error page
    // would be kept as the file.
    if (code == CURLE_OK && flushed && !sink.failed && status >= 100 && status <= 299) {
        r.saved = true;
        return r;
    }
    // A cut-off body, a stalled transfer or a refused status leaves nothing behind.
    QFile::remove(r.partFile);
    // Tested first, because a failed write also gives a libcurl error code. A cancelled transfer
    // matches none of the branches and leaves all texts empty.
    if (sink.failed || !flushed)
        r.fileError = QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(r.partFile, file.errorString());
    else if (code != CURLE_OK && code != CURLE_ABORTED_BY_CALLBACK) {
        r.reason = QString::fromUtf8(*detail ? detail : curl_easy_strerror(code));
        r.transferError = QStringLiteral("Hiba történt a letöltés közben: %1 (%2)").arg(url, r.reason);
    } else if (code == CURLE_OK)
        r.reason = QStringLiteral("HTTP %1").arg(status);
    return r;
}

bool keepDownload(const QString &target)
{
    const QString part = partFileOf(target);
    // QFile::rename() does not overwrite an existing file, so the old target goes first; it is
    // lost even if the rename then fails.
    QFile::remove(target);
    if (QFile::rename(part, target))
        return true;
    QFile::remove(part);
    return false;
}

} // namespace vz::update
