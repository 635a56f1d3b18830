/*
 * Keeps a collider's Box2D fixtures in step with its transform, layer, enabled state and settings.
 * Awake registers with the World and Attach hangs the fixtures on the nearest Rigidbody2D that has
 * a body, or on a static body of the collider's own. Sync then compares the cached frame, stamp,
 * layer and filter state with the present ones and redoes only what changed. Detach undoes an
 * attachment, and worldAlive() guards Box2D calls because the World can go first.
 */
#include "platform/physics/collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/body_pose.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/world.h"

namespace physics {

using detail::FromB2;
using detail::ToB2;

namespace {

constexpr uint16 kMaskOn = 0xFFFF;

// The tolerance is relative above 1 and 1e-6 below it, so float noise from recomputing a frame
// does not trigger a rebuild.
bool Differs(float a, float b) { return std::fabs(a - b) > 1e-6f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b))); }

bool FiniteFrame(const Collider2D::ShapeFrame& f);

bool FrameMoved(const Collider2D::ShapeFrame& a, const Collider2D::ShapeFrame& b) {
    if (FiniteFrame(a) != FiniteFrame(b)) return true;  // NaN compares as "no change"
    return Differs(a.position.x, b.position.x) || Differs(a.position.y, b.position.y) ||
           std::fabs(detail::WrapPi(a.angle - b.angle)) > 1e-6f || Differs(a.scale.x, b.scale.x) ||
           Differs(a.scale.y, b.scale.y);
}

bool FiniteFrame(const Collider2D::ShapeFrame& f) {
    return detail::Finite(f.position) && std::isfinite(f.angle) && detail::Finite(f.scale);
}

}  // namespace

// Scales first, then rotates, then shifts. With scale (2, 1), a 90 degree angle and position (0,
// 3), local (1, 0) becomes (2, 0), then (0, 2), then (0, 5).
Vector2 Collider2D::ShapeFrame::ToBody(Vector2 local) const {
    float c = std::cos(angle), s = std::sin(angle);
    float x = local.x * scale.x, y = local.y * scale.y;
    return {position.x + c * x - s * y, position.y + s * x + c * y};
}

// Does the work of OnDestroy if that has not run; registered_ makes sure the teardown happens
// once. The fixtures must go because their user data points at this object.
Collider2D::~Collider2D() {
    if (!registered_) return;
    Detach();
    if (worldAlive()) world_->Unregister(this);
    registered_ = false;
}

// ---------------------------------------------------------------- lifecycle

void Collider2D::Awake() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) {
        // registered_ stays false on this path, so Attach, Sync and the teardown all return early
        // later.
        engine::LogError("Collider2D: woke without a current engine; no shape made");
        return;
    }
    world_ = &e->Service<World>();
    worldAlive_ = world_->aliveFlag();
    serial_ = world_->NextSerial();
    world_->Register(this);
    // Must be set before Attach, which does nothing for an unregistered collider.
    registered_ = true;
    Attach();
}

void Collider2D::OnEnable() {
    live_ = true;
    ApplyFilter();
}

void Collider2D::OnDisable() {
    // Disabling keeps the fixtures and only clears their mask, so enabling again needs no rebuild.
    live_ = false;
    ApplyFilter();
}

void Collider2D::OnDestroy() {
    if (!registered_) return;
    Detach();
    if (worldAlive()) world_->Unregister(this);
    registered_ = false;
}

// ---------------------------------------------------------------- attachment

Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const engine::Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody2D* rb = t->gameObject()->GetComponent<Rigidbody2D>())
            if (rb->body()) return rb;
    return nullptr;
}

b2Body* Collider2D::body() const { return attached_ ? attached_->body() : ownBody_; }

Collider2D::ShapeFrame Collider2D::ComputeFrame() const {
    ShapeFrame f;
    engine::Vector3 s = transform().lossyScale();
    f.scale = {s.x, s.y};
    // On the body's own object, or with a body of its own, the body already carries the pose, so
    // only the scale goes into the frame.
    if (attached_ && attached_->gameObject() != gameObject()) {
        detail::Pose2D body = detail::PoseOf(attached_->transform());
        detail::Pose2D me = detail::PoseOf(transform());
        b2Rot r(body.angle);
        // Undoes the body's rotation. With the body at (2, 0) turned 90 degrees and the collider
        // at (2, 1), the offset (0, 1) becomes (1, 0) in body space.
        f.position = FromB2(b2MulT(r, me.position - body.position));
        f.angle = detail::WrapPi(me.angle - body.angle);
    }
    return f;
}

