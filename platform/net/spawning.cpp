// Spawning, despawning and ownership of network objects.
#include <algorithm>
#include <exception>

#include "platform/net/network_behaviour.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

namespace net {

using engine::LogError;
using engine::LogWarning;

namespace {
// Runs a behaviour hook; a throwing hook is logged and the others still run.
template <class F>
void Hook(NetworkBehaviour* b, const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogError(std::string(what) + " of " + b->name() + " failed: " + e.what());
    } catch (...) {
        LogError(std::string(what) + " of " + b->name() + " failed");
    }
}

// Tells whether the object lives in the engine's dontDestroyScene, whose objects
// DespawnSceneObjectsForLoad leaves spawned.
bool InSceneLoadSurvivors(const engine::Engine& e, const NetworkObject& o) {
    return o.gameObject()->scene() == const_cast<engine::Engine&>(e).dontDestroyScene();
}
}  // namespace

// ---------------------------------------------------------------- registry

void NetworkManager::RegisterObject(NetworkObject* o) {
    o->manager_ = this;
    engine::Scene* scene = o->gameObject()->scene();
    o->originScene_ = scene ? scene->name() : std::string();
    int handle = scene ? scene->handle() : 0;
    std::string path = o->gameObject()->path();
    // Counts objects sharing a path within one scene handle. Two objects at path P become P#0 and
    // P#1, in order of registration. HandleSpawn matches scene objects by this key, so peers must
    // register objects with equal paths in the same order.
    int& rank = keyCounts_[{handle, path}];
    o->sceneKey_ = path + "#" + std::to_string(rank++);
    // Holds a name only while InstantiateAndSpawn or HandleSpawn is inside Instantiate, and is
    // empty otherwise. Objects that register during that call are thereby tied to the template.
    o->templateName_ = instantiating_;
    registered_.push_back(o);
}

void NetworkManager::OnObjectDestroyed(NetworkObject* o) {
    // Removed first, whether spawned or not, so that no later search of registered_ meets a
    // pointer to a destroyed object.
    registered_.erase(std::remove(registered_.begin(), registered_.end(), o), registered_.end());
    if (!o->spawned_) return;
    // Outside a load, the server tells the clients through DespawnObject. During a load each peer
    // clears its own scene objects, so only the local state is undone; a client also takes that
    // path, as it may not announce despawns.
    if (server_ && listening_ && !scenes_.IsLoading()) {
        DespawnObject(o, false);
    } else {
        LocalDespawn(*o, false);
    }
}

void NetworkManager::AddNetworkTemplate(const std::string& templateName) { templates_.insert(templateName); }

NetworkObject* NetworkManager::GetSpawnedObject(uint64_t id) const {
    auto it = spawned_.find(id);
    return it == spawned_.end() ? nullptr : it->second;
}

std::vector<NetworkObject*> NetworkManager::SpawnedObjectsList() const {
    std::vector<NetworkObject*> out;
    for (auto& [id, o] : spawned_) out.push_back(o);
    return out;
}

void NetworkManager::CollectBehaviours(NetworkObject& o) {
    o.behaviours_.clear();
    uint32_t i = 0;
    // The position in this list is the behaviour index used on the wire, and HandleSpawn pairs
    // states with behaviours by it. Peers must therefore find the same behaviours in the same
    // order. The list is rebuilt at each spawn.
    for (NetworkBehaviour* b : o.gameObject()->GetComponentsInChildren<NetworkBehaviour>(true)) {
        b->SetBehaviourIndex(i++);
        o.behaviours_.emplace_back(b);
    }
}

// ---------------------------------------------------------------- spawning

