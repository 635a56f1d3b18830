/*
 * Turns each network message into bytes and back, and packs messages into packets. On the sending
 * side an Encode writes a message body and AppendFrame puts the kind and length in front of it. On
 * the receiving side SplitPacket cuts the packet into frames that own their bodies, and the Decode
 * for each kind then reads one body through a Reader. An Encode and its Decode must handle the
 * same fields in the same order, because the bytes carry no field names. Messages that hold spans
 * stay usable only as long as the frame body they were read from.
 */
#include "platform/net/protocol.h"

#include <cmath>

#include "platform/net/codec.h"

namespace net {

// The bounds are the lowest and highest MessageKind values. Kind 0 is refused, and so would be a
// new kind 17 until the upper bound is raised with it.
bool IsKnownKind(uint8_t kind) { return kind >= 1 && kind <= 16; }

const char* KindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::ConnectionRequest: return "connection request";
        case MessageKind::ConnectionResponse: return "connection response";
        case MessageKind::ConnectedClients: return "connected clients";
        case MessageKind::Spawn: return "spawn";
        case MessageKind::Despawn: return "despawn";
        case MessageKind::OwnershipChange: return "ownership change";
        case MessageKind::Rpc: return "procedure";
        case MessageKind::VariableDelta: return "variable delta";
        case MessageKind::ListDelta: return "list delta";
        case MessageKind::SceneLoad: return "scene load";
        case MessageKind::SceneLoaded: return "scene loaded";
        case MessageKind::NamedMessage: return "named message";
        case MessageKind::SyncComplete: return "sync complete";
        case MessageKind::Disconnect: return "disconnect";
        case MessageKind::TimeSyncRequest: return "time sync request";
        case MessageKind::TimeSyncResponse: return "time sync response";
    }
    // Reached by a value cast from outside the enumeration, such as 40, which matches no case.
    return "unknown";
}

uint64_t HashName(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    // The unsigned type matters: a UTF-8 byte above 127 in a signed char would be sign-extended
    // and flip the upper bits of h. The multiplication wraps modulo 2^64, which is defined for
    // unsigned integers.
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The body must be complete before the call, since its length goes in front of it. An empty body,
// as SyncComplete has, still writes its kind and a length of 0.
void AppendFrame(Writer& packet, MessageKind kind, std::span<const uint8_t> body) {
    packet.WriteByte(static_cast<uint8_t>(kind));
    WritePackedU64(packet, body.size());
    packet.WriteBytes(body);
}

bool SplitPacket(const uint8_t* data, size_t size, std::vector<Frame>& out, std::string& error) {
    // Exactly 4,194,304 bytes still pass; one more is refused before a frame is read, so out stays
    // untouched.
    if (size > kMaxPacketBytes) {
        error = "packet of " + std::to_string(size) + " bytes is too large";
        return false;
    }
    Reader r(data, size);
    while (!r.AtEnd()) {
        uint8_t kind;
        uint64_t length;
        // An unknown kind ends the whole split rather than being skipped by its length.
        if (!r.ReadByte(kind) || !IsKnownKind(kind)) {
            error = "unknown message kind " + std::to_string(kind);
            return false;
        }
        // The length is read first, so remaining() counts only what follows it: with 10 bytes
        // left, 10 passes and 11 is refused. Comparing in 64 bits before the casts below keeps a
        // huge length from being cut down to a small one.
        if (!ReadPackedU64(r, length) || length > r.remaining()) {
            error = "message length past the end of the packet";
            return false;
        }
        Frame f{static_cast<MessageKind>(kind), {}};
        auto rest = r.Rest();
        // The body is copied, so the frames stay valid after the caller releases data.
        f.body.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
        r.Skip(static_cast<size_t>(length));
        out.push_back(std::move(f));
    }
    return true;
}

// ---------------------------------------------------------------- messages

namespace {
// A fixed-layout message must end where its last field ends.
bool Done(Reader& r) {
    if (r.failed()) return false;
    if (!r.AtEnd()) {
        // Failing the reader as well as returning false keeps the two in agreement. A despawn body
        // with one spare byte ends here.
        r.Fail();
        return false;
    }
    return true;
}
// ReadText can yield no string at all, which these messages treat as malformed. A string that is
// present but empty is accepted.
bool ReadString(Reader& r, std::string& s) {
    std::optional<std::string> t;
    if (!ReadText(r, t) || !t) {
        r.Fail();
        return false;
    }
    s = std::move(*t);
    return true;
}
}  // namespace

void ConnectionRequestMsg::Encode(Writer& w) const {
    w.WriteByte(version);
    WritePackedU64(w, payload.size());
    w.WriteBytes(payload);
}
bool ConnectionRequestMsg::Decode(Reader& r) {
    uint64_t n;
    // The count must be held to the bytes left before the next line, because subspan does not
    // check its range. The version is stored without being compared, so a true result says nothing
    // about whether the peers match.
    if (!r.ReadByte(version) || !ReadBoundedCount(r, n, 1)) return false;
    payload = r.Rest().subspan(0, static_cast<size_t>(n));
    r.Skip(static_cast<size_t>(n));
    return Done(r);
}

void ConnectionResponseMsg::Encode(Writer& w) const {
    w.WriteByte(version);
    w.WriteBool(approved);
    WritePackedU64(w, clientId);
    WriteText(w, reason);
    w.WriteF64(serverTime);
}
bool ConnectionResponseMsg::Decode(Reader& r) {
    if (!r.ReadByte(version) || !r.ReadBool(approved) || !ReadPackedU64(r, clientId) || !ReadString(r, reason) ||
        !r.ReadF64(serverTime))
        return false;
    // NaN or infinity marks the reader failed, and Done then returns false because it tests
    // failed() first.
    if (!std::isfinite(serverTime)) r.Fail();
    return Done(r);
}

void ConnectedClientsMsg::Encode(Writer& w) const {
    WritePackedU64(w, ids.size());
    for (uint64_t id : ids) WritePackedU64(w, id);
}
bool ConnectedClientsMsg::Decode(Reader& r) {
    uint64_t n;
    if (!ReadBoundedCount(r, n, 1)) return false;
    // Cleared so that decoding into a reused message does not append to the old ids.
    ids.clear();
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t id;
        if (!ReadPackedU64(r, id)) return false;
        ids.push_back(id);
    }
    return Done(r);
}

