// NetworkManager: one per engine (an engine service). Starts a host or a client over a transport,
// pumps it every frame and owns the spawned-object table, the scene loader and named messages.
//
//   auto& nm = engine.Service<net::NetworkManager>();     // or NetworkManager::Singleton()
//   nm.SetTransport(std::make_unique<net::MemoryTransport>(hub, "room"));
//   nm.StartHost();                                        // or StartClient()
//
// The transport is pumped from a BeginFrame hook every frame in real time, also at time scale 0;
// replicated-state changes are sent from an EndFrame hook. Everything runs on the engine's
// main thread; several engines (peers) may live in one process and be stepped alternately.
//
// Guarantees (each one is tested with two engines):
//  1. StartHost is synchronous: when it returns true the transport listens, the in-scene network
//     objects are spawned (their OnNetworkSpawn has run), client 0 is connected and
//     OnClientConnectedCallback(0) has run. Server procedures and list writes work inside it.
//  2. StartClient is asynchronous: the handshake carries the protocol version; approval answers
//     with the client id, so a refused client knows its provisional id (never 0) and the
//     refusal reason (DisconnectReason) before its OnClientDisconnectCallback runs.
//  3. Client ids: 0 is the host; guests get 1, 2, 3, ... never reused within a hosting session.
//     ConnectedClientsIds is in connection order and is replicated to clients.
//  4. A leaving client is removed from the connected set and from every object's observers
//     before OnClientDisconnectCallback runs on the server. Objects it owned go back to the server.
//  5. Shutdown is idempotent and safe inside any callback or procedure; it first flushes the
//     reliable messages queued so far (and the pending replicated-state changes), and raises no
//     local disconnect callback. Callbacks registered on the manager survive shutdown and restart.
//  6. Server procedures called on the host run inside the call; client procedures sent by the
//     host are queued to the remote clients first, then run locally at once (see
//     network_behaviour.h). The sender of a server procedure is the transport's, never the payload's.
//  7. Replicated-variable and list changes are sent at the end of the frame, after that frame's
//     procedures; ownership changes are ordered with procedures; a joining client gets every
//     spawned object with its current state before OnClientConnectedCallback runs on it.
//  8. Network object ids are 64-bit, assigned at every spawn and never reused within a session.
//  9. ServerTime: on the host the real time since it started hosting (unaffected by the time
//     scale); on a client a smoothed estimate of it that never decreases.
// 10. Every length, count and index read off the wire is bounded before use; a short or
//     malformed message is dropped with an error log, never a crash.
// 11. A transport failure raises OnTransportFailure, then shuts the manager down.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/buffer.h"
#include "platform/net/event.h"
#include "platform/net/named_messages.h"
#include "platform/net/protocol.h"
#include "platform/net/scene_manager.h"
#include "platform/net/transport.h"

namespace net {

class NetworkObject;
class NetworkBehaviour;
class NetworkVariableBase;
class NetworkListBase;

struct NetworkConfig {
    // Ask ConnectionApprovalCallback about every joining client (off: everyone is approved).
    bool ConnectionApproval = false;
    // Bytes a client sends with its connection request (the approval request's payload).
    std::vector<uint8_t> ConnectionData;
    // Real seconds between a client's time samples.
    double TimeSyncInterval = 1.0;
    // Real seconds a client waits for its approval before giving up.
    double ClientConnectionTimeout = 10.0;
    // The version byte of our handshake (change only to test a mismatch).
    uint8_t ProtocolVersion = kProtocolVersion;
};

struct ConnectionApprovalRequest {
    uint64_t ClientNetworkId = 0;
    std::vector<uint8_t> Payload;
};
struct ConnectionApprovalResponse {
    bool Approved = false;
    std::string Reason;
};

class NetworkManager {
public:
    static constexpr uint64_t ServerClientId = 0;

    explicit NetworkManager(engine::Engine& engine);
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // The manager of the current engine (made on first use); null when no engine is current.
    static NetworkManager* Singleton();

    // Installs the transport (owned by the manager); refused while listening.
    bool SetTransport(std::unique_ptr<Transport> transport);
    Transport* GetTransport() const { return transport_.get(); }
    NetworkConfig& Config() { return config_; }
    engine::Engine& engine() const { return engine_; }

