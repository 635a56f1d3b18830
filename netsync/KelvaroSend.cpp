// KelvaroNetcode, the controlling side: rest detection, the rate gate, field decisions, the
// send to the server and the server's relay to its observers.
#include <algorithm>
#include <cmath>

#include "netsync/KelvaroNetcode.h"
#include "netsync/SmoothingMath.h"
#include "netsync/SyncMessage.h"
#include "platform/net/buffer.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody2d.h"

using netsync::SameRotation;
using netsync::SameVector;

// Decides on the controlling peer when a state goes out and which fields it carries. Each
// sendState pass runs rest detection, then the rate gate, then the field tests, and sends to the
// server or, on the server, to the observers through SendStateToNonOwners, which also relays the
// states of other owners. forceStateSend ties the steps together: a change of rest or a new
// observer raises it, and it opens the gate and selects every synced field. sendState does not
// lower it, so resetFlags has to run after the pass.
void KelvaroNetcode::resetFlags() {
    forceStateSend = false;
    sendAtPositionalRestMessage = false;
    sendAtRotationalRestMessage = false;
}

bool KelvaroNetcode::validateState(const StateNetcode&, const StateNetcode&) { return true; }

// ---------------------------------------------------------------- field decisions

bool KelvaroNetcode::shouldSendPosition() {
    if (syncPosition == SyncMode::NONE) return false;
    if (forceStateSend) return true;
    engine::Vector3 p = getPosition();
    if (SameVector(p, lastPositionWhenStateWasSent)) return false;
    if (sendPositionThreshold == 0) return true;
    // Measured from the last sent value, not the last pass, so slow drift adds up: at a threshold
    // of 0.5 and 0.2 per pass, 0.2 and 0.4 stay quiet and 0.6 is sent.
    return (p - lastPositionWhenStateWasSent).magnitude() > sendPositionThreshold;
}

bool KelvaroNetcode::shouldSendRotation() {
    if (syncRotation == SyncMode::NONE) return false;
    if (forceStateSend) return true;
    engine::Quaternion r = getRotation();
    if (SameRotation(r, lastRotationWhenStateWasSent)) return false;
    if (sendRotationThreshold == 0) return true;
    return netsync::RotationAngle(r, lastRotationWhenStateWasSent) > sendRotationThreshold;
}

bool KelvaroNetcode::shouldSendScale() {
    if (syncScale == SyncMode::NONE) return false;
    if (forceStateSend) return true;
    engine::Vector3 s = getScale();
    if (SameVector(s, lastScaleWhenStateWasSent)) return false;
    if (sendScaleThreshold == 0) return true;
    return (s - lastScaleWhenStateWasSent).magnitude() > sendScaleThreshold;
}

bool KelvaroNetcode::shouldSendVelocity() {
    if (syncVelocity == SyncMode::NONE) return false;
    if (forceStateSend) return true;
    if (hasRigidbody && rb) {
        engine::Vector3 v = rb->velocity();
        if (SameVector(v, lastVelocityWhenStateWasSent)) return false;
        if (sendVelocityThreshold == 0) return true;
        return (v - lastVelocityWhenStateWasSent).magnitude() > sendVelocityThreshold;
    }
    if (hasRigidbody2D && rb2D) {
        engine::Vector2 v = rb2D->velocity();
        engine::Vector2 last{lastVelocityWhenStateWasSent.x, lastVelocityWhenStateWasSent.y};
        if (v.x == last.x && v.y == last.y) return false;
        if (sendVelocityThreshold == 0) return true;
        return (v - last).magnitude() > sendVelocityThreshold;
    }
    return false;
}

bool KelvaroNetcode::shouldSendAngularVelocity() {
    if (syncAngularVelocity == SyncMode::NONE) return false;
    if (forceStateSend) return true;
    if (hasRigidbody && rb) {
        // The body turns in radians per second, while the threshold and the last sent value are in
        // degrees: 0.1 becomes about 5.7, which passes a threshold of 5.
        engine::Vector3 w = rb->angularVelocity() * netsync::kWireRadToDeg;
        if (SameVector(w, lastAngularVelocityWhenStateWasSent)) return false;
        if (sendAngularVelocityThreshold == 0) return true;
        return (w - lastAngularVelocityWhenStateWasSent).magnitude() > sendAngularVelocityThreshold;
    }
    if (hasRigidbody2D && rb2D) {
        // Used without conversion: a 2D body reports degrees per second, kept in z.
        float w = rb2D->angularVelocity();
        if (w == lastAngularVelocityWhenStateWasSent.z) return false;
        if (sendAngularVelocityThreshold == 0) return true;
        return std::fabs(w - lastAngularVelocityWhenStateWasSent.z) > sendAngularVelocityThreshold;
    }
    return false;
}

// ---------------------------------------------------------------- rest detection

