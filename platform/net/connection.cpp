// Connections of the network manager: handshake, approval, clients leaving, time samples.
#include <algorithm>
#include <cmath>

#include "platform/net/network_behaviour.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"

namespace net {

using engine::LogError;
using engine::LogInfo;
using engine::LogWarning;

// Takes a connection through its life: a new transport peer gets a client id, its request is
// checked, and an approved client is sent its response, the client list, the scene and the spawned
// objects. The client's side of the exchange turns the response into a local id and a clock
// offset, which later time samples correct. Both a lost connection and DisconnectClient end in
// RemoveClient, which expects the peer to have left peers_ already. peers_ and peerOrder_ are
// added to and erased from together. generation_ is compared after approval and ownership
// handlers, since they may end the session.
void NetworkManager::OnPeerConnected(PeerId p) {
    // The id is given at the transport connection, so a refused client still learns its own.
    Peer peer;
    peer.transportPeer = p;
    peer.clientId = nextClientId_++;
    peers_[p] = std::move(peer);
    peerOrder_.push_back(p);
}

void NetworkManager::HandleConnectionRequest(Peer& from, Reader& r) {
    // Both values are copied because from refers to an entry of peers_, which the refusal paths
    // below erase.
    PeerId transportPeer = from.transportPeer;
    uint64_t clientId = from.clientId;
    ConnectionRequestMsg req;
    if (!req.Decode(r)) {
        LogError("network: malformed connection request from client " + std::to_string(clientId) + "; closing it");
        transport_->DisconnectPeer(transportPeer);
        peers_.erase(transportPeer);
        peerOrder_.erase(std::remove(peerOrder_.begin(), peerOrder_.end(), transportPeer), peerOrder_.end());
        return;
    }
    bool approved = true;
    std::string reason;
    // The version is compared first, so a client with another protocol never reaches the approval
    // handler.
    if (req.version != config_.ProtocolVersion) {
        approved = false;
        reason = "Protocol version mismatch (server " + std::to_string(config_.ProtocolVersion) + ", client " +
                 std::to_string(req.version) + ")";
    } else if (config_.ConnectionApproval) {
        if (ConnectionApprovalCallback.empty()) {
            LogWarning("network: connection approval is on but no approval callback is set; approving client " +
                       std::to_string(clientId));
        } else {
            ConnectionApprovalRequest request{clientId, std::vector<uint8_t>(req.payload.begin(), req.payload.end())};
            ConnectionApprovalResponse response;
            uint64_t gen = generation_;
            ConnectionApprovalCallback.Invoke(request, response);
            if (gen != generation_) return;  // a handler shut the session down
            approved = response.Approved;
            reason = response.Reason;
        }
    }
    // The peer is looked up again because a handler may have run since the request was read; a
    // peer that has gone gets no response.
    Peer* p = PeerByTransport(transportPeer);
    if (!p) return;
    ConnectionResponseMsg resp;
    resp.version = config_.ProtocolVersion;
    resp.approved = approved;
    resp.clientId = clientId;
    resp.reason = reason;
    resp.serverTime = ServerTime();
    Writer w;
    resp.Encode(w);
    Enqueue(*p, MessageKind::ConnectionResponse, w);
    if (!approved) {
        LogInfo("network: client " + std::to_string(clientId) + " refused: " + reason);
        // The outbox is sent by hand because the peer and its outbox are erased just below. It has
        // to go out before DisconnectPeer, or the client would not learn the reason.
        transport_->Send(transportPeer, Channel::Reliable, p->outbox.bytes());
        p->outbox.Clear();
        transport_->DisconnectPeer(transportPeer);
        peers_.erase(transportPeer);
        peerOrder_.erase(std::remove(peerOrder_.begin(), peerOrder_.end(), transportPeer), peerOrder_.end());
        return;
    }
    // Set before the broadcast, which skips unapproved peers, so the new client receives the list
    // too.
    p->approved = true;
    // Marks the point up to which the spawn messages queued below cover list changes. With
    // changeSeq_ at 40, SendDeltas later asks for this client's list changes after 40; without the
    // mark, a change still pending now would arrive twice, in the snapshot and as a delta.
    p->syncSeq = changeSeq_;
    connectedIds_.push_back(clientId);
    BroadcastConnectedClients();

    // The joining client first moves to our scene, then gets every spawned object.
    if (engine::Scene* active = engine_.activeScene()) {
        SceneLoadMsg load{active->name(), scenes_.NextLoadId(), true};
        Writer lw;
        load.Encode(lw);
        Enqueue(*p, MessageKind::SceneLoad, lw);
    }
    for (auto& [id, o] : spawned_) {
        // SendDeltas serves observers only, so without this entry the object would spawn on the
        // client and then never change there.
        o->observers_.push_back(clientId);
        Writer sw;
        WriteSpawn(sw, *o, clientId);
        Enqueue(*p, MessageKind::Spawn, sw);
    }
    Enqueue(*p, MessageKind::SyncComplete, Writer());
    LogInfo("network: client " + std::to_string(clientId) + " connected");
    OnClientConnectedCallback.Invoke(clientId);
}

void NetworkManager::HandleConnectionResponse(Reader& r) {
    ConnectionResponseMsg m;
    if (!m.Decode(r)) {
        LogError("network: malformed connection response dropped");
        return;
    }
    localClientId_ = m.clientId;
    // The client repeats the version check with its own number, so even an approval ends as a
    // refusal when the versions differ.
    if (m.approved && m.version != config_.ProtocolVersion) {
        m.approved = false;
        m.reason = "Protocol version mismatch (server " + std::to_string(m.version) + ", client " +
                   std::to_string(config_.ProtocolVersion) + ")";
    }
    if (!m.approved) {
        disconnectReason_ = m.reason;
        LogInfo("network: connection refused: " + m.reason);
        HandleLocalDisconnect();
        return;
    }
    double now = RealNow();
    // The offset turns RealNow() into server time, taking half the round trip as the answer's way
    // back. Started at 10.0 and answered at 10.2 with serverTime 50.0, it is 50.0 + 0.1 - 10.2 =
    // 39.9, which puts the server at 50.1 now.
    clientOffset_ = m.serverTime + (now - connectStarted_) / 2 - now;
    haveOffset_ = true;
}

// A peer that was already erased, as after DisconnectClient or a refusal, stops at the null check.
// One that was never approved leaves without a broadcast or a callback, since the others were
// never told of it.
void NetworkManager::OnPeerDisconnected(PeerId p) {
    Peer* peer = PeerByTransport(p);
    if (!peer) return;
    bool approved = peer->approved;
    uint64_t clientId = peer->clientId;
    peers_.erase(p);
    peerOrder_.erase(std::remove(peerOrder_.begin(), peerOrder_.end(), p), peerOrder_.end());
    if (approved) RemoveClient(clientId);
}

void NetworkManager::RemoveClient(uint64_t clientId) {
    connectedIds_.erase(std::remove(connectedIds_.begin(), connectedIds_.end(), clientId), connectedIds_.end());
    for (auto& [id, o] : spawned_)
        o->observers_.erase(std::remove(o->observers_.begin(), o->observers_.end(), clientId), o->observers_.end());
    // Ids are collected first and each object is looked up again, because ownership hooks may
    // despawn objects and so change spawned_ during a direct loop.
    std::vector<uint64_t> owned;
    for (auto& [id, o] : spawned_)
        if (o->owner_ == clientId) owned.push_back(id);
    uint64_t gen = generation_;
    for (uint64_t id : owned)
        if (NetworkObject* o = GetSpawnedObject(id); o && gen == generation_) ChangeOwnership(o, ServerClientId, nullptr);
    if (gen != generation_) return;  // an ownership hook ended the session
    BroadcastConnectedClients();
    LogInfo("network: client " + std::to_string(clientId) + " disconnected");
    OnClientDisconnectCallback.Invoke(clientId);
}

bool NetworkManager::DisconnectClient(uint64_t clientId, const std::string& reason) {
    engine::Engine::Scope scope(engine_);
    if (!IsServer()) {
        LogError("DisconnectClient: only the server can disconnect clients");
        return false;
    }
    if (clientId == localClientId_) {
        LogError("DisconnectClient: the host cannot disconnect its own client; use Shutdown");
        return false;
    }
    Peer* p = PeerByClient(clientId);
    if (!p || !p->approved) {
        LogError("DisconnectClient: no connected client " + std::to_string(clientId));
        return false;
    }
    // Copied because p dangles once the peer is erased, while the id is still needed.
    PeerId tp = p->transportPeer;
    DisconnectMsg m{reason};
    Writer w;
    m.Encode(w);
    Enqueue(*p, MessageKind::Disconnect, w);
    transport_->Send(tp, Channel::Reliable, p->outbox.bytes());
    p->outbox.Clear();
    transport_->DisconnectPeer(tp);
    peers_.erase(tp);
    peerOrder_.erase(std::remove(peerOrder_.begin(), peerOrder_.end(), tp), peerOrder_.end());
    RemoveClient(clientId);
    return true;
}

void NetworkManager::BroadcastConnectedClients() {
    ConnectedClientsMsg m{connectedIds_};
    Writer w;
    m.Encode(w);
    for (auto& [id, p] : peers_)
        if (p.approved) Enqueue(p, MessageKind::ConnectedClients, w);
}

void NetworkManager::SendTimeSync() {
    lastTimeSync_ = RealNow();
    // The request carries the client's own clock reading, and the response is measured against the
    // clientTime it brings back, so a late answer does not depend on lastTimeSync_.
    TimeSyncRequestMsg m{lastTimeSync_};
    Writer w;
    m.Encode(w);
    SendReliable(ServerClientId, MessageKind::TimeSyncRequest, w);
}

void NetworkManager::HandleTimeSyncResponse(Reader& r) {
    TimeSyncResponseMsg m;
    if (!m.Decode(r)) {
        LogError("network: malformed time sync response dropped");
        return;
    }
    double now = RealNow();
    double rtt = std::max(0.0, now - m.clientTime);
    // With an offset of 40.0, a request sent at 10.0 and an answer at 10.1 with serverTime 50.25,
    // the sample is 50.25 + 0.05 - 10.1 = 40.2. That is within 1.0, so the offset moves a quarter
    // of the way, to 40.05.
    double sample = m.serverTime + rtt / 2 - now;
    // Small errors are eased out; a large one (a stall, a first sample) is taken as it is.
    if (!haveOffset_ || std::fabs(sample - clientOffset_) > 1.0) clientOffset_ = sample;
    else clientOffset_ += (sample - clientOffset_) * 0.25;
    haveOffset_ = true;
}

}  // namespace net