void Collider2D::Attach() {
    needsAttach_ = false;
    if (!registered_ || !worldAlive()) return;
    Rigidbody2D* rb = FindRigidbody();
    // built_ is needed here: before the first build attached_ is null, which would match a search
    // that found no Rigidbody2D.
    if (built_ && rb == attached_) return;
    Detach();
    if (rb) {
        attached_ = rb;
        rb->AttachCollider(this);
    } else {
        detail::Pose2D pose = detail::PoseOf(transform());
        b2BodyDef def;
        def.type = b2_staticBody;
        // Box2D asserts that a new body's pose is finite, so a bad pose leaves the body at the
        // origin until Sync sees a finite one.
        if (std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.angle)) {
            def.position = pose.position;
            def.angle = pose.angle;
        }
        ownBody_ = world_->box2d().CreateBody(&def);
    }
    layer_ = gameObject()->layer();
    // Comes after the body is chosen, because ComputeFrame reads attached_ and CreateFixtures
    // reads body().
    frame_ = ComputeFrame();
    CreateFixtures();
    // Set even when CreateFixtures refused a non-finite frame, so Sync does not attach and log
    // again each time; a change back to a finite frame rebuilds the shapes.
    built_ = true;
    if (attached_) attached_->ApplyMass();
}

void Collider2D::Detach() {
    // The fixtures go first: destroying ownBody_ would free them too and leave stale pointers in
    // fixtures_.
    DestroyFixtures();
    built_ = false;
    if (attached_) {
        Rigidbody2D* rb = attached_;
        attached_ = nullptr;
        rb->DetachCollider(this);
        // Mass is computed again after the collider has left, so its share is no longer counted.
        rb->ApplyMass();
    }
    if (ownBody_) {
        if (worldAlive()) world_->box2d().DestroyBody(ownBody_);
        ownBody_ = nullptr;
    }
}

void Collider2D::CreateFixtures() {
    b2Body* b = body();
    if (!b || !worldAlive()) return;
    if (!FiniteFrame(frame_)) {
        engine::LogError("Collider2D: the transform of \"" + gameObject()->path() +
                         "\" holds a non-finite pose or scale; no shape made");
        return;
    }
    std::vector<std::unique_ptr<b2Shape>> shapes;
    BuildShapes(frame_, shapes);
    for (auto& s : shapes) {
        b2FixtureDef fd;
        fd.shape = s.get();
        fd.friction = friction_;
        fd.restitution = bounciness_;
        fd.density = 0;  // the body computes its mass itself (Rigidbody2D::ApplyMass)
        fd.isSensor = isTrigger_;
        // A collider built while disabled starts with mask 0, which matches no category; filterOn_
        // below records that state.
        fd.filter.maskBits = live_ ? kMaskOn : 0;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        // Box2D clones the shape, so the local ones may be freed when this method returns.
        fixtures_.push_back(b->CreateFixture(&fd));
    }
    filterOn_ = live_;
}

void Collider2D::DestroyFixtures() {
    // In a dead World the fixtures no longer exist, so the pointers are only dropped.
    if (worldAlive())
        for (b2Fixture* f : fixtures_) f->GetBody()->DestroyFixture(f);
    fixtures_.clear();
}

// Forgets the pointer without touching the fixture, so DestroyFixtures will not destroy it a
// second time. An unknown fixture changes nothing.
void Collider2D::OnFixtureGone(b2Fixture* f) {
    fixtures_.erase(std::remove(fixtures_.begin(), fixtures_.end(), f), fixtures_.end());
}

// Builds from the stored frame_, so a caller with a new frame must store it first, as Sync does.
// Before the first Attach it does nothing; the settings are picked up then.
void Collider2D::RebuildShapes() {
    if (!built_ || !worldAlive()) return;
    DestroyFixtures();
    CreateFixtures();
    if (attached_) attached_->ApplyMass();
}

void Collider2D::ApplyFilter() {
    if (!worldAlive()) return;
    if (live_ == filterOn_) return;
    filterOn_ = live_;
    for (b2Fixture* f : fixtures_) {
        b2Filter filter = f->GetFilterData();
        filter.maskBits = live_ ? kMaskOn : 0;
        f->SetFilterData(filter);  // Box2D re-checks the fixture's contacts at the next step
    }
}

void Collider2D::ApplyMaterial() {
    if (!worldAlive()) return;
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(friction_);
        f->SetRestitution(bounciness_);
    }
    // Contacts mix material when they are made; existing ones must mix again.
    if (b2Body* b = body())
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            if (std::find(fixtures_.begin(), fixtures_.end(), c->GetFixtureA()) != fixtures_.end() ||
                std::find(fixtures_.begin(), fixtures_.end(), c->GetFixtureB()) != fixtures_.end()) {
                c->ResetFriction();
                c->ResetRestitution();
            }
        }
}

