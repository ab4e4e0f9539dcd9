/*
 * Swaps in each reported state atomically and signals only real turns.
 */
#include "data/connection_state.h"

namespace vz {

void ConnectionState::report(bool reachable)
{
    if (m_reachable.exchange(reachable) != reachable)
        emit changed(reachable);
}

} // namespace vz
