// KelvaroNetcode: teleports and their procedures, the owner-change indicator and both sides of
// an authority change, and the local and remote clock resets.
#include <algorithm>
#include <string>

#include "netsync/KelvaroNetcode.h"
#include "netsync/SmoothingMath.h"
#include "netsync/SyncMessage.h"
#include "netsync/TeleportArgs.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody2d.h"

namespace {

// The receiving handlers call this before a pose reaches the buffer or the transform. The rotation
// is still Euler angles here, not a quaternion.
bool PlausiblePose(const engine::Vector3& p, const engine::Vector3& r, const engine::Vector3& s) {
    return netsync::IsFinite(p) && netsync::IsFinite(r) && netsync::IsFinite(s);
}

}  // namespace

// ---------------------------------------------------------------- teleports

void KelvaroNetcode::teleportOwnedObjectFromOwner() {
    if (!hasControl()) {
        if (IsServer()) {
            engine::LogWarning(
                "Use teleportAnyObjectFromServer() since you are the server, do not own the object, and you will "
                "need to choose the new transform.");
        } else {
            engine::LogWarning(
                "Only owners of objects or the server can send messages out. Teleport from the owner or the server "
                "instead.");
        }
        return;
    }
    latestTeleportedFromPosition = getPosition();
    latestTeleportedFromRotation = getRotation();
    engine::Vector3 euler = netsync::EulerOnWire(getRotation());
    float stamp = ownerStampNow();
    // A client owner goes through the server, whose onTeleportServerRpc passes the same pose and
    // stamp on to the clients. Receivers can thus place the teleport among the owner's regular
    // states.
    if (IsServer()) TeleportClientRpc(getPosition(), euler, getScale(), stamp);
    else if (IsOwner()) TeleportServerRpc(getPosition(), euler, getScale(), stamp);
}

void KelvaroNetcode::teleportAnyObjectFromServer(engine::Vector3 newPosition, engine::Quaternion newRotation,
                                                 engine::Vector3 newScale) {
    if (hasControl()) {
        // The pose is applied first because teleportOwnedObjectFromOwner sends whatever the
        // getters return when it runs.
        setPosition(newPosition, true);
        setRotation(newRotation, true);
        setScale(newScale);
        teleportOwnedObjectFromOwner();
    } else if (!IsServer()) {
        engine::LogWarning("Call this from the server.");
    } else {
        // The server moves nothing here. The peer in control applies the pose in
        // onNonServerOwnedTeleport, then announces it as its own teleport, stamped by its own
        // clock.
        NonServerOwnedTeleportFromServerClientRpc(newPosition, netsync::EulerOnWire(newRotation), newScale);
    }
}

void KelvaroNetcode::TeleportServerRpc(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale,
                                       float tempOwnerTime) {
    CallServerRpc(kTeleportServerRpc, netsync::TeleportArgs{position, rotation, scale, tempOwnerTime});
}

void KelvaroNetcode::TeleportClientRpc(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale,
                                       float tempOwnerTime) {
    CallClientRpc(kTeleportClientRpc, netsync::TeleportArgs{position, rotation, scale, tempOwnerTime});
}

void KelvaroNetcode::NonServerOwnedTeleportFromServerClientRpc(engine::Vector3 newPosition,
                                                               engine::Vector3 newRotation, engine::Vector3 newScale) {
    CallClientRpc(kNonServerOwnedTeleportFromServerClientRpc, netsync::PoseArgs{newPosition, newRotation, newScale});
}

void KelvaroNetcode::onTeleportServerRpc(uint64_t sender, engine::Vector3 position, engine::Vector3 rotation,
                                         engine::Vector3 scale, float tempOwnerTime) {
    // The library lets any peer call a server procedure: only the owner may teleport.
    if (sender != OwnerClientId()) return;
    if (!woken_ || !PlausiblePose(position, rotation, scale) || !netsync::IsPlausibleOwnerTime(tempOwnerTime, automaticallyResetTime)) {
        engine::LogError("TeleportServerRpc: a teleport with a non-finite value or an owner time out of range was "
                         "dropped");
        return;
    }
    TeleportClientRpc(position, rotation, scale, tempOwnerTime);
    auto state = std::make_shared<StateNetcode>();
    // The copy supplies what the message lacks, such as velocities. It also writes this peer's own
    // pose and local time, so the received values must be assigned after it.
    state->copyFromKelvaro(*this);
    state->position = position;
    state->rotation = engine::Quaternion::Euler(rotation);
    state->ownerTimestamp = tempOwnerTime;
    state->teleport = true;
    state->receivedTimestamp = localTime;
    addTeleportState(state);
}

