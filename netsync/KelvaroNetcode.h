// KelvaroNetcode: replicates the transform (and body velocities) of the scene object it sits on,
// or of one child, from the peer that controls it to every other peer.
//
// The controlling peer sends timed snapshots (StateNetcode) in the unreliable named message
// "Kelvaro.HandleSync": at most sendRate per second, only fields that changed, falling silent a
// few physics steps after the object comes to rest. The server validates a state from the
// owner, relays it to the other observers and buffers it too. Every peer without control shows
// the object interpolationBackTime behind its estimate of the owner's clock, interpolating
// between buffered states and extrapolating (within limits) past the newest one. Teleports,
// changes of owner and clock resets have their own paths.
//
// Needs a net::NetworkObject on the same scene object; optionally a physics::Rigidbody or a
// physics::Rigidbody2D on the synced object. Times are this component's own local clock
// (scaled seconds since its last reset), angles degrees, angular velocities degrees per second.
// Everything runs on the engine's main thread.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netsync/KelvaroEnums.h"
#include "netsync/KelvaroSettings.h"
#include "netsync/StateNetcode.h"
#include "netsync/SyncMessage.h"
#include "platform/engine/engine.h"
#include "platform/net/network_behaviour.h"

namespace net {
class NetworkManager;
class NetworkObject;
}  // namespace net
namespace physics {
class Rigidbody;
class Rigidbody2D;
}  // namespace physics

// How a send of one state to one peer went.
enum class SyncSendStatus { Sent, Failed };

class KelvaroNetcode : public net::NetworkBehaviour, public KelvaroSettings {
public:
    // Procedure ids on the wire: FNV-1a (32-bit) of "KelvaroNetcode." + the procedure's name.
    static const uint32_t kTeleportServerRpc;
    static const uint32_t kTeleportClientRpc;
    static const uint32_t kNonServerOwnedTeleportFromServerClientRpc;

    KelvaroNetcode();
    ~KelvaroNetcode() override;

    // ---------------------------------------------------------------- sending (owner, server)
    bool isSyncingChild = false;
    // The last state the server accepted for this component.
    std::shared_ptr<StateNetcode> latestValidatedState;
    // Bodies of the synced object (at most one of hasRigidbody / hasRigidbody2D is set).
    engine::Ref<physics::Rigidbody> rb;
    bool hasRigidbody = false;
    engine::Ref<physics::Rigidbody2D> rb2D;
    bool hasRigidbody2D = false;
    // Local time of the last send, seconds.
    float lastTimeStateWasSent = 0;
    // Last sent value of each field.
    engine::Vector3 lastPositionWhenStateWasSent;
    engine::Quaternion lastRotationWhenStateWasSent = engine::Quaternion::identity();
    engine::Vector3 lastScaleWhenStateWasSent;
    engine::Vector3 lastVelocityWhenStateWasSent;
    engine::Vector3 lastAngularVelocityWhenStateWasSent;  // degrees per second
    // The child, or the component's own object.
    engine::Ref<engine::GameObject> realObjectToSync;
    // Position among the KelvaroNetcode components of the object.
    int syncIndex = 0;
    // All KelvaroNetcode components of the object, in component order.
    std::vector<engine::Ref<KelvaroNetcode>> childObjectKelvaros;
    // Send every synced field at the next physics step.
    bool forceStateSend = false;
    bool sendAtPositionalRestMessage = false;
    bool sendAtRotationalRestMessage = false;
    // This send's field decisions.
    bool sendPosition = false;
    bool sendRotation = false;
    bool sendScale = false;
    bool sendVelocity = false;
    bool sendAngularVelocity = false;
    // Reused for every send.
    std::shared_ptr<StateNetcode> sendingTempState;
    // Pose at the end of the previous physics step.
    engine::Vector3 positionLastFrame;
    engine::Quaternion rotationLastFrame = engine::Quaternion::identity();
    int samePositionCount = 0;
    int sameRotationCount = 0;
    RestState restStatePosition = RestState::MOVING;
    RestState restStateRotation = RestState::MOVING;
    // Real time (seconds) at which each observer was first seen.
    std::map<uint64_t, float> previousObservers;
    bool hasCachedNetID = false;
    engine::Ref<net::NetworkObject> cachedNetIdentity;

