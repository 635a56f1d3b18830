/*
 * Publishes the scene's manager component and passes a stop request to the network layer's
 * singleton when one exists.
 */
#include "coop/MyNetworkManager.h"

#include "platform/net/network_manager.h"

engine::Instance<MyNetworkManager> MyNetworkManager::myNetworkManager;

void MyNetworkManager::Awake() {
    myNetworkManager = this;
}

void MyNetworkManager::StopHost() {
    if (net::NetworkManager* nm = net::NetworkManager::Singleton()) nm->Shutdown();
}
