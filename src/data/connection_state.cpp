/*
 * Stores the latest report and emits a signal only when it differs from the previous one.
 */
#include "data/connection_state.h"

namespace vz {

void ConnectionState::report(bool reachable)
{
    if (m_reachable.exchange(reachable) != reachable)
        emit changed(reachable);
}

QString ConnectionState::server() const
{
    std::lock_guard lock(m_serverMutex);
    return m_server;
}

void ConnectionState::reportServer(const QString &server)
{
    {
        std::lock_guard lock(m_serverMutex);
        if (m_server == server)
            return;
        m_server = server;
    }
    // Sent after unlocking, since a directly connected slot may call server(), which takes this
    // mutex.
    emit serverChanged(server);
}

} // namespace vz
