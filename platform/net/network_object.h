// NetworkObject: marks a scene object (and its children) as shared between the peers.
//
// Identity: a 64-bit id assigned by the server at every spawn, never reused while hosting lasts.
// An in-scene object (one present in a scene when the network starts or when a network scene
// load builds it) is matched across peers by the scene it was built in and its object key
// (its path in that scene plus its rank among objects with the same path). An object made from
// a network template travels by the template's name; build those with
// NetworkManager::InstantiateAndSpawn, never with a plain Instantiate followed by Spawn.
//
// Ownership: the owner is a client id (0 = the server/host). Only the server spawns, despawns
// and changes ownership. A change reaches every peer in order with the server's procedures;
// the peer that lost the object gets OnLostOwnership, the one that gained it OnGainedOwnership,
// and every peer OnOwnershipChanged(previous, current), after the owner id has changed.
//
// Observers: on the server, the connected clients that receive the object (all of them, the
// host's own client 0 included), in connection order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace net {

class NetworkManager;
class NetworkBehaviour;

class NetworkObject : public engine::Component {
public:
    NetworkObject() = default;
    ~NetworkObject() override = default;

    // Wakes before every other component of its scene, so behaviours can find it in Awake.
    int ExecutionOrder() const override { return -32000; }
    void Awake() override;
    void OnDestroy() override;

    uint64_t NetworkObjectId() const { return id_; }
    uint64_t OwnerClientId() const { return owner_; }
    bool IsSpawned() const { return spawned_; }
    // This peer owns the object (it is spawned and its owner is the local client id).
    bool IsOwner() const;
    bool IsOwnedByServer() const { return owner_ == 0; }
    // Built by a scene (true) or from a network template (false).
    bool IsSceneObject() const { return templateName_.empty(); }
    const std::string& OriginSceneName() const { return originScene_; }
    const std::string& SceneKey() const { return sceneKey_; }
    const std::string& TemplateName() const { return templateName_; }
    // Server: client ids that receive this object, in connection order (empty on clients).
    const std::vector<uint64_t>& Observers() const { return observers_; }
    bool IsObserver(uint64_t clientId) const;
    // The behaviours of the object and its children, in the order they have on the wire.
    std::vector<NetworkBehaviour*> Behaviours() const;
    NetworkManager* Manager() const { return manager_; }

    // Server: spawns this unspawned object owned by the server; false (logged) when refused.
    bool Spawn() { return SpawnWithOwnership(0); }
    bool SpawnWithOwnership(uint64_t ownerClientId);
    // Server: despawns on every peer; with `destroy` the scene object is destroyed too.
    bool Despawn(bool destroy = true);
    // Server: gives the object to a connected client; false with the reason in `error` when refused.
    bool ChangeOwnership(uint64_t clientId, std::string* error = nullptr);
    // Server: gives the object back to the server.
    bool RemoveOwnership(std::string* error = nullptr) { return ChangeOwnership(0, error); }

private:
    friend class NetworkManager;
    NetworkManager* manager_ = nullptr;
    uint64_t id_ = 0;
    uint64_t owner_ = 0;
    bool spawned_ = false;
    std::string originScene_;
    std::string sceneKey_;
    std::string templateName_;
    std::vector<uint64_t> observers_;
    std::vector<engine::Ref<NetworkBehaviour>> behaviours_;
    uint64_t spawnSeq_ = 0;  // change number when its spawn state was taken
};

}  // namespace net
