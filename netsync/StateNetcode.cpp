/*
 * Copies, blends and clears snapshots, and packs the flags byte of a message. Copying and blending
 * write into a state the caller already owns, so one scratch object can be reused without
 * allocating. Fields they do not assign keep their earlier values there.
 */
#include "netsync/StateNetcode.h"

#include <algorithm>

StateNetcode& StateNetcode::copyFromState(const StateNetcode& state) {
    ownerTimestamp = state.ownerTimestamp;
    position = state.position;
    rotation = state.rotation;
    scale = state.scale;
    velocity = state.velocity;
    angularVelocity = state.angularVelocity;
    receivedTimestamp = state.receivedTimestamp;
    localTimeResetIndicator = state.localTimeResetIndicator;
    return *this;
}

StateNetcode& StateNetcode::Lerp(StateNetcode& targetTempState, const StateNetcode& start,
                                 const StateNetcode& end, float t) {
    // A t outside 0 to 1 holds the nearer end, so this never extrapolates.
    float c = std::clamp(t, 0.0f, 1.0f);
    targetTempState.position = start.position + (end.position - start.position) * c;
    targetTempState.rotation = engine::Quaternion::Lerp(start.rotation, end.rotation, c);
    targetTempState.scale = start.scale + (end.scale - start.scale) * c;
    targetTempState.velocity = start.velocity + (end.velocity - start.velocity) * c;
    targetTempState.angularVelocity =
        start.angularVelocity + (end.angularVelocity - start.angularVelocity) * c;
    // Blending the time keeps it matched to the pose: halfway between 4.0 and 4.2 the result is
    // stamped 4.1.
    targetTempState.ownerTimestamp =
        start.ownerTimestamp + (end.ownerTimestamp - start.ownerTimestamp) * c;
    return targetTempState;
}

// Scale becomes zero, not one, so a reset state needs a real scale before it is shown. The kelvaro
// link stays.
void StateNetcode::resetTheVariables() {
    ownerTimestamp = 0;
    position = {};
    rotation = engine::Quaternion::identity();
    scale = {};
    velocity = {};
    angularVelocity = {};
    teleport = false;
    atPositionalRest = false;
    atRotationalRest = false;
    receivedTimestamp = 0;
    localTimeResetIndicator = 0;
}

uint8_t StateNetcode::encodeSyncInformation(bool sendPosition, bool sendRotation, bool sendScale,
                                            bool sendVelocity, bool sendAngularVelocity,
                                            bool atPositionalRest, bool atRotationalRest) {
    // Position, velocity and positional rest together give 1 + 8 + 64 = 73.
    uint8_t b = 0;
    if (sendPosition) b |= positionMask;
    if (sendRotation) b |= rotationMask;
    if (sendScale) b |= scaleMask;
    if (sendVelocity) b |= velocityMask;
    if (sendAngularVelocity) b |= angularVelocityMask;
    if (atPositionalRest) b |= atPositionalRestMask;
    if (atRotationalRest) b |= atRotationalRestMask;
    return b;
}
