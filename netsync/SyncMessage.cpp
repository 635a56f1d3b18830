/*
 * Turns a sync message into bytes and back. A SyncWireFormat is first derived from the component's
 * settings; the writer then emits header, flagged fields and indicator bytes in a fixed order, and
 * the reader consumes them in that same order. Since the bytes carry no layout, both ends must
 * have matching settings, and a change to the write path needs the same change in the read path
 * and in the size calculation. Decoding checks only the structure; whether the values make sense
 * is a separate test that the caller runs.
 */
#include "netsync/SyncMessage.h"

#include <cmath>

#include "netsync/HalfHelper.h"
#include "netsync/KelvaroSettings.h"
#include "netsync/StateNetcode.h"
#include "platform/net/buffer.h"
#include "platform/net/codec.h"

namespace netsync {

namespace {

constexpr float kDegToRadWire = 0.017453292f;
constexpr float kRadToDegWire = 57.29578f;

// Two bytes when compressed, four otherwise. ReadValue must be given the same switch, because
// nothing in the stream tells the two apart.
void WriteValue(net::Writer& w, float v, bool compressed) {
    if (compressed) w.WriteU16(HalfHelper::Compress(v));
    else w.WriteF32(v);
}

bool ReadValue(net::Reader& r, float& v, bool compressed) {
    if (compressed) {
        uint16_t h = 0;
        if (!r.ReadU16(h)) return false;
        v = HalfHelper::Decompress(h);
        return true;
    }
    return r.ReadF32(v);
}

// `scale` turns the stored unit into the wire unit before compression (degrees to radians).
void WriteVector(net::Writer& w, const engine::Vector3& v, SyncMode mode, bool compressed,
                 float scale = 1.0f) {
    // The factor applies to compressed values only: with the degree-to-radian factor, 180 goes out
    // as about 3.1416 when compressed and as plain 180 when not. ReadVector relies on the order x,
    // y, z.
    if (SyncsX(mode)) WriteValue(w, compressed ? v.x * scale : v.x, compressed);
    if (SyncsY(mode)) WriteValue(w, compressed ? v.y * scale : v.y, compressed);
    if (SyncsZ(mode)) WriteValue(w, compressed ? v.z * scale : v.z, compressed);
}

bool ReadVector(net::Reader& r, engine::Vector3& v, SyncMode mode, bool compressed,
                float scale = 1.0f) {
    // Clearing first gives the axes that are not synced a 0: if only x and z are synced, two
    // values are read and y stays 0.
    v = {};
    float* axes[3] = {&v.x, &v.y, &v.z};
    bool synced[3] = {SyncsX(mode), SyncsY(mode), SyncsZ(mode)};
    for (int i = 0; i < 3; ++i) {
        if (!synced[i]) continue;
        float value = 0;
        if (!ReadValue(r, value, compressed)) return false;
        *axes[i] = compressed ? value * scale : value;
    }
    return true;
}

// Size of a packed u64 that shares its bytes with a four-bit prefix: 15 shifted by four is 240 and
// fits one byte, 16 becomes 256 and needs two.
size_t PackedU64Size(uint64_t v) {
    // Must come before the shift: from 2^60 on, shifting by four would push value bits out of the
    // 64.
    if (v >= (1ull << 60)) return 9;
    uint64_t shifted = v << 4;
    size_t n = 1;
    while (n < 8 && (shifted >> (8 * n)) != 0) ++n;
    return n;
}

size_t PackedI32Size(int32_t i) {
    // Zigzag keeps small negative numbers short: -16 becomes 31, shifted by three 248, one byte;
    // 16 becomes 32, shifted 256, two bytes.
    uint32_t u = net::ZigZag32(i);
    if (u >= (1u << 29)) return 5;
    uint32_t shifted = u << 3;
    size_t n = 1;
    while (n < 4 && (shifted >> (8 * n)) != 0) ++n;
    return n;
}

size_t FieldBytes(SyncMode mode, bool compressed) {
    return static_cast<size_t>(AxisCount(mode)) * (compressed ? 2 : 4);
}

}  // namespace

SyncWireFormat SyncWireFormat::ForWriter(const KelvaroSettings& s, bool writerIsServer) {
    SyncWireFormat f;
    f.position = s.syncPosition;
    f.rotation = s.syncRotation;
    f.scale = s.syncScale;
    f.velocity = s.syncVelocity;
    f.angularVelocity = s.syncAngularVelocity;
    f.positionCompressed = s.isPositionCompressed;
    f.rotationCompressed = s.isRotationCompressed;
    f.scaleCompressed = s.isScaleCompressed;
    f.velocityCompressed = s.isVelocityCompressed;
    f.angularVelocityCompressed = s.isAngularVelocityCompressed;
    f.ownerChangeByte = s.isSmoothingAuthorityChanges && writerIsServer;
    f.timeResetByte = s.automaticallyResetTime;
    return f;
}

SyncWireFormat SyncWireFormat::ForReader(const KelvaroSettings& s, bool readerIsServer) {
    // Passing false leaves the owner-change byte out, and the next line decides it from the
    // reader's side: a server writes that byte, so a client expects it and a server does not.
    SyncWireFormat f = ForWriter(s, false);
    f.ownerChangeByte = s.isSmoothingAuthorityChanges && !readerIsServer;
    return f;
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign, so 725 becomes 5 but -90 stays -90 and needs the turn added below to
    // become 270.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in a float; this
    // brings it back to 0 and keeps the range half-open.
    if (a >= 360.0f) a -= 360.0f;
    return a == 0.0f ? 0.0f : a;  // turns -0 into +0
}

engine::Vector3 EulerOnWire(const engine::Quaternion& rotation) {
    engine::Vector3 e = rotation.eulerAngles();
    return {WrapDegrees(e.x), WrapDegrees(e.y), WrapDegrees(e.z)};
}

// Must follow the conditions of WriteSyncBody field by field. Position alone on three uncompressed
// axes, with object id 5, sync index 1 and no indicator bytes, gives 1 + 1 + 1 + 4 + 12 = 19.
size_t SyncBodySize(const SyncHeader& h, const SyncWireFormat& f) {
    size_t n = 1 + PackedU64Size(h.objectId) + PackedI32Size(h.syncIndex) + 4;
    if (StateNetcode::shouldSyncPosition(h.flags)) n += FieldBytes(f.position, f.positionCompressed);
    if (StateNetcode::shouldSyncRotation(h.flags)) n += FieldBytes(f.rotation, f.rotationCompressed);
    if (StateNetcode::shouldSyncScale(h.flags)) n += FieldBytes(f.scale, f.scaleCompressed);
    if (StateNetcode::shouldSyncVelocity(h.flags)) n += FieldBytes(f.velocity, f.velocityCompressed);
    if (StateNetcode::shouldSyncAngularVelocity(h.flags))
        n += FieldBytes(f.angularVelocity, f.angularVelocityCompressed);
    if (f.ownerChangeByte) ++n;
    if (f.timeResetByte) ++n;
    return n;
}

void WriteSyncBody(net::Writer& w, const SyncBody& body, const SyncWireFormat& f) {
    const SyncHeader& h = body.header;
    const SyncFields& v = body.fields;
    w.WriteByte(static_cast<uint8_t>(h.flags & ~0x20u));  // bit 5 is always 0
    net::WritePackedU64(w, h.objectId);
    net::WritePackedI32(w, h.syncIndex);
    w.WriteF32(h.ownerTimestamp);
    if (StateNetcode::shouldSyncPosition(h.flags))
        WriteVector(w, v.position, f.position, f.positionCompressed);
    if (StateNetcode::shouldSyncRotation(h.flags))
        WriteVector(w, v.rotationEuler, f.rotation, f.rotationCompressed, kDegToRadWire);
    if (StateNetcode::shouldSyncScale(h.flags)) WriteVector(w, v.scale, f.scale, f.scaleCompressed);
    if (StateNetcode::shouldSyncVelocity(h.flags))
        WriteVector(w, v.velocity, f.velocity, f.velocityCompressed);
    if (StateNetcode::shouldSyncAngularVelocity(h.flags))
        WriteVector(w, v.angularVelocity, f.angularVelocity, f.angularVelocityCompressed,
                    kDegToRadWire);
    if (f.ownerChangeByte) w.WriteByte(v.ownerChangeIndicator);
    if (f.timeResetByte) w.WriteByte(v.localTimeResetIndicator);
}

bool ReadSyncHeader(net::Reader& r, SyncHeader& h) {
    // Reading into a local leaves the caller's header untouched on failure, though the reader has
    // moved on. No format is needed up to here, so the object id can be known before a layout is
    // chosen.
    SyncHeader out;
    if (!r.ReadByte(out.flags)) return false;
    if (!net::ReadPackedU64(r, out.objectId)) return false;
    if (!net::ReadPackedI32(r, out.syncIndex)) return false;
    if (!r.ReadF32(out.ownerTimestamp)) return false;
    h = out;
    return true;
}

bool ReadSyncFields(net::Reader& r, uint8_t flags, const SyncWireFormat& f, SyncFields& fields) {
    SyncFields out;
    // The flag is tested first, so a field whose bit is clear consumes no bytes. The caller's
    // fields are replaced only after everything was read.
    if (StateNetcode::shouldSyncPosition(flags) &&
        !ReadVector(r, out.position, f.position, f.positionCompressed))
        return false;
    if (StateNetcode::shouldSyncRotation(flags) &&
        !ReadVector(r, out.rotationEuler, f.rotation, f.rotationCompressed, kRadToDegWire))
        return false;
    if (StateNetcode::shouldSyncScale(flags) && !ReadVector(r, out.scale, f.scale, f.scaleCompressed))
        return false;
    if (StateNetcode::shouldSyncVelocity(flags) &&
        !ReadVector(r, out.velocity, f.velocity, f.velocityCompressed))
        return false;
    if (StateNetcode::shouldSyncAngularVelocity(flags) &&
        !ReadVector(r, out.angularVelocity, f.angularVelocity, f.angularVelocityCompressed,
                    kRadToDegWire))
        return false;
    if (f.ownerChangeByte && !r.ReadByte(out.ownerChangeIndicator)) return false;
    if (f.timeResetByte && !r.ReadByte(out.localTimeResetIndicator)) return false;
    fields = out;
    return true;
}

std::optional<SyncBody> DecodeSyncBody(std::span<const uint8_t> bytes, const SyncWireFormat& f) {
    net::Reader r(bytes);
    SyncBody body;
    if (!ReadSyncHeader(r, body.header)) return std::nullopt;
    if (!ReadSyncFields(r, body.header.flags, f, body.fields)) return std::nullopt;
    // Left-over bytes reveal a layout mismatch: if the sender wrote an owner-change byte that this
    // format lacks, one byte remains and the body is rejected.
    if (!r.AtEnd()) return std::nullopt;
    return body;
}

bool IsFinite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsPlausibleOwnerTime(float t, bool clockResets) {
    // NaN < 0 is false, so without the finite test NaN would get past this line.
    if (!std::isfinite(t) || t < 0.0f) return false;
    return !clockResets || t <= KelvaroSettings::maxLocalTime + kOwnerTimeMargin;
}

// Fields that were not sent are 0 after reading and therefore pass.
bool IsPlausibleSync(const SyncHeader& h, const SyncFields& v, bool clockResets) {
    return IsPlausibleOwnerTime(h.ownerTimestamp, clockResets) && IsFinite(v.position) &&
           IsFinite(v.rotationEuler) && IsFinite(v.scale) && IsFinite(v.velocity) &&
           IsFinite(v.angularVelocity);
}

}  // namespace netsync