    // ---- sessions ----
    // Starts hosting (server + local client 0); false (logged) when already listening or the
    // transport cannot listen.
    bool StartHost();
    // Starts connecting; false (logged) when already listening or the transport cannot start.
    bool StartClient();
    // Leaves the session (see guarantee 5).
    void Shutdown();
    // Server: sends the reason, closes the client's connection after its queued messages and
    // raises OnClientDisconnectCallback(clientId); false (logged) for the host or an unknown id.
    bool DisconnectClient(uint64_t clientId, const std::string& reason = {});

    bool IsListening() const { return listening_; }
    bool IsServer() const { return listening_ && server_; }
    bool IsHost() const { return listening_ && server_; }
    bool IsClient() const { return listening_; }
    // The local client is approved and synchronised (always true on a listening host).
    bool IsConnectedClient() const { return listening_ && connected_; }
    // A client's handshake is under way: it ends connected, or shut down within ClientConnectionTimeout.
    bool IsConnecting() const { return listening_ && !server_ && !connected_; }
    uint64_t LocalClientId() const { return localClientId_; }
    const std::vector<uint64_t>& ConnectedClientsIds() const { return connectedIds_; }
    // Why the last client session ended (refusal or kick reason); empty otherwise.
    const std::string& DisconnectReason() const { return disconnectReason_; }
    // Seconds of server time (guarantee 9).
    double ServerTime() const;

    // ---- callbacks (multicast; they survive shutdown and restart) ----
    Event<uint64_t> OnClientConnectedCallback;
    Event<uint64_t> OnClientDisconnectCallback;
    Event<> OnServerStarted;
    Event<> OnTransportFailure;
    // Called on the server for each joining client while ConnectionApproval is on; every
    // handler sees the same response. The host's own connection is not asked.
    Event<const ConnectionApprovalRequest&, ConnectionApprovalResponse&> ConnectionApprovalCallback;

    // ---- spawning ----
    // Marks an engine template as a network template (do the same on every peer).
    void AddNetworkTemplate(const std::string& templateName);
    bool IsNetworkTemplate(const std::string& templateName) const { return templates_.count(templateName) > 0; }
    // Server: builds a network template at a pose and spawns it with an owner; null (logged) when refused.
    NetworkObject* InstantiateAndSpawn(const std::string& templateName, uint64_t ownerClientId = ServerClientId,
                                       engine::Vector3 position = {}, engine::Quaternion rotation = {});
    // The spawned object with this id, or null.
    NetworkObject* GetSpawnedObject(uint64_t id) const;
    // Spawned objects by id; ids grow with every spawn, so this is spawn order.
    const std::map<uint64_t, NetworkObject*>& SpawnedObjects() const { return spawned_; }
    std::vector<NetworkObject*> SpawnedObjectsList() const;

    NetworkSceneManager& SceneManager() { return scenes_; }
    CustomMessagingManager& MessagingManager() { return messages_; }

    // ---- used by the library's objects, behaviours, variables and lists ----
    void RegisterObject(NetworkObject* o);
    void OnObjectDestroyed(NetworkObject* o);
    bool SpawnObject(NetworkObject* o, uint64_t owner);
    bool DespawnObject(NetworkObject* o, bool destroy);
    bool ChangeOwnership(NetworkObject* o, uint64_t owner, std::string* error);
    bool SendRpc(NetworkBehaviour& b, RpcTarget target, uint32_t id, const Writer& args,
                 const std::vector<uint64_t>* targets);
    // The next change number for list changes to send.
    uint64_t NextChangeSeq() { return ++changeSeq_; }
    bool SendReliable(uint64_t clientId, MessageKind kind, const Writer& body);
    bool SendUnreliable(uint64_t clientId, MessageKind kind, const Writer& body);
    // Clients that are connected and remote (not this host's own client), in connection order.
    std::vector<uint64_t> RemoteClients() const;

private:
    struct Peer {
        PeerId transportPeer = 0;
        uint64_t clientId = 0;
        bool approved = false;
        uint64_t syncSeq = 0;  // list changes up to this number are in its snapshot
        Writer outbox;         // reliable frames waiting for the next flush
    };
    struct Inbound {
        MessageKind kind;
        std::vector<uint8_t> body;
    };

