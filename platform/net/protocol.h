// The library's own wire protocol: packet framing and the message kinds.
//
// Packet (one transport datagram or reliable packet): a sequence of frames
//   frame  = kind (1 byte) | body length (packed u64) | body
// Reliable messages to one peer are batched into one packet per flush, in the order sent; an
// unreliable named message travels alone in its packet on the unreliable channel.
// Integer notation below: u8 one byte; pu64 / pu32 packed unsigned; u32 / u64 / f64 fixed
// little-endian; text = presence byte + 4-byte UTF-16 count + units (see codec.h).
//
//  1 ConnectionRequest   c->s  version u8 | payload length pu64 | payload bytes
//  2 ConnectionResponse  s->c  version u8 | approved u8 | client id pu64 | reason text | server time f64
//  3 ConnectedClients    s->c  count pu64 | client ids pu64...            (connection order)
//  4 Spawn               s->c  object id pu64 | owner pu64 | origin u8 (0 scene, 1 template) |
//                              origin 0: scene name text | object key text
//                              origin 1: template name text | position 3 x f32 | rotation 4 x f32
//                              behaviour count pu64 | per behaviour: state length pu64 | state
//                              state = variables (count pu64 | index pu32 | value...) then
//                                      lists (count pu64 | index pu32 | length pu64 | items...)
//  5 Despawn             s->c  object id pu64 | destroy u8
//  6 OwnershipChange     s->c  object id pu64 | new owner pu64
//  7 Rpc                 both  object id pu64 | behaviour index pu32 | target u8 (0 server, 1 client) |
//                              procedure id u32 | arguments (the rest of the body)
//  8 VariableDelta       both  object id pu64 | behaviour index pu32 | count pu64 | (index pu32 | value)...
//  9 ListDelta           s->c  object id pu64 | behaviour index pu32 | list index pu32 |
//                              count pu64 | events (kind u8 | index pu64 | value, as the kind needs)
// 10 SceneLoad           s->c  scene name text | load id pu64 | synchronise u8
// 11 SceneLoaded         c->s  load id pu64 | scene name text
// 12 NamedMessage        both  name hash u64 (FNV-1a of the UTF-8 name) | payload (the rest)
// 13 SyncComplete        s->c  (empty): the joining client has every spawned object
// 14 Disconnect          s->c  reason text
// 15 TimeSyncRequest     c->s  client time f64
// 16 TimeSyncResponse    s->c  client time f64 | server time f64
//
// Decoders take a bounded Reader and answer false on any short, oversized or ill-formed body;
// the caller drops the message and logs it. Spans in decoded messages point into the body.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/buffer.h"

namespace net {

constexpr uint8_t kProtocolVersion = 1;
// Packets larger than this are refused before decoding.
constexpr size_t kMaxPacketBytes = 4u << 20;

enum class MessageKind : uint8_t {
    ConnectionRequest = 1,
    ConnectionResponse = 2,
    ConnectedClients = 3,
    Spawn = 4,
    Despawn = 5,
    OwnershipChange = 6,
    Rpc = 7,
    VariableDelta = 8,
    ListDelta = 9,
    SceneLoad = 10,
    SceneLoaded = 11,
    NamedMessage = 12,
    SyncComplete = 13,
    Disconnect = 14,
    TimeSyncRequest = 15,
    TimeSyncResponse = 16,
};

bool IsKnownKind(uint8_t kind);
const char* KindName(MessageKind kind);

// FNV-1a 64-bit hash of a message name.
uint64_t HashName(std::string_view name);

// Appends one frame to a packet.
void AppendFrame(Writer& packet, MessageKind kind, std::span<const uint8_t> body);

struct Frame {
    MessageKind kind;
    std::vector<uint8_t> body;
};
// Splits a packet into frames. Frames before a malformed one are kept; answers false with the
// fault in `error` when the packet is malformed (unknown kind, length past the end, oversized).
bool SplitPacket(const uint8_t* data, size_t size, std::vector<Frame>& out, std::string& error);

// ---- messages ----
struct ConnectionRequestMsg {
    uint8_t version = kProtocolVersion;
    std::span<const uint8_t> payload;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct ConnectionResponseMsg {
    uint8_t version = kProtocolVersion;
    bool approved = false;
    uint64_t clientId = 0;
    std::string reason;
    double serverTime = 0;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct ConnectedClientsMsg {
    std::vector<uint64_t> ids;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct SpawnMsg {
    uint64_t objectId = 0;
    uint64_t ownerId = 0;
    bool fromTemplate = false;
    std::string sceneName;     // origin 0
    std::string key;           // origin 0
    std::string templateName;  // origin 1
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    std::vector<std::span<const uint8_t>> states;  // one per behaviour
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct DespawnMsg {
    uint64_t objectId = 0;
    bool destroy = true;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct OwnershipMsg {
    uint64_t objectId = 0;
    uint64_t ownerId = 0;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
enum class RpcTarget : uint8_t { Server = 0, Client = 1 };
struct RpcMsg {
    uint64_t objectId = 0;
    uint32_t behaviourIndex = 0;
    RpcTarget target = RpcTarget::Server;
    uint32_t rpcId = 0;
    std::span<const uint8_t> args;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
// Header of VariableDelta (and of ListDelta with its list index); the rest is read by the behaviour.
struct DeltaHeader {
    uint64_t objectId = 0;
    uint32_t behaviourIndex = 0;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct SceneLoadMsg {
    std::string sceneName;
    uint64_t loadId = 0;
    bool synchronize = false;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct SceneLoadedMsg {
    uint64_t loadId = 0;
    std::string sceneName;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct NamedMsg {
    uint64_t nameHash = 0;
    std::span<const uint8_t> payload;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct DisconnectMsg {
    std::string reason;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct TimeSyncRequestMsg {
    double clientTime = 0;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};
struct TimeSyncResponseMsg {
    double clientTime = 0;
    double serverTime = 0;
    void Encode(Writer& w) const;
    bool Decode(Reader& r);
};

// Decodes the framing and every frame's fixed part of a packet (fuzzing entry point); never crashes.
bool DecodePacketShape(const uint8_t* data, size_t size);

}  // namespace net
