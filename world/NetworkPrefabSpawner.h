// NetworkPrefabSpawner: a networked mover of scene objects. Any peer asks the server to place
// one of `prefabs` (drawn at random, never the spawner's own parent) at a position; the server
// moves it there and resets the lift it carries.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/network_behaviour.h"

class NetworkPrefabSpawner : public net::NetworkBehaviour {
public:
    static constexpr uint32_t kSpawnObjectServerRpc = 0x4E505301u;

    // Set when it starts.
    static engine::Instance<NetworkPrefabSpawner> instance;

    std::vector<engine::Ref<engine::GameObject>> prefabs;  // the objects that can be moved

    NetworkPrefabSpawner();
    void Start() override;

    // Asks the server to place an object at `position` (m), without rotation.
    void RequestSpawn(engine::Vector3 position);
    // Any peer to the server: position (x, y, z) and rotation (x, y, z, w); the rotation is not applied.
    void SpawnObjectServerRpc(engine::Vector3 position, engine::Quaternion rotation);

    // The server's side of SpawnObjectServerRpc; the moved object, or null when none may move.
    engine::GameObject* SpawnObject(engine::Vector3 position);
};
