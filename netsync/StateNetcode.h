// One timed snapshot of a synced transform and its body: what the owner sends, what receivers
// buffer. States are shared by reference (std::shared_ptr): the buffer, the latest validated
// state and the end state of the last interpolation compare them by identity.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/math.h"

class KelvaroNetcode;

namespace net {
class Writer;
class Reader;
}  // namespace net

class StateNetcode {
public:
    // Bits of the flags byte that starts every message (bit 5 is always 0).
    static constexpr uint8_t positionMask = 1;
    static constexpr uint8_t rotationMask = 2;
    static constexpr uint8_t scaleMask = 4;
    static constexpr uint8_t velocityMask = 8;
    static constexpr uint8_t angularVelocityMask = 16;
    static constexpr uint8_t atPositionalRestMask = 64;
    static constexpr uint8_t atRotationalRestMask = 128;

    // The component the state belongs to; states live in that component's buffers and scratch
    // slots, so the link never outlives it.
    KelvaroNetcode* kelvaro = nullptr;
    // The owner's local time of the snapshot, seconds.
    float ownerTimestamp = 0;
    // World position, or local when a child is synced or useLocalTransformOnly is set.
    engine::Vector3 position;
    // World or local rotation, as for position.
    engine::Quaternion rotation;
    // Local scale.
    engine::Vector3 scale;
    // Body velocity, units per second.
    engine::Vector3 velocity;
    // Body angular velocity, degrees per second.
    engine::Vector3 angularVelocity;
    // The state is a teleport target.
    bool teleport = false;
    // It arrived while the receiver's clock stood still (time scale 0), so its receivedTimestamp
    // hides the time it spent in flight.
    bool arrivedWithClockStopped = false;
    bool atPositionalRest = false;
    bool atRotationalRest = false;
    // The server's local time when it accepted the state, seconds.
    float receivedOnServerTimestamp = 0;
    // The receiver's local time when the state was read, seconds.
    float receivedTimestamp = 0;
    // The sender's clock-reset counter, 0..127.
    int localTimeResetIndicator = 0;
    // Scratch Euler angles (degrees) of the reader.
    engine::Vector3 reusableRotationVector;
    // Fields the server passes on when it relays the state.
    bool serverShouldRelayPosition = false;
    bool serverShouldRelayRotation = false;
    bool serverShouldRelayScale = false;
    bool serverShouldRelayVelocity = false;
    bool serverShouldRelayAngularVelocity = false;
    // Fields the message carried.
    bool receivedPosition = false;
    bool receivedRotation = false;
    bool receivedScale = false;
    bool receivedVelocity = false;
    bool receivedAngularVelocity = false;

    // Copies the owner time, pose, velocities, received time and reset indicator (not the
    // component link, the teleport mark or the rest flags); answers this.
    StateNetcode& copyFromState(const StateNetcode& state);
    // targetTempState = start + (end - start) x clamp(t, 0, 1) for owner time, position, scale and
    // velocities; rotation by normalised linear interpolation the short way. Answers targetTempState.
    static StateNetcode& Lerp(StateNetcode& targetTempState, const StateNetcode& start,
                              const StateNetcode& end, float t);
    // Owner time 0, zero vectors, identity rotation, no teleport or rest, received time 0, indicator 0.
    void resetTheVariables();
    // A snapshot of the component's synced object now (pose, local scale, body velocities in
    // units and degrees per second, the component's local time and reset indicator).
    void copyFromKelvaro(KelvaroNetcode& kelvaroScript);

    // Writes the message body for this state's component (flags by the writer's role).
    void Serialize(net::Writer& writer);
    // Reads a body and builds the state for its target component, or null when the body is
    // short, malformed, implausible or its target is missing. Sender and role are not checked
    // here: KelvaroNetcode::HandleSync does that before anything changes.
    static std::shared_ptr<StateNetcode> Deserialize(net::Reader& reader);

    // The flags byte of a message.
    static uint8_t encodeSyncInformation(bool sendPosition, bool sendRotation, bool sendScale,
                                         bool sendVelocity, bool sendAngularVelocity,
                                         bool atPositionalRest, bool atRotationalRest);
    static bool shouldSyncPosition(uint8_t syncInformation) { return syncInformation & positionMask; }
    static bool shouldSyncRotation(uint8_t syncInformation) { return syncInformation & rotationMask; }
    static bool shouldSyncScale(uint8_t syncInformation) { return syncInformation & scaleMask; }
    static bool shouldSyncVelocity(uint8_t syncInformation) { return syncInformation & velocityMask; }
    static bool shouldSyncAngularVelocity(uint8_t syncInformation) {
        return syncInformation & angularVelocityMask;
    }
    static bool shouldBeAtPositionalRest(uint8_t syncInformation) {
        return syncInformation & atPositionalRestMask;
    }
    static bool shouldBeAtRotationalRest(uint8_t syncInformation) {
        return syncInformation & atRotationalRestMask;
    }
};
