// KelvaroNetcode, the smoothing side: the local clock, the owner-clock estimate,
// interpolation, limited extrapolation, the velocity drive and the application of the target.
#include <algorithm>
#include <cmath>

#include "netsync/KelvaroNetcode.h"
#include "netsync/SmoothingMath.h"
#include "netsync/SyncMessage.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/world.h"

// Moves the local clock, corrects the estimate of the owner's clock and then poses the object for
// the owner time to be shown, in that order, since each step uses the one before. The pose is
// built in targetTempState: interpolated between two buffered states, extrapolated past the
// newest, or copied from one; applyTarget then writes it to the transform or the body. While
// extrapolation runs, targetTempState carries over from pass to pass. jumpPending_ holds a jump
// not yet due, and the dontEase flags tell the next applyTarget to skip easing. A peer in control
// runs just the clock.
void KelvaroNetcode::KelvaroUpdate() {
    localTime += stepTime();
    // Just below 4096 a float still resolves 1/4096 s, which is minTimePrecision; above it the
    // steps double.
    if (automaticallyResetTime && localTime > maxLocalTime) ResetLocalTime();
    if (hasControl()) return;
    adjustOwnerTime();
    applyInterpolationOrExtrapolation();
}

// Each stamp minus its arrival time is the clock offset less the flight time, so the largest value
// belongs to the quickest message. With a true offset of 10 s, flights of 0.05 and 0.12 s give
// 9.95 and 9.88; 9.95 wins, and a localTime of 3 makes the estimate 12.95. Without a usable state
// it returns false and leaves estimate alone.
bool KelvaroNetcode::leastDelayedEstimate(float& estimate) const {
    if (stateCount == 0) return false;
    // States of an earlier owner clock were rebased on a guess; teleports arrive reliably, and
    // so later than the states around them; a state that arrived during a pause seems to have
    // taken no time in flight.
    const int clock = stateBuffer[0]->localTimeResetIndicator;
    bool found = false;
    float offset = 0;
    for (int i = 0; i < stateCount; ++i) {
        const StateNetcode& s = *stateBuffer[i];
        if (s.teleport || s.arrivedWithClockStopped || s.localTimeResetIndicator != clock) continue;
        float o = s.ownerTimestamp - s.receivedTimestamp;
        if (!found || o > offset) offset = o;
        found = true;
    }
    if (found) estimate = localTime + offset;
    return found;
}

void KelvaroNetcode::adjustOwnerTime() {
    if (ownerClockEstimate == OwnerClockEstimate::LeastDelayed) {
        float estimate = 0;
        if (!leastDelayedEstimate(estimate)) return;
        if (!ownerClockSet_) {
            _ownerTime = estimate;
            ownerClockSet_ = true;
        } else if (receivedStatesCounter < sendRate) {
            // While the first states come in, each less-delayed one moves the clock up at once;
            // the estimate never moves it back.
            _ownerTime = std::max(approximateNetworkTimeOnOwner(), estimate);
        } else {
            // At 0.1 and steps of 0.02 s the clock is corrected by 0.002 s per pass. The lower
            // bound keeps a tiny step from vanishing in float rounding.
            float step = std::max(timeCorrectionSpeed * stepTime(), minTimePrecision);
            _ownerTime = netsync::SlewOwnerTime(approximateNetworkTimeOnOwner(), estimate, step, snapTimeThreshold);
        }
        lastTimeOwnerTimeWasSet = localTime;
        return;
    }
    // Slot 0 keeps its state after a clear, so the estimate goes on from the last state seen.
    const StateNetcode* newest = stateBuffer.empty() ? nullptr : stateBuffer[0].get();
    if (!newest || (newest->atPositionalRest && newest->atRotationalRest)) return;
    // The stamp carried forward by the local time since arrival: 12.00, received at 3.00, is 12.04
    // at 3.04. The flight time stays in it, so the estimate trails the owner by that much.
    float estimate = newest->ownerTimestamp + (localTime - newest->receivedTimestamp);
    if (receivedStatesCounter < sendRate) {
        _ownerTime = estimate;
    } else {
        float step = std::max(timeCorrectionSpeed * stepTime(), minTimePrecision);
        _ownerTime = netsync::SlewOwnerTime(approximateNetworkTimeOnOwner(), estimate, step, snapTimeThreshold);
    }
    lastTimeOwnerTimeWasSet = localTime;
}

