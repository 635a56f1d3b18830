/*
 * Carries packets between endpoints in one process by placing timed deliveries in a queue per
 * endpoint, which the receiver drains. Starting a client schedules a connect request at the
 * listening server; the server's Poll accepts or refuses it and schedules the answer. Send and
 * Close schedule their deliveries the same way, and Poll turns those that are due by the shared
 * clock into transport events. Both ends work on one shared connection record, whose established
 * and closedBy flags decide what may still be sent or reported.
 */
#include "platform/net/memory_transport.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace net {

// ---------------------------------------------------------------- network

size_t MemoryNetwork::InFlight() const {
    // Deliveries that are already due but not yet polled count as well.
    size_t n = 0;
    for (auto& [id, q] : queues_) n += q.size();
    return n;
}

int MemoryNetwork::AddEndpoint(const std::string& address, bool listening, const LinkConditions& c,
                               size_t maxConnections) {
    // Ids start at 1, which leaves 0 free to mean a stopped transport or no server.
    int id = ++endpointSeq_;
    endpoints_[id] = Endpoint{address, listening, true, c, maxConnections};
    return id;
}

void MemoryNetwork::Schedule(int endpoint, double at, Delivery d) {
    // Equal times are common, since a reliable packet may be given the time of the one before it.
    // The sequence number keeps those in scheduling order and makes each key unique; with the time
    // alone, emplace would drop the second delivery.
    queues_[endpoint].emplace(Key{at, ++seq_}, std::move(d));
}

double MemoryNetwork::Draw() {
    // splitmix64: small, fast and the same on every build.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, which a double holds exactly. The largest result is (2^53 - 1) /
    // 2^53, so 1 is never reached and a chance of 1 always hits.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

// Closes a connection from one side: the other side hears of it after the reliable data in flight.
void MemoryNetwork::Close(uint64_t id, int side) {
    auto it = connections_.find(id);
    if (it == connections_.end() || it->second.closedBy[side]) return;
    Connection& c = it->second;
    c.closedBy[side] = true;
    int from = side == 0 ? c.client : c.server;
    int to = side == 0 ? c.server : c.client;
    auto ep = endpoints_.find(from);
    double delay = ep != endpoints_.end() ? ep->second.conditions.latency : 0;
    // With latency 0.1 at time 2.0 and reliable data due at 2.25, the notice is set to 2.25, not
    // 2.1, and its higher sequence number places it behind that data.
    double at = std::max(c.lastReliable[side], now_ + delay);
    c.lastReliable[side] = at;
    if (side == 0 && !c.established) return;  // the request is still travelling; the server drops it
    Schedule(to, at, Delivery{Kind::Disconnected, id, Channel::Reliable, {}});
}

// ---------------------------------------------------------------- transport

MemoryTransport::MemoryTransport(std::shared_ptr<MemoryNetwork> network, std::string address)
    : net_(std::move(network)), address_(std::move(address)) {}

MemoryTransport::~MemoryTransport() { Shutdown(); }

void MemoryTransport::SetConditions(const LinkConditions& c) {
    conditions_ = c;
    // Send reads the transport's conditions, while Close reads the endpoint's copy, so both have
    // to change together.
    if (endpoint_) net_->endpoints_[endpoint_].conditions = c;
}

void MemoryTransport::SetMaxConnections(size_t n) {
    maxConnections_ = n;
    if (endpoint_) net_->endpoints_[endpoint_].maxConnections = n;
}

bool MemoryTransport::StartServer() {
    // Stopping first marks this transport's previous endpoint as not open, so a restart does not
    // find its own address in use.
    Shutdown();
    for (auto& [id, ep] : net_->endpoints_)
        if (ep.open && ep.listening && ep.address == address_) {
            engine::LogError("memory transport: the address \"" + address_ + "\" is already in use");
            return false;
        }
    endpoint_ = net_->AddEndpoint(address_, true, conditions_, maxConnections_);
    server_ = true;
    failurePending_ = false;
    return true;
}

bool MemoryTransport::StartClient() {
    Shutdown();
    endpoint_ = net_->AddEndpoint(address_, false, conditions_, maxConnections_);
    server_ = false;
    failurePending_ = false;
    uint64_t id = ++net_->connectionSeq_;
    MemoryNetwork::Connection c;
    c.client = endpoint_;
    int server = 0;
    // StartServer admits one open listener per address, so at most one endpoint matches.
    for (auto& [eid, ep] : net_->endpoints_)
        if (ep.open && ep.listening && ep.address == address_) server = eid;
    c.server = server;
    net_->connections_[id] = c;
    clientConnection_ = id;
    double there = net_->now_ + net_->Delay(conditions_);
    if (server == 0) {
        // Nobody listens: the attempt fails after a round trip.
        net_->Schedule(endpoint_, there + conditions_.latency,
                       {MemoryNetwork::Kind::Disconnected, id, Channel::Reliable, {}});
        net_->connections_[id].closedBy[1] = true;
    } else {
        net_->Schedule(server, there, {MemoryNetwork::Kind::ConnectRequest, id, Channel::Reliable, {}});
    }
    // True means only that the attempt has begun; Poll reports later how it ended.
    return true;
}

uint64_t MemoryTransport::ConnectionFor(PeerId peer) const {
    if (!endpoint_) return 0;
    // A client knows the server by a fixed peer id, whereas a server uses the connection id itself
    // as the peer id.
    if (!server_) return peer == kServerPeer ? clientConnection_ : 0;
    return peer;
}

bool MemoryTransport::Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) {
    uint64_t id = ConnectionFor(peer);
    auto it = net_->connections_.find(id);
    if (id == 0 || it == net_->connections_.end()) return false;
    MemoryNetwork::Connection& c = it->second;
    int side = server_ ? 1 : 0;
    // The server's Poll sets established, so a client's sends fail until then. A close by either
    // side stops sending at once, even before the Disconnected event has arrived.
    if (!c.established || c.closedBy[side] || c.closedBy[1 - side]) return false;
    int to = server_ ? c.client : c.server;
    std::vector<uint8_t> bytes(packet.begin(), packet.end());
    double now = net_->now_;
    if (channel == Channel::Reliable) {
        // A packet sent at 0 with delay 0.15 is due at 0.15; one sent at 0.01 with delay 0.10
        // would be due at 0.11, so it is raised to 0.15 and follows by sequence number.
        double at = std::max(c.lastReliable[side], now + net_->Delay(conditions_));
        c.lastReliable[side] = at;
        net_->Schedule(to, at, {MemoryNetwork::Kind::Data, id, channel, std::move(bytes)});
        return true;
    }
    // A lost packet still answers true, so the sender cannot tell. A condition set to 0 uses up no
    // random draw; changing the number or order of draws changes seeded runs.
    if (conditions_.loss > 0 && net_->Draw() < conditions_.loss) return true;
    double at = now + net_->Delay(conditions_);
    // With latency 0.1 and no jitter, a packet held back at time 0 is due at 0.205, so one sent at
    // 0.05 and due at 0.15 arrives first.
    if (conditions_.reorder > 0 && net_->Draw() < conditions_.reorder)
        at += conditions_.latency + conditions_.jitter + 0.005;  // later packets overtake it
    // The duplicate takes a copy and must come before the final Schedule, which moves the bytes
    // away.
    if (conditions_.duplicate > 0 && net_->Draw() < conditions_.duplicate)
        net_->Schedule(to, at + net_->Delay(conditions_) * 0.5, {MemoryNetwork::Kind::Data, id, channel, bytes});
    net_->Schedule(to, at, {MemoryNetwork::Kind::Data, id, channel, std::move(bytes)});
    return true;
}

