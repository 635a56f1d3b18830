// Sessions and the frame pump of the network manager.
#include "platform/net/network_manager.h"

#include <algorithm>

#include "platform/net/network_behaviour.h"
#include "platform/net/network_object.h"

namespace net {

using engine::LogError;
using engine::LogInfo;
using engine::LogWarning;

NetworkManager::NetworkManager(engine::Engine& engine) : engine_(engine) {
    // Early in the frame so procedures and spawns are in place before the game's updates.
    beginHook_ = engine_.AddHook(engine::HookPhase::BeginFrame, [this] { BeginFrame(); }, -1000);
    // Late so the frame's writes are all in.
    endHook_ = engine_.AddHook(engine::HookPhase::EndFrame, [this] { EndFrame(); }, 1000);
    sceneListener_ = engine_.AddSceneLoadedListener([this](engine::Scene& s, engine::LoadSceneMode mode) {
        if (mode == engine::LoadSceneMode::Single) {
            // Object keys are counted per scene instance; forget the unloaded ones.
            std::set<int> live;
            // Counts are keyed first by scene handle, so an entry stays only while its scene is
            // loaded. With live = {7}, the counts under handle 5 go and those under 7 stay.
            for (engine::Scene* l : engine_.loadedScenes()) live.insert(l->handle());
            for (auto it = keyCounts_.begin(); it != keyCounts_.end();)
                it = live.count(it->first.first) ? std::next(it) : keyCounts_.erase(it);
        }
        scenes_.OnEngineSceneLoaded(s);
    });
}

NetworkManager::~NetworkManager() {
    engine::Engine::Scope scope(engine_);
    // The session ends while the hooks and members still exist, so despawning works on a whole
    // manager. The hooks and the listener capture this, so they must be removed before the object
    // is gone.
    Shutdown();
    engine_.RemoveHook(beginHook_);
    engine_.RemoveHook(endHook_);
    engine_.RemoveSceneLoadedListener(sceneListener_);
}

NetworkManager* NetworkManager::Singleton() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? &e->Service<NetworkManager>() : nullptr;
}

bool NetworkManager::SetTransport(std::unique_ptr<Transport> transport) {
    engine::Engine::Scope scope(engine_);
    if (listening_) {
        LogError("NetworkManager: the transport cannot change while the network is running");
        return false;
    }
    if (transport_) transport_->Shutdown();
    transport_ = std::move(transport);
    return true;
}

double NetworkManager::RealNow() const { return engine_.time().unscaledTime; }

double NetworkManager::ServerTime() const {
    if (!listening_) return 0;
    if (server_) return RealNow() - hostStart_;
    if (!haveOffset_) return lastServerTime_;
    // The offset can shift between calls, so the result is held at the highest time given so far.
    // With lastServerTime_ at 12.0 and a fresh estimate of 11.8 the answer stays 12.0 until the
    // estimate passes it.
    double t = RealNow() + clientOffset_;
    if (t < lastServerTime_) t = lastServerTime_;
    lastServerTime_ = t;
    return t;
}

// Runs when a session starts. CleanupAfterSession leaves disconnectReason_ alone, so the reason
// for the last ending can be read until the next successful start clears it here.
void NetworkManager::ResetSession() {
    peers_.clear();
    peerOrder_.clear();
    inbox_.clear();
    clientLoading_.clear();
    scenes_.Reset();
    nextClientId_ = 1;
    nextObjectId_ = 1;
    changeSeq_ = 0;
    haveOffset_ = false;
    clientOffset_ = 0;
    lastServerTime_ = 0;
    disconnectReason_.clear();
    connectedIds_.clear();
}

bool NetworkManager::ReadyToStart(const char* operation) {
    if (listening_ || inShutdown_) {
        LogWarning(std::string(operation) + ": the network is already running");
        return false;
    }
    if (!transport_) {
        LogError(std::string(operation) + ": no transport is set");
        return false;
    }
    return true;
}

