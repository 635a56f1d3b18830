/*
 * Scans the connected ids for a remote one; with ids 0 and 1 and local id 0 the result is 1.
 */
#include "coop/NetworkHelper.h"

#include "platform/net/network_manager.h"

uint64_t NetworkHelper::GetGuestClientID() {
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (!nm) return 0;
    uint64_t guest = 0;
    for (uint64_t id : nm->ConnectedClientsIds())
        if (id != nm->LocalClientId()) guest = id;
    return guest;
}
