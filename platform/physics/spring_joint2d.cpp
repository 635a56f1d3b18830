/*
 * Keeps one Box2D distance joint in line with the spring's settings and the state of the two
 * bodies. Awake registers with the World, whose SyncTransforms calls Refresh before each step.
 * Refresh decides whether a joint should exist and makes or drops it, while Retune only adjusts an
 * existing one. The joint belongs to the Box2D world, so joint_, jointA_ and jointB_ must be
 * cleared whenever it goes, by DestroyJoint or, when a body takes it along, by OnJointGone.
 */
#include "platform/physics/spring_joint2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/body_pose.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/world.h"

namespace physics {

using detail::ToB2;

namespace {
// Upper length of a spring: far beyond any scene, finite for the solver (m).
constexpr float kUnlimited = 1e5f;
}  // namespace

// Repeats the cleanup of OnDestroy; registered_ prevents a second Unregister, and the alive flag
// keeps a destroyed world from being touched.
SpringJoint2D::~SpringJoint2D() {
    DestroyJoint();
    if (registered_ && worldAlive()) world_->Unregister(this);
    registered_ = false;
}

void SpringJoint2D::Awake() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) {
        engine::LogError("SpringJoint2D: woke without a current engine; no joint made");
        return;
    }
    world_ = &e->Service<World>();
    // Shared with the World, which sets it to false on destruction, so later calls can tell that
    // world_ dangles.
    worldAlive_ = world_->aliveFlag();
    world_->Register(this);
    registered_ = true;
    // A spring needs a body of its own to pull on.
    Rigidbody2D* own = gameObject()->GetComponent<Rigidbody2D>();
    if (!own) own = gameObject()->AddComponent<Rigidbody2D>();
    own_ = own;
}

void SpringJoint2D::OnEnable() {
    live_ = true;
    Refresh();
}

void SpringJoint2D::OnDisable() {
    live_ = false;
    DestroyJoint();
}

void SpringJoint2D::OnDestroy() {
    live_ = false;
    DestroyJoint();
    if (registered_ && worldAlive()) world_->Unregister(this);
    registered_ = false;
}

bool SpringJoint2D::Involves(const Rigidbody2D* rb) const {
    return rb && (own_.get() == rb || connected_.get() == rb);
}

void SpringJoint2D::DestroyJoint() {
    if (joint_ && worldAlive()) world_->box2d().DestroyJoint(joint_);  // wakes both bodies
    // Box2D does not report a directly destroyed joint to the destruction listener, so the
    // pointers are cleared here.
    joint_ = nullptr;
    jointA_ = jointB_ = nullptr;
}

void SpringJoint2D::OnJointGone(b2Joint* j) {
    if (j != joint_) return;
    joint_ = nullptr;
    jointA_ = jointB_ = nullptr;
}

void SpringJoint2D::Refresh() {
    if (!registered_ || !worldAlive()) return;
    Rigidbody2D* own = own_.get();
    b2Body* a = own && !own->destroyRequested() ? own->body() : nullptr;
    b2Body* b = world_->groundBody();
    if (hasConnected_) {
        Rigidbody2D* other = connected_.get();
        // A body that was set and has gone leaves b null, which turns the spring off instead of
        // tying it to the ground body.
        b = other && !other->destroyRequested() ? other->body() : nullptr;
    }
    bool want = live_ && a && b && a != b;
    if (joint_ && (!want || jointA_ != a || jointB_ != b)) DestroyJoint();
    if (!want) return;
    if (joint_) {
        // Stiffness depends on both masses, so a changed mass needs new tuning, but the joint
        // itself can stay.
        if (a->GetMass() != tunedMassA_ || b->GetMass() != tunedMassB_) Retune();
        return;
    }
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = ToB2(anchor_);
    def.localAnchorB = ToB2(connectedAnchor_);
    def.collideConnected = enableCollision_;
    // Measured each time a joint is made, so disabling and re-enabling the spring takes a new rest
    // length and overwrites distance_.
    if (autoConfigureDistance_)
        distance_ = std::max(b2Distance(a->GetWorldPoint(def.localAnchorA), b->GetWorldPoint(def.localAnchorB)),
                             b2_linearSlop);
    def.length = std::max(distance_, b2_linearSlop);
    // A spring acts both ways around its rest length; frequency 0 means a rigid rod.
    def.minLength = frequency_ > 0 ? 0.0f : def.length;
    def.maxLength = frequency_ > 0 ? kUnlimited : def.length;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = static_cast<b2DistanceJoint*>(world_->box2d().CreateJoint(&def));
    jointA_ = a;
    jointB_ = b;
    // The definition carries no stiffness or damping; Retune sets them and records the masses.
    Retune();
    // Creating a joint does not wake bodies in Box2D, and sleeping ones would not react to the
    // spring.
    a->SetAwake(true);
    b->SetAwake(true);
}