    // ---------------------------------------------------------------- receiving and smoothing
    // This component's clock, seconds since its last reset.
    float localTime = 0;
    // Received states, slot 0 the newest; the capacity is fixed when the component wakes.
    std::vector<std::shared_ptr<StateNetcode>> stateBuffer;
    int stateCount = 0;
    // The next application of that field skips easing and counts as a teleport.
    bool dontEasePosition = false;
    bool dontEaseRotation = false;
    bool dontEaseScale = false;
    // The target pose of the current pass.
    std::shared_ptr<StateNetcode> targetTempState;
    // The last received values, used to fill states that lack them.
    engine::Vector3 latestReceivedVelocity;
    engine::Vector3 latestReceivedAngularVelocity;
    // Seconds extrapolated since the newest state.
    float timeSpentExtrapolating = 0;
    bool extrapolatedLastFrame = false;
    // The end state of the previous interpolation.
    std::shared_ptr<StateNetcode> latestEndStateUsed;
    // This pass gave up: nothing is applied and the body stops.
    bool triedToExtrapolateTooFar = false;
    // The owner-clock estimate and the local time at which it was last set.
    float _ownerTime = 0;
    float lastTimeOwnerTimeWasSet = 0;
    // States read so far, counted up to sendRate.
    int receivedStatesCounter = 0;

    // ---------------------------------------------------------------- teleports, authority, time
    // This component's clock-reset counter, 0..127.
    int localTimeResetIndicator = 0;
    bool hadAuthorityLastFrame = false;
    // The pose at the latest teleport this peer sent.
    engine::Vector3 latestTeleportedFromPosition;
    engine::Quaternion latestTeleportedFromRotation = engine::Quaternion::identity();
    // Local time of the latest change of owner seen.
    float latestAuthorityChangeZeroTime = 0;
    // The owner-change indicator value already handled.
    int previousReceivedOwnerInt = 1;
    // Server: count of owner changes 1..127; client: the value last read from the server.
    int ownerChangeIndicator = 1;

    // ---------------------------------------------------------------- properties
    bool isSyncingXPosition() const { return netsync::SyncsX(syncPosition); }
    bool isSyncingYPosition() const { return netsync::SyncsY(syncPosition); }
    bool isSyncingZPosition() const { return netsync::SyncsZ(syncPosition); }
    bool isSyncingXRotation() const { return netsync::SyncsX(syncRotation); }
    bool isSyncingYRotation() const { return netsync::SyncsY(syncRotation); }
    bool isSyncingZRotation() const { return netsync::SyncsZ(syncRotation); }
    bool isSyncingXScale() const { return netsync::SyncsX(syncScale); }
    bool isSyncingYScale() const { return netsync::SyncsY(syncScale); }
    bool isSyncingZScale() const { return netsync::SyncsZ(syncScale); }
    bool isSyncingXVelocity() const { return netsync::SyncsX(syncVelocity); }
    bool isSyncingYVelocity() const { return netsync::SyncsY(syncVelocity); }
    bool isSyncingZVelocity() const { return netsync::SyncsZ(syncVelocity); }
    bool isSyncingXAngularVelocity() const { return netsync::SyncsX(syncAngularVelocity); }
    bool isSyncingYAngularVelocity() const { return netsync::SyncsY(syncAngularVelocity); }
    bool isSyncingZAngularVelocity() const { return netsync::SyncsZ(syncAngularVelocity); }

    // The network object of the component's scene object (cached on first use); null without one.
    net::NetworkObject* netIdentity();
    // This peer owns the object, or it is the server and the server owns it.
    bool hasAuthorityOrUnownedOnServer();
    // This peer sends states (owner-sourced and owned here, or server-sourced on the server).
    bool hasControl();
    // The owner-clock estimate now: _ownerTime + (localTime - lastTimeOwnerTimeWasSet), seconds.
    float approximateNetworkTimeOnOwner() const { return _ownerTime + (localTime - lastTimeOwnerTimeWasSet); }
    void setApproximateNetworkTimeOnOwner(float value) {
        _ownerTime = value;
        lastTimeOwnerTimeWasSet = localTime;
    }
    // The owner time to stamp on a state or teleport made now: localTime, or with
    // stampWithPhysicsStepTime the local-clock time of the physics step whose pose is sent.
    float ownerStampNow() const;
    // Buffer capacity: max(30, 2 + 2 x trunc(sendRate x interpolationBackTime)).
    int bufferCapacity() const { return static_cast<int>(stateBuffer.size()); }

