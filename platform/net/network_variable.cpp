/*
 * Decides who may write or read replicated values and records local changes for sending. The rules
 * depend on whether the behaviour's object is spawned under a listening manager; without one, a
 * variable is plain local data that can be written freely. Variables follow their own permissions,
 * while lists accept changes only on the server once the network runs.
 */
#include "platform/net/network_variable.h"

#include "platform/net/network_behaviour.h"
#include "platform/net/network_list.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

namespace net {

namespace {
// The manager of a spawned object, or null while the value is purely local.
NetworkManager* RunningManager(NetworkBehaviour* b, NetworkObject** object) {
    if (!b) return nullptr;
    NetworkObject* o = b->GetNetworkObject();
    if (!o || !o->IsSpawned() || !o->Manager() || !o->Manager()->IsListening()) return nullptr;
    if (object) *object = o;
    return o->Manager();
}

std::string Label(const std::string& kind, const std::string& name, int index) {
    // An unnamed variable with index 2 gives NetworkVariable 2; one named skin gives
    // NetworkVariable "skin".
    return kind + (name.empty() ? " " + std::to_string(index) : " \"" + name + "\"");
}
}  // namespace

bool NetworkVariableBase::CanWriteNow() const {
    NetworkObject* o = nullptr;
    NetworkManager* m = RunningManager(behaviour_, &o);
    if (!m) return true;
    if (write_ == NetworkVariableWritePermission::Server) return m->IsServer();
    // Owner permission binds the host too: if client 3 owns the object, the host's local id 0 does
    // not match and its write is refused.
    return o->OwnerClientId() == m->LocalClientId();
}

bool NetworkVariableBase::CanClientRead(uint64_t clientId) const {
    if (read_ == NetworkVariableReadPermission::Everyone) return true;
    if (clientId == NetworkManager::ServerClientId) return true;
    NetworkObject* o = behaviour_ ? behaviour_->GetNetworkObject() : nullptr;
    return o && o->OwnerClientId() == clientId;
}

bool NetworkVariableBase::CheckWrite() const {
    if (CanWriteNow()) return true;
    NetworkObject* o = nullptr;
    NetworkManager* m = RunningManager(behaviour_, &o);
    std::string who = Label("NetworkVariable", name_, index_);
    if (write_ == NetworkVariableWritePermission::Server)
        engine::LogError(who + ": only the server may write it; the write is refused");
    else
        engine::LogError(who + ": only its owner (client " + std::to_string(o ? o->OwnerClientId() : 0) +
                         ") may write it, not client " + std::to_string(m ? m->LocalClientId() : 0) +
                         "; the write is refused");
    return false;
}

void NetworkVariableBase::MarkDirty() {
    if (!RunningManager(behaviour_, nullptr)) return;  // not spawned: the value is spawn state
    // A local write replaces any relayed change still waiting, so the value no longer counts as
    // coming from a client.
    dirty_ = true;
    hasRelayOrigin_ = false;
}

void NetworkVariableBase::MarkRelayed(uint64_t clientId) {
    dirty_ = true;
    hasRelayOrigin_ = true;
    relayOrigin_ = clientId;
}

bool NetworkListBase::CheckWrite(const char* operation) const {
    NetworkManager* m = nullptr;
    if (behaviour_) m = behaviour_->Manager();
    if (!m || !m->IsListening() || m->IsServer()) return true;
    engine::LogError(Label("NetworkList", name_, index_) + ": a client cannot " + operation +
                     "; only the server writes the list. The change is refused");
    return false;
}

uint64_t NetworkListBase::RecordSeq() const {
    NetworkManager* m = RunningManager(behaviour_, nullptr);
    // Numbers handed out by NextChangeSeq start at 1, so 0 can stand for a change made while
    // unspawned or away from the server without matching a real one.
    if (!m || !m->IsServer()) return 0;
    return m->NextChangeSeq();
}

}  // namespace net
