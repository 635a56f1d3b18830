// The ENet transport: UDP with channel 0 reliable and ordered, channel 1 unsequenced.
//
//   net::EnetTransportConfig c;  c.port = 0;             // server: any free port
//   auto t = std::make_unique<net::EnetTransport>(c);
//   t->StartServer();  uint16_t port = t->BoundPort();  // tell the clients
//
// Ownership: the transport owns its ENet host and every packet it creates; a packet handed to
// ENet by a successful send belongs to ENet, a failed send destroys it at once. Received
// packets are copied out and destroyed inside Poll.
// Closing is graceful: DisconnectPeer and Shutdown let the reliable packets already queued go
// out before the disconnect. A shut-down host lingers (serviced from Poll, so pumping continues)
// until its peers have acknowledged, or for `lingerSeconds`, then is destroyed. A server accepts
// at most `maxPeers` clients; ENet ignores further attempts, which then time out.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/net/transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

struct EnetTransportConfig {
    std::string address = "127.0.0.1";  // the server's bind address, or where a client connects
    uint16_t port = 7777;                // 0 on a server: any free port (see BoundPort)
    size_t maxPeers = 8;                 // clients a server accepts at once
    uint32_t timeoutMs = 5000;           // silence after which a peer counts as gone (connecting too)
    double lingerSeconds = 2.0;          // how long a closed host keeps flushing
};

class EnetTransport : public Transport {
public:
    explicit EnetTransport(EnetTransportConfig config = {});
    ~EnetTransport() override;

    EnetTransportConfig& config() { return config_; }
    // The UDP port a started server listens on (useful with port 0); 0 when not listening.
    uint16_t BoundPort() const { return boundPort_; }

    bool StartServer() override;
    bool StartClient() override;
    bool Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) override;
    void Flush() override;
    bool Poll(TransportEvent& out) override;
    void DisconnectPeer(PeerId peer) override;
    void Shutdown() override;
    PeerId ServerPeer() const override { return kServerPeer; }

private:
    static constexpr PeerId kServerPeer = 1;
    struct Closing {
        ENetHost* host;
        std::chrono::steady_clock::time_point deadline;
    };
    void Service();
    void ServiceClosing(bool force);
    PeerId Track(ENetPeer* p);

    EnetTransportConfig config_;
    ENetHost* host_ = nullptr;
    bool server_ = false;
    uint16_t boundPort_ = 0;
    PeerId nextPeer_ = 1;
    std::map<PeerId, ENetPeer*> peers_;
    std::deque<TransportEvent> events_;
    std::vector<Closing> closing_;
};

}  // namespace net
