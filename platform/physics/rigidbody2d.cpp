/*
 * Ties a game object's transform to a Box2D body. Settings are kept in fields, so they can be
 * changed before a body exists, and CreateBody copies them into it. Around a step,
 * SyncFromTransform carries game code's transform writes to the body, BeforeStep turns requested
 * moves into velocities, and AfterStep undoes those velocities, holds frozen axes and writes the
 * result back. The last* fields remember the transform as last read and the lastBody* fields the
 * body's pose, which is how the two directions avoid echoing each other.
 */
#include "platform/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/physics/body_pose.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/world.h"

namespace physics {

using detail::FromB2;
using detail::ToB2;

namespace {

// A value outside the enum becomes dynamic; setBodyType refuses such values before they are
// stored.
b2BodyType ToB2Type(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // Repeats OnDestroy's work for a component destroyed without it. After OnDestroy both steps do
    // nothing, since body_ is null and registered_ is false.
    DestroyBody();
    if (registered_ && worldAlive()) world_->Unregister(this);
    registered_ = false;
}

// ---------------------------------------------------------------- lifecycle

void Rigidbody2D::Awake() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) {
        engine::LogError("Rigidbody2D: woke without a current engine; no body made");
        return;
    }
    // World and flag must be stored before CreateBody, which returns at once while worldAlive() is
    // false.
    world_ = &e->Service<World>();
    worldAlive_ = world_->aliveFlag();
    world_->Register(this);
    registered_ = true;
    CreateBody();
}

void Rigidbody2D::OnEnable() {
    // Recorded even when there is no body yet: CreateBody ends with UpdateEnabled, which then
    // applies it.
    live_ = true;
    UpdateEnabled();
}

void Rigidbody2D::OnDisable() {
    live_ = false;
    UpdateEnabled();
}

void Rigidbody2D::OnDestroy() {
    DestroyBody();
    if (registered_ && worldAlive()) world_->Unregister(this);
    registered_ = false;
}

void Rigidbody2D::CreateBody() {
    // Makes a second call harmless: a component has at most one body at a time.
    if (body_ || !worldAlive()) return;
    detail::Pose2D pose = detail::PoseOf(transform());
    if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y) || !std::isfinite(pose.angle)) {
        engine::LogError("Rigidbody2D: the transform of \"" + gameObject()->path() +
                         "\" holds a non-finite pose; the body starts at the origin");
        pose = {};
    }
    b2BodyDef def;
    def.type = ToB2Type(type_);
    def.position = pose.position;
    def.angle = pose.angle;
    def.linearVelocity = ToB2(velocity_);
    def.angularVelocity = angularVelocityDeg_ * engine::kDeg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation();
    def.enabled = false;  // OnEnable switches it on
    // Lets code that holds the b2Body get back to this component.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->box2d().CreateBody(&def);
    // Both memories start equal to the new body's pose, so the first sync and the first write see
    // no move unless something really changed.
    lastX_ = lastBodyX_ = pose.position.x;
    lastY_ = lastBodyY_ = pose.position.y;
    lastAngle_ = lastBodyAngle_ = pose.angle;
    syncedStamp_ = 0;  // the first sync compares poses

    // Colliders already woken on this object or below now move with this body.
    for (Collider2D* c : gameObject()->GetComponentsInChildren<Collider2D>(true)) c->Attach();
    // Has to follow the attaching, which supplies the shapes, and precede the pending impulses,
    // which Box2D divides by the mass: 2 N*s on a 4 kg body gives 0.5 m/s.
    ApplyMass();

    if (pendingForce_ != Vector2{}) body_->ApplyForceToCenter(ToB2(pendingForce_), true);
    if (pendingImpulse_ != Vector2{}) body_->ApplyLinearImpulseToCenter(ToB2(pendingImpulse_), true);
    if (pendingTorque_ != 0) body_->ApplyTorque(pendingTorque_, true);
    if (pendingAngularImpulse_ != 0) body_->ApplyAngularImpulse(pendingAngularImpulse_, true);
    // Cleared so that a body made later does not receive the same push again.
    pendingForce_ = pendingImpulse_ = {};
    pendingTorque_ = pendingAngularImpulse_ = 0;
    UpdateEnabled();
}