bool MemoryTransport::Poll(TransportEvent& out) {
    if (!endpoint_) return false;
    if (failurePending_) {
        failurePending_ = false;
        out = TransportEvent{TransportEvent::Type::Failure, 0, Channel::Reliable, {}};
        return true;
    }
    auto& queue = net_->queues_[endpoint_];
    int side = server_ ? 1 : 0;
    // The tolerance absorbs rounding in the clock: ten steps of 0.1 add up to slightly less than
    // 1.0, yet a delivery due at 1.0 must come out.
    while (!queue.empty() && queue.begin()->first.first <= net_->now_ + 1e-12) {
        MemoryNetwork::Delivery d = std::move(queue.begin()->second);
        queue.erase(queue.begin());
        auto it = net_->connections_.find(d.connection);
        if (it == net_->connections_.end()) continue;
        MemoryNetwork::Connection& c = it->second;
        PeerId peer = server_ ? d.connection : kServerPeer;
        switch (d.kind) {
            case MemoryNetwork::Kind::ConnectRequest: {
                if (c.closedBy[0]) continue;  // the client gave up before it arrived
                size_t open = 0;
                // A connection closed by either side no longer takes a slot, so a leaving client
                // makes room at once.
                for (auto& [cid, other] : net_->connections_)
                    if (other.server == endpoint_ && other.established && !other.closedBy[0] && !other.closedBy[1])
                        ++open;
                double back = net_->now_ + net_->Delay(conditions_);
                if (open >= maxConnections_) {
                    // Marking the server side closed keeps a later Shutdown from sending this
                    // client a second Disconnected.
                    c.closedBy[1] = true;
                    net_->Schedule(c.client, back, {MemoryNetwork::Kind::Disconnected, d.connection, Channel::Reliable, {}});
                    continue;
                }
                c.established = true;
                // Keeps reliable data sent right after accepting from being due before the
                // Connected event.
                c.lastReliable[1] = back;
                net_->Schedule(c.client, back, {MemoryNetwork::Kind::Connected, d.connection, Channel::Reliable, {}});
                out = TransportEvent{TransportEvent::Type::Connected, peer, Channel::Reliable, {}};
                return true;
            }
            case MemoryNetwork::Kind::Connected:
                if (c.closedBy[side]) continue;
                out = TransportEvent{TransportEvent::Type::Connected, peer, Channel::Reliable, {}};
                return true;
            case MemoryNetwork::Kind::Data:
                if (c.closedBy[side]) continue;
                out = TransportEvent{TransportEvent::Type::Data, peer, d.channel, std::move(d.data)};
                return true;
            case MemoryNetwork::Kind::Disconnected:
                if (c.closedBy[side]) continue;  // this side closed first: no event for it
                // From here on, data still queued for this side is dropped, and closing from this
                // side does nothing.
                c.closedBy[side] = true;
                out = TransportEvent{TransportEvent::Type::Disconnected, peer, Channel::Reliable, {}};
                return true;
        }
    }
    return false;
}

void MemoryTransport::DisconnectPeer(PeerId peer) {
    uint64_t id = ConnectionFor(peer);
    if (id) net_->Close(id, server_ ? 1 : 0);
}

void MemoryTransport::Shutdown() {
    if (!endpoint_) return;
    int side = server_ ? 1 : 0;
    // A server also closes connections whose request is still on its way, so those waiting clients
    // get a Disconnected.
    for (auto& [id, c] : net_->connections_)
        if ((server_ ? c.server : c.client) == endpoint_) net_->Close(id, side);
    net_->endpoints_[endpoint_].open = false;
    // Events not yet polled are discarded with the queue.
    net_->queues_.erase(endpoint_);
    endpoint_ = 0;
    clientConnection_ = 0;
}

}  // namespace net
