/*
 * Ties a component to the network object above it in the scene, and checks its remote procedures
 * on the way out and on the way in. State queries look up the object or manager afresh and fall
 * back to false or 0 when there is none. Registration fills the tables that the rest relies on:
 * variables and lists by position, procedures by id. Sends pass a series of checks before the
 * manager gets them, and InvokeRpc runs the handler found under the id.
 */
#include "platform/net/network_behaviour.h"

#include <exception>

#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

namespace net {

using engine::LogError;

NetworkObject* NetworkBehaviour::GetNetworkObject() const { return gameObject()->GetComponentInParent<NetworkObject>(); }

// The object's own manager wins over the singleton, which serves a behaviour with no network
// object or one whose object has no manager yet. The result can still be null, so callers test it.
NetworkManager* NetworkBehaviour::Manager() const {
    if (NetworkObject* o = GetNetworkObject(); o && o->Manager()) return o->Manager();
    return NetworkManager::Singleton();
}

bool NetworkBehaviour::IsServer() const {
    NetworkManager* m = Manager();
    return m && m->IsServer();
}
bool NetworkBehaviour::IsClient() const {
    NetworkManager* m = Manager();
    return m && m->IsClient();
}
bool NetworkBehaviour::IsHost() const {
    NetworkManager* m = Manager();
    return m && m->IsHost();
}
bool NetworkBehaviour::IsOwner() const {
    NetworkObject* o = GetNetworkObject();
    return o && o->IsOwner();
}
bool NetworkBehaviour::IsOwnedByServer() const {
    NetworkObject* o = GetNetworkObject();
    return o && o->IsOwnedByServer();
}
bool NetworkBehaviour::IsSpawned() const {
    NetworkObject* o = GetNetworkObject();
    return o && o->IsSpawned();
}
uint64_t NetworkBehaviour::OwnerClientId() const {
    NetworkObject* o = GetNetworkObject();
    // 0 also means that no network object was found, so the value alone does not prove who the
    // owner is.
    return o ? o->OwnerClientId() : 0;
}
uint64_t NetworkBehaviour::NetworkObjectId() const {
    NetworkObject* o = GetNetworkObject();
    return o ? o->NetworkObjectId() : 0;
}

void NetworkBehaviour::RegisterVariable(NetworkVariableBase& v, std::string name) {
    // A set back-pointer marks the variable as taken, by this behaviour or another. The refused
    // call leaves its first index and name as they were.
    if (v.behaviour_) {
        LogError("RegisterVariable: the variable \"" + name + "\" is already registered");
        return;
    }
    v.behaviour_ = this;
    // The index is the position before the push, so the first variable gets 0 and the second 1.
    // Only the address is stored, so the variable must live as long as its entry here.
    v.index_ = static_cast<int>(variables_.size());
    v.name_ = std::move(name);
    variables_.push_back(&v);
}

void NetworkBehaviour::RegisterList(NetworkListBase& l, std::string name) {
    if (l.behaviour_) {
        LogError("RegisterList: the list \"" + name + "\" is already registered");
        return;
    }
    l.behaviour_ = this;
    // Lists count from 0 on their own, apart from the variables.
    l.index_ = static_cast<int>(lists_.size());
    l.name_ = std::move(name);
    lists_.push_back(&l);
}

void NetworkBehaviour::Register(RpcKind kind, uint32_t id, RpcHandler fn) {
    if (!fn) return;
    // Both kinds share one map, so a server and a client procedure on the same behaviour cannot
    // use the same id.
    if (rpcs_.count(id)) {
        LogError("procedure id " + std::to_string(id) + " is registered twice on one behaviour; the second is ignored");
        return;
    }
    rpcs_[id] = RpcEntry{kind, std::move(fn)};
}

void NetworkBehaviour::RegisterServerRpc(uint32_t id, RpcHandler fn) { Register(RpcKind::Server, id, std::move(fn)); }
void NetworkBehaviour::RegisterClientRpc(uint32_t id, RpcHandler fn) { Register(RpcKind::Client, id, std::move(fn)); }

bool NetworkBehaviour::HasRpc(RpcKind kind, uint32_t id) const {
    auto it = rpcs_.find(id);
    return it != rpcs_.end() && it->second.kind == kind;
}

bool NetworkBehaviour::SendServerRpc(uint32_t id, const Writer& args) {
    std::string what = "server procedure " + std::to_string(id);
    // The sending peer needs the registration too, even when the handler will run elsewhere.
    if (!HasRpc(RpcKind::Server, id)) {
        LogError(what + " is not registered on " + name() + "; dropped");
        return false;
    }
    NetworkManager* m = Manager();
    if (!m || !m->IsListening()) {
        LogError(what + " called while the network is not listening; dropped");
        return false;
    }
    if (!IsSpawned()) {
        LogError(what + " called on " + name() + ", which is not spawned; dropped");
        return false;
    }
    if (args.overflowed()) {
        LogError(what + ": the arguments overflowed their writer; dropped");
        return false;
    }
    return m->SendRpc(*this, RpcTarget::Server, id, args, nullptr);
}

bool NetworkBehaviour::SendClientRpc(uint32_t id, const Writer& args, const ClientRpcParams& params) {
    std::string what = "client procedure " + std::to_string(id);
    if (!HasRpc(RpcKind::Client, id)) {
        LogError(what + " is not registered on " + name() + "; dropped");
        return false;
    }
    NetworkManager* m = Manager();
    if (!m || !m->IsListening()) {
        LogError(what + " called while the network is not listening; dropped");
        return false;
    }
    if (!m->IsServer()) {
        LogError(what + ": only the server may send client procedures; dropped");
        return false;
    }
    if (!IsSpawned()) {
        LogError(what + " called on " + name() + ", which is not spawned; dropped");
        return false;
    }
    if (args.overflowed()) {
        LogError(what + ": the arguments overflowed their writer; dropped");
        return false;
    }
    const auto& targets = params.Send.TargetClientIds;
    // An unset optional becomes null, while a list that is set but empty stays a non-null pointer
    // to no clients. The pointer leads into the caller's params and is valid only as long as they
    // are.
    return m->SendRpc(*this, RpcTarget::Client, id, args, targets ? &*targets : nullptr);
}

bool NetworkBehaviour::InvokeRpc(RpcKind kind, uint32_t id, std::span<const uint8_t> args, uint64_t sender) {
    auto it = rpcs_.find(id);
    if (it == rpcs_.end() || it->second.kind != kind) {
        LogError(std::string(kind == RpcKind::Server ? "server" : "client") + " procedure " + std::to_string(id) +
                 " is not registered on " + name() + "; dropped");
        return false;
    }
    Reader r(args);
    RpcParams p;
    p.Receive.SenderClientId = sender;
    RpcHandler fn = it->second.fn;  // the handler may register or unregister procedures
    try {
        fn(r, p);
    } catch (const std::exception& e) {
        // Exceptions end here, so a throwing handler does not unwind into the code that delivered
        // the call.
        LogError("procedure " + std::to_string(id) + " on " + name() + " failed: " + e.what());
    } catch (...) {
        LogError("procedure " + std::to_string(id) + " on " + name() + " failed");
    }
    // This check comes after the handler has run, so a handler taking raw arguments must test its
    // reads itself. Typed handlers reset the reader on bad input, which keeps this line from
    // logging a second time.
    if (r.failed()) LogError("procedure " + std::to_string(id) + " on " + name() + ": the arguments were too short");
    // True means that a matching procedure was found and started, even if it threw or ran short of
    // arguments.
    return true;
}

}  // namespace net
