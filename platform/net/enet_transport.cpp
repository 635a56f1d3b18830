/*
 * Runs one ENet host as server or client and turns its events into a queue that Poll hands out one
 * by one. A start creates the host, and from then on ENet's work advances mainly inside Poll, so
 * the caller has to keep polling. Each ENetPeer carries its PeerId in its data field, and peers_
 * leads back from the id to the peer; a cleared field marks a peer this side has given up, whose
 * later events are ignored. Shutdown moves the host to closing_, where it finishes apart from any
 * new host.
 */
#include "platform/net/enet_transport.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <cstdlib>
#include <mutex>

#include "platform/engine/log.h"

namespace net {

namespace {
// ENet's library state is process-wide and set up once; it holds nothing of ours.
bool EnsureEnet() {
    // The set-up runs once per process. If it fails it is not tried again, and each later start
    // logs the error and returns false.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    if (!ok) engine::LogError("ENet could not be initialised");
    return ok;
}

// Zero means that the peer was never tracked or has been given up.
PeerId IdOf(ENetPeer* p) { return static_cast<PeerId>(reinterpret_cast<uintptr_t>(p->data)); }

// An empty host means all local interfaces. A name may need a lookup, which can block the caller.
bool Resolve(const std::string& host, uint16_t port, ENetAddress& out) {
    out.port = port;
    if (host.empty()) {
        out.host = ENET_HOST_ANY;
        return true;
    }
    if (enet_address_set_host(&out, host.c_str()) != 0) {
        engine::LogError("ENet transport: cannot resolve the address \"" + host + "\"");
        return false;
    }
    return true;
}
}  // namespace

EnetTransport::EnetTransport(EnetTransportConfig config) : config_(std::move(config)) {}

// Shutdown only moves the host to closing_; the forced pass then destroys it without waiting for
// the linger time.
EnetTransport::~EnetTransport() {
    Shutdown();
    ServiceClosing(true);
}

// Server ids start at 2, because the counter begins at 1 and is raised first, so no client gets
// the id that stands for the server. The counter is not reset by a shutdown, so ids are not reused
// after a restart.
PeerId EnetTransport::Track(ENetPeer* p) {
    PeerId id = server_ ? ++nextPeer_ : kServerPeer;
    p->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    peers_[id] = p;
    return id;
}

bool EnetTransport::StartServer() {
    Shutdown();
    ServiceClosing(true);  // a lingering server would hold the port
    if (!EnsureEnet()) return false;
    ENetAddress addr;
    if (relay_) {
        addr.host = ENET_HOST_ANY;  // the relay is the only address that reaches this socket
        addr.port = 0;
    } else if (!Resolve(config_.address, config_.port, addr)) {
        return false;
    }
    host_ = enet_host_create(&addr, config_.maxPeers, 2, 0, 0);
    if (!host_) {
        engine::LogError("ENet transport: cannot listen on " + config_.address + ":" + std::to_string(config_.port));
        return false;
    }
    ENetAddress bound;
    // With port 0 the system picks the port, so it is read back from the socket; the configured
    // one is used only if that fails.
    boundPort_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : config_.port;
    server_ = true;
    if (relay_) StartRelay();
    return true;
}

bool EnetTransport::StartClient() {
    Shutdown();
    if (!EnsureEnet()) return false;
    ENetAddress addr;
    if (!relay_ && !Resolve(config_.address, config_.port, addr)) return false;
    // One peer slot is enough for the single server, and without an address the system picks a
    // free local port.
    host_ = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host_) {
        engine::LogError("ENet transport: cannot open a client socket");
        return false;
    }
    server_ = false;
    if (relay_) {
        StartRelay();  // connects once the relay has bound both sides
        return true;
    }
    ENetPeer* p = enet_host_connect(host_, &addr, 2, 0);
    if (!p) {
        engine::LogError("ENet transport: cannot start connecting to " + config_.address + ":" +
                         std::to_string(config_.port));
        enet_host_destroy(host_);
        host_ = nullptr;
        return false;
    }
    // A limit of 0 keeps ENet's default, while both time bounds are set to timeoutMs.
    enet_peer_timeout(p, 0, config_.timeoutMs, config_.timeoutMs);
    // Set before the connection exists, so that a failed attempt can be recognised in Service;
    // peers_ gets its entry only on connect.
    p->data = reinterpret_cast<void*>(static_cast<uintptr_t>(kServerPeer));
    return true;
}

// Copies the bytes into a packet of ENet's and queues it. True means it was queued, not that it
// arrived.
bool EnetTransport::Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) {
    auto it = peers_.find(peer);
    if (!host_ || it == peers_.end()) return false;
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), flags);
    if (!p) return false;
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), p) != 0) {
        enet_packet_destroy(p);
        return false;
    }
    return true;
}

void EnetTransport::Flush() {
    if (host_) enet_host_flush(host_);
}

