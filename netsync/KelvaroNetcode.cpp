// KelvaroNetcode: construction, lifecycle hooks, roles, the synced object and its transform.
#include "netsync/KelvaroNetcode.h"

#include <algorithm>
#include <cmath>

#include "netsync/SmoothingMath.h"
#include "netsync/SyncMessage.h"
#include "netsync/TeleportArgs.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody2d.h"

namespace {

// Ties the component to the engine's hooks and the network procedures, and gives the rest of the
// class one way to read and write the synced pose. Awake comes first: it sizes the state buffer,
// picks the synced object with its body, and sets the flag without which both update hooks return
// at once. After that the physics step does the sending, while the clock and smoothing pass runs
// in whichever hook whenToUpdateTransform names. The role checks tell whether this peer sends, and
// the pose accessors choose between local and world space and between transform and body.
constexpr uint32_t Fnv1a32(const char* s) {
    uint32_t h = 2166136261u;
    for (; *s; ++s) {
        // The cast keeps a char above 0x7F from sign-extending into the upper bits, which would
        // change the hash on platforms where char is signed.
        h ^= static_cast<uint8_t>(*s);
        h *= 16777619u;
    }
    return h;
}

}  // namespace

// The ids are derived from these exact strings, so changing one spelling stops the peer from
// matching builds that still hash the old one.
const uint32_t KelvaroNetcode::kTeleportServerRpc = Fnv1a32("KelvaroNetcode.TeleportServerRpc");
const uint32_t KelvaroNetcode::kTeleportClientRpc = Fnv1a32("KelvaroNetcode.TeleportClientRpc");
const uint32_t KelvaroNetcode::kNonServerOwnedTeleportFromServerClientRpc =
    Fnv1a32("KelvaroNetcode.NonServerOwnedTeleportFromServerClientRpc");

KelvaroNetcode::KelvaroNetcode() {
    validateStateMethod = &KelvaroNetcode::validateState;
    // The sender's id comes from the call's receive parameters, not from the arguments, so the
    // ownership check does not depend on what the caller wrote into them.
    OnServerRpc<netsync::TeleportArgs>(kTeleportServerRpc, [this](const net::RpcParams& p, const netsync::TeleportArgs& a) {
        onTeleportServerRpc(p.Receive.SenderClientId, a.position, a.rotation, a.scale, a.ownerTime);
    });
    OnClientRpc<netsync::TeleportArgs>(kTeleportClientRpc, [this](const net::RpcParams&, const netsync::TeleportArgs& a) {
        onTeleportClientRpc(a.position, a.rotation, a.scale, a.ownerTime);
    });
    // These arguments carry no owner time, because the peer with authority applies the pose and
    // then teleports from there with a stamp of its own.
    OnClientRpc<netsync::PoseArgs>(kNonServerOwnedTeleportFromServerClientRpc,
                                   [this](const net::RpcParams&, const netsync::PoseArgs& a) {
                                       onNonServerOwnedTeleport(a.position, a.rotation, a.scale);
                                   });
}

KelvaroNetcode::~KelvaroNetcode() = default;

// ---------------------------------------------------------------- lifecycle

void KelvaroNetcode::Awake() {
    // With sendRate 100 and a back time of 0.25 s this gives 2 + 2 x 25 = 52 slots; with 20 and
    // 0.5 s it gives 22, so the floor of 30 applies.
    int capacity = std::max(30, 2 + 2 * static_cast<int>(std::trunc(sendRate * interpolationBackTime)));
    stateBuffer.assign(static_cast<size_t>(capacity), nullptr);
    stateCount = 0;
    SetObjectToSync(childObjectToSync.get());
    if (extrapolationMode == ExtrapolationMode::Unlimited) {
        useExtrapolationTimeLimit = false;
        useExtrapolationDistanceLimit = false;
    }
    targetTempState = std::make_shared<StateNetcode>();
    targetTempState->kelvaro = this;
    sendingTempState = std::make_shared<StateNetcode>();
    sendingTempState->kelvaro = this;
    frameEndTime_ = engine::Engine::Current().time().time;
    woken_ = true;
}