void Rigidbody2D::DestroyBody() {
    if (!body_) return;
    if (worldAlive()) {
        // Saves the motion in the fields, from which the getters answer without a body and a later
        // CreateBody starts the next one.
        velocity_ = FromB2(body_->GetLinearVelocity());
        angularVelocityDeg_ = body_->GetAngularVelocity() * engine::kRad2Deg;
        // Colliders leave first (and re-attach at the next sync to whatever holds them then).
        tearingDown_ = true;
        // Iterates over a copy because DetachCollider erases from colliders_, which would
        // invalidate the loop. While tearingDown_ is set, ApplyMass returns at once instead of
        // recomputing mass for a body about to go.
        std::vector<Collider2D*> cols = colliders_;
        for (Collider2D* c : cols) {
            c->Detach();
            c->MarkDetached();
        }
        tearingDown_ = false;
        world_->box2d().DestroyBody(body_);
    }
    // With the world gone its bodies are gone too, so the pointer is just forgotten and the fields
    // keep their older velocities.
    colliders_.clear();
    body_ = nullptr;
}

void Rigidbody2D::UpdateEnabled() {
    if (!body_ || !worldAlive()) return;
    // The body runs when the component is enabled and simulation is on; either flag alone is not
    // enough.
    bool want = live_ && simulated_;
    if (body_->IsEnabled() == want) return;
    // Box2D does not allow this change during a step. The flags keep their new values, so a later
    // call outside a step brings the body in line.
    if (world_->stepping()) {
        engine::LogError("Rigidbody2D: cannot switch a body on or off while the world steps");
        return;
    }
    body_->SetEnabled(want);
}

// ---------------------------------------------------------------- colliders and mass

void Rigidbody2D::AttachCollider(Collider2D* c) {
    // A collider listed twice would be weighed twice in ApplyMass.
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Rigidbody2D::DetachCollider(Collider2D* c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || !worldAlive() || tearingDown_) return;
    if (body_->GetType() == b2_dynamicBody) {
        // Fixtures keep density 0 and the mass is always computed here: Box2D's own pass (run
        // on every fixture and type change) asserts on inertia that float rounding can zero.
        // The explicit mass spreads over the shapes' areas whatever their densities; auto mass
        // weighs each shape by its collider's density.
        float total = 0, inertia = 0;
        b2Vec2 moment(0, 0);
        for (Collider2D* c : colliders_) {
            float density = useAutoMass_ ? c->density() : 1.0f;
            for (b2Fixture* f : c->fixtures()) {
                b2MassData md;
                f->GetShape()->ComputeMass(&md, density);
                total += md.mass;
                moment += md.mass * md.center;
                inertia += md.I;
            }
        }
        // An explicit mass is used as given. Auto mass is the sum of area times density, such as
        // 1.5 m^2 at density 2 making 3 kg, or 1 kg when the shapes weigh nothing.
        float mass = useAutoMass_ ? (total > 0 ? total : 1.0f) : mass_;
        b2MassData out;
        out.mass = mass;
        out.center.SetZero();
        out.I = 0;  // no turning inertia: Box2D then keeps the angular velocity as set
        if (total > 0) {
            out.center = (1.0f / total) * moment;
            float offset = mass * b2Dot(out.center, out.center);
            // ComputeMass gives inertia about the body's origin, so the offset is removed, the
            // rest scaled to the real mass, and the new offset added back as SetMassData expects.
            // A 1 m square centred at (1,0) with a set mass of 3 kg has inertia 1.1667 at density
            // 1: central is 0.1667 * 3 = 0.5, offset is 3, and out.I is 3.5.
            float central = (inertia - total * b2Dot(out.center, out.center)) * (mass / total);
            // Box2D asserts that the inertia left after removing the offset is positive.
            if (central > 1e-4f * offset && central > 0) out.I = offset + central;
        }
        body_->SetMassData(&out);
    }
    // Reported for static and kinematic bodies as well, though no mass is set on them.
    world_->OnMassChanged(this);
}

// ---------------------------------------------------------------- per step