void SpawnMsg::Encode(Writer& w) const {
    WritePackedU64(w, objectId);
    WritePackedU64(w, ownerId);
    w.WriteByte(fromTemplate ? 1 : 0);
    // Only one of the two field groups is written, chosen by the origin byte just before it.
    // Decode fills the same group and leaves the other at its previous values.
    if (fromTemplate) {
        WriteText(w, templateName);
        for (float f : position) w.WriteF32(f);
        for (float f : rotation) w.WriteF32(f);
    } else {
        WriteText(w, sceneName);
        WriteText(w, key);
    }
    WritePackedU64(w, states.size());
    for (auto& s : states) {
        WritePackedU64(w, s.size());
        w.WriteBytes(s);
    }
}
bool SpawnMsg::Decode(Reader& r) {
    uint8_t origin;
    if (!ReadPackedU64(r, objectId) || !ReadPackedU64(r, ownerId) || !r.ReadByte(origin)) return false;
    // Checked before the conversion to bool, so that 2 or more is refused instead of being read as
    // a scene object.
    if (origin > 1) {
        r.Fail();
        return false;
    }
    fromTemplate = origin == 1;
    if (fromTemplate) {
        if (!ReadString(r, templateName)) return false;
        // Each component must be finite, which keeps NaN and infinity out of the transform built
        // from them. The comma expression fails the reader and returns false.
        for (float& f : position)
            if (!r.ReadF32(f) || !std::isfinite(f)) return r.Fail(), false;
        for (float& f : rotation)
            if (!r.ReadF32(f) || !std::isfinite(f)) return r.Fail(), false;
    } else {
        if (!ReadString(r, sceneName) || !ReadString(r, key)) return false;
    }
    uint64_t n;
    if (!ReadBoundedCount(r, n, 1)) return false;
    states.clear();
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t len;
        // Each state is bounded by what is left of the body, so lengths that fit singly but not
        // together fail at the first one that runs over. A length of 0 gives an empty span that
        // still counts as a behaviour.
        if (!ReadPackedU64(r, len) || len > r.remaining()) return r.Fail(), false;
        states.push_back(r.Rest().subspan(0, static_cast<size_t>(len)));
        r.Skip(static_cast<size_t>(len));
    }
    return Done(r);
}

void DespawnMsg::Encode(Writer& w) const {
    WritePackedU64(w, objectId);
    w.WriteBool(destroy);
}
bool DespawnMsg::Decode(Reader& r) {
    if (!ReadPackedU64(r, objectId) || !r.ReadBool(destroy)) return false;
    return Done(r);
}

void OwnershipMsg::Encode(Writer& w) const {
    WritePackedU64(w, objectId);
    WritePackedU64(w, ownerId);
}
bool OwnershipMsg::Decode(Reader& r) {
    if (!ReadPackedU64(r, objectId) || !ReadPackedU64(r, ownerId)) return false;
    return Done(r);
}

void RpcMsg::Encode(Writer& w) const {
    WritePackedU64(w, objectId);
    WritePackedU64(w, behaviourIndex);
    w.WriteByte(static_cast<uint8_t>(target));
    w.WriteU32(rpcId);
    // The arguments carry no length of their own; the end of the frame body marks their end, so
    // they must stay the last field.
    w.WriteBytes(args);
}
bool RpcMsg::Decode(Reader& r) {
    uint8_t t;
    if (!ReadPackedU64(r, objectId) || !ReadPackedU32(r, behaviourIndex) || !r.ReadByte(t) || !r.ReadU32(rpcId))
        return false;
    // Tested before the cast, so target holds no value other than Server or Client.
    if (t > 1) {
        r.Fail();
        return false;
    }
    target = static_cast<RpcTarget>(t);
    args = r.Rest();
    // Consumes the rest, which is why Done is not needed here. A call without arguments leaves an
    // empty span.
    r.Skip(args.size());
    return true;
}

