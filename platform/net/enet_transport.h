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
//
// Relay mode (SetRelayServerData before a start): both sides reach each other through the UDP
// relay of snowvault-server instead of directly (see platform/online/relay_wire.h).
//   t->SetRelayServerData(grant.serverData);  // role Host: StartServer; role Joiner: StartClient
// - The host has no compressor, so ENet never sends a first byte 0xFF and the relay's control
//   datagrams (magic FF 53 56 01) cannot be mistaken for ENet's. ENet's intercept callback takes
//   them off the socket; ENetHost has no user-data field, so a process-wide map (under a mutex)
//   leads from the host to its transport. The callback only queues them; they are handled in
//   Poll after ENet's service, where peers may be reset safely. In relay mode datagrams from any
//   other address than the relay's are dropped.
// - A start opens a socket on any free port and binds it: a Bind (nonce = wall-clock
//   microseconds, strictly rising) is resent every `relayRetryMs` until BindOk. An Error reply
//   or no BindOk within `timeoutMs` is a transport failure; starting itself does not wait.
// - Host side: listens as usual; its one guest appears as a peer at the relay's address.
//   Guest side: connects to the relay's address once bound and the host is bound too (BindOk's
//   peer flag, a PeerBound notice or a Pong's flag); if the host never binds within `timeoutMs`
//   the connection attempt fails (Disconnected for ServerPeer()).
// - Keep-alive: a Ping every `relayPingMs` while bound (the relay drops a silent binding after
//   12 s). An Error in reply to a ping (allocation gone, binding expired, unauthorized) is a
//   transport failure, and so is PeerGone(AllocationClosed) on either side. On the host side
//   PeerGone(PeerExpired / PeerClosed / PeerReplaced) drops the guest's peer (Disconnected); on
//   the guest side those end the connection to the host (Disconnected).
// - A closed host lingers as usual, still bound so the disconnect goes through the relay, and
//   sends Close just before it is destroyed (on the host side that ends the allocation).
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/transport.h"
#include "platform/online/relay_types.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
struct _ENetEvent;

namespace net {

struct EnetTransportConfig {
    std::string address = "127.0.0.1";  // the server's bind address, or where a client connects
    uint16_t port = 7777;                // 0 on a server: any free port (see BoundPort)
    size_t maxPeers = 8;                 // clients a server accepts at once
    uint32_t timeoutMs = 5000;           // silence after which a peer counts as gone (connecting too)
    double lingerSeconds = 2.0;          // how long a closed host keeps flushing
    uint32_t relayRetryMs = 300;         // relay mode: Bind resent this often until BindOk
    uint32_t relayPingMs = 3000;         // relay mode: keep-alive period while bound
};

class EnetTransport : public Transport {
public:
    explicit EnetTransport(EnetTransportConfig config = {});
    ~EnetTransport() override;

    EnetTransportConfig& config() { return config_; }
    // The UDP port a started server listens on (useful with port 0); 0 when not listening.
    uint16_t BoundPort() const { return boundPort_; }
    // Uses the relay from the next start on (address and port in the config are then unused);
    // false (logged, nothing changed) unless the data is "udp" with a dotted IPv4 host and a port.
    bool SetRelayServerData(const online::RelayServerData& data);
    // Back to direct connections from the next start on.
    void ClearRelayServerData() { relay_.reset(); }
    bool RelayMode() const { return relay_.has_value(); }
    // Relay mode: whether the relay has confirmed this side's binding since the last start.
    bool RelayBound() const { return relayBound_; }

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
    using Clock = std::chrono::steady_clock;
    struct Closing {
        ENetHost* host;
        Clock::time_point deadline;
        bool relayed;  // sends Close to the relay before it goes
        uint32_t relayHost;
        uint16_t relayPort;
    };
    void Service();
    void ServiceClosing(bool force);
    PeerId Track(ENetPeer* p);
    // Relay mode: registers the fresh host and sends the first Bind.
    void StartRelay();
    // Relay mode: handles queued control datagrams, resends binds, pings, connects when ready.
    void RelayTick();
    // Drops (Disconnected) every connected peer that has acknowledged nothing for timeoutMs.
    void DropSilentPeers();
    void OnControl(const online::relay::Control& c);
    void RelayFail(const std::string& why);
    void RelayConnect();
    void StopRelay();
    static void SendControl(ENetHost* host, uint32_t relayHost, uint16_t relayPort, const online::relay::Datagram& d);
    void DropRelayedPeers();
    static int Intercept(ENetHost* host, struct _ENetEvent* event);

    EnetTransportConfig config_;
    ENetHost* host_ = nullptr;
    bool server_ = false;
    uint16_t boundPort_ = 0;
    PeerId nextPeer_ = 1;
    std::map<PeerId, ENetPeer*> peers_;
    std::deque<TransportEvent> events_;
    std::vector<Closing> closing_;

    // Relay mode.
    std::optional<online::RelayServerData> relay_;  // used from the next start on
    std::optional<online::RelayServerData> live_;   // the running host's, taken at its start
    uint32_t relayHost_ = 0;  // the relay's IPv4 address in network order, as ENet keeps it
    uint16_t relayPort_ = 0;
    bool relayBound_ = false;
    bool relayPeerBound_ = false;  // the other side is bound (the guest then connects)
    bool relayConnecting_ = false; // guest: the ENet connection to the relay's address is made
    bool relayDone_ = false;      // failed or gave up: nothing more is sent until the next start
    uint64_t lastNonce_ = 0;
    uint32_t pingSequence_ = 0;
    Clock::time_point relayStarted_, lastBind_, lastPing_;
    std::deque<online::relay::Control> controls_;  // filled by Intercept during ENet's service
};

}  // namespace net