void KelvaroNetcode::applyInterpolationOrExtrapolation() {
    if (stateCount == 0) return;
    // Kept during extrapolation, because extrapolate continues from the target of the last pass.
    if (!extrapolatedLastFrame) targetTempState->resetTheVariables();
    triedToExtrapolateTooFar = false;

    const float interpolationTime = shownOwnerTime();
    if (stateCount == 1) {
        if (precisePoseTiming && stateBuffer[0]->teleport && interpolationTime < stateBuffer[0]->ownerTimestamp) {
            jumpPending_ = stateBuffer[0];
            return;  // nothing before the jump to show: stay where the object is
        }
        targetTempState->copyFromState(*stateBuffer[0]);
    } else {
        const StateNetcode& newest = *stateBuffer[0];
        if (interpolationTime < newest.ownerTimestamp) {
            interpolate(interpolationTime);
            extrapolatedLastFrame = false;
        } else if (newest.atPositionalRest && newest.atRotationalRest) {
            targetTempState->copyFromState(newest);
            extrapolatedLastFrame = false;
            // Under the velocity drive the body would keep its last velocity; this makes
            // applyTarget set it to zero.
            if (setVelocityInsteadOfPositionOnNonOwners) triedToExtrapolateTooFar = true;
        } else if (isSmoothingAuthorityChanges &&
                   localTime - latestAuthorityChangeZeroTime <= 2 * interpolationBackTime) {
            // Just after a change of owner: wait for the new owner's states instead of guessing.
            return;
        } else {
            bool ok = extrapolate(interpolationTime);
            // Set after the call, which reads the value of the last pass to decide whether to
            // start afresh.
            extrapolatedLastFrame = true;
            triedToExtrapolateTooFar = !ok;
            if (setVelocityInsteadOfPositionOnNonOwners) {
                // The velocity drive aims at the newest state carried on in a straight line, in
                // place of the extrapolated pose: x 2 at velocity 3, 0.1 s later, is 2.3.
                targetTempState->velocity = newest.velocity;
                targetTempState->position =
                    newest.position + newest.velocity * (interpolationTime - newest.ownerTimestamp);
                velocityCorrection(stepTime());
            }
        }
    }
    // The pass that reaches a held-back jump shows it at once, not eased across.
    if (jumpPending_ && interpolationTime >= jumpPending_->ownerTimestamp) {
        stopEasing();
        jumpPending_.reset();
    }
    applyTarget();
}

