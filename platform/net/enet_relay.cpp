// The relay mode of the ENet transport: binding, keep-alive and the relay's notices.
#include <enet/enet.h>

#include <algorithm>
#include <mutex>

#include "platform/engine/log.h"
#include "platform/net/enet_transport.h"

namespace net {

namespace relay = online::relay;

namespace {
// ENetHost has no user-data field: the intercept callback finds its transport here. Engines may
// run on several threads, so the map is shared under a lock.
std::mutex& RegistryMutex() {
    // A static inside a function is built on first use and in a thread-safe way, so hosts on
    // several threads can start without any set-up order.
    static std::mutex m;
    return m;
}
std::map<ENetHost*, EnetTransport*>& Registry() {
    static std::map<ENetHost*, EnetTransport*> r;
    return r;
}

// Wall-clock time goes on rising from one run of the process to the next, which a counter starting
// at zero would not do; the bind nonces need that.
uint64_t WallMicros() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count());
}

const char* TypeName(relay::MessageType t) {
    switch (t) {
        case relay::MessageType::Bind: return "bind";
        case relay::MessageType::Ping: return "keep-alive";
        default: return "datagram";
    }
}
}  // namespace

bool EnetTransport::SetRelayServerData(const online::RelayServerData& data) {
    ENetAddress a{};
    // enet_address_set_host_ip only parses numbers, so a host name fails here instead of waiting
    // for a lookup. StartRelay repeats the call without a check and relies on this one.
    if (data.connectionType != "udp" || data.port == 0 || enet_address_set_host_ip(&a, data.host.c_str()) != 0) {
        engine::LogError("ENet transport: unusable relay server data (\"" + data.connectionType + "\" " + data.host +
                         ":" + std::to_string(data.port) + ")");
        return false;
    }
    relay_ = data;
    return true;
}

// ENet calls this for each datagram while it services the host. Returning 1 takes the datagram
// away from ENet, and 0 lets ENet handle it. The span points into ENet's receive buffer and is
// valid only during the call, so the parsed message is queued and not the bytes.
int EnetTransport::Intercept(ENetHost* host, ENetEvent*) {
    std::span<const uint8_t> d(host->receivedData, host->receivedDataLength);
    bool control = relay::IsControl(d);
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(host);
    if (it == Registry().end()) return control ? 1 : 0;  // a lingering host: ENet's traffic only
    EnetTransport* t = it->second;
    // Only the relay talks to a relayed socket; anything else is a stranger's datagram.
    if (host->receivedAddress.host != t->relayHost_ || host->receivedAddress.port != t->relayPort_) return 1;
    if (!control) return 0;
    // A control datagram that does not parse is still swallowed, so ENet never sees it.
    if (auto c = relay::ParseControl(d)) t->controls_.push_back(*c);
    return 1;
}

// Writes straight to the host's socket, past ENet's queues and resends. The result is ignored: a
// lost Bind is sent again and a lost Ping is followed by the next. Host and address are parameters
// because ServiceClosing uses this for hosts that are no longer the current one.
void EnetTransport::SendControl(ENetHost* host, uint32_t relayHost, uint16_t relayPort, const relay::Datagram& d) {
    ENetAddress to{};
    to.host = relayHost;
    to.port = relayPort;
    ENetBuffer b{};
    b.data = const_cast<uint8_t*>(d.bytes.data());
    b.dataLength = d.size;
    enet_socket_send(host->socket, &to, &b, 1);
}

// Needs a fresh host_ and a filled relay_. The data is copied to live_, so a later change of
// relay_ does not touch the running host.
void EnetTransport::StartRelay() {
    live_ = relay_;
    ENetAddress a{};
    enet_address_set_host_ip(&a, live_->host.c_str());  // checked by SetRelayServerData
    relayHost_ = a.host;
    relayPort_ = live_->port;
    relayBound_ = relayPeerBound_ = relayConnecting_ = relayDone_ = false;
    controls_.clear();
    // No compressor, ever: a compressed ENet datagram could start with 0xFF like a control one.
    enet_host_compress(host_, nullptr);
    host_->intercept = &EnetTransport::Intercept;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        Registry()[host_] = this;
    }
    relayStarted_ = Clock::now();
    lastBind_ = relayStarted_;
    // Keeps nonces rising even when the clock is set back: if the last was 1000 and the clock now
    // reads 990, the next is 1001.
    lastNonce_ = std::max(WallMicros(), lastNonce_ + 1);
    SendControl(host_, relayHost_, relayPort_, relay::MakeBind(live_->key, live_->allocationId, live_->role, lastNonce_));
}

// Leaves relayHost_ and relayPort_ alone, because Shutdown stores them for the closing host right
// after this call. The callback stays on that host and, finding no entry in the map, goes on
// swallowing control datagrams.
void EnetTransport::StopRelay() {
    if (host_) {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        Registry().erase(host_);
    }
    controls_.clear();
    live_.reset();
    relayBound_ = relayPeerBound_ = relayConnecting_ = false;
}

// Setting relayDone_ makes RelayTick do nothing until the next start, so one failure is reported
// once.
void EnetTransport::RelayFail(const std::string& why) {
    engine::LogWarning("ENet transport: " + why);
    relayDone_ = true;
    events_.push_back({TransportEvent::Type::Failure, 0, Channel::Reliable, {}});
}