    // ---------------------------------------------------------------- sending
    // Chooses the synced object (a child, or the own object when null) and the sync indexes.
    void SetObjectToSync(engine::GameObject* childObjectToSync);
    // Local (child or useLocalTransformOnly) or world position / rotation; always local scale.
    engine::Vector3 getPosition() const;
    engine::Quaternion getRotation() const;
    engine::Vector3 getScale() const;
    // The next physics step sends every synced field.
    void forceStateSendNextFixedUpdate() { forceStateSend = true; }
    // 1 / sendRate seconds, or 0 when sendRate is 0.
    float GetNetworkSendInterval() const { return sendRate == 0 ? 0 : 1.0f / sendRate; }
    void resetFlags();
    bool shouldSendPosition();
    bool shouldSendRotation();
    bool shouldSendScale();
    bool shouldSendVelocity();
    bool shouldSendAngularVelocity();
    // The per-physics-step send: rest detection, rate gate, field decisions, send or relay.
    void sendState();
    // Server: sends a state to every observer that should get it; Failed when any send failed
    // (the others are still sent).
    SyncSendStatus SendStateToNonOwners(const std::shared_ptr<StateNetcode>& state);
    // Server: remembers new observers with the current real time and forgets departed ones.
    void UpdateObservers();
    // Server: some observer is new or was first seen less than 0.1 s ago.
    bool HaveObserversChanged();
    // The default validator: accepts every state.
    static bool validateState(const StateNetcode& latestReceivedState, const StateNetcode& latestValidatedState);
    // Installs HandleSync as the handler of "Kelvaro.HandleSync" on this peer's manager.
    void registerHandlers();
    // The message handler on the current engine's manager; conn is the sender's client id.
    static void HandleSync(uint64_t conn, net::Reader& payload);
    // The message handler on one manager.
    static void HandleSync(net::NetworkManager& manager, uint64_t conn, net::Reader& payload);

    // ---------------------------------------------------------------- receiving and smoothing
    // One clock and smoothing pass with the current frame or physics-step time.
    void KelvaroUpdate();
    // Puts a received state into the buffer (late, duplicate and reordered states are dropped
    // once two states are buffered).
    void addState(const std::shared_ptr<StateNetcode>& state);
    // Empties the buffer (the slots keep their states) and sets both rest states to MOVING.
    void clearBuffer();
    void adjustOwnerTime();
    void applyInterpolationOrExtrapolation();
    void interpolate(float interpolationTime);
    // False when extrapolation gave up (mode None, no motion, or past a limit).
    bool extrapolate(float interpolationTime);
    // May replace end and t when a teleport state lies at or before the end of the segment.
    void shouldTeleport(const std::shared_ptr<StateNetcode>& start, std::shared_ptr<StateNetcode>& end,
                        float interpolationTime, float& t);
    void stopEasing() { dontEasePosition = dontEaseRotation = dontEaseScale = true; }
    // Writes the synced transform; a non-teleport in the physics-step pass moves the body.
    void setPosition(engine::Vector3 position, bool isTeleporting);
    void setRotation(engine::Quaternion rotation, bool isTeleporting);
    void setScale(engine::Vector3 scale);
    // The newest buffered state, or null when the buffer is empty.
    const std::shared_ptr<StateNetcode>& newestState() const;