void Rigidbody2D::SyncFromTransform() {
    if (!body_ || !worldAlive()) return;
    // Nothing on this transform or above it was written since the last sync (every write of
    // the remembered pose writes the transform too): the body is where the transform says.
    uint64_t stamp = transform().ChainStamp();
    if (stamp == syncedStamp_) return;
    syncedStamp_ = stamp;
    detail::Pose2D now = detail::PoseOf(transform());
    if (!std::isfinite(now.position.x) || !std::isfinite(now.position.y) || !std::isfinite(now.angle)) {
        engine::LogError("Rigidbody2D: the transform of \"" + gameObject()->path() +
                         "\" was given a non-finite pose; the body's pose is kept");
        // Puts the body's pose back over the bad one. The pose is then read again and the stamp
        // taken afresh, because this write changes the transform too and would otherwise look like
        // a move by game code at the next sync.
        detail::WritePose(transform(), body_->GetPosition(), body_->GetAngle(), true);
        detail::Pose2D back = detail::PoseOf(transform());
        lastX_ = back.position.x;
        lastY_ = back.position.y;
        lastAngle_ = back.angle;
        syncedStamp_ = transform().ChainStamp();
        return;
    }
    detail::Pose2D last{{lastX_, lastY_}, lastAngle_};
    // The remembered pose is left alone here, so several tiny writes are measured from the same
    // reference and not each from the one before.
    if (!detail::PoseMoved(now, last)) return;
    // Keep the body's own numbers for the parts game code did not change (no float noise).
    bool moved = detail::PoseMoved({now.position, 0}, {last.position, 0});
    bool turned = std::fabs(detail::WrapPi(now.angle - last.angle)) > 1e-6f;
    b2Vec2 p = moved ? now.position : body_->GetPosition();
    float a = body_->GetAngle();
    // The body's angle can hold whole turns, which a transform cannot. Adding the wrapped
    // difference keeps them: a body at 370 degrees whose transform now reads 20 goes to 380, not
    // back to 20.
    if (turned) a += detail::WrapPi(now.angle - a);
    body_->SetTransform(p, a);  // teleport: velocity is kept
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    lastX_ = now.position.x;
    lastY_ = now.position.y;
    lastAngle_ = now.angle;
    // Records what the body was just given, so WriteTransform does not send the same pose back to
    // the transform.
    lastBodyX_ = p.x;
    lastBodyY_ = p.y;
    lastBodyAngle_ = a;
}

void Rigidbody2D::BeforeStep(float dt) {
    moving_ = rotating_ = false;
    if (!body_ || !worldAlive() || !body_->IsEnabled()) {
        // Moves asked of a disabled body are dropped, not saved for when it is enabled again.
        moveTarget_.reset();
        rotateTarget_.reset();
        return;
    }
    bool isStatic = body_->GetType() == b2_staticBody;
    b2Vec2 pos = body_->GetPosition();
    b2Vec2 v = body_->GetLinearVelocity();
    float w = body_->GetAngularVelocity();
    if (moveTarget_) {
        moveDest_ = ToB2(*moveTarget_);
        moveTarget_.reset();
        if (isStatic) {
            body_->SetTransform(moveDest_, body_->GetAngle());
            // A rotation target in the same step places the body at pos, so without this line it
            // would return to the old position.
            pos = moveDest_;
        } else {
            // Drive the body there during the step so that it pushes what is in the way.
            velocityBeforeMove_ = v;
            // Needs dt > 0. A target 0.1 m away with a step of 0.02 s gives 5 m/s.
            v = (1.0f / dt) * (moveDest_ - pos);
            moving_ = true;
        }
    }
    if (rotateTarget_) {
        rotateDest_ = *rotateTarget_;
        rotateTarget_.reset();
        if (isStatic) {
            body_->SetTransform(pos, rotateDest_);
        } else {
            angularBeforeMove_ = w;
            // The difference is not wrapped: from 10 to 350 degrees it is +340, not -20.
            w = (rotateDest_ - body_->GetAngle()) / dt;
            rotating_ = true;
        }
    }
    // Comes after the move targets so that a frozen axis wins over MovePosition. The held value is
    // taken anew each step, so a position set between steps becomes the new one to hold.
    if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX)) {
        frozenX_ = pos.x;
        v.x = 0;
    }
    if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY)) {
        frozenY_ = pos.y;
        v.y = 0;
    }
    if (isStatic) return;
    if (v != body_->GetLinearVelocity()) body_->SetLinearVelocity(v);
    if (rotating_) body_->SetAngularVelocity(w);
}