bool NetworkManager::SpawnObject(NetworkObject* o, uint64_t owner) {
    engine::Engine::Scope scope(engine_);
    if (!IsServer()) {
        LogError("Spawn: only the server can spawn network objects");
        return false;
    }
    if (o->spawned_) {
        LogError("Spawn: " + o->gameObject()->name() + " is already spawned");
        return false;
    }
    if (!o->token()->alive || o->destroyRequested()) {
        LogError("Spawn: the object is being destroyed");
        return false;
    }
    // The server's own id must be in connectedIds_ too, since SpawnInSceneObjects passes
    // ServerClientId as the owner.
    if (std::find(connectedIds_.begin(), connectedIds_.end(), owner) == connectedIds_.end()) {
        LogError("Spawn: client " + std::to_string(owner) + " is not connected");
        return false;
    }
    o->id_ = nextObjectId_++;
    o->owner_ = owner;
    o->spawned_ = true;
    o->observers_ = connectedIds_;
    CollectBehaviours(*o);
    // The spawn message carries the full state, so changes made before the spawn are dropped here;
    // otherwise they would go out a second time as deltas.
    for (auto& r : o->behaviours_)
        if (NetworkBehaviour* b = r.get()) {
            for (NetworkVariableBase* v : b->Variables()) v->ClearDirty();
            for (NetworkListBase* l : b->Lists()) l->ClearPending();
        }
    spawned_[o->id_] = o;
    o->spawnSeq_ = changeSeq_;
    // The spawn goes out before anything the spawn hooks send about the object.
    for (uint64_t c : RemoteClients()) {
        Writer w;
        WriteSpawn(w, *o, c);
        SendReliable(c, MessageKind::Spawn, w);
    }
    uint64_t gen = generation_;
    // Hooks run on a copy, as one of them may despawn or respawn the object and rebuild the list.
    // References to behaviours that are gone yield null and are skipped, and a change of
    // generation_ stops the remaining hooks.
    auto behaviours = o->behaviours_;
    for (auto& r : behaviours)
        if (NetworkBehaviour* b = r.get(); b && gen == generation_) Hook(b, "OnNetworkSpawn", [b] { b->OnNetworkSpawn(); });
    return true;
}

void NetworkManager::SpawnInSceneObjects(const engine::Scene* onlyScene) {
    // Spawn hooks can register or destroy objects, so the loop walks a copy. A pointer in it may
    // be stale by its turn, which is why it is looked up in registered_ before it is dereferenced.
    auto candidates = registered_;
    uint64_t gen = generation_;
    for (NetworkObject* o : candidates) {
        if (gen != generation_) return;
        if (std::find(registered_.begin(), registered_.end(), o) == registered_.end()) continue;
        if (o->spawned_ || !o->IsSceneObject() || o->destroyRequested() || o->gameObject()->destroyRequested()) continue;
        // Compared by scene name, not by handle. A null onlyScene takes the candidates of every
        // scene.
        if (onlyScene && o->originScene_ != onlyScene->name()) continue;
        SpawnObject(o, ServerClientId);
    }
}

NetworkObject* NetworkManager::InstantiateAndSpawn(const std::string& templateName, uint64_t owner,
                                                   engine::Vector3 position, engine::Quaternion rotation) {
    engine::Engine::Scope scope(engine_);
    if (!IsServer()) {
        LogError("InstantiateAndSpawn: only the server can spawn \"" + templateName + "\"");
        return nullptr;
    }
    if (!IsNetworkTemplate(templateName)) {
        LogError("InstantiateAndSpawn: \"" + templateName + "\" is not a network template");
        return nullptr;
    }
    engine::Template t = engine_.GetTemplate(templateName);
    if (!t) {
        LogError("InstantiateAndSpawn: no template is registered as \"" + templateName + "\"");
        return nullptr;
    }
    // Must be set before Instantiate, so that RegisterObject can read it, and cleared right after,
    // so that objects registered later are not taken for instances of this template.
    instantiating_ = templateName;
    engine::GameObject* go = engine_.Instantiate(t, position, rotation);
    instantiating_.clear();
    NetworkObject* o = go ? go->GetComponent<NetworkObject>() : nullptr;
    if (!o) {
        LogError("InstantiateAndSpawn: the template \"" + templateName + "\" has no NetworkObject on its root");
        if (go) engine_.Destroy(go);
        return nullptr;
    }
    o->templateName_ = templateName;
    // SpawnObject has logged the reason, for instance an owner that is not connected. The new
    // instance is destroyed so that no unspawned copy stays behind.
    if (!SpawnObject(o, owner)) {
        engine_.Destroy(go);
        return nullptr;
    }
    return o;
}