    // ---------------------------------------------------------------- teleports, authority, time
    void teleport() { teleportOwnedObjectFromOwner(); }
    // Called by the controlling peer right after it moved the object: every other peer jumps.
    void teleportOwnedObjectFromOwner();
    // Server: moves any object, controlled here or not (rotation as a quaternion).
    void teleportAnyObjectFromServer(engine::Vector3 newPosition, engine::Quaternion newRotation,
                                     engine::Vector3 newScale);
    // Puts a teleport state into the buffer by its owner time (on the older side of a state with
    // the same time); one older than a full buffer is dropped.
    void addTeleportState(const std::shared_ptr<StateNetcode>& teleportState);
    // Server: bumps the owner-change indicator of every component of the object.
    void AssignAuthorityCallback(uint64_t conn);
    // Receiver: restarts smoothing from the shown pose when the owner-change indicator changed.
    void checkIfOwnerHasChanged(const std::shared_ptr<StateNetcode>& newState);
    // New owner: takes over the motion that was shown, once, when authority is gained.
    void authorityChangeUpdate();
    // Restarts the local clock at 0 and rebases every local time held.
    void ResetLocalTime();
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    // The owner reset its clock: rebase the buffer so its newest state sits at 0.
    void OnRemoteTimeReset();

    // ---------------------------------------------------------------- engine and network hooks
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnNetworkSpawn() override;
    void OnGainedOwnership() override;
    void OnLostOwnership() override;

    // ---------------------------------------------------------------- teleport procedures
    // Owner to server; the server passes it on and buffers it. Sender must be the owner.
    void TeleportServerRpc(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale,
                           float tempOwnerTime);
    // Server to every client; peers with authority and the server ignore it.
    void TeleportClientRpc(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale,
                           float tempOwnerTime);
    // Server to every client; only the peer with authority applies it and teleports from there.
    void NonServerOwnedTeleportFromServerClientRpc(engine::Vector3 newPosition, engine::Vector3 newRotation,
                                                   engine::Vector3 newScale);

private:
    friend class StateNetcode;
    // A message body read and checked for length and plausibility, with its target; nothing
    // has changed yet.
    struct DecodedSync {
        KelvaroNetcode* target = nullptr;
        net::NetworkObject* object = nullptr;
        netsync::SyncHeader header;
        netsync::SyncFields fields;
        netsync::SyncWireFormat format;
        bool readerIsServer = false;
    };
    static std::optional<DecodedSync> DecodeSync(net::NetworkManager& manager, net::Reader& payload);
    // Builds the state of a decoded body: counts it, fills the fields it lacks, keeps the
    // received velocities and the owner-change indicator.
    std::shared_ptr<StateNetcode> stateFromSync(const DecodedSync& decoded);

    // Scaled duration of the current frame or physics step, seconds (never negative).
    static float stepTime();
    // Real seconds since start, unaffected by the time scale.
    static float realTime();
    // The LeastDelayed owner-clock estimate; false when no buffered state of the owner's current
    // clock serves.
    bool leastDelayedEstimate(float& estimate) const;
    // Local time of the interpolation that the pass would show: owner clock minus back time.
    float shownOwnerTime() const { return approximateNetworkTimeOnOwner() - interpolationBackTime; }
    engine::Transform* syncedTransform() const;
    // Body velocity and angular velocity (degrees per second) as a state carries them.
    engine::Vector3 bodyVelocity() const;
    engine::Vector3 bodyAngularVelocity() const;
    void updateRestStates();
    void velocityCorrection(float dt);
    void applyTarget();
    void storeLastSentValues();
    void shiftInto(int slot, const std::shared_ptr<StateNetcode>& state);
    void onTeleportServerRpc(uint64_t sender, engine::Vector3 position, engine::Vector3 rotation,
                             engine::Vector3 scale, float tempOwnerTime);
    void onTeleportClientRpc(engine::Vector3 position, engine::Vector3 rotation, engine::Vector3 scale,
                             float tempOwnerTime);
    void onNonServerOwnedTeleport(engine::Vector3 newPosition, engine::Vector3 newRotation,
                                  engine::Vector3 newScale);

    int sceneListener_ = 0;
    bool woken_ = false;
    // Engine scaled time when localTime last advanced in the per-frame pass.
    double frameEndTime_ = 0;
    // LeastDelayed: the owner clock has been set from a first state.
    bool ownerClockSet_ = false;
    // precisePoseTiming: the state whose jump is being held back until the shown time reaches it.
    std::shared_ptr<StateNetcode> jumpPending_;
};