void Rigidbody2D::AfterStep() {
    if (!body_ || !worldAlive() || !body_->IsEnabled()) return;
    b2Vec2 p = body_->GetPosition();
    float a = body_->GetAngle();
    b2Vec2 v = body_->GetLinearVelocity();
    bool place = false, setV = false;
    bool kinematic = body_->GetType() == b2_kinematicBody;
    if (moving_) {
        // Kinematic moves land exactly; dynamic ones keep what collisions made of them.
        if (kinematic) {
            p = moveDest_;
            place = true;
        }
        // The driving speed was a means to get there, so the velocity from before the move
        // returns. Otherwise a body moved once would coast on at 5 m/s in the example above.
        v = velocityBeforeMove_;
        setV = true;
    }
    if (rotating_) {
        if (kinematic) {
            a = rotateDest_;
            place = true;
        }
        body_->SetAngularVelocity(angularBeforeMove_);
    }
    if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX)) {
        // Contacts can push a body along a frozen axis during the step. It is put back if it
        // drifted, and a body that stayed put is spared the SetTransform.
        place = place || p.x != frozenX_;
        p.x = frozenX_;
        v.x = 0;
        setV = true;
    }
    if (HasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY)) {
        place = place || p.y != frozenY_;
        p.y = frozenY_;
        v.y = 0;
        setV = true;
    }
    if (place) body_->SetTransform(p, a);
    if (setV && v != body_->GetLinearVelocity()) body_->SetLinearVelocity(v);
    moving_ = rotating_ = false;
    // Comes last so that the transform gets the corrected pose and not the solver's raw one.
    WriteTransform();
}

void Rigidbody2D::WriteTransform() {
    // The caller must have checked that the body and its world exist.
    if (body_->GetType() == b2_staticBody) return;
    b2Vec2 p = body_->GetPosition();
    float a = body_->GetAngle();
    // Exact comparison is intended: a resting body leaves the transform untouched. The setters
    // store NaN in a lastBody* field to get past this test, as NaN equals nothing.
    if (p.x == lastBodyX_ && p.y == lastBodyY_ && a == lastBodyAngle_) return;
    detail::WritePose(transform(), p, a, a != lastBodyAngle_);
    // Remember what the transform reads now, so only later writes by game code count as moves.
    detail::Pose2D back = detail::PoseOf(transform());
    lastX_ = back.position.x;
    lastY_ = back.position.y;
    lastAngle_ = back.angle;
    lastBodyX_ = p.x;
    lastBodyY_ = p.y;
    lastBodyAngle_ = a;
}

// ---------------------------------------------------------------- settings

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type != RigidbodyType2D::Dynamic && type != RigidbodyType2D::Kinematic && type != RigidbodyType2D::Static)
        return detail::Refuse("Rigidbody2D.bodyType", "unknown body type", static_cast<int>(type),
                              static_cast<int>(type_));
    if (type == type_) return;
    type_ = type;
    // Without a body the type waits in type_ until CreateBody reads it.
    if (!body_ || !worldAlive()) return;
    body_->SetType(ToB2Type(type));
    body_->SetAwake(true);
    ApplyMass();  // Box2D reset the mass data
    lastBodyX_ = lastBodyY_ = lastBodyAngle_ = std::numeric_limits<float>::quiet_NaN();  // write once more
}