void KelvaroNetcode::onTeleportClientRpc(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale,
                                         float tempOwnerTime) {
    // A peer with authority already shows the pose, and the server has buffered the teleport in
    // onTeleportServerRpc or sent it itself. A host would otherwise insert it twice.
    if (hasAuthorityOrUnownedOnServer() || IsServer() || !woken_) return;
    if (!PlausiblePose(position, rotation, scale) || !netsync::IsPlausibleOwnerTime(tempOwnerTime, automaticallyResetTime)) {
        engine::LogError("TeleportClientRpc: a teleport with a non-finite value or an owner time out of range was "
                         "dropped");
        return;
    }
    auto state = std::make_shared<StateNetcode>();
    state->copyFromKelvaro(*this);
    state->position = position;
    state->rotation = engine::Quaternion::Euler(rotation);
    state->scale = scale;
    state->ownerTimestamp = tempOwnerTime;
    state->teleport = true;
    state->receivedTimestamp = localTime;
    addTeleportState(state);
}

void KelvaroNetcode::onNonServerOwnedTeleport(engine::Vector3 newPosition, engine::Vector3 newRotation,
                                              engine::Vector3 newScale) {
    // Each client that gets the call decides here whether it is in control; the others wait for
    // the TeleportClientRpc that follows.
    if (!hasAuthorityOrUnownedOnServer()) return;
    if (!PlausiblePose(newPosition, newRotation, newScale)) {
        engine::LogError("NonServerOwnedTeleportFromServerClientRpc: a pose with a non-finite value was dropped");
        return;
    }
    setPosition(newPosition, true);
    setRotation(engine::Quaternion::Euler(newRotation), true);
    setScale(newScale);
    teleportOwnedObjectFromOwner();
}

// Keeps stateBuffer sorted by ownerTimestamp, newest in slot 0. With stamps 5.0, 4.8, 4.6, a
// teleport at 4.9 passes 4.6 and 4.8, stops at 5.0 and goes into slot 1; one at 5.1 takes slot 0.
void KelvaroNetcode::addTeleportState(const std::shared_ptr<StateNetcode>& teleportState) {
    if (!teleportState || stateBuffer.empty()) return;
    // Held at rest, so the smoothing settles on it instead of extrapolating past it.
    teleportState->atPositionalRest = true;
    teleportState->atRotationalRest = true;
    // With no state to compare against, the teleport's stamp also becomes the owner-clock
    // estimate. lastTimeOwnerTimeWasSet records the local moment at which that estimate held, so
    // the two are set together.
    if (stateCount == 0) {
        _ownerTime = teleportState->ownerTimestamp;
        lastTimeOwnerTimeWasSet = localTime;
        shiftInto(0, teleportState);
        return;
    }
    if (teleportState->ownerTimestamp > stateBuffer[0]->ownerTimestamp) {
        shiftInto(0, teleportState);
        return;
    }
    int capacity = bufferCapacity();
    // A full buffer has no slot for a state older than its last one. An equal stamp passes this
    // test and is dropped by the capacity check in the walk.
    if (stateCount == capacity && teleportState->ownerTimestamp < stateBuffer[capacity - 1]->ownerTimestamp) return;
    // Walk from the oldest towards the newest; insert on the older side of the first state that
    // is not older. A state stamped with the teleport's own time (the owner's next regular state
    // carries the new pose at that time, unreliably, and may arrive first) thus stays newer, so
    // the jump is met as the end of an interpolation whichever message arrives first.
    for (int i = stateCount - 1; i >= 0; --i) {
        if (stateBuffer[i]->ownerTimestamp >= teleportState->ownerTimestamp) {
            if (i + 1 < capacity) shiftInto(i + 1, teleportState);
            return;
        }
    }
}

// ---------------------------------------------------------------- authority changes