void Collider2D::Sync() {
    if (!registered_ || !worldAlive()) return;
    // Catches a new parent and a Rigidbody2D that was added or lost its body. Attach rebuilds
    // everything, so the checks below can wait for the next call.
    if (needsAttach_ || !built_ || FindRigidbody() != attached_) {
        Attach();
        return;
    }
    // Nothing on this transform or above it was written since the last sync: the pose and the
    // shape frame are as they were (most colliders, the floes and the scenery, never move).
    uint64_t stamp = transform().ChainStamp();
    if (stamp != syncedStamp_) {
        // Only an own body follows the transform here. A non-finite pose is not passed on, so the
        // body keeps its last good one.
        if (ownBody_) {
            detail::Pose2D now = detail::PoseOf(transform());
            detail::Pose2D at{ownBody_->GetPosition(), ownBody_->GetAngle()};
            if (std::isfinite(now.position.x) && std::isfinite(now.position.y) && std::isfinite(now.angle) &&
                detail::PoseMoved(now, at))
                ownBody_->SetTransform(now.position, now.angle);
        }
        ShapeFrame f = ComputeFrame();
        // A child that moves together with its Rigidbody2D gets a new stamp but the same relative
        // frame, so its fixtures and contacts survive.
        if (FrameMoved(f, frame_)) {
            frame_ = f;
            RebuildShapes();
        }
        syncedStamp_ = stamp;
    }
    int layer = gameObject()->layer();
    if (layer != layer_) {
        layer_ = layer;
        // A layer change leaves the shapes alone; Refilter makes Box2D judge the existing contacts
        // again.
        for (b2Fixture* fx : fixtures_) fx->Refilter();
    }
    if (live_ != filterOn_) ApplyFilter();
}

// ---------------------------------------------------------------- settings and queries

void Collider2D::setIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    if (worldAlive())
        for (b2Fixture* f : fixtures_) f->SetSensor(on);
}

void Collider2D::setOffset(Vector2 o) {
    if (!detail::Finite(o))
        return detail::Refuse("Collider2D.offset", "must be finite (m)", detail::Text(o), detail::Text(offset_));
    offset_ = o;
    // The offset is part of the shape's geometry, so it needs new fixtures, unlike friction or the
    // trigger flag, which change in place.
    RebuildShapes();
}

void Collider2D::setFriction(float f) {
    if (!std::isfinite(f) || f < 0)
        return detail::Refuse("Collider2D.friction", "must be >= 0 and finite", f, friction_);
    friction_ = f;
    ApplyMaterial();
}

void Collider2D::setBounciness(float b) {
    if (!std::isfinite(b) || b < 0 || b > 1)
        return detail::Refuse("Collider2D.bounciness", "must be within 0..1", b, bounciness_);
    bounciness_ = b;
    ApplyMaterial();
}

void Collider2D::setDensity(float d) {
    if (!std::isfinite(d) || d < 0)
        return detail::Refuse("Collider2D.density", "must be >= 0 and finite (kg/m^2)", d, density_);
    density_ = d;
    // Fixtures carry density 0, so a new density acts only through the Rigidbody2D's mass; a
    // collider on its own static body just stores it.
    if (attached_ && worldAlive()) attached_->ApplyMass();
}

Bounds2D Collider2D::bounds() const {
    b2Body* b = body();
    if (!b || fixtures_.empty() || !worldAlive()) {
        engine::Vector3 p = transform().position();
        // Without shapes the answer is a box of zero size at the transform's position.
        return {{p.x, p.y}, {p.x, p.y}};
    }
    b2AABB total;
    total.lowerBound.Set(0, 0);
    total.upperBound.Set(0, 0);
    bool first = true;
    for (b2Fixture* f : fixtures_)
        for (int32 c = 0; c < f->GetShape()->GetChildCount(); ++c) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, b->GetTransform(), c);
            // The first box replaces the zero start value; combining with it would stretch a box
            // from (5, 5) to (6, 6) back to the origin.
            if (first) total = box;
            else total.Combine(box);
            first = false;
        }
    return {FromB2(total.lowerBound), FromB2(total.upperBound)};
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (!detail::Finite(worldPoint) || !worldAlive()) return false;
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(ToB2(worldPoint))) return true;
    return false;
}

}  // namespace physics