float Rigidbody2D::mass() const {
    // Auto mass is worked out on the body alone, so without a dynamic body the explicit value is
    // returned.
    if (useAutoMass_ && body_ && worldAlive() && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    return mass_;
}

void Rigidbody2D::setMass(float kg) {
    if (!std::isfinite(kg) || kg <= 0)
        return detail::Refuse("Rigidbody2D.mass", "must be > 0 and finite (kg)", kg, mass_);
    if (kg == mass_) return;  // game code sets it every step; mass data is already current
    // Stored while auto mass is on as well, and takes effect once that is switched off.
    mass_ = kg;
    ApplyMass();
}

void Rigidbody2D::setUseAutoMass(bool on) {
    if (on == useAutoMass_) return;
    useAutoMass_ = on;
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    // While a body exists it holds the true velocity; the field may be out of date until
    // DestroyBody refreshes it.
    return body_ && worldAlive() ? FromB2(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::setVelocity(Vector2 v) {
    if (!detail::Finite(v))
        return detail::Refuse("Rigidbody2D.velocity", "must be finite (m/s)", detail::Text(v), detail::Text(velocity()));
    velocity_ = v;
    if (body_ && worldAlive()) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ && worldAlive() ? body_->GetAngularVelocity() * engine::kRad2Deg : angularVelocityDeg_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond))
        return detail::Refuse("Rigidbody2D.angularVelocity", "must be finite (deg/s)", degreesPerSecond,
                              angularVelocity());
    angularVelocityDeg_ = degreesPerSecond;
    // The interface uses degrees and Box2D radians: 180 deg/s is stored as 180 and handed over as
    // about 3.14 rad/s.
    if (body_ && worldAlive()) body_->SetAngularVelocity(degreesPerSecond * engine::kDeg2Rad);
}

void Rigidbody2D::setDrag(float d) {
    if (!std::isfinite(d) || d < 0) return detail::Refuse("Rigidbody2D.drag", "must be >= 0 and finite (1/s)", d, drag_);
    drag_ = d;
    if (body_ && worldAlive()) body_->SetLinearDamping(d);
}

void Rigidbody2D::setAngularDrag(float d) {
    if (!std::isfinite(d) || d < 0)
        return detail::Refuse("Rigidbody2D.angularDrag", "must be >= 0 and finite (1/s)", d, angularDrag_);
    angularDrag_ = d;
    if (body_ && worldAlive()) body_->SetAngularDamping(d);
}

void Rigidbody2D::setGravityScale(float s) {
    if (!std::isfinite(s)) return detail::Refuse("Rigidbody2D.gravityScale", "must be finite", s, gravityScale_);
    gravityScale_ = s;
    if (body_ && worldAlive()) {
        body_->SetGravityScale(s);
        // Gravity does not act on a sleeping body, so without waking it the new scale would show
        // no effect until something else touched it.
        body_->SetAwake(true);
    }
}

void Rigidbody2D::setConstraints(RigidbodyConstraints2D c) {
    // The mask drops bits that are not known constraints.
    constraints_ = c & RigidbodyConstraints2D::FreezeAll;
    ApplyConstraints();
}

void Rigidbody2D::setFreezeRotation(bool on) {
    setConstraints(on ? constraints_ | RigidbodyConstraints2D::FreezeRotation
                      : constraints_ & ~RigidbodyConstraints2D::FreezeRotation);
}

void Rigidbody2D::ApplyConstraints() {
    if (!body_ || !worldAlive()) return;
    // Freezing rotation is the one constraint handed to Box2D; BeforeStep and AfterStep enforce
    // the position axes. Setting the flag needlessly would reset the mass data.
    if (body_->IsFixedRotation() != freezeRotation()) {
        body_->SetFixedRotation(freezeRotation());
        ApplyMass();  // Box2D reset the mass data
    }
}

void Rigidbody2D::setSimulated(bool on) {
    simulated_ = on;
    UpdateEnabled();
}

Vector2 Rigidbody2D::position() const {
    // The body's pose wins over the transform's, so a transform write that has not been synced yet
    // does not show here.
    if (body_ && worldAlive()) return FromB2(body_->GetPosition());
    engine::Vector3 p = transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::setPosition(Vector2 p) {
    if (!detail::Finite(p))
        return detail::Refuse("Rigidbody2D.position", "must be finite (m)", detail::Text(p), detail::Text(position()));
    if (!body_ || !worldAlive()) {
        engine::Vector3 old = transform().position();
        // Keeps the depth, which the 2D body knows nothing of. A body created later starts from
        // this position.
        transform().setPosition({p.x, p.y, old.z});
        return;
    }
    body_->SetTransform(ToB2(p), body_->GetAngle());
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    lastBodyX_ = std::numeric_limits<float>::quiet_NaN();
    WriteTransform();
}

float Rigidbody2D::rotation() const {
    if (body_ && worldAlive()) return body_->GetAngle() * engine::kRad2Deg;
    return detail::PoseOf(transform()).angle * engine::kRad2Deg;
}

void Rigidbody2D::setRotation(float degrees) {
    if (!std::isfinite(degrees))
        return detail::Refuse("Rigidbody2D.rotation", "must be finite (degrees)", degrees, rotation());
    if (!body_ || !worldAlive()) {
        // Passes the current position back in so that the rotation alone changes.
        detail::WritePose(transform(), detail::PoseOf(transform()).position, degrees * engine::kDeg2Rad, true);
        return;
    }
    body_->SetTransform(body_->GetPosition(), degrees * engine::kDeg2Rad);
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    lastBodyAngle_ = std::numeric_limits<float>::quiet_NaN();
    WriteTransform();
}

void Rigidbody2D::MovePosition(Vector2 p) {
    if (!detail::Finite(p))
        return detail::Refuse("Rigidbody2D.MovePosition", "target must be finite (m)", detail::Text(p), "no move");
    // With no body there is no step to carry the move, so it happens at once. Otherwise the target
    // waits for BeforeStep, and a second call before then replaces the first.
    if (!body_) return setPosition(p);
    moveTarget_ = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees))
        return detail::Refuse("Rigidbody2D.MoveRotation", "target must be finite (degrees)", degrees, "no turn");
    if (!body_) return setRotation(degrees);
    // Kept in radians, ready for BeforeStep to compare with the body's angle.
    rotateTarget_ = degrees * engine::kDeg2Rad;
}

