/*
 * Keeps bound animator parameters alike on all peers by sending changes from the one peer that
 * drives them, either the server or the owner. Each LateUpdate the driver polls its getters
 * through Collect and passes the differences to Send; receivers decode them in Apply and call
 * their setters. An owner's changes go to the server first, which applies them and relays them to
 * the other observers. Triggers bypass the polling and are sent from SetTrigger. Parameters travel
 * by their index, so every peer must bind the same ones in the same order.
 */
#include "platform/net/network_animator.h"

#include <algorithm>

#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

namespace net {

using engine::LogError;

NetworkAnimator::NetworkAnimator() {
    RegisterServerRpc(kParametersServerRpc, [this](Reader& r, const RpcParams& p) {
        // An owner-driven animator: the owner reports, the server applies and passes it on.
        if (OnIsServerAuthoritative() || p.Receive.SenderClientId != OwnerClientId()) {
            LogError("NetworkAnimator on " + name() + ": parameters from client " +
                     std::to_string(p.Receive.SenderClientId) + ", which does not drive them; dropped");
            return;
        }
        // Apply reads to the end of the reader, so the bytes to pass on are copied beforehand.
        // They are relayed only if Apply accepted them.
        auto rest = r.Rest();
        std::vector<uint8_t> copy(rest.begin(), rest.end());
        if (!Apply(r)) return;
        if (p.Receive.SenderClientId == NetworkManager::ServerClientId) return;  // the host's own report
        Writer w;
        w.WriteBytes(copy.data(), copy.size());
        Send(w, p.Receive.SenderClientId);
    });
    RegisterClientRpc(kParametersClientRpc, [this](Reader& r, const RpcParams&) {
        if (HasAuthority() || IsServer()) return;  // the source (or the server, which applied it already)
        Apply(r);
    });
}

// The client that Send leaves out: a driving owner already has the values it reported, while a
// driving server has no client to leave out.
uint64_t NetworkAnimator::Source() const { return OnIsServerAuthoritative() ? kNobody : OwnerClientId(); }

bool NetworkAnimator::HasAuthority() const {
    if (!IsSpawned()) return false;
    return OnIsServerAuthoritative() ? IsServer() : IsOwner();
}

void NetworkAnimator::Bind(Param p) {
    // Names must be unique across types too, since a bool and a trigger of the same name would
    // clash here.
    for (auto& q : params_)
        if (q.name == p.name) {
            LogError("NetworkAnimator: the parameter \"" + p.name + "\" is bound twice; the second is ignored");
            return;
        }
    params_.push_back(std::move(p));
}

void NetworkAnimator::BindBool(std::string name, std::function<bool()> get, std::function<void(bool)> set) {
    Param p;
    p.name = std::move(name);
    p.type = Type::Bool;
    p.getBool = std::move(get);
    p.setBool = std::move(set);
    Bind(std::move(p));
}
void NetworkAnimator::BindInt(std::string name, std::function<int32_t()> get, std::function<void(int32_t)> set) {
    Param p;
    p.name = std::move(name);
    p.type = Type::Int;
    p.getInt = std::move(get);
    p.setInt = std::move(set);
    Bind(std::move(p));
}
void NetworkAnimator::BindFloat(std::string name, std::function<float()> get, std::function<void(float)> set) {
    Param p;
    p.name = std::move(name);
    p.type = Type::Float;
    p.getFloat = std::move(get);
    p.setFloat = std::move(set);
    Bind(std::move(p));
}
void NetworkAnimator::BindTrigger(std::string name, std::function<void()> fire) {
    Param p;
    p.name = std::move(name);
    p.type = Type::Trigger;
    p.fire = std::move(fire);
    Bind(std::move(p));
}

void NetworkAnimator::WriteParam(Writer& w, size_t i) {
    // Writes the remembered value rather than calling the getter, so Collect or Apply must have
    // updated it before. A trigger is just its index and type.
    Param& p = params_[i];
    WritePackedU64(w, i);
    w.WriteByte(static_cast<uint8_t>(p.type));
    switch (p.type) {
        case Type::Bool: w.WriteBool(p.lastBool); break;
        case Type::Int: WritePackedI32(w, p.lastInt); break;
        case Type::Float: w.WriteF32(p.lastFloat); break;
        case Type::Trigger: break;
    }
}

// Polls the getters and encodes what changed as a count followed by the entries; an empty writer
// means nothing to send. If only the parameter at index 1 goes from 0 to 3, the result holds count
// 1, index 1, its type and 3. The remembered values move on even if the caller does not send the
// result, so a discarded result loses those changes.
Writer NetworkAnimator::Collect(bool full) {
    std::vector<size_t> changed;
    for (size_t i = 0; i < params_.size(); ++i) {
        Param& p = params_[i];
        bool differs = false;
        switch (p.type) {
            case Type::Bool: {
                bool v = p.getBool ? p.getBool() : false;
                differs = v != p.lastBool;
                p.lastBool = v;
                break;
            }
            case Type::Int: {
                int32_t v = p.getInt ? p.getInt() : 0;
                differs = v != p.lastInt;
                p.lastInt = v;
                break;
            }
            case Type::Float: {
                float v = p.getFloat ? p.getFloat() : 0;
                differs = !NetworkValueEquals(v, p.lastFloat);
                p.lastFloat = v;
                break;
            }
            // Triggers have no state to compare; this continues the outer loop.
            case Type::Trigger: continue;
        }
        // A parameter not yet sent since spawning goes out even when it equals its default, which
        // the comparison alone would miss.
        if (differs || full || !p.sent) changed.push_back(i);
        p.sent = true;
    }
    Writer w;
    if (changed.empty()) return w;
    WritePackedU64(w, changed.size());
    for (size_t i : changed) WriteParam(w, i);
    return w;
}

// Works in two passes: everything is decoded and checked first, and only then are setters called,
// so a malformed message changes no parameter.
bool NetworkAnimator::Apply(Reader& r) {
    uint64_t n;
    bool ok = ReadBoundedCount(r, n, 2);
    struct Change {
        size_t index;
        bool b = false;
        int32_t i = 0;
        float f = 0;
    };
    std::vector<Change> changes;
    for (uint64_t k = 0; ok && k < n; ++k) {
        uint64_t index;
        uint8_t type;
        Change c;
        // The index has to be checked before the type, which looks it up in params_. The type
        // check catches peers whose bindings differ in kind, but two bools bound in swapped order
        // would pass.
        ok = ReadPackedU64(r, index) && r.ReadByte(type) && index < params_.size() &&
             type == static_cast<uint8_t>(params_[index].type);
        if (!ok) break;
        c.index = static_cast<size_t>(index);
        switch (params_[c.index].type) {
            case Type::Bool: ok = r.ReadBool(c.b); break;
            case Type::Int: ok = ReadPackedI32(r, c.i); break;
            case Type::Float: ok = r.ReadF32(c.f); break;
            case Type::Trigger: break;
        }
        changes.push_back(c);
    }
    // Bytes left over after the last entry also reject the whole message.
    if (!ok || !r.AtEnd()) {
        LogError("NetworkAnimator on " + name() + ": parameters that do not fit the bindings; dropped");
        r = Reader();
        return false;
    }
    // The remembered values are updated along with the setters. The server thereby has an owner's
    // latest values for SendFull, and a peer that takes over driving compares against what it last
    // received.
    for (const Change& c : changes) {
        Param& p = params_[c.index];
        switch (p.type) {
            case Type::Bool: p.lastBool = c.b; if (p.setBool) p.setBool(c.b); break;
            case Type::Int: p.lastInt = c.i; if (p.setInt) p.setInt(c.i); break;
            case Type::Float: p.lastFloat = c.f; if (p.setFloat) p.setFloat(c.f); break;
            case Type::Trigger: if (p.fire) p.fire(); break;
        }
    }
    return true;
}

// Sends changes to the peers that do not drive the animator: from the server to the clients
// (but `exceptClient`), or from a driving owner to the server.
void NetworkAnimator::Send(const Writer& changes, uint64_t exceptClient) {
    NetworkManager* m = Manager();
    if (!m || changes.empty()) return;
    if (!m->IsServer()) {
        SendServerRpc(kParametersServerRpc, changes);
        return;
    }
    ClientRpcParams params;
    params.Send.TargetClientIds.emplace();
    for (uint64_t c : m->RemoteClients())
        if (c != exceptClient && GetNetworkObject()->IsObserver(c)) params.Send.TargetClientIds->push_back(c);
    // With no other observer the target list stays empty, and no call is made.
    if (!params.Send.TargetClientIds->empty()) SendClientRpc(kParametersClientRpc, changes, params);
}

// Brings one client up to date with the remembered values. Triggers are left out, since they are
// momentary and would fire again for a latecomer. Entries keep their binding index: for a bool, a
// trigger and a float, the count is 2 and the indices are 0 and 2.
void NetworkAnimator::SendFull(uint64_t clientId) {
    if (params_.empty()) return;
    Writer w;
    uint64_t n = 0;
    for (auto& p : params_) n += p.type != Type::Trigger;
    if (n == 0) return;
    WritePackedU64(w, n);
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].type != Type::Trigger) WriteParam(w, i);
    ClientRpcParams params;
    params.Send.TargetClientIds = std::vector<uint64_t>{clientId};
    SendClientRpc(kParametersClientRpc, w, params);
}

