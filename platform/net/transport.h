// The transport interface under the network manager: connections to peers and two channels.
//
// Channel 0 (Reliable) is reliable and ordered per peer; everything ordered travels on it.
// Channel 1 (Unreliable) is unsequenced: packets may be lost, duplicated or reordered.
// A transport is pumped by its manager every frame (Poll until it answers false), in real time.
// All calls happen on the owning engine's main thread.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace net {

using PeerId = uint64_t;

enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };

struct TransportEvent {
    enum class Type {
        Connected,     // a peer connected (on a server: a new client; on a client: the server)
        Data,          // a packet arrived from `peer` on `channel`
        Disconnected,  // the peer went away (closed, refused, timed out or unreachable)
        Failure,       // the transport broke down; the manager shuts down
    };
    Type type = Type::Data;
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    std::vector<uint8_t> data;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Starts listening for clients; false (logged) when it cannot.
    virtual bool StartServer() = 0;
    // Starts connecting to the server; false (logged) when it cannot even begin. The outcome
    // arrives as a Connected or Disconnected event for ServerPeer().
    virtual bool StartClient() = 0;
    // Queues a packet to a peer; the transport copies the bytes. False for an unknown peer.
    virtual bool Send(PeerId peer, Channel channel, std::span<const uint8_t> packet) = 0;
    // Puts the packets queued so far on the wire now (the manager calls it after each batch).
    virtual void Flush() {}
    // The next due event; false when there is none now.
    virtual bool Poll(TransportEvent& out) = 0;
    // Closes one connection after the reliable packets already queued to it; the remote side
    // gets Disconnected, this side gets no event.
    virtual void DisconnectPeer(PeerId peer) = 0;
    // Flushes the reliable packets queued to every peer, then closes every connection and stops;
    // idempotent. No events are reported afterwards until the next start.
    virtual void Shutdown() = 0;
    // The peer id of the server as a client sees it.
    virtual PeerId ServerPeer() const = 0;
};

}  // namespace net
