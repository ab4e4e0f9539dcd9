/*
 * Runs a server program for a test on a free local port and waits until it accepts connections.
 * start() stops any earlier process, puts the port in place of {port} in the arguments, then
 * probes until a connection succeeds, the process exits or waitMs runs out. On failure it returns
 * false and leaves the reason in m_error. The destructor kills a process that is still running.
 */
#include "support/peer_process.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace vz::test {

PeerProcess::~PeerProcess()
{
    stop();
}

int PeerProcess::freePort()
{
    QTcpServer s;
    // Port 0 lets the system pick an unused port; s closes on return, so the peer can bind it.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool PeerProcess::start(const QString &program, QStringList arguments, int waitMs)
{
    stop();
    m_port = freePort();
    for (QString &a : arguments)
        a.replace(QStringLiteral("{port}"), QString::number(m_port));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return false;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < waitMs) {
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("%1 exited: %2").arg(program, output());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
        if (probe.waitForConnected(200)) {
            probe.disconnectFromHost();
            return true;
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("%1 did not listen on %2: %3").arg(program).arg(m_port).arg(output());
    stop();
    return false;
}

bool PeerProcess::startHttpServer(const QString &directory)
{
    return start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"),
                  QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), directory, QStringLiteral("{port}")});
}

QString PeerProcess::output()
{
    // readAll() empties the process buffer, so the text is collected here for later calls.
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}

void PeerProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace vz::test