// ---------------------------------------------------------------- forces

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!detail::Finite(force))
        return detail::Refuse("Rigidbody2D.AddForce", "force must be finite (N or N*s)", detail::Text(force), "none");
    // Pushes given before the body exists add up by mode and are applied in CreateBody.
    if (!body_ || !worldAlive()) {
        (mode == ForceMode2D::Impulse ? pendingImpulse_ : pendingForce_) += force;
        return;
    }
    // An impulse changes the velocity at once, while a force acts over the next step. On a 2 kg
    // body, 10 N*s adds 5 m/s, but 10 N over a 0.02 s step adds 0.1 m/s.
    if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
    if (!detail::Finite(force) || !detail::Finite(worldPoint))
        return detail::Refuse("Rigidbody2D.AddForceAtPosition", "force and point must be finite",
                              detail::Text(force) + " at " + detail::Text(worldPoint), "none");
    // Without a body the point is dropped: the push is saved as one through the centre and will
    // cause no turning.
    if (!body_ || !worldAlive()) return AddForce(force, mode);
    if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!std::isfinite(torque))
        return detail::Refuse("Rigidbody2D.AddTorque", "torque must be finite (N*m or N*m*s)", torque, "none");
    if (!body_ || !worldAlive()) {
        (mode == ForceMode2D::Impulse ? pendingAngularImpulse_ : pendingTorque_) += torque;
        return;
    }
    if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
    else body_->ApplyTorque(torque, true);
}

// ---------------------------------------------------------------- queries

bool Rigidbody2D::IsSleeping() const { return body_ && worldAlive() && !body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_ && worldAlive()) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    if (body_ && worldAlive()) body_->SetAwake(false);
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
    return body_ && worldAlive() ? FromB2(body_->GetWorldCenter()) : position();
}

Vector2 Rigidbody2D::GetPointVelocity(Vector2 worldPoint) const {
    // Without a body the spin is left out and all points share the linear velocity.
    if (!body_ || !worldAlive()) return velocity_;
    // Adds the part due to spin: at 90 deg/s, about 1.57 rad/s, a point 2 m right of the centre of
    // mass moves up about 3.14 m/s faster than the centre.
    return FromB2(body_->GetLinearVelocityFromWorldPoint(ToB2(worldPoint)));
}

}  // namespace physics
