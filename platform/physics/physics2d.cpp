/*
 * Answers point, circle and ray queries against the current world. A query checks its arguments,
 * logging and returning an empty result when they are bad, then brings transforms up to date if
 * the world asks for it, lets Box2D's tree find candidates and keeps those that pass Eligible.
 * Overlaps come back ordered by serial and ray hits by distance, and the single-result forms take
 * the first. The gravity and layer functions just forward to the world.
 */
#include "platform/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/body_pose.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/world.h"

namespace physics::Physics2D {

using detail::FromB2;
using detail::ToB2;

namespace {

// Longest cast we hand to Box2D (m): its tree needs a finite segment.
constexpr float kMaxCast = 1e6f;

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// With automatic sync off, a query sees bodies where the last sync or step left them.
World& Prepared() {
    World& w = World::Current();
    if (w.autoSyncTransforms()) w.SyncTransforms();
    return w;
}

// Takes the layer from the object rather than the collider's stored copy, so a layer change counts
// in queries before the next sync.
bool Eligible(const World& w, const Collider2D* c, int layerMask) {
    if (!c || !c->contactsOn() || c->destroyRequested() || c->gameObject()->destroyRequested()) return false;
    int layer = c->gameObject()->layer();
    // The range test must come first, as shifting by a negative or too large count is undefined.
    // Mask 10 has bits 1 and 3, so layer 3 passes and layer 2 does not.
    if (layer < 0 || layer >= World::kLayerCount || !((static_cast<uint32_t>(layerMask) >> layer) & 1u)) return false;
    return w.queriesHitTriggers() || !c->isTrigger();
}

// A collider with several fixtures is found several times; sorting puts its entries side by side
// so that unique can remove them. Ordering by serial instead of address keeps results repeatable.
void SortBySerial(std::vector<Collider2D*>& v) {
    std::sort(v.begin(), v.end(), [](const Collider2D* a, const Collider2D* b) { return a->serial() < b->serial(); });
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Colliders on the mask whose shapes overlap `shape` placed at `xf`.
std::vector<Collider2D*> Overlapping(World& w, const b2Shape& shape, const b2Transform& xf, int layerMask) {
    struct Query : b2QueryCallback {
        World* w;
        const b2Shape* shape;
        b2Transform xf;
        int mask;
        std::vector<Collider2D*> found;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if (!Eligible(*w, c, mask)) return true;
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
                if (b2TestOverlap(shape, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform())) {
                    // One overlapping child is enough to count this fixture.
                    found.push_back(c);
                    break;
                }
            return true;
        }
    } q;
    q.w = &w;
    q.shape = &shape;
    q.xf = xf;
    q.mask = layerMask;
    b2AABB box;
    // Only child 0 of the query shape is boxed and tested, so the shape passed in must have a
    // single child, as a circle does.
    shape.ComputeAABB(&box, xf, 0);
    w.box2d().QueryAABB(&q, box);
    SortBySerial(q.found);
    return q.found;
}

std::vector<Collider2D*> ContainingPoint(World& w, Vector2 point, int layerMask) {
    struct Query : b2QueryCallback {
        World* w;
        b2Vec2 p;
        int mask;
        std::vector<Collider2D*> found;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            // Box2D's edge and chain shapes have no inside, so TestPoint never reports them here.
            if (Eligible(*w, c, mask) && f->TestPoint(p)) found.push_back(c);
            return true;
        }
    } q;
    q.w = &w;
    q.p = ToB2(point);
    q.mask = layerMask;
    b2AABB box;
    // A tiny box around the point gives the tree an area to search; TestPoint decides exactly.
    box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
    w.box2d().QueryAABB(&q, box);
    SortBySerial(q.found);
    return q.found;
}

bool CircleArgsOk(const char* where, Vector2 center, float radius) {
    // Radius 0 is accepted; NaN and infinity fail the isfinite test.
    if (!detail::Finite(center) || !std::isfinite(radius) || radius < 0) {
        engine::LogError(engine::Format("Physics2D.{0}: centre must be finite and radius >= 0 (m); got {1}, {2}",
                                        where, detail::Text(center), radius));
        return false;
    }
    return true;
}

RaycastHit2D HitFor(Collider2D* c, Vector2 point, Vector2 normal, float distance, float fraction) {
    RaycastHit2D h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.fraction = fraction;
    return h;
}

// All hits along the ray, nearest first, one per collider; `nearestOnly` stops at the first.
std::vector<RaycastHit2D> Cast(const char* where, Vector2 origin, Vector2 direction, float distance, int layerMask,
                               bool nearestOnly) {
    // An infinite distance is allowed and is cut to kMaxCast below; NaN and negative values are
    // refused.
    if (!detail::Finite(origin) || !detail::Finite(direction) || std::isnan(distance) || distance < 0) {
        engine::LogError(engine::Format("Physics2D.{0}: origin and direction must be finite, distance >= 0; got {1}, {2}, {3}",
                                        where, detail::Text(origin), detail::Text(direction), distance));
        return {};
    }
    float len = direction.magnitude();
    // Guards the division below, which scales the direction to length 1: {3, 4} has length 5 and
    // becomes {0.6, 0.8}.
    if (len < 1e-6f) {
        engine::LogError(engine::Format("Physics2D.{0}: the direction must not be zero", where));
        return {};
    }
    World& w = Prepared();
    Vector2 dir = direction / len;
    float length = std::min(distance, kMaxCast);

    std::vector<RaycastHit2D> hits;
    // A ray that starts inside a collider hits it right away.
    for (Collider2D* c : ContainingPoint(w, origin, layerMask)) hits.push_back(HitFor(c, origin, -dir, 0, 0));
    // Nothing can be nearer than fraction 0, so the cast is skipped; among several colliders
    // around the origin the lowest serial wins.
    if (!hits.empty() && nearestOnly) return {hits.front()};

    // Box2D needs a ray of some length, so distance 0 tests only the starting point.
    if (length > 0) {
        struct Ray : b2RayCastCallback {
            World* w;
            int mask;
            bool nearestOnly;
            float length;
            std::vector<RaycastHit2D> found;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
                Collider2D* c = ColliderOf(f);
                if (!Eligible(*w, c, mask)) return -1.0f;  // look through it
                // Fractions refer to the length after the cut: on a 20 m ray, 0.25 means 5 m.
                found.push_back(HitFor(c, FromB2(point), FromB2(normal), fraction * length, fraction));
                // Returning the fraction shortens the ray to this hit, while 1 keeps its full
                // length. Fixtures arrive in no set order, so even a nearest-only cast may collect
                // 0.8 and then 0.3, which is why the sort below is still needed.
                return nearestOnly ? fraction : 1.0f;
            }
        } ray;
        ray.w = &w;
        ray.mask = layerMask;
        ray.nearestOnly = nearestOnly;
        ray.length = length;
        w.box2d().RayCast(&ray, ToB2(origin), ToB2(origin + dir * length));
        for (auto& h : ray.found) hits.push_back(h);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        // Equal distances fall back to the serial, so ties always resolve the same way.
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->serial() < b.collider->serial();
    });
    // One hit per collider: its nearest.
    std::vector<RaycastHit2D> out;
    // As the list is sorted, the first entry of a collider is its nearest: hits at 0.2 and 0.6 on
    // one concave shape leave 0.2.
    for (auto& h : hits)
        if (std::none_of(out.begin(), out.end(), [&](const RaycastHit2D& o) { return o.collider == h.collider; }))
            out.push_back(h);
    if (nearestOnly && out.size() > 1) out.resize(1);
    return out;
}

}  // namespace

