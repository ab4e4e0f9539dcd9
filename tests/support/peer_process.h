#pragma once
// A real network peer for tests (an HTTP server, an SMTP server) run as a child process on
// loopback. The command gets the free port it should listen on; start() returns once a TCP
// connection to that port succeeds. The process is killed when the object goes away.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vz::test {

class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // Runs program with arguments; every "{port}" in the arguments is replaced by a free loopback
    // port. Returns false (with the process output in error()) when it does not listen in time.
    bool start(const QString &program, QStringList arguments, int waitMs = 15000);
    void stop();

    int port() const { return m_port; }
    QString error() const { return m_error; }
    QString output(); // what the process printed so far (stdout and stderr)

    // A free TCP port on 127.0.0.1 (nothing listens on it when this returns).
    static int freePort();
    // A plain static-file HTTP server (python3 -m http.server) serving directory on loopback.
    bool startHttpServer(const QString &directory);

private:
    QProcess m_process;
    int m_port = 0;
    QString m_error;
    QString m_output;
};

} // namespace vz::test
