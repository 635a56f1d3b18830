/*
 * Connects a scene object to its engine's network manager: the object registers itself when it
 * wakes and reports its own destruction. Requests to spawn, despawn or change owner are passed to
 * the manager, which decides them, and are refused while manager_ is null.
 */
#include "platform/net/network_object.h"

#include <algorithm>

#include "platform/net/network_behaviour.h"
#include "platform/net/network_manager.h"

namespace net {

void NetworkObject::Awake() { engine::Engine::Current().Service<NetworkManager>().RegisterObject(this); }

void NetworkObject::OnDestroy() {
    if (manager_) manager_->OnObjectDestroyed(this);
}

bool NetworkObject::IsOwner() const {
    return spawned_ && manager_ && manager_->IsListening() && owner_ == manager_->LocalClientId();
}

bool NetworkObject::IsObserver(uint64_t clientId) const {
    return std::find(observers_.begin(), observers_.end(), clientId) != observers_.end();
}

std::vector<NetworkBehaviour*> NetworkObject::Behaviours() const {
    std::vector<NetworkBehaviour*> out;
    // A spawned object answers from the stored list, so the order stays fixed even if components
    // are added later. Before that, the children are searched afresh on each call.
    if (spawned_) {
        for (auto& r : behaviours_) out.push_back(r.get());
        return out;
    }
    return gameObject()->GetComponentsInChildren<NetworkBehaviour>(true);
}

bool NetworkObject::SpawnWithOwnership(uint64_t ownerClientId) {
    if (!manager_) {
        engine::LogError("Spawn: the object has not woken yet");
        return false;
    }
    return manager_->SpawnObject(this, ownerClientId);
}

bool NetworkObject::Despawn(bool destroy) {
    if (!manager_) return false;
    return manager_->DespawnObject(this, destroy);
}

bool NetworkObject::ChangeOwnership(uint64_t clientId, std::string* error) {
    if (!manager_) {
        if (error) *error = "the object has not woken yet";
        engine::LogError("ChangeOwnership: the object has not woken yet");
        return false;
    }
    return manager_->ChangeOwnership(this, clientId, error);
}

}  // namespace net