void SpringJoint2D::Retune() {
    if (!joint_ || !worldAlive()) return;
    float stiffness = 0, damping = 0;
    // Uses the reduced mass: two 1 kg bodies at 1 Hz give 0.5 * (2 * pi)^2, about 19.7 N/m.
    // Against a body without mass, such as the ground, the other's mass alone counts.
    if (frequency_ > 0) b2LinearStiffness(stiffness, damping, frequency_, dampingRatio_, jointA_, jointB_);
    joint_->SetStiffness(stiffness);
    joint_->SetDamping(damping);
    float length = joint_->SetLength(std::max(distance_, b2_linearSlop));
    if (frequency_ > 0) {
        joint_->SetMinLength(0.0f);
        joint_->SetMaxLength(kUnlimited);
    } else {
        // Order matters: Box2D clamps each limit against the other.
        joint_->SetMaxLength(kUnlimited);
        // When a rod goes from 1 m to 3 m, the minimum would be capped at 1 if the maximum had not
        // been raised first.
        joint_->SetMinLength(length);
        joint_->SetMaxLength(length);
    }
    tunedMassA_ = jointA_->GetMass();
    tunedMassB_ = jointB_->GetMass();
}

float SpringJoint2D::stiffness() const { return joint_ && worldAlive() ? joint_->GetStiffness() : 0.0f; }
float SpringJoint2D::damping() const { return joint_ && worldAlive() ? joint_->GetDamping() : 0.0f; }

void SpringJoint2D::setConnectedBody(Rigidbody2D* body) {
    connected_ = body;
    hasConnected_ = body != nullptr;
    Refresh();
}

void SpringJoint2D::setAnchor(Vector2 a) {
    if (!detail::Finite(a))
        return detail::Refuse("SpringJoint2D.anchor", "must be finite (m)", detail::Text(a), detail::Text(anchor_));
    anchor_ = a;
    DestroyJoint();  // Box2D anchors are fixed when the joint is made
    Refresh();
}

void SpringJoint2D::setConnectedAnchor(Vector2 a) {
    if (!detail::Finite(a))
        return detail::Refuse("SpringJoint2D.connectedAnchor", "must be finite (m)", detail::Text(a),
                              detail::Text(connectedAnchor_));
    connectedAnchor_ = a;
    DestroyJoint();
    Refresh();
}

void SpringJoint2D::setDistance(float d) {
    if (!std::isfinite(d) || d < 0)
        return detail::Refuse("SpringJoint2D.distance", "must be >= 0 and finite (m)", d, distance_);
    distance_ = d;
    if (joint_) {
        Retune();
        jointA_->SetAwake(true);
        jointB_->SetAwake(true);
    }
}

void SpringJoint2D::setFrequency(float hz) {
    if (!std::isfinite(hz) || hz < 0)
        return detail::Refuse("SpringJoint2D.frequency", "must be >= 0 and finite (Hz)", hz, frequency_);
    frequency_ = hz;
    Retune();
}

void SpringJoint2D::setDampingRatio(float r) {
    if (!std::isfinite(r) || r < 0 || r > 1)
        return detail::Refuse("SpringJoint2D.dampingRatio", "must be within 0..1", r, dampingRatio_);
    dampingRatio_ = r;
    Retune();
}

void SpringJoint2D::setEnableCollision(bool on) {
    if (on == enableCollision_) return;
    enableCollision_ = on;
    DestroyJoint();  // Box2D fixes collideConnected when the joint is made
    Refresh();
}

}  // namespace physics