void KelvaroNetcode::interpolate(float interpolationTime) {
    // Slots run from new to old, so the first stamp not after the shown time is the start and the
    // slot before it the end. With stamps 5.10, 5.07, 5.03 and a shown time of 5.05, start is slot
    // 2, end slot 1 and t 0.5. If every state is newer, the oldest pair is used.
    int startSlot = stateCount - 1;
    for (int i = 0; i < stateCount; ++i) {
        if (stateBuffer[i]->ownerTimestamp <= interpolationTime) {
            startSlot = i;
            break;
        }
    }
    // Callers interpolate only while the shown time is before the newest state, so the start
    // is never slot 0; guard anyway against a buffer reordered by early out-of-order states.
    if (startSlot == 0) startSlot = 1;
    // Copies of the pointers, because shouldTeleport may set end to start, and that must not
    // change the buffer.
    std::shared_ptr<StateNetcode> start = stateBuffer[startSlot];
    std::shared_ptr<StateNetcode> end = stateBuffer[startSlot - 1];

    float gap = end->ownerTimestamp - start->ownerTimestamp;
    // Equal stamps would divide by zero; the end state is taken instead.
    float t = gap > 0 ? (interpolationTime - start->ownerTimestamp) / gap : 1.0f;
    if (precisePoseTiming && start->atPositionalRest && !start->teleport && !end->atPositionalRest && gap > 0) {
        // The state that ended the rest was lost: the object lay still until about
        // distance / speed before the first moving state.
        float speed = end->velocity.magnitude();
        // Rest at 5.0, first moving state at 7.0, 1 unit away at speed 4: it moved for 0.25 s, so
        // t stays 0 until 6.75 and is 0.5 at 6.875. A speed near zero says nothing about the
        // start, so the whole gap is used, and the cap keeps the start inside the interval.
        float moving = speed > 0.01f ? (end->position - start->position).magnitude() / speed : gap;
        float from = end->ownerTimestamp - std::min(moving, gap);
        t = interpolationTime <= from ? 0.0f : (interpolationTime - from) / (end->ownerTimestamp - from);
    }
    // May replace end and t, so everything below, beforeJump included, has to follow it.
    shouldTeleport(start, end, interpolationTime, t);
    // Before a jump's own time the pose before it is held (the jump is shown when reached).
    const bool beforeJump = precisePoseTiming && interpolationTime < end->ownerTimestamp;
    if (beforeJump && end->teleport) {
        jumpPending_ = end;
        if (end == start) {
            // The teleport is all there is: nothing before it to show.
            targetTempState->position = getPosition();
            targetTempState->rotation = getRotation();
            targetTempState->scale = getScale();
            // The jump is not shown yet, so the easing switched off for it is switched on again.
            dontEasePosition = dontEaseRotation = dontEaseScale = false;
            return;
        }
        t = 0;
    }
    StateNetcode::Lerp(*targetTempState, *start, *end, t);
    if (interpolateAlongVelocities && t > 0 && t < 1 && !start->teleport && !end->teleport) {
        // u is seconds since the start, not a fraction. An axis at 0 and still, then at 1 with
        // velocity 2 one second later, has lines that meet at 0.5 s: at 0.75 s it shows 0.5, where
        // a linear blend gives 0.75.
        const float u = interpolationTime - start->ownerTimestamp;
        engine::Vector3& p = targetTempState->position;
        engine::Vector3& v = targetTempState->velocity;
        const engine::Vector3 &p0 = start->position, &v0 = start->velocity, &p1 = end->position, &v1 = end->velocity;
        netsync::AlongVelocities(p0.x, v0.x, p1.x, v1.x, gap, u, p.x, v.x);
        netsync::AlongVelocities(p0.y, v0.y, p1.y, v1.y, gap, u, p.y, v.y);
        netsync::AlongVelocities(p0.z, v0.z, p1.z, v1.z, gap, u, p.z, v.z);
    }

    if (snapPositionThreshold != 0) {
        if ((end->position - start->position).magnitude() > snapPositionThreshold) {
            if (beforeJump) {
                targetTempState->position = start->position;
                jumpPending_ = end;
            } else {
                targetTempState->position = end->position;
            }
        }
        // Set for every gap once the threshold is in use, since easing would smear a snap over
        // several passes.
        dontEasePosition = true;
    }
    if (snapScaleThreshold != 0) {
        if ((end->scale - start->scale).magnitude() > snapScaleThreshold) targetTempState->scale = end->scale;
        dontEaseScale = true;
    }
    if (snapRotationThreshold != 0) {
        if (netsync::RotationAngle(end->rotation, start->rotation) > snapRotationThreshold)
            targetTempState->rotation = end->rotation;
        dontEaseRotation = true;
    }
    // Last, because it computes the velocity from the target position, which the snaps may have
    // changed.
    if (setVelocityInsteadOfPositionOnNonOwners) velocityCorrection(stepTime());
}

// Finds a teleport in the interval or among the states skipped since the last pass, and then sets
// t to 1 and stops easing, so no pose between the two places is shown. If two states exist and the
// shown time is before the older one, itself a teleport, end becomes start.
void KelvaroNetcode::shouldTeleport(const std::shared_ptr<StateNetcode>& start, std::shared_ptr<StateNetcode>& end,
                                    float interpolationTime, float& t) {
    if (interpolationTime < start->ownerTimestamp && start->teleport && stateCount == 2) {
        end = start;
        t = 1;
        stopEasing();
    }
    // A teleport that the shown time passed over between two passes is not interpolated across.
    if (latestEndStateUsed && latestEndStateUsed != start && latestEndStateUsed != end) {
        // With slots E, D, C, B, the last pass ending in B and start now D, slots 2 and 1 are
        // searched, so a teleport in C is found. If B has left the buffer there is nothing to
        // search.
        int k = -1, startSlot = -1;
        for (int i = 0; i < stateCount; ++i) {
            if (stateBuffer[i] == latestEndStateUsed && k < 0) k = i;
            if (stateBuffer[i] == start && startSlot < 0) startSlot = i;
        }
        if (k >= 0) {
            for (int j = k - 1; j >= 0 && j >= startSlot; --j) {
                if (stateBuffer[j]->teleport) {
                    t = 1;
                    stopEasing();
                    break;
                }
            }
        }
    }
    latestEndStateUsed = end;
    if (end->teleport) {
        t = 1;
        stopEasing();
    }
}

