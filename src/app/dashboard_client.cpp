#include "app/dashboard_client.h"
#include "app/config.h"
#include "data/errors.h"
#include "net/http.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QUrl>

namespace vz {

namespace {
constexpr int kDashboardPort = 8079;

// The picture fetches' own threads: a server that never answers must not hold the application's
// shared pool, and the background and a few photos may wait at once. Owned by the application,
// which waits for the fetches still running when it ends.
QThreadPool &fetchPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(8);
        return p;
    }();
    return *pool;
}
} // namespace

DashboardClient::DashboardClient(const Config &config) :
    m_host(config.dashboardHost.trimmed()), m_timeoutMs(config.dashboardTimeoutMs)
{}

QString DashboardClient::address(const QString &fileName) const
{
    if (m_host.isEmpty())
        throw NetError(QStringLiteral("A Dashboard szerver címe nincs beállítva (config.ini, [dashboard] host)."));
    QUrl base(QStringLiteral("http://") + m_host);
    if (!base.isValid() || base.host().isEmpty())
        throw NetError(QStringLiteral("Érvénytelen Dashboard szerver cím: %1").arg(m_host));
    // port() is -1 when the host names none: "srv" becomes srv:8079, while "srv:9000" keeps 9000.
    if (base.port() < 0)
        base.setPort(kDashboardPort);
    return base.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) + QStringLiteral("/Dashboard/") +
        net::encodePathSegment(fileName);
}

QImage DashboardClient::fetchPicture(const QString &fileName) const
{
    const QString url = address(fileName);
    const net::HttpResponse r = net::httpGet(url, m_timeoutMs);
    if (!r.responded)
        throw NetError(QStringLiteral("A kép nem tölthető le: %1\n%2").arg(url, r.error));
    QImage image;
    // Decoding comes before the status test, so a body that is a picture is accepted whatever its
    // status. The status just selects the error text.
    if (!image.loadFromData(r.body)) {
        if (r.status < 200 || r.status > 299)
            throw Error(QStringLiteral("A kép nem tölthető le (HTTP %1): %2").arg(r.status).arg(url));
        throw Error(QStringLiteral("A letöltött tartalom nem kép: %1").arg(url));
    }
    return image;
}

void DashboardClient::fetchPictureLater(const QString &fileName, QObject *receiver, PictureDone done) const
{
    if (!configured())
        return;
    QPointer<QObject> target(receiver);
    QThreadPool &pool = fetchPool();
    pool.start([client = *this, fileName, target, done = std::move(done), &pool] {
        QImage picture;
        QString error;
        try {
            picture = client.fetchPicture(fileName);
        } catch (const Error &e) {
            error = e.text();
        }
        // Handed over through the pool, which lives on the user-interface thread until the end.
        QMetaObject::invokeMethod(
            &pool,
            [target, done, picture, error] {
                if (target)
                    done(picture, error);
            },
            Qt::QueuedConnection);
    });
}

int DashboardClient::randomBackgroundNumber()
{
    return QRandomGenerator::global()->bounded(1, 10);
}

} // namespace vz
