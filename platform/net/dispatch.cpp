// Incoming transport events and messages of the network manager.
#include <algorithm>

#include "platform/net/codec.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

namespace net {

using engine::LogError;
using engine::LogWarning;

// A Failure ends the matter before any peer is looked at. A server makes its peer record when a
// connection arrives, while a client must already hold one for the server, and answers the
// connection with its request for approval.
void NetworkManager::OnTransportEvent(TransportEvent& ev) {
    switch (ev.type) {
        case TransportEvent::Type::Failure: TransportFailed(); return;
        case TransportEvent::Type::Connected:
            if (server_) {
                OnPeerConnected(ev.peer);
            } else if (Peer* p = PeerByTransport(ev.peer)) {
                // DispatchServer drops other kinds from a peer that is not yet approved, so this
                // request has to be the first message a client sends.
                ConnectionRequestMsg req;
                req.version = config_.ProtocolVersion;
                req.payload = config_.ConnectionData;
                Writer w;
                req.Encode(w);
                Enqueue(*p, MessageKind::ConnectionRequest, w);
                connectStarted_ = RealNow();
            }
            return;
        case TransportEvent::Type::Disconnected:
            if (server_) OnPeerDisconnected(ev.peer);
            else HandleLocalDisconnect();
            return;
        case TransportEvent::Type::Data:
            if (Peer* p = PeerByTransport(ev.peer)) OnPacket(*p, ev);
            return;
    }
}

// Splits a packet into frames and routes them. A packet that does not split is dropped whole, so
// no frame of it runs even if the first ones were readable.
void NetworkManager::OnPacket(Peer& from, const TransportEvent& ev) {
    std::vector<Frame> frames;
    std::string error;
    std::string who = server_ ? "client " + std::to_string(from.clientId) : std::string("the server");
    if (!SplitPacket(ev.data.data(), ev.data.size(), frames, error)) {
        LogError("network: malformed packet from " + who + " dropped: " + error);
        return;
    }
    if (ev.channel == Channel::Unreliable) {
        // Only named messages may travel unordered; anything else would break the ordering rules.
        frames.erase(std::remove_if(frames.begin(), frames.end(),
                                    [&](const Frame& f) {
                                        if (f.kind == MessageKind::NamedMessage) return false;
                                        LogError(std::string("network: ") + KindName(f.kind) + " on the unreliable channel from " +
                                                 who + " dropped");
                                        return true;
                                    }),
                     frames.end());
    }
    if (server_) {
        // A handler may disconnect this peer or shut the manager down, which would leave `from`
        // dangling. The id and the generation are therefore copied first, and the peer is looked
        // up again for each frame. With three frames, if the second one disconnects the sender,
        // the third is never dispatched.
        PeerId peer = from.transportPeer;
        uint64_t gen = generation_;
        for (auto& f : frames) {
            Peer* p = PeerByTransport(peer);
            if (!p || gen != generation_) return;  // disconnected or shut down by a handler
            DispatchServer(*p, f.kind, f.body);
        }
        return;
    }
    // A client's frames go through the inbox even when nothing is waiting, so that they cannot
    // overtake messages held back by a scene load.
    for (auto& f : frames) inbox_.push_back({f.kind, std::move(f.body)});
    ProcessClientInbox();
}

// Dispatches queued messages in arrival order until the inbox is empty, a scene load begins or the
// generation changes. Given SceneLoad, Spawn, Spawn, the first message sets clientLoading_ and the
// loop ends with both spawns still queued; they stay there until a call finds clientLoading_
// empty. This keeps objects from being spawned into the scene that is about to go.
void NetworkManager::ProcessClientInbox() {
    uint64_t gen = generation_;
    while (!inbox_.empty() && clientLoading_.empty() && gen == generation_) {
        // The message is taken out before it is dispatched, so a handler that clears the inbox or
        // enters this function again neither destroys it nor runs it twice.
        Inbound m = std::move(inbox_.front());
        inbox_.pop_front();
        DispatchClient(m.kind, m.body);
    }
}

namespace {
// Reads the body from its start with a Reader of its own, so a Reader the caller made over the
// same body does not move. On false the message may be partly filled and must not be used.
template <class M>
bool DecodeOrLog(M& m, std::span<const uint8_t> body, MessageKind kind, const std::string& who) {
    Reader r(body);
    if (m.Decode(r)) return true;
    LogError(std::string("network: malformed ") + KindName(kind) + " message from " + who + " dropped");
    return false;
}
}  // namespace

// Runs one message from a client. The sender passed on is the id held by the connection, never one
// read from the message. Cases that call a Handle function give it the undecoded Reader; the
// others decode here and drop the message if that fails.
void NetworkManager::DispatchServer(Peer& from, MessageKind kind, std::span<const uint8_t> body) {
    std::string who = "client " + std::to_string(from.clientId);
    // The flag is read anew for each message, so a frame behind the connection request in the same
    // packet passes only if the approval has been given by then.
    if (!from.approved && kind != MessageKind::ConnectionRequest) {
        LogError(std::string("network: ") + KindName(kind) + " from " + who + " before its approval dropped");
        return;
    }
    Reader r(body);
    switch (kind) {
        case MessageKind::ConnectionRequest:
            if (from.approved) LogError("network: repeated connection request from " + who + " dropped");
            else HandleConnectionRequest(from, r);
            return;
        case MessageKind::Rpc: {
            RpcMsg m;
            if (DecodeOrLog(m, body, kind, who)) OnRpc(from.clientId, m, false);
            return;
        }
        case MessageKind::VariableDelta: HandleVariableDelta(from.clientId, r, false); return;
        case MessageKind::NamedMessage: {
            NamedMsg m;
            if (DecodeOrLog(m, body, kind, who)) messages_.Receive(from.clientId, m);
            return;
        }
        case MessageKind::SceneLoaded: {
            SceneLoadedMsg m;
            if (DecodeOrLog(m, body, kind, who)) scenes_.OnLoadComplete.Invoke(from.clientId, m.sceneName);
            return;
        }
        case MessageKind::TimeSyncRequest: {
            TimeSyncRequestMsg m;
            if (!DecodeOrLog(m, body, kind, who)) return;
            // The client's time goes back unchanged beside the server's, so the reply carries both
            // clocks and nothing has to be remembered here between request and reply.
            TimeSyncResponseMsg resp{m.clientTime, ServerTime()};
            Writer w;
            resp.Encode(w);
            Enqueue(from, MessageKind::TimeSyncResponse, w);
            return;
        }
        // Kinds that only a server sends, such as Spawn or SceneLoad, end here.
        default:
            LogError(std::string("network: a client may not send a ") + KindName(kind) + " message; dropped (from " +
                     who + ")");
            return;
    }
}

// Runs one message from the server, in the order kept by ProcessClientInbox. Messages that carry a
// sender on the server side are credited to ServerClientId here.
void NetworkManager::DispatchClient(MessageKind kind, std::span<const uint8_t> body) {
    const std::string who = "the server";
    Reader r(body);
    switch (kind) {
        case MessageKind::ConnectionResponse: HandleConnectionResponse(r); return;
        case MessageKind::ConnectedClients: {
            ConnectedClientsMsg m;
            // The list is replaced as a whole, and a malformed message leaves the old one in
            // place.
            if (DecodeOrLog(m, body, kind, who)) connectedIds_ = std::move(m.ids);
            return;
        }
        case MessageKind::Spawn: HandleSpawn(r); return;
        case MessageKind::Despawn: HandleDespawn(r); return;
        case MessageKind::OwnershipChange: HandleOwnership(r); return;
        case MessageKind::Rpc: {
            RpcMsg m;
            if (DecodeOrLog(m, body, kind, who)) OnRpc(ServerClientId, m, true);
            return;
        }
        case MessageKind::VariableDelta: HandleVariableDelta(ServerClientId, r, true); return;
        case MessageKind::ListDelta: HandleListDelta(r); return;
        case MessageKind::SceneLoad: {
            SceneLoadMsg m;
            if (!DecodeOrLog(m, body, kind, who)) return;
            engine::Scene* active = engine_.activeScene();
            // Only a synchronizing load is skipped when the scene is already active; an ordinary
            // load of the same scene runs again.
            if (m.synchronize && active && active->name() == m.sceneName) return;  // already there
            // This test comes before anything is despawned, so a scene unknown here leaves the
            // current objects and the inbox running as they were.
            if (!engine_.HasScene(m.sceneName)) {
                LogError("network: the server is in the scene \"" + m.sceneName + "\", which is not registered here");
                return;
            }
            DespawnSceneObjectsForLoad();
            // A name here stops ProcessClientInbox after this message. It is set before the load
            // is requested, so the hold is in place whatever the request sets off.
            clientLoading_ = m.sceneName;
            clientLoadId_ = m.loadId;
            clientLoadSynchronize_ = m.synchronize;
            engine_.RequestLoad(m.sceneName, engine::LoadSceneMode::Single, nullptr);
            return;
        }
        case MessageKind::NamedMessage: {
            NamedMsg m;
            if (DecodeOrLog(m, body, kind, who)) messages_.Receive(ServerClientId, m);
            return;
        }
        case MessageKind::SyncComplete:
            // This message has no body, so any byte left in it marks it as malformed.
            if (!r.AtEnd()) {
                LogError("network: malformed sync complete message dropped");
                return;
            }
            // A repeated message is ignored, so the callback runs once per connection. The flag is
            // set before the callback, so a handler already sees the client as connected.
            if (connected_) return;
            connected_ = true;
            lastTimeSync_ = RealNow();
            engine::LogInfo("network: connected as client " + std::to_string(localClientId_));
            OnClientConnectedCallback.Invoke(localClientId_);
            return;
        case MessageKind::Disconnect: {
            DisconnectMsg m;
            // Only the reason is kept here; it is the transport's Disconnected event that leads to
            // HandleLocalDisconnect.
            if (DecodeOrLog(m, body, kind, who)) disconnectReason_ = m.reason;
            return;
        }
        case MessageKind::TimeSyncResponse: HandleTimeSyncResponse(r); return;
        default: LogError(std::string("network: the server sent a ") + KindName(kind) + " message; dropped"); return;
    }
}

// Runs a received procedure on either side. The target must match the direction of travel: clients
// may send only server procedures, and the server only client ones. After that the object and then
// its behaviour are looked up, and a failure at either step drops the call.
void NetworkManager::OnRpc(uint64_t sender, const RpcMsg& m, bool fromServer) {
    std::string id = std::to_string(m.rpcId);
    if (!fromServer && m.target != RpcTarget::Server) {
        LogError("network: client procedure " + id + " sent by client " + std::to_string(sender) +
                 " dropped: only the server may send client procedures");
        return;
    }
    if (fromServer && m.target != RpcTarget::Client) {
        LogError("network: server procedure " + id + " sent by the server dropped");
        return;
    }
    // A miss can happen in normal play, since a client may send a call before the despawn of that
    // object has reached it. That is why this is a warning and not an error.
    NetworkObject* o = GetSpawnedObject(m.objectId);
    if (!o) {
        LogWarning("network: procedure " + id + " for object " + std::to_string(m.objectId) +
                   ", which is not spawned here; dropped");
        return;
    }
    // The index comes from the wire, so both its range and its slot are checked. With three
    // behaviours, index 3 is out of range, and index 1 is refused too if its slot is empty.
    if (m.behaviourIndex >= o->behaviours_.size() || !o->behaviours_[m.behaviourIndex]) {
        LogError("network: procedure " + id + " names behaviour " + std::to_string(m.behaviourIndex) + " of object " +
                 std::to_string(m.objectId) + ", which has no such behaviour; dropped");
        return;
    }
    NetworkBehaviour* b = o->behaviours_[m.behaviourIndex].get();
    b->InvokeRpc(fromServer ? NetworkBehaviour::RpcKind::Client : NetworkBehaviour::RpcKind::Server, m.rpcId, m.args,
                 sender);
}

}  // namespace net

