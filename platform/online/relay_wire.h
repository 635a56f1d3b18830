// The relay's UDP datagram format, shared by snowvault-server and the transports that use it.
//
// Two kinds of datagram travel between a peer and the relay port:
// - Control datagrams start with the 4 bytes FF 53 56 01 (0xFF, "SV", version 1) followed by a
//   type byte and a fixed-size body (all integers big-endian). The relay never forwards them.
// - Every other datagram is data. Once an address is bound to one side of an allocation, the
//   relay forwards its data datagrams byte for byte to the address bound to the other side; the
//   receiver sees them coming from the relay's address. ENet datagrams never start with 0xFF as
//   long as the ENet host has no compressor (bit 6 of the first byte is ENet's "compressed" flag),
//   so an ENet host can send straight to the relay and catch control datagrams in its intercept
//   callback.
//
// Bodies:
//   Bind      (peer -> relay)  allocation id[16], role[1], nonce[8], mac[32]
//             mac = HMAC-SHA-256(key of that role, "SVBIND1" | allocation id | role | nonce);
//             the nonce must exceed every nonce bound before with that key (use wall-clock
//             microseconds). A bind from a new address replaces the role's old binding.
//   BindOk    (relay -> peer)  allocation id[16], role[1], peer bound[1]
//   Ping      (peer -> relay)  sequence[4]; keeps the binding alive (so does any data datagram)
//   Pong      (relay -> peer)  sequence[4], peer bound[1]
//   PeerBound (relay -> peer)  role of the side that just bound[1]
//   PeerGone  (relay -> peer)  reason[1] (GoneReason): the other side is gone
//   Close     (peer -> relay)  empty; ends this side's binding at once
//   Error     (relay -> peer)  reason[2] (a relay reason, e.g. 15008, 15401, 15410),
//                              type of the refused datagram[1]
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace online::relay {

constexpr uint8_t kMagic[4] = {0xFF, 0x53, 0x56, 0x01};
constexpr size_t kHeaderSize = 5;         // magic (4) + type (1)
constexpr size_t kMaxDatagram = 1500;     // bytes; larger datagrams are dropped by the relay
constexpr size_t kMaxControl = 64;        // bytes; every control datagram fits

using AllocationId = std::array<uint8_t, 16>;
using Key = std::array<uint8_t, 32>;
using Mac = std::array<uint8_t, 32>;

enum class Role : uint8_t { Host = 0, Joiner = 1 };
enum class MessageType : uint8_t {
    Bind = 1, BindOk = 2, Ping = 3, Pong = 4, PeerBound = 5, PeerGone = 6, Close = 7, Error = 8,
};
enum class GoneReason : uint8_t {
    PeerExpired = 1,       // the other side's binding fell silent and expired
    AllocationClosed = 2,  // the host side is gone: the allocation is over
    PeerClosed = 3,        // the other side sent Close
    PeerReplaced = 4,      // the other side bound again from a new address
};

// One decoded control datagram; only the fields of its type are meaningful.
struct Control {
    MessageType type = MessageType::Ping;
    AllocationId allocation{};
    Role role = Role::Host;      // Bind, BindOk; PeerBound: the side that bound
    uint64_t nonce = 0;          // Bind
    Mac mac{};                   // Bind
    bool peerBound = false;      // BindOk, Pong
    uint32_t sequence = 0;       // Ping, Pong
    GoneReason gone = GoneReason::PeerExpired;  // PeerGone
    uint16_t reason = 0;         // Error
    MessageType refused = MessageType::Ping;    // Error
};

// An encoded control datagram.
struct Datagram {
    std::array<uint8_t, kMaxControl> bytes{};
    size_t size = 0;
    std::span<const uint8_t> view() const { return {bytes.data(), size}; }
};

// True when the datagram starts with the control magic (then it is never forwarded).
bool IsControl(std::span<const uint8_t> datagram);
// Decodes a control datagram; nullopt for a bad magic, unknown type, wrong length or bad enum.
std::optional<Control> ParseControl(std::span<const uint8_t> datagram);
// Encodes the fields of `c.type` (see the table above).
Datagram Encode(const Control& c);

// HMAC-SHA-256 proof of a bind (see above).
Mac BindMac(const Key& key, const AllocationId& allocation, Role role, uint64_t nonce);
// Constant-time check of a Bind's mac against `key`.
bool VerifyBind(const Key& key, const Control& bind);

// Convenience builders for peers.
Datagram MakeBind(const Key& key, const AllocationId& allocation, Role role, uint64_t nonce);
Datagram MakePing(uint32_t sequence);
Datagram MakeClose();

}  // namespace online::relay