void NetworkManager::WriteSpawn(Writer& w, NetworkObject& o, uint64_t forClient) const {
    SpawnMsg m;
    m.objectId = o.id_;
    m.ownerId = o.owner_;
    m.fromTemplate = !o.IsSceneObject();
    if (m.fromTemplate) {
        m.templateName = o.templateName_;
        engine::Vector3 p = o.transform().position();
        engine::Quaternion q = o.transform().rotation();
        m.position[0] = p.x, m.position[1] = p.y, m.position[2] = p.z;
        m.rotation[0] = q.x, m.rotation[1] = q.y, m.rotation[2] = q.z, m.rotation[3] = q.w;
    } else {
        m.sceneName = o.originScene_;
        m.key = o.sceneKey_;
    }
    // Sized once, and the spans are taken only after all states are written, so no Writer moves or
    // grows under them. They must live until Encode has copied the bytes. A behaviour that is gone
    // leaves an empty state, which keeps the later indexes in place.
    std::vector<Writer> states(o.behaviours_.size());
    for (size_t i = 0; i < o.behaviours_.size(); ++i)
        if (NetworkBehaviour* b = o.behaviours_[i].get()) WriteBehaviourState(states[i], *b, forClient);
    for (auto& s : states) m.states.push_back(s.bytes());
    m.Encode(w);
}

void NetworkManager::HandleSpawn(Reader& r) {
    SpawnMsg m;
    if (!m.Decode(r)) {
        LogError("network: malformed spawn message dropped");
        return;
    }
    // A repeated id is refused before anything is created, so the object already known under it
    // stays as it is.
    if (spawned_.count(m.objectId)) {
        LogError("network: object " + std::to_string(m.objectId) + " is already spawned; spawn dropped");
        return;
    }
    NetworkObject* o = nullptr;
    engine::GameObject* made = nullptr;
    if (m.fromTemplate) {
        engine::Template t = engine_.GetTemplate(m.templateName);
        if (!IsNetworkTemplate(m.templateName) || !t) {
            LogError("network: spawn of \"" + m.templateName + "\", which is not a network template here; dropped");
            return;
        }
        engine::Vector3 p{m.position[0], m.position[1], m.position[2]};
        engine::Quaternion q;
        q.x = m.rotation[0], q.y = m.rotation[1], q.z = m.rotation[2], q.w = m.rotation[3];
        instantiating_ = m.templateName;
        made = engine_.Instantiate(t, p, q);
        instantiating_.clear();
        o = made ? made->GetComponent<NetworkObject>() : nullptr;
        if (!o) {
            LogError("network: the template \"" + m.templateName + "\" has no NetworkObject on its root");
            if (made) engine_.Destroy(made);
            return;
        }
        o->templateName_ = m.templateName;
    } else {
        // Finds the local object that matches the server's scene name and key. Objects already
        // spawned or being destroyed are passed over, so one object cannot be bound to two ids.
        for (NetworkObject* c : registered_)
            if (!c->spawned_ && c->IsSceneObject() && !c->destroyRequested() && !c->gameObject()->destroyRequested() &&
                c->originScene_ == m.sceneName && c->sceneKey_ == m.key) {
                o = c;
                break;
            }
        if (!o) {
            LogError("network: no object \"" + m.key + "\" of the scene \"" + m.sceneName + "\" here for spawn " +
                     std::to_string(m.objectId) + "; dropped");
            return;
        }
    }
    CollectBehaviours(*o);
    // Three behaviours here against two states in the message fail at once, before any state is
    // applied.
    bool ok = o->behaviours_.size() == m.states.size();
    for (size_t i = 0; ok && i < m.states.size(); ++i) {
        Reader sr(m.states[i]);
        ok = o->behaviours_[i] && ApplyBehaviourState(*o->behaviours_[i].get(), sr);
    }
    if (!ok) {
        LogError("network: the state in spawn " + std::to_string(m.objectId) + " does not fit the object " +
                 o->gameObject()->name() + "; dropped");
        // Only an instance created for this message is destroyed; an object that belongs to the
        // scene stays, unspawned.
        if (made) engine_.Destroy(made);
        return;
    }
    // Identity is set after the state was applied, so the spawn hooks below already see the values
    // from the server.
    o->id_ = m.objectId;
    o->owner_ = m.ownerId;
    o->spawned_ = true;
    o->observers_.clear();
    spawned_[o->id_] = o;
    uint64_t gen = generation_;
    auto behaviours = o->behaviours_;
    for (auto& br : behaviours)
        if (NetworkBehaviour* b = br.get(); b && gen == generation_) Hook(b, "OnNetworkSpawn", [b] { b->OnNetworkSpawn(); });
}