namespace net {

// Calls a procedure of a spawned behaviour on the other side, or here when this side is the
// target. A server procedure returns what the local run or the send returned. A client procedure
// returns true even when some targets were skipped, so true does not mean that every target got
// it.
bool NetworkManager::SendRpc(NetworkBehaviour& b, RpcTarget target, uint32_t id, const Writer& args,
                             const std::vector<uint64_t>* targets) {
    engine::Engine::Scope scope(engine_);
    NetworkObject* o = b.GetNetworkObject();
    RpcMsg m;
    m.objectId = o->NetworkObjectId();
    m.behaviourIndex = b.NetworkBehaviourId();
    m.target = target;
    m.rpcId = id;
    m.args = args.bytes();
    if (target == RpcTarget::Server) {
        // On the server the call runs at once, before this function returns, and nothing is
        // encoded.
        if (server_) return b.InvokeRpc(NetworkBehaviour::RpcKind::Server, id, args.bytes(), localClientId_);
        Writer w;
        m.Encode(w);
        return SendReliable(ServerClientId, MessageKind::Rpc, w);
    }
    // A client procedure from the server: queue it to the remote clients first, then run it here.
    Writer w;
    m.Encode(w);
    // Kept as a local copy, so the loop does not depend on the object's own list staying unchanged
    // while it sends.
    const std::vector<uint64_t> observers = o->Observers();
    const std::vector<uint64_t>& dest = targets ? *targets : observers;
    bool runHere = false;
    // With targets 0, 3 and 5, where 0 is the local client and 5 does not observe the object, 3 is
    // sent the call, 5 gets a warning, and 0 runs it after the loop.
    for (uint64_t c : dest) {
        if (c == localClientId_) {
            runHere = true;
            continue;
        }
        if (!o->IsObserver(c)) {
            engine::LogWarning("client procedure " + std::to_string(id) + ": client " + std::to_string(c) +
                               " does not observe the object; not sent to it");
            continue;
        }
        SendReliable(c, MessageKind::Rpc, w);
    }
    // Running last keeps the order for remote clients: if this procedure sends another one, that
    // one is queued behind it.
    if (runHere) b.InvokeRpc(NetworkBehaviour::RpcKind::Client, id, args.bytes(), localClientId_);
    return true;
}

}  // namespace net