void DeltaHeader::Encode(Writer& w) const {
    WritePackedU64(w, objectId);
    WritePackedU64(w, behaviourIndex);
}
// Leaves the reader on the first byte after the header for the code that reads the changes, so
// trailing bytes are expected here.
bool DeltaHeader::Decode(Reader& r) { return ReadPackedU64(r, objectId) && ReadPackedU32(r, behaviourIndex); }

void SceneLoadMsg::Encode(Writer& w) const {
    WriteText(w, sceneName);
    WritePackedU64(w, loadId);
    w.WriteBool(synchronize);
}
bool SceneLoadMsg::Decode(Reader& r) {
    if (!ReadString(r, sceneName) || !ReadPackedU64(r, loadId) || !r.ReadBool(synchronize)) return false;
    return Done(r);
}

void SceneLoadedMsg::Encode(Writer& w) const {
    WritePackedU64(w, loadId);
    WriteText(w, sceneName);
}
bool SceneLoadedMsg::Decode(Reader& r) {
    // The id comes before the name, the reverse of SceneLoadMsg, so the two decoders are not
    // interchangeable.
    if (!ReadPackedU64(r, loadId) || !ReadString(r, sceneName)) return false;
    return Done(r);
}

void NamedMsg::Encode(Writer& w) const {
    w.WriteU64(nameHash);
    w.WriteBytes(payload);
}
bool NamedMsg::Decode(Reader& r) {
    if (!r.ReadU64(nameHash)) return false;
    payload = r.Rest();
    r.Skip(payload.size());
    return true;
}

void DisconnectMsg::Encode(Writer& w) const { WriteText(w, reason); }
bool DisconnectMsg::Decode(Reader& r) {
    if (!ReadString(r, reason)) return false;
    return Done(r);
}

void TimeSyncRequestMsg::Encode(Writer& w) const { w.WriteF64(clientTime); }
bool TimeSyncRequestMsg::Decode(Reader& r) {
    if (!r.ReadF64(clientTime) || !std::isfinite(clientTime)) return r.Fail(), false;
    return Done(r);
}

void TimeSyncResponseMsg::Encode(Writer& w) const {
    w.WriteF64(clientTime);
    w.WriteF64(serverTime);
}
bool TimeSyncResponseMsg::Decode(Reader& r) {
    if (!r.ReadF64(clientTime) || !r.ReadF64(serverTime) || !std::isfinite(clientTime) || !std::isfinite(serverTime))
        return r.Fail(), false;
    return Done(r);
}

bool DecodePacketShape(const uint8_t* data, size_t size) {
    std::vector<Frame> frames;
    std::string error;
    bool ok = SplitPacket(data, size, frames, error);
    // Runs even when the split failed, so the frames ahead of the malformed part are decoded too;
    // ok is already false then and stays so.
    for (auto& f : frames) {
        Reader r(f.body.data(), f.body.size());
        bool good = true;
        switch (f.kind) {
            case MessageKind::ConnectionRequest: { ConnectionRequestMsg m; good = m.Decode(r); break; }
            case MessageKind::ConnectionResponse: { ConnectionResponseMsg m; good = m.Decode(r); break; }
            case MessageKind::ConnectedClients: { ConnectedClientsMsg m; good = m.Decode(r); break; }
            case MessageKind::Spawn: { SpawnMsg m; good = m.Decode(r); break; }
            case MessageKind::Despawn: { DespawnMsg m; good = m.Decode(r); break; }
            case MessageKind::OwnershipChange: { OwnershipMsg m; good = m.Decode(r); break; }
            case MessageKind::Rpc: { RpcMsg m; good = m.Decode(r); break; }
            case MessageKind::VariableDelta:
            // Only the shared header is decoded. The list index, counts and values behind it are
            // not looked at, so true does not vouch for them.
            case MessageKind::ListDelta: { DeltaHeader m; good = m.Decode(r); break; }
            case MessageKind::SceneLoad: { SceneLoadMsg m; good = m.Decode(r); break; }
            case MessageKind::SceneLoaded: { SceneLoadedMsg m; good = m.Decode(r); break; }
            case MessageKind::NamedMessage: { NamedMsg m; good = m.Decode(r); break; }
            // This kind has no message type; its body must simply be empty.
            case MessageKind::SyncComplete: good = r.AtEnd(); break;
            case MessageKind::Disconnect: { DisconnectMsg m; good = m.Decode(r); break; }
            case MessageKind::TimeSyncRequest: { TimeSyncRequestMsg m; good = m.Decode(r); break; }
            case MessageKind::TimeSyncResponse: { TimeSyncResponseMsg m; good = m.Decode(r); break; }
        }
        ok = ok && good;
    }
    return ok;
}

}  // namespace net