void NetworkAnimator::LateUpdate() {
    if (!HasAuthority()) return;
    // The first update after a spawn collects every parameter except triggers; later ones collect
    // just the differences.
    Writer changes = Collect(forceFull_);
    forceFull_ = false;
    Send(changes, Source());
}

bool NetworkAnimator::SetTrigger(const std::string& trigger) {
    auto it = std::find_if(params_.begin(), params_.end(),
                           [&](const Param& p) { return p.name == trigger && p.type == Type::Trigger; });
    if (it == params_.end()) {
        LogError("NetworkAnimator: no trigger \"" + trigger + "\" is bound");
        return false;
    }
    // Before spawning, anyone may fire the trigger, but it stays local.
    if (IsSpawned() && !HasAuthority()) {
        LogError("NetworkAnimator: only the peer that drives the animator may set the trigger \"" + trigger + "\"");
        return false;
    }
    if (it->fire) it->fire();
    if (!IsSpawned()) return true;
    Writer w;
    WritePackedU64(w, 1);
    WriteParam(w, static_cast<size_t>(it - params_.begin()));
    // Handed to Send right away, whereas changed values wait for LateUpdate, so a trigger precedes
    // value changes made in the same frame.
    Send(w, Source());
    return true;
}

void NetworkAnimator::OnNetworkSpawn() {
    // Both resets matter when an object is spawned again: the values remembered from the earlier
    // session must not suppress the first send.
    forceFull_ = true;
    for (auto& p : params_) p.sent = false;
    NetworkManager* m = Manager();
    if (!m || !m->IsServer()) return;
    // Only the server greets newcomers, also when an owner drives the animator. Its own client id
    // is skipped because it already holds the values.
    connectHandler_ = m->OnClientConnectedCallback.Add([this, m](uint64_t id) {
        if (id != m->LocalClientId() && IsSpawned()) SendFull(id);
    });
}

void NetworkAnimator::OnNetworkDespawn() {
    // The callback captures this object, so it must be removed before the object goes away. An id
    // of 0 means none was added, as on a pure client.
    if (NetworkManager* m = Manager(); m && connectHandler_) m->OnClientConnectedCallback.Remove(connectHandler_);
    connectHandler_ = 0;
}

}  // namespace net
