#pragma once
// The dashboard server: the main window's background pictures "1.png" ... "9.png" and the users'
// photos, under the path "/Dashboard/" on port 8079 of the configured host ([dashboard] host; a
// host written with its own port, "name:port", uses that port instead).
#include <QImage>
#include <QString>
#include <functional>

class QObject;

namespace vz {

struct Config;

class DashboardClient {
public:
    explicit DashboardClient(const Config &config);

    // The address of a file under /Dashboard/; the name is encoded as one path segment.
    QString address(const QString &fileName) const;
    // Fetches and decodes a picture. Throws NetError when the server does not answer in time and
    // Error when the answer is not a picture.
    QImage fetchPicture(const QString &fileName) const;
    QImage backgroundPicture(int number) const
    {
        return fetchPicture(QString::number(number) + QStringLiteral(".png"));
    }
    QImage userPhoto(const QString &user) const { return fetchPicture(user + QStringLiteral(".jpg")); }

    // Fetches a picture on a worker thread, so no window waits for the server. `done` runs later on
    // the user-interface thread, only while `receiver` still exists, with the picture, or with a
    // null picture and the error's text (the texts fetchPicture() throws). An unset host gives no
    // fetch and no call: the windows keep their plain background.
    using PictureDone = std::function<void(const QImage &picture, const QString &error)>;
    void fetchPictureLater(const QString &fileName, QObject *receiver, PictureDone done) const;
    bool configured() const { return !m_host.isEmpty(); }

    // A whole number from 1 to 9, each equally likely.
    static int randomBackgroundNumber();

private:
    QString m_host;
    int m_timeoutMs;
};

} // namespace vz