// Steps the target on from the last pass, or from the newest state when extrapolation begins or a
// newer one came in. False tells the caller that there is nothing more to guess, and applyTarget
// then stops the body.
bool KelvaroNetcode::extrapolate(float interpolationTime) {
    const StateNetcode& newest = *stateBuffer[0];
    StateNetcode& target = *targetTempState;
    if (!extrapolatedLastFrame || target.ownerTimestamp < newest.ownerTimestamp) {
        target.copyFromState(newest);
        timeSpentExtrapolating = 0;
    }
    if (extrapolationMode == ExtrapolationMode::None) return false;

    if (stateCount >= 2) {
        // Estimate what the owner did not send from the two newest states.
        const StateNetcode& previous = *stateBuffer[1];
        float gap = newest.ownerTimestamp - previous.ownerTimestamp;
        if (gap > 0) {
            if (syncVelocity == SyncMode::NONE && !newest.atPositionalRest)
                target.velocity = (newest.position - previous.position) / gap;
            if (syncAngularVelocity == SyncMode::NONE && !newest.atRotationalRest)
                target.angularVelocity = netsync::ShortWayAngularVelocity(previous.rotation, newest.rotation, gap);
        }
    }

    if (useExtrapolationTimeLimit && timeSpentExtrapolating > extrapolationTimeLimit) return false;
    bool moving = netsync::HasMotion(target.velocity);
    bool turning = netsync::HasMotion(target.angularVelocity);
    if (!moving && !turning) return false;

    // The first step covers the whole way from the newest stamp to the shown time, later ones a
    // single pass: 0.03 for 5.00 to 5.03, then 0.02 each.
    float dt = timeSpentExtrapolating == 0 ? interpolationTime - target.ownerTimestamp : stepTime();
    if (!(dt > 0)) dt = 0;
    timeSpentExtrapolating += dt;

    netsync::ExtrapolationBody body;
    physics::Rigidbody* body3 = hasRigidbody ? rb.get() : nullptr;
    physics::Rigidbody2D* body2 = hasRigidbody2D ? rb2D.get() : nullptr;
    body.hasBody = body3 || body2;
    if (body3 || body2) {
        engine::Vector3 g = engine::Engine::Current().Service<physics::World>().gravity3D();
        if (body3 && body3->useGravity()) {
            body.applyGravity = true;
            body.gravity = g;
        } else if (!body3 && body2) {
            body.applyGravity = true;
            body.gravity = g * body2->gravityScale();
        }
        body.linearDamping = body3 ? body3->drag() : body2->drag();
        body.angularDamping = body2 ? body2->angularDrag() : body3->angularDrag();
    }
    netsync::ExtrapolationStep(target, dt, body, moving, turning);

    if (useExtrapolationDistanceLimit &&
        (newest.position - target.position).magnitude() >= extrapolationDistanceLimit)
        return false;
    return true;
}

void KelvaroNetcode::velocityCorrection(float dt) {
    StateNetcode& target = *targetTempState;
    target.velocity = netsync::VelocityDrive(syncedTransform()->position(), target.position, target.velocity, dt,
                                             maxPositionDifferenceForVelocitySyncing);
}