void KelvaroNetcode::OnEnable() {
    if (sceneListener_ == 0) {
        sceneListener_ = engine::Engine::Current().AddSceneLoadedListener(
            [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
    }
    // States buffered before a disable belong to an old stretch of motion, so smoothing starts
    // again from an empty buffer and an unset owner clock.
    clearBuffer();
    ownerClockSet_ = false;
    net::NetworkManager* nm = Manager();
    // Covers enabling while the network is already running; otherwise OnNetworkSpawn registers the
    // handlers.
    if (nm && nm->IsListening()) registerHandlers();
}

void KelvaroNetcode::OnDisable() {
    if (sceneListener_ != 0) {
        // The engine may already be gone during shutdown, hence the lookup that can return null.
        if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->RemoveSceneLoadedListener(sceneListener_);
        sceneListener_ = 0;
    }
}

void KelvaroNetcode::OnNetworkSpawn() { registerHandlers(); }

void KelvaroNetcode::OnGainedOwnership() {
    if (IsServer()) AssignAuthorityCallback(OwnerClientId());
}

void KelvaroNetcode::OnLostOwnership() {
    if (IsServer()) AssignAuthorityCallback(OwnerClientId());
}

void KelvaroNetcode::Update() {
    if (!woken_) return;
    if (whenToUpdateTransform == WhenToUpdateTransform::Update) {
        KelvaroUpdate();
        // Recorded right after the clock pass, so that it pairs with the new localTime;
        // ownerStampNow measures from this pair.
        frameEndTime_ = engine::Engine::Current().time().time;
    }
    if (isSmoothingAuthorityChanges) authorityChangeUpdate();
}

void KelvaroNetcode::FixedUpdate() {
    if (!woken_) return;
    // Runs before sendState so that a state sent in this step is stamped with the clock already
    // advanced for it.
    if (whenToUpdateTransform == WhenToUpdateTransform::FixedUpdate) KelvaroUpdate();
    sendState();
    // Stored only after sendState, which would otherwise compare the pose with itself and find the
    // object at rest.
    positionLastFrame = getPosition();
    rotationLastFrame = getRotation();
    resetFlags();
}

float KelvaroNetcode::stepTime() {
    float dt = engine::Time::deltaTime();
    // A NaN, infinite, zero or negative delta becomes 0, so a bad frame time cannot corrupt the
    // accumulated clock.
    return std::isfinite(dt) && dt > 0 ? dt : 0.0f;
}

float KelvaroNetcode::realTime() { return engine::Time::realtimeSinceStartup(); }

float KelvaroNetcode::ownerStampNow() const {
    if (!stampWithPhysicsStepTime || whenToUpdateTransform != WhenToUpdateTransform::Update) return localTime;
    const engine::TimeState& t = engine::Engine::Current().time();
    if (!t.inFixedStep) return localTime;
    // localTime last advanced when the engine's clock stood at frameEndTime_; the pose of this
    // step is the physics at fixedTime. Clamped at 0: a stamp before the clock's last reset
    // would read as implausible.
    return std::max(0.0f, localTime + static_cast<float>(t.fixedTime - frameEndTime_));
}

// ---------------------------------------------------------------- roles

net::NetworkObject* KelvaroNetcode::netIdentity() {
    // A failed lookup is not kept: without a network object, each call searches again until one is
    // found.
    if (!hasCachedNetID || !cachedNetIdentity) {
        cachedNetIdentity = GetNetworkObject();
        hasCachedNetID = cachedNetIdentity.get() != nullptr;
    }
    return cachedNetIdentity.get();
}

bool KelvaroNetcode::hasAuthorityOrUnownedOnServer() {
    net::NetworkObject* o = netIdentity();
    if (!o || !o->IsSpawned()) return false;
    if (o->IsOwner()) return true;
    return IsServer() && o->OwnerClientId() == net::NetworkManager::ServerClientId;
}

bool KelvaroNetcode::hasControl() {
    // With the Server source, ownership plays no part: an owning client gets false here and the
    // server gets true.
    if (transformSource == TransformSource::Owner) return hasAuthorityOrUnownedOnServer();
    return IsServer();
}

// ---------------------------------------------------------------- the synced object

void KelvaroNetcode::SetObjectToSync(engine::GameObject* child) {
    childObjectToSync = child;
    std::vector<KelvaroNetcode*> all = gameObject()->GetComponents<KelvaroNetcode>();
    childObjectKelvaros.clear();
    for (KelvaroNetcode* k : all) childObjectKelvaros.emplace_back(k);

    if (child) {
        realObjectToSync = child;
        isSyncingChild = true;
        // A component with a child does not assign indexes itself; that is left to the one without
        // a child, so at least one such component has to exist.
        bool parentSyncer = std::any_of(all.begin(), all.end(), [](KelvaroNetcode* k) { return !k->childObjectToSync; });
        if (!parentSyncer) {
            engine::LogError(
                "You must have one KelvaroNetcode script with unassigned childObjectToSync in order to sync the parent "
                "object");
        }
    } else {
        realObjectToSync = gameObject();
        isSyncingChild = false;
        for (KelvaroNetcode* k : all) {
            // Only components ahead of this one are checked, so the first one without a child
            // stays enabled and later ones disable themselves, returning before they touch the
            // indexes or bodies.
            if (k == this) break;
            if (!k->childObjectToSync) {
                engine::LogWarning("More than one Kelvaro instance with no childObjectToSync on " + gameObject()->name() +
                                   ". Disabling all but one.");
                setEnabled(false);
                return;
            }
        }
        // Numbers every component on the object, those with a child included, so the indexes
        // follow component order.
        for (size_t i = 0; i < all.size(); ++i) all[i]->syncIndex = static_cast<int>(i);
    }

    engine::GameObject* synced = realObjectToSync.get();
    rb = synced->GetComponent<physics::Rigidbody>();
    rb2D = synced->GetComponent<physics::Rigidbody2D>();
    hasRigidbody = rb.get() != nullptr;
    // A 3D body takes precedence, which keeps the two flags from both being set.
    hasRigidbody2D = !hasRigidbody && rb2D.get() != nullptr;
    if (hasRigidbody2D) {
        // A 2D body moves in the plane and spins about z, so any enabled mode is narrowed to those
        // axes while NONE stays NONE.
        if (syncVelocity != SyncMode::NONE) syncVelocity = SyncMode::XY;
        if (syncAngularVelocity != SyncMode::NONE) syncAngularVelocity = SyncMode::Z;
    } else if (!hasRigidbody) {
        // Overwrites the settings: a later call that finds a body does not bring the velocity
        // modes back.
        syncVelocity = SyncMode::NONE;
        syncAngularVelocity = SyncMode::NONE;
    }
}

engine::Transform* KelvaroNetcode::syncedTransform() const {
    engine::GameObject* go = realObjectToSync.get();
    return go ? &go->transform() : &transform();
}

engine::Vector3 KelvaroNetcode::getPosition() const {
    engine::Transform* t = syncedTransform();
    // Must use the same space test as setPosition, or a pose read here would be written back in
    // another space.
    return isSyncingChild || useLocalTransformOnly ? t->localPosition() : t->position();
}

engine::Quaternion KelvaroNetcode::getRotation() const {
    engine::Transform* t = syncedTransform();
    return isSyncingChild || useLocalTransformOnly ? t->localRotation() : t->rotation();
}

engine::Vector3 KelvaroNetcode::getScale() const { return syncedTransform()->localScale(); }

engine::Vector3 KelvaroNetcode::bodyVelocity() const {
    if (hasRigidbody) {
        if (physics::Rigidbody* b = rb.get()) return b->velocity();
    } else if (hasRigidbody2D) {
        if (physics::Rigidbody2D* b = rb2D.get()) return engine::Vector3(b->velocity());
    }
    return {};
}

engine::Vector3 KelvaroNetcode::bodyAngularVelocity() const {
    if (hasRigidbody) {
        // The 3D body reports radians per second and is converted; the 2D value below is passed on
        // unchanged as the z component.
        if (physics::Rigidbody* b = rb.get()) return b->angularVelocity() * netsync::kWireRadToDeg;
    } else if (hasRigidbody2D) {
        if (physics::Rigidbody2D* b = rb2D.get()) return {0, 0, b->angularVelocity()};
    }
    return {};
}

void KelvaroNetcode::setPosition(engine::Vector3 position, bool isTeleporting) {
    engine::Transform* t = syncedTransform();
    if (isSyncingChild || useLocalTransformOnly) {
        t->setLocalPosition(position);
        return;
    }
    // A teleport skips the body move and writes the transform directly, as does a body reference
    // that has become null.
    if (whenToUpdateTransform == WhenToUpdateTransform::FixedUpdate && !isTeleporting) {
        if (physics::Rigidbody* b = hasRigidbody ? rb.get() : nullptr) {
            b->MovePosition(position);
            return;
        }
        if (physics::Rigidbody2D* b = hasRigidbody2D ? rb2D.get() : nullptr) {
            // Only x and y reach a 2D body, so the z of the target is not applied on this path.
            b->MovePosition({position.x, position.y});
            return;
        }
    }
    t->setPosition(position);
}

void KelvaroNetcode::setRotation(engine::Quaternion rotation, bool isTeleporting) {
    engine::Transform* t = syncedTransform();
    if (isSyncingChild || useLocalTransformOnly) {
        t->setLocalRotation(rotation);
        return;
    }
    if (whenToUpdateTransform == WhenToUpdateTransform::FixedUpdate && !isTeleporting) {
        if (physics::Rigidbody* b = hasRigidbody ? rb.get() : nullptr) {
            b->MoveRotation(rotation);
            return;
        }
        if (physics::Rigidbody2D* b = hasRigidbody2D ? rb2D.get() : nullptr) {
            // A 2D body turns about one axis, so only the z Euler angle, in degrees, is passed on.
            b->MoveRotation(rotation.eulerAngles().z);
            return;
        }
    }
    t->setRotation(rotation);
}

void KelvaroNetcode::setScale(engine::Vector3 scale) { syncedTransform()->setLocalScale(scale); }