bool NetworkManager::StartHost() {
    engine::Engine::Scope scope(engine_);
    if (!ReadyToStart("StartHost")) return false;
    // The transport goes first: if it fails, the method returns before ResetSession and the last
    // session's disconnect reason is kept.
    if (!transport_->StartServer()) {
        LogError("StartHost: the transport could not start listening");
        return false;
    }
    ResetSession();
    listening_ = true;
    server_ = true;
    connected_ = true;
    localClientId_ = ServerClientId;
    connectedIds_ = {ServerClientId};
    hostStart_ = RealNow();
    // A callback below may shut the network down and even start it again, so testing listening_
    // would not be enough. Ending a session raises generation_; a different number means the
    // session started here is over and the remaining steps must not run.
    uint64_t gen = generation_;
    LogInfo("network: hosting started");
    OnServerStarted.Invoke();
    if (gen != generation_) return false;
    SpawnInSceneObjects(nullptr);
    if (gen != generation_) return false;
    OnClientConnectedCallback.Invoke(ServerClientId);
    return gen == generation_;
}

bool NetworkManager::StartClient() {
    engine::Engine::Scope scope(engine_);
    if (!ReadyToStart("StartClient")) return false;
    if (!transport_->StartClient()) {
        LogError("StartClient: the transport could not start connecting");
        return false;
    }
    ResetSession();
    listening_ = true;
    server_ = false;
    connected_ = false;
    localClientId_ = 0;
    connectStarted_ = RealNow();
    // The server is entered under client id 0 at once, so SendReliable and SendUnreliable can find
    // it through peerOrder_[0]. connected_ stays false: a true result means only that connecting
    // has begun.
    Peer server;
    server.transportPeer = transport_->ServerPeer();
    server.clientId = ServerClientId;
    server.approved = true;
    peers_[server.transportPeer] = std::move(server);
    peerOrder_ = {transport_->ServerPeer()};
    LogInfo("network: connecting");
    return true;
}

void NetworkManager::Shutdown() {
    engine::Engine::Scope scope(engine_);
    if (!listening_ || inShutdown_) return;
    // Set before any other step, so a nested Shutdown returns at once and ReadyToStart refuses a
    // new session until the cleanup is complete.
    inShutdown_ = true;
    // Pending state changes are collected before the flush, and the flush runs before the
    // transport closes; in another order the last changes would be left behind.
    SendDeltas();
    FlushOutgoing();
    if (transport_) transport_->Shutdown();
    listening_ = false;
    connected_ = false;
    ++generation_;
    CleanupAfterSession();
    inShutdown_ = false;
    LogInfo("network: shut down");
}

// Unlike Shutdown, this sends nothing more. The callback comes last, with inShutdown_ cleared, so
// a handler may start a new session from it. localClientId_ survives the cleanup, so the callback
// still gets the ended session's id.
void NetworkManager::HandleLocalDisconnect() {
    if (!listening_ || inShutdown_) return;
    inShutdown_ = true;
    if (transport_) transport_->Shutdown();
    listening_ = false;
    connected_ = false;
    ++generation_;
    CleanupAfterSession();
    inShutdown_ = false;
    LogInfo("network: disconnected from the server");
    OnClientDisconnectCallback.Invoke(localClientId_);
}

void NetworkManager::TransportFailed() {
    LogError("network: the transport failed");
    OnTransportFailure.Invoke();
    Shutdown();
}

void NetworkManager::CleanupAfterSession() {
    // Despawn locally in spawn order; objects made from templates go with the session.
    std::vector<uint64_t> ids;
    // The ids are copied and each is looked up again, because spawned_ may change while objects
    // are being despawned, which would break a loop over the map itself.
    for (auto& [id, o] : spawned_) ids.push_back(id);
    for (uint64_t id : ids) {
        NetworkObject* o = GetSpawnedObject(id);
        if (!o) continue;
        LocalDespawn(*o, !o->IsSceneObject());
    }
    spawned_.clear();
    peers_.clear();
    peerOrder_.clear();
    inbox_.clear();
    connectedIds_.clear();
    clientLoading_.clear();
    scenes_.Reset();
}

// ---------------------------------------------------------------- frame

void NetworkManager::BeginFrame() { Pump(); }

void NetworkManager::EndFrame() {
    if (!listening_) return;
    SendDeltas();
    // A network scene load happens right after this frame: its objects leave the session now,
    // silently, since every peer despawns them itself.
    if (server_ && scenes_.IsLoading()) DespawnSceneObjectsForLoad();
    FlushOutgoing();
}

