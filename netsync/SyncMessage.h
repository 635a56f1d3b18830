// The body of the named message "Kelvaro.HandleSync", byte for byte, as pure functions.
//
//   flags (1) | object id (packed u64) | sync index (packed zigzag i32) | owner time (f32)
//   | position | rotation (Euler degrees 0..360, or radians as halves) | scale | velocity
//   | angular velocity (deg/s, or rad/s as halves) | owner-change byte | time-reset byte
//
// Floats are little-endian IEEE singles, compressed ones HalfHelper patterns (little-endian).
// A field is present when its flag bit is set and then carries only the axes of its sync mode.
// The body does not describe its own layout: reader and writer use their own settings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "netsync/KelvaroEnums.h"
#include "platform/engine/math.h"

struct KelvaroSettings;

namespace net {
class Writer;
class Reader;
}  // namespace net

namespace netsync {

inline constexpr const char* kSyncMessageName = "Kelvaro.HandleSync";
// Every message is written into a writer of one datagram.
inline constexpr size_t kSyncWriterBytes = 1500;
inline constexpr size_t kMinSyncBodyBytes = 7;
inline constexpr size_t kMaxSyncBodyBytes = 81;
// Owner times may pass maxLocalTime by up to a frame before the owner resets its clock.
inline constexpr float kOwnerTimeMargin = 1.0f;

// How a body is laid out: the sync modes, compression switches and the two indicator bytes.
struct SyncWireFormat {
    SyncMode position = SyncMode::XYZ;
    SyncMode rotation = SyncMode::XYZ;
    SyncMode scale = SyncMode::XYZ;
    SyncMode velocity = SyncMode::XYZ;
    SyncMode angularVelocity = SyncMode::XYZ;
    bool positionCompressed = false;
    bool rotationCompressed = false;
    bool scaleCompressed = false;
    bool velocityCompressed = false;
    bool angularVelocityCompressed = false;
    bool ownerChangeByte = false;  // written by a server with isSmoothingAuthorityChanges
    bool timeResetByte = true;     // automaticallyResetTime

    // The layout a component writes: the owner-change byte only when the writer is the server.
    static SyncWireFormat ForWriter(const KelvaroSettings& s, bool writerIsServer);
    // The layout a component reads: the owner-change byte only when the reader is not the server.
    static SyncWireFormat ForReader(const KelvaroSettings& s, bool readerIsServer);
};

// Fields 1 to 4, always present.
struct SyncHeader {
    uint8_t flags = 0;
    uint64_t objectId = 0;
    int32_t syncIndex = 0;
    float ownerTimestamp = 0;
};

// Fields 5 to 11. Axes a mode leaves out, and fields whose bit is clear, read as 0.
struct SyncFields {
    engine::Vector3 position;
    engine::Vector3 rotationEuler;    // degrees
    engine::Vector3 scale;
    engine::Vector3 velocity;         // units per second
    engine::Vector3 angularVelocity;  // degrees per second
    uint8_t ownerChangeIndicator = 0;
    uint8_t localTimeResetIndicator = 0;
};

struct SyncBody {
    SyncHeader header;
    SyncFields fields;
};

// The Euler angles (degrees) a rotation travels as: the engine's convention, each in [0, 360),
// never -0, so a pure z rotation travels as (0, 0, z).
engine::Vector3 EulerOnWire(const engine::Quaternion& rotation);
// An angle in degrees brought into [0, 360).
float WrapDegrees(float degrees);

// Bytes of a body with these flags, object id and sync index.
size_t SyncBodySize(const SyncHeader& header, const SyncWireFormat& format);

// Appends a body to the writer.
void WriteSyncBody(net::Writer& writer, const SyncBody& body, const SyncWireFormat& format);
// Reads fields 1 to 4; false when the reader runs short or a packed integer is malformed.
bool ReadSyncHeader(net::Reader& reader, SyncHeader& header);
// Reads fields 5 to 11 for the header's flags; false when the reader runs short.
bool ReadSyncFields(net::Reader& reader, uint8_t flags, const SyncWireFormat& format,
                    SyncFields& fields);
// A whole body that must end exactly where the bytes end; nullopt otherwise.
std::optional<SyncBody> DecodeSyncBody(std::span<const uint8_t> bytes, const SyncWireFormat& format);

// True when every value read is finite and the owner time is plausible (below).
bool IsPlausibleSync(const SyncHeader& header, const SyncFields& fields, bool clockResets = true);
// True for a finite owner time >= 0, and within maxLocalTime + margin when the owner's clock resets
// (automaticallyResetTime); without resets the owner's clock grows for as long as the object lives.
bool IsPlausibleOwnerTime(float ownerTime, bool clockResets = true);
// True when every component is finite.
bool IsFinite(const engine::Vector3& v);

}  // namespace netsync
