/*
 * Carries a placement request from any peer to the server, which picks one of the listed objects
 * and moves it. RequestSpawn sends the position through SpawnObjectServerRpc, and the handler
 * registered in the constructor passes it to SpawnObject. Callers reach the component through
 * instance, which is set in Start and not earlier.
 */
#include "world/NetworkPrefabSpawner.h"

#include <cstdio>

#include "world/LiftPlatform.h"

engine::Instance<NetworkPrefabSpawner> NetworkPrefabSpawner::instance;

namespace {

std::string PositionText(engine::Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

}  // namespace

NetworkPrefabSpawner::NetworkPrefabSpawner() {
    // The seven floats must keep the order used in CallServerRpc: three for the position, then
    // four for the rotation, which are left unnamed because they are not used.
    OnServerRpc<float, float, float, float, float, float, float>(
        kSpawnObjectServerRpc, [this](const net::RpcParams&, float x, float y, float z, float, float, float, float) {
            SpawnObject({x, y, z});
        });
}

void NetworkPrefabSpawner::Start() { instance = this; }

void NetworkPrefabSpawner::RequestSpawn(engine::Vector3 position) {
    SpawnObjectServerRpc(position, engine::Quaternion::identity());
}

void NetworkPrefabSpawner::SpawnObjectServerRpc(engine::Vector3 position, engine::Quaternion rotation) {
    CallServerRpc(kSpawnObjectServerRpc, position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
                  rotation.w);
}

engine::GameObject* NetworkPrefabSpawner::SpawnObject(engine::Vector3 position) {
    engine::Transform* parent = transform().parent();
    engine::GameObject* own = parent ? parent->gameObject() : nullptr;
    // Drawing until an entry other than our own parent comes up would never end without one.
    bool any = false;
    // Checks for at least one entry that still exists and is not the parent; this also catches an
    // empty list before a random index is drawn from it.
    for (const auto& p : prefabs) any = any || (p && p.get() != own);
    if (!any) {
        engine::LogError("NetworkPrefabSpawner: no object to move (" + std::to_string(prefabs.size()) + " entries)");
        return nullptr;
    }
    engine::GameObject* chosen = nullptr;
    // Unfit draws are repeated, so the usable entries keep equal chances: with A, the parent, an
    // empty entry and B, A and B each come up half the time. An object listed twice is twice as
    // likely.
    while (!chosen) {
        engine::GameObject* drawn = prefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(prefabs.size())))].get();
        if (drawn && drawn != own) chosen = drawn;
    }
    chosen->transform().setPosition(position);
    if (auto* lift = chosen->GetComponentInChildren<LiftPlatform>()) lift->ResetPlatform();
    engine::LogInfo("Spawning " + chosen->name() + " at " + PositionText(position));
    return chosen;
}