// With several matches this is the collider with the lowest serial, not the one nearest the
// centre.
Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask) {
    auto all = OverlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    if (!CircleArgsOk("OverlapCircleAll", center, radius)) return {};
    World& w = Prepared();
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    // The circle already holds its world position in m_p, so the transform must add nothing.
    b2Transform identity;
    identity.SetIdentity();
    return Overlapping(w, circle, identity, layerMask);
}

Collider2D* OverlapPoint(Vector2 point, int layerMask) {
    if (!detail::Finite(point)) {
        engine::LogError("Physics2D.OverlapPoint: the point must be finite; got " + detail::Text(point));
        return nullptr;
    }
    auto all = ContainingPoint(Prepared(), point, layerMask);
    return all.empty() ? nullptr : all.front();
}

RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = Cast("Raycast", origin, direction, distance, layerMask, true);
    // A miss yields a default-constructed hit.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    return Cast("RaycastAll", origin, direction, distance, layerMask, false);
}

Vector2 gravity() { return World::Current().gravity(); }
void setGravity(Vector2 g) { World::Current().setGravity(g); }
void IgnoreLayerCollision(int a, int b, bool ignore) { World::Current().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return World::Current().GetIgnoreLayerCollision(a, b); }
// Needed by hand when automatic sync is off and a query must see transforms moved since the last
// sync.
void SyncTransforms() { World::Current().SyncTransforms(); }

}  // namespace physics::Physics2D