void KelvaroNetcode::updateRestStates() {
    // A field that is not synced counts as at rest, since receivers treat the object as resting
    // only when both flags are set.
    if (syncPosition == SyncMode::NONE) {
        restStatePosition = RestState::AT_REST;
    } else {
        // Each pass compares with the last one. An object at rest that moves is
        // JUST_STARTED_MOVING until the next moving pass, then MOVING. Positions 0, 1, 2, 2, 2, 2
        // give JUST_STARTED_MOVING at 1, MOVING at 2 and, after three still passes, AT_REST.
        engine::Vector3 p = getPosition();
        if (SameVector(positionLastFrame, p)) {
            if (restStatePosition != RestState::AT_REST) ++samePositionCount;
            // The count does not rise while at rest, so the state that announces a rest is forced
            // once and not after every third still pass.
            if (samePositionCount == atRestThresholdCount) {
                samePositionCount = 0;
                restStatePosition = RestState::AT_REST;
                forceStateSend = true;
            }
        } else if (restStatePosition == RestState::JUST_STARTED_MOVING) {
            restStatePosition = RestState::MOVING;
        } else if (restStatePosition == RestState::MOVING) {
            samePositionCount = 0;
        } else if (SameVector(p, latestTeleportedFromPosition)) {
            // Landing on the pose of our own teleport is not a move.
            samePositionCount = 0;
        } else {
            restStatePosition = RestState::JUST_STARTED_MOVING;
            forceStateSend = true;
        }
    }

    // The same steps for rotation with a counter of its own, so one field can rest while the other
    // moves.
    if (syncRotation == SyncMode::NONE) {
        restStateRotation = RestState::AT_REST;
    } else {
        engine::Quaternion r = getRotation();
        if (SameRotation(rotationLastFrame, r)) {
            if (restStateRotation != RestState::AT_REST) ++sameRotationCount;
            if (sameRotationCount == atRestThresholdCount) {
                sameRotationCount = 0;
                restStateRotation = RestState::AT_REST;
                forceStateSend = true;
            }
        } else if (restStateRotation == RestState::JUST_STARTED_MOVING) {
            restStateRotation = RestState::MOVING;
        } else if (restStateRotation == RestState::MOVING) {
            sameRotationCount = 0;
        } else if (SameRotation(r, latestTeleportedFromRotation)) {
            sameRotationCount = 0;
        } else {
            restStateRotation = RestState::JUST_STARTED_MOVING;
            forceStateSend = true;
        }
    }
}

// ---------------------------------------------------------------- sending

void KelvaroNetcode::sendState() {
    net::NetworkObject* identity = netIdentity();
    net::NetworkManager* nm = Manager();
    if (!identity || !identity->IsSpawned() || !nm) return;

    if (nm->IsServer()) {
        const std::vector<uint64_t>& observers = identity->Observers();
        if (hasControl()) {
            // A new observer forces full states for 0.1 s of real time, not just once, so one lost
            // unreliable message need not leave it without a complete state.
            forceStateSend |= HaveObserversChanged();
            // Runs even when no observer is left, so departed ones are forgotten and count as new
            // when they return.
            UpdateObservers();
        }
        if (observers.empty()) return;
        if (observers.size() == 1 && observers[0] == nm->LocalClientId()) return;
    }
    if (!hasControl() || !(nm->IsServer() || nm->IsClient()) || sendRate == 0) return;

    // Has to run before the rate gate: it counts passes, and it may raise forceStateSend, which
    // lets a state through early.
    updateRestStates();

    if (localTime - lastTimeStateWasSent < GetNetworkSendInterval() && !forceStateSend) return;

    sendPosition = shouldSendPosition();
    sendRotation = shouldSendRotation();
    sendScale = shouldSendScale();
    sendVelocity = shouldSendVelocity();
    sendAngularVelocity = shouldSendAngularVelocity();
    // Returns before lastTimeStateWasSent moves, so the first change after a quiet spell need not
    // wait for a new interval.
    if (!sendPosition && !sendRotation && !sendScale && !sendVelocity && !sendAngularVelocity) return;

    StateNetcode& s = *sendingTempState;
    s.copyFromKelvaro(*this);
    s.ownerTimestamp = ownerStampNow();
    sendAtPositionalRestMessage = restStatePosition == RestState::AT_REST;
    sendAtRotationalRestMessage = restStateRotation == RestState::AT_REST;

    // The first state after rest repeats the resting pose one step back, so receivers start
    // the motion from where the object lay; the moving pose follows at the normal rate.
    bool positionStarted = restStatePosition == RestState::JUST_STARTED_MOVING;
    bool rotationStarted = restStateRotation == RestState::JUST_STARTED_MOVING;
    if (positionStarted) s.position = lastPositionWhenStateWasSent;
    if (rotationStarted) s.rotation = lastRotationWhenStateWasSent;
    // With a step of 0.02 a stamp of 5.00 becomes 4.98. One stamp covers the whole state, so a
    // field that did not just start has to go back a step too, to its pose of the last pass.
    if (positionStarted || rotationStarted) {
        // Clamped at 0: a stamp before the clock's last reset would read as implausible.
        s.ownerTimestamp = std::max(0.0f, ownerStampNow() - stepTime());
        if (!positionStarted) s.position = positionLastFrame;
        if (!rotationStarted) s.rotation = rotationLastFrame;
    }

    lastTimeStateWasSent = localTime;

    if (nm->IsServer()) {
        SendStateToNonOwners(sendingTempState);
        storeLastSentValues();
    } else {
        net::Writer writer(netsync::kSyncWriterBytes);
        s.Serialize(writer);
        nm->MessagingManager().SendNamedMessage(netsync::kSyncMessageName, net::NetworkManager::ServerClientId,
                                                writer, net::NetworkDelivery::Unreliable);
    }
}

