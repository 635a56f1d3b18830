// The settings of the transform sync component, in declaration order, with their defaults.
// Times are seconds, angles degrees, angular velocities degrees per second, distances units.
// The message carries no description of its layout, so both peers must hold the same sync
// modes, compression switches, isSmoothingAuthorityChanges and automaticallyResetTime.
#pragma once
#include <functional>

#include "netsync/KelvaroEnums.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

class StateNetcode;

// The server's acceptance test of a state from the owner: (latestReceivedState, latestValidatedState).
using validateStateDelegate = std::function<bool(const StateNetcode&, const StateNetcode&)>;

struct KelvaroSettings {
    // How far behind the owner's clock states are shown; also sizes the buffer.
    float interpolationBackTime = 0.1f;
    // Unlimited switches both limits below off when the component wakes.
    ExtrapolationMode extrapolationMode = ExtrapolationMode::Limited;
    bool useExtrapolationTimeLimit = true;
    float extrapolationTimeLimit = 5.0f;
    bool useExtrapolationDistanceLimit = false;
    float extrapolationDistanceLimit = 20.0f;
    // Smallest change since the last sent value before a field is sent; 0 = any change.
    float sendPositionThreshold = 0;
    float sendRotationThreshold = 0;
    float sendScaleThreshold = 0;
    float sendVelocityThreshold = 0;
    float sendAngularVelocityThreshold = 0;
    // A receiver leaves the field alone while it is within this gap of the target; 0 = always apply.
    float receivedPositionThreshold = 0;
    float receivedRotationThreshold = 0;
    // Jump instead of interpolating when two neighbouring states are farther apart; 0 = off.
    float snapPositionThreshold = 0;
    float snapRotationThreshold = 0;
    float snapScaleThreshold = 0;
    // Fraction of the remaining gap closed per application (clamped to 0..1).
    float positionLerpSpeed = 0.85f;
    float rotationLerpSpeed = 0.85f;
    float scaleLerpSpeed = 0.85f;
    // Owner-clock correction per second of frame time, and the error beyond which it jumps.
    float timeCorrectionSpeed = 0.1f;
    float snapTimeThreshold = 3.0f;
    // The receiver's owner-clock estimate. LeastDelayed is set from the first state and then always
    // slewed at timeCorrectionSpeed (snapping past snapTimeThreshold).
    OwnerClockEstimate ownerClockEstimate = OwnerClockEstimate::NewestState;
    // Stamp each state and teleport with the time of the physics step that made its pose, instead
    // of the frame clock (which runs up to a step apart from the physics in the per-frame pass).
    bool stampWithPhysicsStepTime = false;
    // Poses change when the owner's timeline says they did. A teleport, or a snap past
    // snapPositionThreshold, is shown when the shown time reaches the jump's own owner time (the
    // pose before it is held until then), not as soon as the shown time enters the interval that
    // ends in it; and motion that follows a rest whose end was lost starts when the first moving
    // state's velocity says it did, not spread over the whole rest.
    bool precisePoseTiming = false;
    // Between two states each position axis follows the first state's velocity until that line
    // meets the line of the second's, then the second's: one change of velocity (a jump, a
    // landing, a bounce) is shown where it happened instead of cut across. An axis whose lines do
    // not meet inside the interval is interpolated linearly.
    bool interpolateAlongVelocities = false;
    // Axes on the wire. Velocity becomes XY and angular velocity Z for a 2D body (unless NONE),
    // both NONE without a body.
    SyncMode syncPosition = SyncMode::XYZ;
    SyncMode syncRotation = SyncMode::XYZ;
    SyncMode syncScale = SyncMode::XYZ;
    SyncMode syncVelocity = SyncMode::XYZ;
    SyncMode syncAngularVelocity = SyncMode::XYZ;
    // 16-bit floats on the wire.
    bool isPositionCompressed = false;
    bool isRotationCompressed = false;
    bool isScaleCompressed = false;
    bool isVelocityCompressed = false;
    bool isAngularVelocityCompressed = false;
    // Reset the local clock past maxLocalTime and on every scene load; adds the time-reset byte.
    bool automaticallyResetTime = true;
    static constexpr float maxLocalTime = 4096.0f;
    // Smallest owner-clock step, seconds.
    static constexpr float minTimePrecision = 1.0f / 4096.0f;
    // Smooth changes of owner; adds the owner-change byte to messages the server writes.
    bool isSmoothingAuthorityChanges = false;
    TransformSource transformSource = TransformSource::Owner;
    WhenToUpdateTransform whenToUpdateTransform = WhenToUpdateTransform::Update;
    // States per second at most; 0 stops sending.
    float sendRate = 30.0f;
    // Sync this child instead of the component's own object.
    engine::Ref<engine::GameObject> childObjectToSync;
    // The server's acceptance test; the default accepts everything.
    validateStateDelegate validateStateMethod;
    // Receivers drive the body's velocity instead of setting its position.
    bool setVelocityInsteadOfPositionOnNonOwners = false;
    // Distance at which the velocity drive fully corrects towards the target.
    float maxPositionDifferenceForVelocitySyncing = 10.0f;
    // Read and write the local instead of the world position and rotation.
    bool useLocalTransformOnly = false;
    // Real-time window of full states for a new observer, seconds.
    static constexpr float howLongToForceFullStatesForNewObservers = 0.1f;
    // Still physics steps before a field counts as at rest.
    static constexpr int atRestThresholdCount = 3;
};