// ---------------------------------------------------------------- despawning

void NetworkManager::LocalDespawn(NetworkObject& o, bool destroy) {
    if (!o.spawned_) return;
    auto behaviours = o.behaviours_;
    for (auto& r : behaviours)
        if (NetworkBehaviour* b = r.get()) Hook(b, "OnNetworkDespawn", [b] { b->OnNetworkDespawn(); });
    spawned_.erase(o.id_);
    o.spawned_ = false;
    o.observers_.clear();
    for (auto& r : o.behaviours_)
        if (NetworkBehaviour* b = r.get()) {
            for (NetworkVariableBase* v : b->Variables()) v->ClearDirty();
            for (NetworkListBase* l : b->Lists()) l->ClearPending();
        }
    // Skipped when the object is already on its way out, as when the call comes from its own
    // destruction.
    if (destroy && o.token()->alive && !o.gameObject()->destroyRequested()) engine_.Destroy(o.gameObject());
}

bool NetworkManager::DespawnObject(NetworkObject* o, bool destroy) {
    engine::Engine::Scope scope(engine_);
    if (!IsServer()) {
        LogError("Despawn: only the server can despawn network objects");
        return false;
    }
    if (!o->spawned_) {
        LogError("Despawn: " + o->gameObject()->name() + " is not spawned");
        return false;
    }
    // Hooks first, so what they send still reaches peers that know the object.
    auto behaviours = o->behaviours_;
    for (auto& r : behaviours)
        if (NetworkBehaviour* b = r.get()) Hook(b, "OnNetworkDespawn", [b] { b->OnNetworkDespawn(); });
    // A hook may itself have despawned the object; the message has then gone out and must not be
    // sent twice.
    if (!o->spawned_) return true;
    // Clients are told to destroy their copy even if destroy is false, once the server's object is
    // dying. OnObjectDestroyed passes false, yet the message says true if the token is no longer
    // alive or destruction was requested.
    DespawnMsg m{o->id_, destroy || !o->token()->alive || o->gameObject()->destroyRequested()};
    Writer w;
    m.Encode(w);
    // Goes to the recorded observers, so it has to come before observers_ is cleared below.
    for (uint64_t c : o->observers_)
        if (c != localClientId_) SendReliable(c, MessageKind::Despawn, w);
    spawned_.erase(o->id_);
    o->spawned_ = false;
    o->observers_.clear();
    for (auto& r : o->behaviours_)
        if (NetworkBehaviour* b = r.get()) {
            for (NetworkVariableBase* v : b->Variables()) v->ClearDirty();
            for (NetworkListBase* l : b->Lists()) l->ClearPending();
        }
    if (destroy && o->token()->alive && !o->gameObject()->destroyRequested()) engine_.Destroy(o->gameObject());
    return true;
}

