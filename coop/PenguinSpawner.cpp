/*
 * Registers in-scene spawners in the roster manager's list and makes, removes or hands over one
 * penguin for each. A spawner's place in that list decides which client its penguin goes to, so
 * SpawnPlayer finds no client until OnNetworkSpawn has run. The player reference ties the rest
 * together: SpawnPlayer fills it, DespawnPlayer empties it, and Update acts on it only while it is
 * set.
 */
#include "coop/PenguinSpawner.h"

#include <algorithm>

#include "coop/NetworkHelper.h"
#include "coop/PenguinMultiplayerManager.h"
#include "core/DeveloperBuild.h"
#include "platform/input/input.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

void PenguinSpawner::OnNetworkSpawn() {
    PenguinMultiplayerManager* pm = PenguinMultiplayerManager::Instance.get();
    if (!pm) {
        engine::LogWarning("PenguinSpawner: no roster manager to register " + name() + " with");
        return;
    }
    auto& list = pm->penguinSpawners;
    // Spawners of an unloaded run scene are gone; a reloaded scene registers its own afresh.
    std::erase_if(list, [](const engine::Ref<PenguinSpawner>& s) { return !s; });
    if (std::find(list.begin(), list.end(), engine::Ref<PenguinSpawner>(this)) != list.end())
        return;
    // With [A, B] listed, a newcomer C drops B and gives [A, C], so the indexes stay 0 and 1.
    if (list.size() > 1) list.erase(list.begin() + 1);
    list.emplace_back(this);
}

std::optional<uint64_t> PenguinSpawner::PlayerClientId() const {
    PenguinMultiplayerManager* pm = PenguinMultiplayerManager::Instance.get();
    int index = -1;
    if (pm) {
        const auto& list = pm->penguinSpawners;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == this) index = static_cast<int>(i);
    }
    // Also covers a missing roster manager: index then stays -1, so pm is never null below.
    if (index < 0) return std::nullopt;
    if (pm->penguinDataNetworkList.Count() > index)
        return pm->penguinDataNetworkList[index].clientId;
    if (index == 0) return net::NetworkManager::ServerClientId;
    uint64_t guest = NetworkHelper::GetGuestClientID();
    // 0 from the helper counts as no guest, and the caller gets no id.
    if (guest != 0) return guest;
    return std::nullopt;
}

void PenguinSpawner::SpawnPlayer() {
    if (IsOwner()) {
        // Text is added to what objName already holds. From an empty name, the host that owns the
        // spawner ends with Owner_IsServer_IsHost, whether or not the spawn worked.
        objName += "Owner";
        net::NetworkManager* nm = Manager();
        std::optional<uint64_t> owner = PlayerClientId();
        if (!owner) {
            engine::LogError("PenguinSpawner: " + name() +
                             " is not registered for a player; no penguin spawned");
        } else if (nm) {
            player =
                nm->InstantiateAndSpawn(penguin, *owner, {0, 0, 0}, engine::Quaternion::identity());
            if (!player)
                engine::LogError("PenguinSpawner: the penguin of " + name() +
                                 " could not be spawned");
        }
    } else {
        objName += "Guest";
    }
    objName += IsServer() ? "_IsServer" : "_NotServer";
    objName += IsHost() ? "_IsHost" : "_NotHost";
    gameObject()->setName(objName);
}

void PenguinSpawner::DespawnPlayer() {
    net::NetworkObject* p = player.get();
    if (!p) return;
    // Despawning through the network is left to the server; otherwise just the local object is
    // destroyed.
    if (p->IsSpawned() && IsServer())
        p->Despawn(true);
    else
        engine::Destroy(p->gameObject());
    player.reset();
}

void PenguinSpawner::Update() {
    // The hand-over key is a developer's test tool; a player's X leaves the run instead.
    if (!kDeveloperBuild || !IsOwner() || !input::Input::GetKeyDown(input::KeyCode::X)) return;
    net::NetworkObject* p = player.get();
    if (!p) return;
    std::string error;
    if (!p->ChangeOwnership(NetworkHelper::GetGuestClientID(), &error))
        engine::LogError("PenguinSpawner: could not hand the penguin to the guest: " + error);
}