void KelvaroNetcode::applyTarget() {
    StateNetcode& target = *targetTempState;
    float positionSpeed = positionLerpSpeed, rotationSpeed = rotationLerpSpeed, scaleSpeed = scaleLerpSpeed;
    bool positionJump = false, rotationJump = false;
    // Each flag is used up here, even if the pass returns below, so a jump never carries over to a
    // later pass.
    if (dontEasePosition) {
        dontEasePosition = false;
        positionSpeed = 1;
        positionJump = true;
    }
    if (dontEaseRotation) {
        dontEaseRotation = false;
        rotationSpeed = 1;
        rotationJump = true;
    }
    if (dontEaseScale) {
        dontEaseScale = false;
        scaleSpeed = 1;
    }

    if (triedToExtrapolateTooFar) {
        if (physics::Rigidbody* b = rb.get()) {
            b->setVelocity({});
            b->setAngularVelocity({});
        }
        if (physics::Rigidbody2D* b = rb2D.get()) {
            b->setVelocity({});
            b->setAngularVelocity(0);
        }
        return;
    }

    // Finite states can still overflow when interpolated or extrapolated (values near the float
    // limit): such a field is left as it is rather than written.
    bool positionFinite = netsync::IsFinite(target.position) && netsync::IsFinite(target.velocity);
    const engine::Quaternion& q = target.rotation;
    bool rotationFinite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    bool scaleFinite = netsync::IsFinite(target.scale);

    engine::Vector3 current = getPosition();
    float positionGap = 0;
    if (receivedPositionThreshold != 0) {
        float d2 = (current - target.position).sqrMagnitude();
        positionGap = d2 < netsync::kSameVectorSqr ? 0 : std::sqrt(d2);
    }
    engine::Quaternion currentRotation = getRotation();
    float rotationGap = 0;
    if (receivedRotationThreshold != 0 && !netsync::SameRotation(currentRotation, target.rotation))
        rotationGap = netsync::RotationAngle(currentRotation, target.rotation);

    if (positionFinite && syncPosition != SyncMode::NONE &&
        (receivedPositionThreshold == 0 || positionGap > receivedPositionThreshold)) {
        // Starts from the current position so that axes not synced keep their value.
        engine::Vector3 wanted = current;
        if (isSyncingXPosition()) wanted.x = target.position.x;
        if (isSyncingYPosition()) wanted.y = target.position.y;
        if (isSyncingZPosition()) wanted.z = target.position.z;
        // A jump is set directly even under the velocity drive, which would have to travel the
        // distance.
        if (positionJump || !setVelocityInsteadOfPositionOnNonOwners) {
            // At 0.85 a gap of 1 shrinks to 0.15 and then 0.0225. The clamp prevents overshoot.
            setPosition(current + (wanted - current) * std::clamp(positionSpeed, 0.0f, 1.0f), positionJump);
        } else if (physics::Rigidbody* b = hasRigidbody ? rb.get() : nullptr) {
            b->setVelocity(target.velocity);
        } else if (physics::Rigidbody2D* b = hasRigidbody2D ? rb2D.get() : nullptr) {
            b->setVelocity({target.velocity.x, target.velocity.y});
        }
    }

    if (rotationFinite && syncRotation != SyncMode::NONE &&
        (receivedRotationThreshold == 0 || rotationGap > receivedRotationThreshold)) {
        engine::Quaternion wanted = target.rotation;
        if (syncRotation != SyncMode::XYZ) {
            // Keep the axes that are not synced as this peer has them.
            engine::Vector3 e = currentRotation.eulerAngles();
            engine::Vector3 te = target.rotation.eulerAngles();
            if (isSyncingXRotation()) e.x = te.x;
            if (isSyncingYRotation()) e.y = te.y;
            if (isSyncingZRotation()) e.z = te.z;
            wanted = engine::Quaternion::Euler(e);
        }
        setRotation(engine::Quaternion::Slerp(currentRotation, wanted, std::clamp(rotationSpeed, 0.0f, 1.0f)),
                    rotationJump);
    }

    engine::Vector3 scale = getScale();
    // Scale has no receive threshold; equal values are not written again.
    if (scaleFinite && syncScale != SyncMode::NONE && !netsync::SameVector(scale, target.scale)) {
        engine::Vector3 wanted = scale;
        if (isSyncingXScale()) wanted.x = target.scale.x;
        if (isSyncingYScale()) wanted.y = target.scale.y;
        if (isSyncingZScale()) wanted.z = target.scale.z;
        setScale(scale + (wanted - scale) * std::clamp(scaleSpeed, 0.0f, 1.0f));
    }
}