// Takes events until ENet has none left, then looks for silent peers and runs the relay's timers.
// An error from ENet becomes a Failure event and skips both.
void EnetTransport::Service() {
    if (!host_) return;
    ENetEvent ev;
    int r;
    while ((r = enet_host_service(host_, &ev, 0)) > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                PeerId id = Track(ev.peer);
                if (server_) enet_peer_timeout(ev.peer, 0, config_.timeoutMs, config_.timeoutMs);
                events_.push_back({TransportEvent::Type::Connected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                PeerId id = IdOf(ev.peer);
                // Data that still arrives from a peer already given up is dropped, but its packet
                // is destroyed all the same.
                if (id != 0 && peers_.count(id)) {
                    Channel ch = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
                    events_.push_back({TransportEvent::Type::Data, id, ch,
                                       std::vector<uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength)});
                }
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                PeerId id = IdOf(ev.peer);
                ev.peer->data = nullptr;
                // A peer we closed ourselves was already forgotten: no event for this side.
                if (id != 0 && (peers_.erase(id) > 0 || (!server_ && id == kServerPeer)))
                    events_.push_back({TransportEvent::Type::Disconnected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
        if (!host_) return;
    }
    if (r < 0) {
        events_.push_back({TransportEvent::Type::Failure, 0, Channel::Reliable, {}});
        return;
    }
    DropSilentPeers();
    RelayTick();
}

// ENet itself gives a peer up only when a resend finds its oldest unacknowledged packet older
// than the timeout, and resends back off to seconds apart: a killed peer went unnoticed for
// 6.5-8.4 s with a 5 s timeout. A live peer acknowledges at least once per ping interval
// (ENet pings a quiet peer every 0.5 s), so timeoutMs without an acknowledgement means gone.
void EnetTransport::DropSilentPeers() {
    // The ids are collected first, because erasing from the map inside the loop over it would
    // invalidate the iterator. With a timeout of 5000 ms, a gap of 5000 is kept and one of 5001 is
    // dropped.
    std::vector<PeerId> silent;
    for (auto& [id, p] : peers_)
        if (p->state == ENET_PEER_STATE_CONNECTED && p->lastReceiveTime != 0 &&
            ENET_TIME_DIFFERENCE(host_->serviceTime, p->lastReceiveTime) > config_.timeoutMs)
            silent.push_back(id);
    for (PeerId id : silent) {
        ENetPeer* p = peers_[id];
        p->data = nullptr;
        enet_peer_reset(p);
        peers_.erase(id);
        events_.push_back({TransportEvent::Type::Disconnected, id, Channel::Reliable, {}});
    }
}

// Gives each closed host time to deliver its disconnects and throws away whatever it receives. A
// host goes when no peer is active, when its deadline has passed, or at once when forced.
void EnetTransport::ServiceClosing(bool force) {
    auto now = std::chrono::steady_clock::now();
    for (auto it = closing_.begin(); it != closing_.end();) {
        ENetEvent ev;
        while (enet_host_service(it->host, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        bool busy = false;
        for (size_t i = 0; i < it->host->peerCount; ++i)
            busy = busy || it->host->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
        if (!busy || force || now >= it->deadline) {
            enet_host_flush(it->host);
            // Close comes after the flush, so ENet's last datagrams are sent before the relay is
            // told to end the binding.
            if (it->relayed) SendControl(it->host, it->relayHost, it->relayPort, online::relay::MakeClose());
            enet_host_destroy(it->host);
            it = closing_.erase(it);
        } else {
            ++it;
        }
    }
}

// ENet is serviced only when the queue is empty, so events already collected are handed out first,
// in order. Closed hosts are serviced on each call, even with no current host.
bool EnetTransport::Poll(TransportEvent& out) {
    ServiceClosing(false);
    if (events_.empty()) Service();
    if (events_.empty()) return false;
    out = std::move(events_.front());
    events_.pop_front();
    return true;
}

// The peer is forgotten at once and the caller gets no Disconnected event for it, while ENet still
// sends what is queued.
void EnetTransport::DisconnectPeer(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    it->second->data = nullptr;
    enet_peer_disconnect_later(it->second, 0);
    peers_.erase(it);
    if (host_) enet_host_flush(host_);
}

void EnetTransport::Shutdown() {
    // Events not yet polled are lost, so nothing from the old host reaches the caller after a
    // restart.
    events_.clear();
    if (!host_) return;
    enet_host_flush(host_);
    for (size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* p = &host_->peers[i];
        if (p->state == ENET_PEER_STATE_DISCONNECTED) continue;
        p->data = nullptr;
        enet_peer_disconnect_later(p, 0);
    }
    enet_host_flush(host_);
    // Read before StopRelay, which empties live_.
    bool relayed = live_.has_value();
    if (relayed) StopRelay();
    closing_.push_back({host_,
                        Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(config_.lingerSeconds * 1000)),
                        relayed, relayHost_, relayPort_});
    host_ = nullptr;
    peers_.clear();
    boundPort_ = 0;
}

}  // namespace net
