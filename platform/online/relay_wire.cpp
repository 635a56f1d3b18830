/*
 * Converts relay control messages between Control and datagram bytes, and computes the keyed MAC
 * that proves a Bind. Each message is a 5-byte header, four magic bytes and the type, followed by
 * a body whose length is fixed by type. ParseControl, Encode and BodySize describe the same layout
 * and must change together. The Make functions fill a Control and pass it to Encode, while
 * MakeBind and VerifyBind both rely on BindMac, so the two ends authenticate identical bytes.
 */
#include "platform/online/relay_wire.h"

#include <sodium.h>

#include <cstring>

namespace online::relay {
namespace {

constexpr char kBindLabel[] = "SVBIND1";

// Body sizes by type, after the 5-byte header.
std::optional<size_t> BodySize(MessageType t) {
    // The terms follow the field order on the wire. Bind is allocation, role, nonce and MAC: 57
    // bytes, or 62 with the header.
    switch (t) {
    case MessageType::Bind: return 16 + 1 + 8 + 32;
    case MessageType::BindOk: return 16 + 1 + 1;
    case MessageType::Ping: return 4;
    case MessageType::Pong: return 4 + 1;
    case MessageType::PeerBound: return 1;
    case MessageType::PeerGone: return 1;
    case MessageType::Close: return 0;
    case MessageType::Error: return 2 + 1;
    }
    return std::nullopt;
}

// These checks run on the raw byte before it is cast to its enum, so a parsed Control holds only
// values from these ranges.
bool ValidType(uint8_t t) { return t >= 1 && t <= 8; }
bool ValidRole(uint8_t r) { return r <= 1; }
bool ValidGone(uint8_t g) { return g >= 1 && g <= 4; }
bool ValidBool(uint8_t b) { return b <= 1; }

// Appends at d.size, which therefore ends up as the datagram's length. Integers go out high byte
// first: u16 of 15410 (0x3C32) writes 3C, then 32. Nothing here checks for room, so the buffer
// must hold the largest message, Bind.
struct Writer {
    Datagram& d;
    void u8(uint8_t v) { d.bytes[d.size++] = v; }
    void u16(uint16_t v) { u8(uint8_t(v >> 8)); u8(uint8_t(v)); }
    void u32(uint32_t v) { for (int s = 24; s >= 0; s -= 8) u8(uint8_t(v >> s)); }
    void u64(uint64_t v) { for (int s = 56; s >= 0; s -= 8) u8(uint8_t(v >> s)); }
    template <size_t N>
    void raw(const std::array<uint8_t, N>& a) {
        std::memcpy(d.bytes.data() + d.size, a.data(), N);
        d.size += N;
    }
};

// Mirrors Writer and does no bounds checks: ParseControl must have matched the exact length before
// the first read.
struct Reader {
    std::span<const uint8_t> s;
    size_t at = 0;
    uint8_t u8() { return s[at++]; }
    uint16_t u16() { uint16_t v = uint16_t(s[at] << 8 | s[at + 1]); at += 2; return v; }
    uint32_t u32() { uint32_t v = 0; for (int i = 0; i < 4; ++i) v = v << 8 | s[at++]; return v; }
    uint64_t u64() { uint64_t v = 0; for (int i = 0; i < 8; ++i) v = v << 8 | s[at++]; return v; }
    template <size_t N>
    void raw(std::array<uint8_t, N>& a) { std::memcpy(a.data(), s.data() + at, N); at += N; }
};

}  // namespace

bool IsControl(std::span<const uint8_t> d) {
    // Compares three magic bytes only. ParseControl compares all four, so a datagram can count as
    // control here and still fail to parse.
    return d.size() >= 4 && d[0] == kMagic[0] && d[1] == kMagic[1] && d[2] == kMagic[2];
}

std::optional<Control> ParseControl(std::span<const uint8_t> d) {
    // The size test comes first because memcmp and d[4] read the whole header.
    if (d.size() < kHeaderSize || std::memcmp(d.data(), kMagic, 4) != 0) return std::nullopt;
    if (!ValidType(d[4])) return std::nullopt;
    Control c;
    c.type = MessageType(d[4]);
    auto body = BodySize(c.type);
    // The length must match exactly: a Ping is 5 + 4 = 9 bytes, and 8 or 10 are both rejected.
    if (!body || d.size() != kHeaderSize + *body) return std::nullopt;
    Reader r{d, kHeaderSize};
    uint8_t b = 0;
    switch (c.type) {
    case MessageType::Bind:
        r.raw(c.allocation);
        if (!ValidRole(b = r.u8())) return std::nullopt;
        c.role = Role(b);
        c.nonce = r.u64();
        r.raw(c.mac);
        break;
    case MessageType::BindOk:
        r.raw(c.allocation);
        if (!ValidRole(b = r.u8())) return std::nullopt;
        c.role = Role(b);
        if (!ValidBool(b = r.u8())) return std::nullopt;
        c.peerBound = b != 0;
        break;
    case MessageType::Ping: c.sequence = r.u32(); break;
    case MessageType::Pong:
        c.sequence = r.u32();
        if (!ValidBool(b = r.u8())) return std::nullopt;
        c.peerBound = b != 0;
        break;
    case MessageType::PeerBound:
        if (!ValidRole(b = r.u8())) return std::nullopt;
        c.role = Role(b);
        break;
    case MessageType::PeerGone:
        if (!ValidGone(b = r.u8())) return std::nullopt;
        c.gone = GoneReason(b);
        break;
    case MessageType::Close: break;
    case MessageType::Error:
        // The reason is passed on as any 16-bit number; only the refused type is range-checked.
        c.reason = r.u16();
        if (!ValidType(b = r.u8())) return std::nullopt;
        c.refused = MessageType(b);
        break;
    }
    return c;
}

Datagram Encode(const Control& c) {
    Datagram d;
    Writer w{d};
    for (uint8_t m : kMagic) w.u8(m);
    w.u8(uint8_t(c.type));
    // Writes only the fields belonging to the type, in the order ParseControl reads them, and does
    // not validate them.
    switch (c.type) {
    case MessageType::Bind:
        w.raw(c.allocation);
        w.u8(uint8_t(c.role));
        w.u64(c.nonce);
        w.raw(c.mac);
        break;
    case MessageType::BindOk:
        w.raw(c.allocation);
        w.u8(uint8_t(c.role));
        w.u8(c.peerBound ? 1 : 0);
        break;
    case MessageType::Ping: w.u32(c.sequence); break;
    case MessageType::Pong: w.u32(c.sequence); w.u8(c.peerBound ? 1 : 0); break;
    case MessageType::PeerBound: w.u8(uint8_t(c.role)); break;
    case MessageType::PeerGone: w.u8(uint8_t(c.gone)); break;
    case MessageType::Close: break;
    case MessageType::Error: w.u16(c.reason); w.u8(uint8_t(c.refused)); break;
    }
    return d;
}

Mac BindMac(const Key& key, const AllocationId& allocation, Role role, uint64_t nonce) {
    if (sodium_init() < 0) return {};
    // sizeof counts the label's terminating zero, hence the - 1. The message is 7 + 16 + 1 + 8 =
    // 32 bytes: label, allocation, role, nonce.
    std::array<uint8_t, sizeof(kBindLabel) - 1 + 16 + 1 + 8> msg{};
    size_t at = 0;
    std::memcpy(msg.data(), kBindLabel, sizeof(kBindLabel) - 1);
    at += sizeof(kBindLabel) - 1;
    std::memcpy(msg.data() + at, allocation.data(), 16);
    at += 16;
    msg[at++] = uint8_t(role);
    // High byte first, as on the wire, so the result does not depend on the machine's byte order.
    for (int s = 56; s >= 0; s -= 8) msg[at++] = uint8_t(nonce >> s);
    Mac mac{};
    crypto_auth_hmacsha256(mac.data(), msg.data(), msg.size(), key.data());
    return mac;
}

bool VerifyBind(const Key& key, const Control& bind) {
    if (bind.type != MessageType::Bind) return false;
    Mac expected = BindMac(key, bind.allocation, bind.role, bind.nonce);
    // sodium_memcmp takes the same time wherever the bytes differ, so timing does not reveal how
    // much of a MAC matched.
    return sodium_memcmp(expected.data(), bind.mac.data(), expected.size()) == 0;
}

Datagram MakeBind(const Key& key, const AllocationId& allocation, Role role, uint64_t nonce) {
    Control c;
    c.type = MessageType::Bind;
    c.allocation = allocation;
    c.role = role;
    c.nonce = nonce;
    // The MAC covers the same allocation, role and nonce that are sent; if one differed,
    // VerifyBind would compute another value and refuse the message.
    c.mac = BindMac(key, allocation, role, nonce);
    return Encode(c);
}

Datagram MakePing(uint32_t sequence) {
    Control c;
    c.type = MessageType::Ping;
    c.sequence = sequence;
    return Encode(c);
}

Datagram MakeClose() {
    Control c;
    c.type = MessageType::Close;
    return Encode(c);
}

}  // namespace online::relay