void NetworkManager::Pump() {
    if (!transport_) return;
    FlushOutgoing();
    TransportEvent ev;
    // The cap of 1,000,000 events per call keeps a transport that never runs dry from holding the
    // frame forever.
    for (int guard = 0; guard < 1000000 && transport_->Poll(ev); ++guard) {
        if (!listening_) continue;  // leftovers of a finished session
        OnTransportEvent(ev);
    }
    // An event above may have ended the session, so listening_ is tested again. With a timeout of
    // 10 and a start at 100.0, a pump at 110.0 still waits and the first one after it gives up.
    if (listening_ && !server_) {
        double now = RealNow();
        if (!connected_ && now - connectStarted_ > config_.ClientConnectionTimeout) {
            LogError("network: no answer from the server; giving up");
            HandleLocalDisconnect();
        } else if (connected_ && now - lastTimeSync_ >= config_.TimeSyncInterval) {
            SendTimeSync();
        }
    }
    FlushOutgoing();
}

void NetworkManager::FlushOutgoing() {
    if (!transport_) return;
    // A peer's queued frames leave as one reliable send, in the order they were queued. Ids
    // without an entry in peers_ are skipped.
    for (PeerId id : peerOrder_) {
        auto it = peers_.find(id);
        if (it == peers_.end() || it->second.outbox.empty()) continue;
        transport_->Send(id, Channel::Reliable, it->second.outbox.bytes());
        it->second.outbox.Clear();
    }
    transport_->Flush();
}

// ---------------------------------------------------------------- sending

NetworkManager::Peer* NetworkManager::PeerByClient(uint64_t clientId) {
    // peers_ is keyed by transport id, so a client id needs a walk. A peer that is not approved
    // can match too, which is why the send methods test approved themselves.
    for (auto& [id, p] : peers_)
        if (p.clientId == clientId) return &p;
    return nullptr;
}

NetworkManager::Peer* NetworkManager::PeerByTransport(PeerId p) {
    auto it = peers_.find(p);
    return it == peers_.end() ? nullptr : &it->second;
}

void NetworkManager::Enqueue(Peer& p, MessageKind kind, const Writer& body) {
    if (body.overflowed()) {
        LogError(std::string("network: the ") + KindName(kind) + " message overflowed its writer; not sent");
        return;
    }
    AppendFrame(p.outbox, kind, body.bytes());
}

bool NetworkManager::SendReliable(uint64_t clientId, MessageKind kind, const Writer& body) {
    if (!listening_) return false;
    Peer* p = server_ ? PeerByClient(clientId) : (clientId == ServerClientId ? PeerByTransport(peerOrder_.empty() ? 0 : peerOrder_[0]) : nullptr);
    if (!p || (server_ && (!p->approved || clientId == localClientId_))) {
        LogWarning("network: no connected client " + std::to_string(clientId) + "; message not sent");
        return false;
    }
    Enqueue(*p, kind, body);
    // Enqueue logs and drops an overflowed body, so that case answers false here. True means
    // queued for the next flush, not delivered.
    return !body.overflowed();
}

bool NetworkManager::SendUnreliable(uint64_t clientId, MessageKind kind, const Writer& body) {
    if (!listening_ || !transport_) return false;
    if (body.overflowed()) {
        LogError(std::string("network: the ") + KindName(kind) + " message overflowed its writer; not sent");
        return false;
    }
    Peer* p = server_ ? PeerByClient(clientId) : (clientId == ServerClientId ? PeerByTransport(peerOrder_.empty() ? 0 : peerOrder_[0]) : nullptr);
    if (!p || (server_ && (!p->approved || clientId == localClientId_))) {
        LogWarning("network: no connected client " + std::to_string(clientId) + "; message not sent");
        return false;
    }
    // The frame gets a packet of its own and is sent at once, past the outbox, so it can leave
    // before reliable frames queued earlier.
    Writer packet;
    AppendFrame(packet, kind, body.bytes());
    bool sent = transport_->Send(p->transportPeer, Channel::Unreliable, packet.bytes());
    transport_->Flush();
    return sent;
}

std::vector<uint64_t> NetworkManager::RemoteClients() const {
    std::vector<uint64_t> out;
    if (!server_) return out;
    for (uint64_t id : connectedIds_)
        if (id != localClientId_) out.push_back(id);
    return out;
}

}  // namespace net
