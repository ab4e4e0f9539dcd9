#pragma once
// Whether the database server answers, as the program's own statements find out: lost when a
// statement cannot reach the server or loses its connection on the way, back as soon as a
// statement is answered again (a refusal by the server counts as an answer).
//
// One state is shared by the program's connection and the connections of the background fills
// (data/background_fill.h), which report from their own threads. changed() is emitted on the
// thread that reports; a receiver on another thread gets it queued, so it reads reachable() for
// the latest state rather than trusting the order of the signals.
#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>

namespace vz {

class ConnectionState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool reachable() const { return m_reachable.load(); }
    // Called after every statement and every attempt to connect, from any thread.
    void report(bool reachable);

    // The server the program's own connection is on: a cluster node's name, or host and port.
    QString server() const;
    void reportServer(const QString &server);

signals:
    // The state turned: the server stopped answering, or answers again.
    void changed(bool reachable);
    // The program's connection was made to another server (another node of the cluster).
    void serverChanged(const QString &server);

private:
    std::atomic<bool> m_reachable{true}; // nothing has failed yet
    mutable std::mutex m_serverMutex;
    QString m_server;
};

} // namespace vz
