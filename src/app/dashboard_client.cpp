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
}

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
    // The global pool is waited for when the application ends, so no fetch outlives the program.
    QThreadPool::globalInstance()->start([client = *this, fileName, target, done = std::move(done)] {
        QImage picture;
        QString error;
        try {
            picture = client.fetchPicture(fileName);
        } catch (const Error &e) {
            error = e.text();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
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