void NetworkManager::DespawnSceneObjectsForLoad() {
    // Ids are gathered first because LocalDespawn erases from spawned_, which would invalidate the
    // iterator. Each is looked up again since an earlier hook may have despawned that object. No
    // message is sent from here.
    std::vector<uint64_t> ids;
    for (auto& [id, o] : spawned_)
        if (!InSceneLoadSurvivors(engine_, *o)) ids.push_back(id);
    for (uint64_t id : ids)
        if (NetworkObject* o = GetSpawnedObject(id)) LocalDespawn(*o, false);
}

void NetworkManager::HandleDespawn(Reader& r) {
    DespawnMsg m;
    if (!m.Decode(r)) {
        LogError("network: malformed despawn message dropped");
        return;
    }
    NetworkObject* o = GetSpawnedObject(m.objectId);
    if (!o) {
        // Only a warning, unlike a malformed message, because the object may already have been
        // despawned locally.
        LogWarning("network: despawn of object " + std::to_string(m.objectId) + ", which is not spawned here");
        return;
    }
    LocalDespawn(*o, m.destroy);
}

// ---------------------------------------------------------------- ownership

void NetworkManager::ApplyOwner(NetworkObject& o, uint64_t owner) {
    uint64_t previous = o.owner_;
    if (previous == owner) return;
    o.owner_ = owner;
    auto behaviours = o.behaviours_;
    if (previous == localClientId_)
        for (auto& r : behaviours)
            if (NetworkBehaviour* b = r.get()) Hook(b, "OnLostOwnership", [b] { b->OnLostOwnership(); });
    if (owner == localClientId_)
        for (auto& r : behaviours)
            if (NetworkBehaviour* b = r.get()) Hook(b, "OnGainedOwnership", [b] { b->OnGainedOwnership(); });
    for (auto& r : behaviours)
        if (NetworkBehaviour* b = r.get())
            Hook(b, "OnOwnershipChanged", [b, previous, owner] { b->OnOwnershipChanged(previous, owner); });
}

bool NetworkManager::ChangeOwnership(NetworkObject* o, uint64_t owner, std::string* error) {
    engine::Engine::Scope scope(engine_);
    std::string why;
    // The checks form one chain, so the first failure gives the reason and o->spawned_ is read
    // only on the server.
    if (!IsServer()) why = "only the server can change ownership";
    else if (!o->spawned_) why = "the object is not spawned";
    else if (std::find(connectedIds_.begin(), connectedIds_.end(), owner) == connectedIds_.end())
        why = "client " + std::to_string(owner) + " is not connected";
    if (!why.empty()) {
        if (error) *error = why;
        LogError("ChangeOwnership: " + why);
        return false;
    }
    // Giving the object to its present owner succeeds without a message or hooks.
    if (o->owner_ == owner) return true;
    OwnershipMsg m{o->id_, owner};
    Writer w;
    m.Encode(w);
    // Sent before ApplyOwner, so whatever the ownership hooks send reliably to a client follows
    // the change itself.
    for (uint64_t c : o->observers_)
        if (c != localClientId_) SendReliable(c, MessageKind::OwnershipChange, w);
    ApplyOwner(*o, owner);
    return true;
}

void NetworkManager::HandleOwnership(Reader& r) {
    OwnershipMsg m;
    if (!m.Decode(r)) {
        LogError("network: malformed ownership message dropped");
        return;
    }
    NetworkObject* o = GetSpawnedObject(m.objectId);
    if (!o) {
        LogWarning("network: ownership change of object " + std::to_string(m.objectId) + ", which is not spawned here");
        return;
    }
    ApplyOwner(*o, m.ownerId);
}

}  // namespace net
