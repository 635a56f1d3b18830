// An in-memory transport for tests: endpoints on a shared MemoryNetwork with a virtual clock.
//
//   auto hub = std::make_shared<net::MemoryNetwork>();
//   host.SetTransport(std::make_unique<net::MemoryTransport>(hub, "room"));   // listens at "room"
//   guest.SetTransport(std::make_unique<net::MemoryTransport>(hub, "room"));  // connects to "room"
//   ... each frame: engineA.Step(dt); engineB.Step(dt); hub->Advance(dt);
//
// Packets are delivered when the virtual clock has reached their delivery time; nothing moves
// unless the test advances the clock. Conditions apply to what an endpoint sends (so the two
// directions of a link may differ): latency and jitter on both channels (the reliable channel
// stays ordered), loss, duplication and reordering on the unreliable channel only. The random
// draws come from the network's own seeded generator, so a run is reproducible.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/net/transport.h"

namespace net {

struct LinkConditions {
    double latency = 0;    // seconds, one way
    double jitter = 0;     // extra delay drawn uniformly from [0, jitter] seconds
    double loss = 0;       // unreliable: chance 0..1 that a packet is dropped
    double duplicate = 0;  // unreliable: chance 0..1 that a packet arrives twice
    double reorder = 0;    // unreliable: chance 0..1 that a packet is held back behind later ones
};

class MemoryNetwork {
public:
    explicit MemoryNetwork(uint64_t seed = 1) : rng_(seed ? seed : 1) {}
    // Virtual seconds since the network was made.
    double Now() const { return now_; }
    // Moves the virtual clock forward by `seconds` (negative values are ignored).
    void Advance(double seconds) { if (seconds > 0) now_ += seconds; }
    // Packets and connection events still in flight.
    size_t InFlight() const;

private:
    friend class MemoryTransport;
    struct Endpoint {
        std::string address;
        bool listening = false;
        bool open = true;
        LinkConditions conditions;
        size_t maxConnections = 64;
    };
    struct Connection {
        int client = 0;
        int server = 0;
        bool established = false;
        bool closedBy[2] = {false, false};  // [0] client side, [1] server side
        double lastReliable[2] = {0, 0};     // [0] client->server, [1] server->client
    };
    enum class Kind { ConnectRequest, Connected, Data, Disconnected };
    struct Delivery {
        Kind kind;
        uint64_t connection;
        Channel channel = Channel::Reliable;
        std::vector<uint8_t> data;
    };
    using Key = std::pair<double, uint64_t>;

    int AddEndpoint(const std::string& address, bool listening, const LinkConditions& c, size_t maxConnections);
    void Schedule(int endpoint, double at, Delivery d);
    double Draw();  // uniform in [0, 1)
    double Delay(const LinkConditions& c) { return c.latency + (c.jitter > 0 ? c.jitter * Draw() : 0); }
    void Close(uint64_t connection, int side);

    double now_ = 0;
    uint64_t rng_;
    uint64_t seq_ = 0;
    int endpointSeq_ = 0;
    uint64_t connectionSeq_ = 0;
    std::map<int, Endpoint> endpoints_;
    std::map<uint64_t, Connection> connections_;
    std::map<int, std::map<Key, Delivery>> queues_;
};

class MemoryTransport : public Transport {
public:
    // `address` is where a server listens or where a client connects.
    MemoryTransport(std::shared_ptr<MemoryNetwork> network, std::string address);
    ~MemoryTransport() override;

    // Conditions of everything this endpoint sends; takes effect for later packets.
    void SetConditions(const LinkConditions& c);
    // Most clients a server accepts at once; later ones are refused (they see Disconnected).
    void SetMaxConnections(size_t n);
    // The next Poll reports a transport failure.
    void InjectFailure() { failurePending_ = true; }
    const std::string& address() const { return address_; }

    bool StartServer() override;
    bool StartClient() override;
    bool Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) override;
    bool Poll(TransportEvent& out) override;
    void DisconnectPeer(PeerId peer) override;
    void Shutdown() override;
    PeerId ServerPeer() const override { return kServerPeer; }

private:
    static constexpr PeerId kServerPeer = 1;
    uint64_t ConnectionFor(PeerId peer) const;

    std::shared_ptr<MemoryNetwork> net_;
    std::string address_;
    LinkConditions conditions_;
    size_t maxConnections_ = 64;
    int endpoint_ = 0;  // 0 = stopped
    bool server_ = false;
    uint64_t clientConnection_ = 0;
    bool failurePending_ = false;
};

}  // namespace net