// The peer is marked as the server but enters peers_ only when ENet reports the connection.
// relayConnecting_ keeps RelayTick from starting a second attempt.
void EnetTransport::RelayConnect() {
    ENetAddress to{};
    to.host = relayHost_;
    to.port = relayPort_;
    ENetPeer* p = enet_host_connect(host_, &to, 2, 0);
    if (!p) return RelayFail("cannot start connecting through the relay");
    enet_peer_timeout(p, 0, config_.timeoutMs, config_.timeoutMs);
    p->data = reinterpret_cast<void*>(static_cast<uintptr_t>(kServerPeer));
    relayConnecting_ = true;
}

void EnetTransport::DropRelayedPeers() {
    // Every peer of a relayed host sits at the relay's address; the relay speaks of its one guest.
    for (auto it = peers_.begin(); it != peers_.end();) {
        ENetPeer* p = it->second;
        if (p->address.host != relayHost_ || p->address.port != relayPort_) {
            ++it;
            continue;
        }
        p->data = nullptr;
        // A reset sends nothing and raises no ENet event, so the Disconnected event is queued by
        // hand, before the erase makes the id unreadable.
        enet_peer_reset(p);
        events_.push_back({TransportEvent::Type::Disconnected, it->first, Channel::Reliable, {}});
        it = peers_.erase(it);
    }
}

void EnetTransport::OnControl(const relay::Control& c) {
    switch (c.type) {
        case relay::MessageType::BindOk:
            // A confirmation for another allocation or role does not belong to this binding and is
            // ignored.
            if (c.allocation != live_->allocationId || c.role != live_->role) return;
            relayBound_ = true;
            // The flag is only ever raised here. If PeerBound arrives first and a BindOk without
            // the flag follows, the other side still counts as bound; PeerGone is what lowers it.
            relayPeerBound_ = relayPeerBound_ || c.peerBound;
            lastPing_ = Clock::now();
            return;
        case relay::MessageType::PeerBound: relayPeerBound_ = true; return;
        case relay::MessageType::Pong: relayPeerBound_ = relayPeerBound_ || c.peerBound; return;
        case relay::MessageType::PeerGone: {
            if (c.gone == relay::GoneReason::AllocationClosed) return RelayFail("the relay allocation is over");
            relayPeerBound_ = false;
            if (server_) return DropRelayedPeers();
            // The host's side moved or went away: the connection to it is over.
            for (size_t i = 0; i < host_->peerCount; ++i) {
                ENetPeer* p = &host_->peers[i];
                if (p->state == ENET_PEER_STATE_DISCONNECTED) continue;
                p->data = nullptr;
                enet_peer_reset(p);
            }
            peers_.clear();
            relayDone_ = true;
            engine::LogWarning("ENet transport: the host left the relay");
            events_.push_back({TransportEvent::Type::Disconnected, kServerPeer, Channel::Reliable, {}});
            return;
        }
        case relay::MessageType::Error:
            return RelayFail(std::string("the relay refused the ") + TypeName(c.refused) + " (reason " +
                             std::to_string(c.reason) + ")");
        default: return;  // peer-to-relay types never come from the relay
    }
}

// Called at the end of Service, once ENet has no more events. Queued notices come first, so the
// timers below work with the newest state.
void EnetTransport::RelayTick() {
    if (!live_ || !host_ || relayDone_) return;
    while (!controls_.empty()) {
        relay::Control c = controls_.front();
        controls_.pop_front();
        OnControl(c);
        if (relayDone_) {
            controls_.clear();
            return;
        }
    }
    auto now = Clock::now();
    auto timeout = std::chrono::milliseconds(config_.timeoutMs);
    // Until the binding is confirmed, only Bind is repeated. With the defaults of 300 ms and 5000
    // ms, at most 16 repeats follow the first one before this gives up.
    if (!relayBound_) {
        if (now - relayStarted_ >= timeout) return RelayFail("the relay did not confirm the binding");
        if (now - lastBind_ >= std::chrono::milliseconds(config_.relayRetryMs)) {
            lastBind_ = now;
            lastNonce_ = std::max(WallMicros(), lastNonce_ + 1);  // a repeated nonce would be refused
            SendControl(host_, relayHost_, relayPort_,
                        relay::MakeBind(live_->key, live_->allocationId, live_->role, lastNonce_));
        }
        return;
    }
    if (now - lastPing_ >= std::chrono::milliseconds(config_.relayPingMs)) {
        lastPing_ = now;
        SendControl(host_, relayHost_, relayPort_, relay::MakePing(++pingSequence_));
    }
    if (server_ || relayConnecting_) return;
    if (relayPeerBound_) return RelayConnect();
    // Measured from the start and not from the binding: if BindOk took 4 s of a 5 s timeout, the
    // host has 1 s left to appear.
    if (now - relayStarted_ >= timeout) {
        engine::LogWarning("ENet transport: the host never reached the relay");
        relayDone_ = true;
        events_.push_back({TransportEvent::Type::Disconnected, kServerPeer, Channel::Reliable, {}});
    }
}

}  // namespace net