    // lifecycle (network_manager.cpp)
    void BeginFrame();
    void EndFrame();
    void Pump();
    void FlushOutgoing();
    void ResetSession();
    // False (logged) when the network already runs or has no transport.
    bool ReadyToStart(const char* operation);
    void CleanupAfterSession();
    void HandleLocalDisconnect();
    void TransportFailed();
    double RealNow() const;
    Peer* PeerByClient(uint64_t clientId);
    Peer* PeerByTransport(PeerId p);
    void Enqueue(Peer& p, MessageKind kind, const Writer& body);

    // incoming (dispatch.cpp)
    void OnTransportEvent(TransportEvent& ev);
    void OnPacket(Peer& from, const TransportEvent& ev);
    void DispatchServer(Peer& from, MessageKind kind, std::span<const uint8_t> body);
    void DispatchClient(MessageKind kind, std::span<const uint8_t> body);
    void ProcessClientInbox();
    void OnRpc(uint64_t sender, const RpcMsg& m, bool fromServer);

    // connections (connection.cpp)
    void OnPeerConnected(PeerId p);
    void OnPeerDisconnected(PeerId p);
    void HandleConnectionRequest(Peer& p, Reader& r);
    void HandleConnectionResponse(Reader& r);
    void RemoveClient(uint64_t clientId);
    void BroadcastConnectedClients();
    void SendTimeSync();
    void HandleTimeSyncResponse(Reader& r);

    // spawning (spawning.cpp)
    void SpawnInSceneObjects(const engine::Scene* onlyScene);
    void WriteSpawn(Writer& w, NetworkObject& o, uint64_t forClient) const;
    void HandleSpawn(Reader& r);
    void HandleDespawn(Reader& r);
    void HandleOwnership(Reader& r);
    void LocalDespawn(NetworkObject& o, bool destroy);
    void ApplyOwner(NetworkObject& o, uint64_t owner);
    void DespawnSceneObjectsForLoad();
    void CollectBehaviours(NetworkObject& o);

    // replicated state (deltas.cpp)
    void WriteBehaviourState(Writer& w, NetworkBehaviour& b, uint64_t forClient) const;
    bool ApplyBehaviourState(NetworkBehaviour& b, Reader& r);
    void SendDeltas();
    void HandleVariableDelta(uint64_t sender, Reader& r, bool fromServer);
    void HandleListDelta(Reader& r);

    friend class NetworkSceneManager;
    friend class CustomMessagingManager;

    engine::Engine& engine_;
    std::unique_ptr<Transport> transport_;
    NetworkConfig config_;
    NetworkSceneManager scenes_{*this};
    CustomMessagingManager messages_{*this};

    bool listening_ = false;
    bool server_ = false;
    bool connected_ = false;
    bool inShutdown_ = false;
    uint64_t generation_ = 0;  // bumped whenever a session ends, to stop loops that outlive it
    uint64_t localClientId_ = 0;
    std::vector<uint64_t> connectedIds_;
    std::string disconnectReason_;
    std::map<PeerId, Peer> peers_;
    std::vector<PeerId> peerOrder_;
    uint64_t nextClientId_ = 1;
    uint64_t nextObjectId_ = 1;
    uint64_t changeSeq_ = 0;

    // time
    double hostStart_ = 0;
    double clientOffset_ = 0;
    bool haveOffset_ = false;
    mutable double lastServerTime_ = 0;
    double lastTimeSync_ = 0;
    double connectStarted_ = 0;

    // client-side message queue, held while a scene load is under way
    std::deque<Inbound> inbox_;
    std::string clientLoading_;
    uint64_t clientLoadId_ = 0;
    bool clientLoadSynchronize_ = false;

    // objects
    std::vector<NetworkObject*> registered_;
    std::map<uint64_t, NetworkObject*> spawned_;
    std::set<std::string> templates_;
    std::string instantiating_;
    std::map<std::pair<int, std::string>, int> keyCounts_;

    int beginHook_ = 0;
    int endHook_ = 0;
    int sceneListener_ = 0;
};

}  // namespace net
