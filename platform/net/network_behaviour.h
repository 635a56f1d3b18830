// NetworkBehaviour: a component of a network object with procedures and replicated state.
//
// A behaviour registers, in its constructor, its replicated variables and lists (in a fixed
// order) and its procedures, each under the 32-bit id that names it on the wire:
//
//   class Door : public net::NetworkBehaviour {
//   public:
//       static constexpr uint32_t kOpenServerRpc = 1234567;
//       Door() {
//           RegisterVariable(isOpen, "isOpen");
//           OnServerRpc<int32_t>(kOpenServerRpc, [this](const net::RpcParams& p, int32_t how) { ... });
//       }
//       void OpenServerRpc(int32_t how) { CallServerRpc(kOpenServerRpc, how); }
//       net::NetworkVariable<bool> isOpen{false};
//   };
//
// Server procedures: any connected peer may call one, owning nothing; it runs on the server,
// which learns the sender's client id from the transport (RpcParams::Receive.SenderClientId),
// never from the arguments. Called on the host it runs at once, inside the call.
// Client procedures: only the server may send one; it runs on every observing client, the host
// included. On the host it is first queued to the remote clients, then run locally at once.
// A non-server attempt to send one, or one arriving from a client, is dropped with an error log.
// A procedure called while the network is not listening, or on an object that is not spawned,
// is dropped with an error log. Procedures are reliable and ordered with every other reliable
// message of the sender (ownership changes, spawns, deltas).
// Arguments travel with Codec<T> (codec.h). Typed handlers run only when the arguments decode
// exactly (no bytes missing, none left over); otherwise the call is dropped with an error log.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/codec.h"
#include "platform/net/network_list.h"
#include "platform/net/network_variable.h"
#include "platform/net/protocol.h"

namespace net {

class NetworkManager;
class NetworkObject;

struct RpcParams {
    struct ReceiveParams {
        uint64_t SenderClientId = 0;
    } Receive;
};
using ServerRpcParams = RpcParams;
using ClientRpcReceiveParams = RpcParams;

struct ClientRpcParams {
    struct SendParams {
        // The clients to run on; empty optional = every observer of the object.
        std::optional<std::vector<uint64_t>> TargetClientIds;
    } Send;
};

class NetworkBehaviour : public engine::Component {
public:
    NetworkBehaviour() = default;
    ~NetworkBehaviour() override = default;

    // The network manager of this behaviour's engine.
    NetworkManager* Manager() const;
    // The network object on this scene object or its nearest parent; null when there is none.
    NetworkObject* GetNetworkObject() const;

    bool IsServer() const;
    bool IsClient() const;
    bool IsHost() const;
    // This peer owns the object (and the network runs).
    bool IsOwner() const;
    bool IsOwnedByServer() const;
    bool IsSpawned() const;
    uint64_t OwnerClientId() const;
    uint64_t NetworkObjectId() const;
    // Index of this behaviour within its network object (valid while spawned).
    uint32_t NetworkBehaviourId() const { return behaviourIndex_; }

    // Hooks the library calls on this peer.
    virtual void OnNetworkSpawn() {}
    virtual void OnNetworkDespawn() {}
    virtual void OnGainedOwnership() {}
    virtual void OnLostOwnership() {}
    virtual void OnOwnershipChanged(uint64_t /*previous*/, uint64_t /*current*/) {}

    const std::vector<NetworkVariableBase*>& Variables() const { return variables_; }
    const std::vector<NetworkListBase*>& Lists() const { return lists_; }

    // ---- used by the library ----
    enum class RpcKind { Server, Client };
    using RpcHandler = std::function<void(Reader& args, const RpcParams& params)>;
    // Runs a registered procedure of this kind; false (logged) when no such procedure exists.
    bool InvokeRpc(RpcKind kind, uint32_t id, std::span<const uint8_t> args, uint64_t sender);
    bool HasRpc(RpcKind kind, uint32_t id) const;
    void SetBehaviourIndex(uint32_t i) { behaviourIndex_ = i; }

protected:
    // Registers a replicated variable or list; call in the constructor, in declaration order.
    void RegisterVariable(NetworkVariableBase& v, std::string name = {});
    void RegisterList(NetworkListBase& l, std::string name = {});

    // Registers a procedure taking raw arguments.
    void RegisterServerRpc(uint32_t id, RpcHandler fn);
    void RegisterClientRpc(uint32_t id, RpcHandler fn);
    // Sends a procedure with raw arguments; false (logged) when dropped.
    bool SendServerRpc(uint32_t id, const Writer& args = Writer());
    bool SendClientRpc(uint32_t id, const Writer& args = Writer(), const ClientRpcParams& params = {});

    // Typed procedures: fn(const RpcParams&, A...).
    template <class... A, class F>
    void OnServerRpc(uint32_t id, F fn) { RegisterServerRpc(id, Decoding<A...>(id, std::move(fn))); }
    template <class... A, class F>
    void OnClientRpc(uint32_t id, F fn) { RegisterClientRpc(id, Decoding<A...>(id, std::move(fn))); }
    template <class... A>
    bool CallServerRpc(uint32_t id, const A&... args) { return SendServerRpc(id, Encode(args...)); }
    template <class... A>
    bool CallClientRpc(uint32_t id, const A&... args) { return SendClientRpc(id, Encode(args...)); }
    template <class... A>
    bool CallClientRpcTo(uint32_t id, const ClientRpcParams& params, const A&... args) {
        return SendClientRpc(id, Encode(args...), params);
    }

private:
    struct RpcEntry {
        RpcKind kind;
        RpcHandler fn;
    };
    template <class... A>
    static Writer Encode(const A&... args) {
        Writer w;
        (net::Write(w, args), ...);
        return w;
    }
    template <class... A, class F>
    static RpcHandler Decoding(uint32_t id, F fn) {
        return [id, fn = std::move(fn)](Reader& r, const RpcParams& p) {
            std::tuple<std::decay_t<A>...> args;
            bool ok = std::apply([&](auto&... a) { return (net::Read(r, a) && ... && true); }, args);
            if (!ok || !r.AtEnd()) {
                engine::LogError("procedure " + std::to_string(id) + ": malformed arguments, dropped");
                r = Reader();  // reported here; the caller need not report it again
                return;
            }
            std::apply([&](auto&... a) { fn(p, a...); }, args);
        };
    }
    void Register(RpcKind kind, uint32_t id, RpcHandler fn);

    std::vector<NetworkVariableBase*> variables_;
    std::vector<NetworkListBase*> lists_;
    std::unordered_map<uint32_t, RpcEntry> rpcs_;
    uint32_t behaviourIndex_ = 0;
};

}  // namespace net
