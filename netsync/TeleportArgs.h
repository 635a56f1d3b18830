// Arguments of the teleport procedures: vectors as three little-endian floats x, y, z,
// rotations as Euler angles in degrees (0 to 360), the owner time as a float in seconds.
#pragma once
#include "platform/engine/math.h"
#include "platform/net/codec.h"

namespace netsync {

inline void SerializeVector(net::BufferSerializer& s, engine::Vector3& v) {
    s.SerializeValue(v.x);
    s.SerializeValue(v.y);
    s.SerializeValue(v.z);
}

// TeleportServerRpc and TeleportClientRpc: position, rotation, scale, tempOwnerTime.
struct TeleportArgs {
    engine::Vector3 position;
    engine::Vector3 rotation;  // Euler degrees
    engine::Vector3 scale;
    float ownerTime = 0;
    void NetworkSerialize(net::BufferSerializer& s) {
        SerializeVector(s, position);
        SerializeVector(s, rotation);
        SerializeVector(s, scale);
        s.SerializeValue(ownerTime);
    }
};

// NonServerOwnedTeleportFromServerClientRpc: newPosition, newRotation, newScale.
struct PoseArgs {
    engine::Vector3 position;
    engine::Vector3 rotation;  // Euler degrees
    engine::Vector3 scale;
    void NetworkSerialize(net::BufferSerializer& s) {
        SerializeVector(s, position);
        SerializeVector(s, rotation);
        SerializeVector(s, scale);
    }
};

}  // namespace netsync