// Fields that were not sent keep their old reference, so small changes go on adding up. After a
// state that repeats the resting pose the reference is still that pose, so the next pass sees the
// motion as unsent.
void KelvaroNetcode::storeLastSentValues() {
    const StateNetcode& s = *sendingTempState;
    if (sendPosition) lastPositionWhenStateWasSent = s.position;
    if (sendRotation) lastRotationWhenStateWasSent = s.rotation;
    if (sendScale) lastScaleWhenStateWasSent = s.scale;
    if (sendVelocity) lastVelocityWhenStateWasSent = s.velocity;
    if (sendAngularVelocity) lastAngularVelocityWhenStateWasSent = s.angularVelocity;
}

// ---------------------------------------------------------------- observers (server)

void KelvaroNetcode::UpdateObservers() {
    net::NetworkObject* identity = netIdentity();
    if (!identity) return;
    const std::vector<uint64_t>& observers = identity->Observers();
    float now = realTime();
    // emplace leaves a known observer's entry alone, so the value is the time it was first seen.
    // Overwriting it would make every observer look new in each pass.
    for (uint64_t c : observers) previousObservers.emplace(c, now);
    for (auto it = previousObservers.begin(); it != previousObservers.end();) {
        if (std::find(observers.begin(), observers.end(), it->first) == observers.end()) it = previousObservers.erase(it);
        else ++it;
    }
}

bool KelvaroNetcode::HaveObserversChanged() {
    net::NetworkObject* identity = netIdentity();
    if (!identity) return false;
    float now = realTime();
    for (uint64_t c : identity->Observers()) {
        auto it = previousObservers.find(c);
        if (it == previousObservers.end() || now - it->second < howLongToForceFullStatesForNewObservers) return true;
    }
    return false;
}

// Skips this peer, and the owner unless the server is the transform source, because the owner
// already has the motion it sent. An empty list counts as Sent; Failed means at least one send
// failed, while the others were still tried.
SyncSendStatus KelvaroNetcode::SendStateToNonOwners(const std::shared_ptr<StateNetcode>& state) {
    net::NetworkObject* identity = netIdentity();
    net::NetworkManager* nm = Manager();
    if (!identity || !nm || !state) return SyncSendStatus::Sent;
    // A copy: a failing send may log and callbacks may change the live list.
    std::vector<uint64_t> observers = identity->Observers();
    if (observers.empty()) return SyncSendStatus::Sent;

    bool control = hasControl();
    uint64_t owner = identity->OwnerClientId();
    uint64_t self = nm->LocalClientId();
    float now = realTime();
    SyncSendStatus status = SyncSendStatus::Sent;
    for (uint64_t c : observers) {
        if ((c == owner && transformSource != TransformSource::Server) || c == self) continue;
        if (!control) {
            auto seen = previousObservers.find(c);
            bool isNew = seen == previousObservers.end() || now - seen->second < howLongToForceFullStatesForNewObservers;
            // The completed state is the shared one, so observers later in the list get it in full
            // too: with 2 and 4 known and 3 new, 2 gets the fields as they came, 3 and 4 get all.
            // Received values are kept; just the gaps come from the server's pose.
            if (isNew) {
                // A new observer has no earlier state to fill gaps from: complete this one.
                StateNetcode& s = *state;
                if (!s.receivedPosition) s.position = getPosition();
                if (!s.receivedRotation) s.rotation = getRotation();
                if (!s.receivedScale) s.scale = getScale();
                if (hasRigidbody || hasRigidbody2D) {
                    if (!s.receivedVelocity) s.velocity = bodyVelocity();
                    if (!s.receivedAngularVelocity) s.angularVelocity = bodyAngularVelocity();
                }
                s.serverShouldRelayPosition = s.serverShouldRelayRotation = s.serverShouldRelayScale = true;
                s.serverShouldRelayVelocity = s.serverShouldRelayAngularVelocity = true;
            }
        }
        net::Writer writer(netsync::kSyncWriterBytes);
        state->Serialize(writer);
        if (!nm->MessagingManager().SendNamedMessage(netsync::kSyncMessageName, c, writer,
                                                     net::NetworkDelivery::Unreliable))
            status = SyncSendStatus::Failed;
    }
    // For a controlled object sendState has done this already.
    if (!control) UpdateObservers();
    return status;
}