void KelvaroNetcode::AssignAuthorityCallback(uint64_t /*conn*/) {
    // Wraps from 127 to 1, skipping 0. checkIfOwnerHasChanged looks for a different value, not a
    // larger one, so the wrap still reads as a change.
    auto bump = [](KelvaroNetcode& k) { k.ownerChangeIndicator = k.ownerChangeIndicator >= 127 ? 1 : k.ownerChangeIndicator + 1; };
    if (childObjectKelvaros.empty()) {
        bump(*this);
        return;
    }
    for (const auto& ref : childObjectKelvaros)
        if (KelvaroNetcode* k = ref.get()) bump(*k);
}

// Handles each owner change once: the last line stores the indicator, so later states with the
// same value leave at the first test. A null state leaves the change pending for the next call.
void KelvaroNetcode::checkIfOwnerHasChanged(const std::shared_ptr<StateNetcode>& newState) {
    if (!isSmoothingAuthorityChanges || ownerChangeIndicator == previousReceivedOwnerInt || !newState) return;
    // The new owner stamps states with its own local clock, unrelated to the old owner's. The
    // estimate therefore jumps instead of slewing, and the states on the old timeline are cleared.
    _ownerTime = newState->ownerTimestamp;
    lastTimeOwnerTimeWasSet = localTime;
    latestAuthorityChangeZeroTime = localTime;
    clearBuffer();
    // Restart from the pose this peer shows, one back-time before the newest state.
    auto here = std::make_shared<StateNetcode>();
    here->kelvaro = this;
    here->position = getPosition();
    here->rotation = getRotation();
    here->scale = getScale();
    here->receivedTimestamp = newState->receivedTimestamp;
    here->localTimeResetIndicator = newState->localTimeResetIndicator;
    const StateNetcode* slot0 = stateBuffer[0] ? stateBuffer[0].get() : newState.get();
    here->ownerTimestamp = slot0->ownerTimestamp - interpolationBackTime;
    addState(here);
    previousReceivedOwnerInt = ownerChangeIndicator;
}

void KelvaroNetcode::authorityChangeUpdate() {
    bool authority = hasAuthorityOrUnownedOnServer();
    // Holds just on the change from no authority to authority, so hadAuthorityLastFrame must be
    // refreshed on each call, as the last line does.
    if (authority && !hadAuthorityLastFrame && stateCount > 0 && stateBuffer[0]) {
        // Go on with the motion this peer was showing.
        const StateNetcode& shown = *stateBuffer[0];
        if (physics::Rigidbody* b = hasRigidbody ? rb.get() : nullptr) {
            b->setVelocity(shown.velocity);
            // States hold degrees per second but the 3D body takes radians, so 90 becomes about
            // 1.571. The 2D body gets the z component in degrees.
            b->setAngularVelocity(shown.angularVelocity * netsync::kWireDegToRad);
        } else if (physics::Rigidbody2D* b = hasRigidbody2D ? rb2D.get() : nullptr) {
            b->setVelocity({shown.velocity.x, shown.velocity.y});
            b->setAngularVelocity(shown.angularVelocity.z);
        }
        // The clear comes last because shown refers to a state in the buffer.
        clearBuffer();
    }
    hadAuthorityLastFrame = authority;
}

// ---------------------------------------------------------------- clock resets

void KelvaroNetcode::ResetLocalTime() {
    localTimeResetIndicator = localTimeResetIndicator >= 127 ? 0 : localTimeResetIndicator + 1;
    // Stored times shift with the clock so that ages survive: at localTime 100, a send at 99.5
    // becomes -0.5, still half a second before the new zero. localTime is zeroed after the
    // subtractions because they need its old value.
    lastTimeStateWasSent -= localTime;
    lastTimeOwnerTimeWasSet -= localTime;
    latestAuthorityChangeZeroTime -= localTime;
    // Every slot, stale ones included: slot 0 keeps feeding the owner-clock estimate after a clear.
    for (auto& s : stateBuffer)
        if (s) s->receivedTimestamp -= localTime;
    localTime = 0;
    forceStateSend = true;
}

void KelvaroNetcode::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    if (automaticallyResetTime) ResetLocalTime();
}

void KelvaroNetcode::OnRemoteTimeReset() {
    if (stateCount == 0 || !stateBuffer[0]) return;
    float n = stateBuffer[0]->ownerTimestamp;
    _ownerTime = approximateNetworkTimeOnOwner() - n;
    lastTimeOwnerTimeWasSet = localTime;
    targetTempState->ownerTimestamp -= n;
    for (int i = stateCount - 1; i >= 0; --i) stateBuffer[i]->ownerTimestamp -= n;
}
