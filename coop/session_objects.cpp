#include "coop/session_objects.h"

#include "coop/MyNetworkManager.h"
#include "coop/PenguinMultiplayerManager.h"
#include "platform/net/network_object.h"

engine::GameObject* BuildSessionRoster() {
    engine::GameObject* go = engine::GameObject::Create(kSessionRosterObjectName);
    go->AddComponent<net::NetworkObject>();
    go->AddComponent<MyNetworkManager>();
    // Publishes itself and marks the object to survive scene loads when it wakes.
    go->AddComponent<PenguinMultiplayerManager>();
    return go;
}
