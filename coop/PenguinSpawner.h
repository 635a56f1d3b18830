// PenguinSpawner: an in-scene network object of the online run scene that makes one penguin.
//
// When it is spawned on the network it registers in the roster manager's spawner list, which
// keeps at most two: a newcomer replaces the second entry (entries whose spawner is gone are
// dropped first, so a reloaded run scene registers its two spawners afresh).
//
// Ownership: the spawners are server-owned, so SpawnPlayer builds the penguin on the host only.
// The spawner at position i of the list spawns its penguin owned by the client of roster entry i
// (entry 0 the host, entry 1 the guest), so each penguin belongs to its player's peer from its
// spawn on; without a roster entry, position 0 falls back to the host and position 1 to the
// first connected guest.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/net/network_behaviour.h"

namespace net {
class NetworkObject;
}

class PenguinSpawner : public net::NetworkBehaviour {
  public:
    std::string penguin;                     // name of the penguin's network template
    engine::Ref<net::NetworkObject> player;  // the spawned penguin (on the spawner's owner)
    std::string objName;                     // built into the spawner's object name

    // On the spawner's owner: spawns the penguin for its player; names the spawner object.
    void SpawnPlayer();
    // Despawns and destroys the spawned penguin, when there is one.
    void DespawnPlayer();

    // The client that the penguin of this spawner belongs to (see the file comment).
    std::optional<uint64_t> PlayerClientId() const;

    void OnNetworkSpawn() override;
    void Update() override;
};
