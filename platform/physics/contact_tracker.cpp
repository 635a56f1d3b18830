/*
 * Turns Box2D's contact reports into enter, stay and exit calls on game components, one set per
 * pair of colliders however many fixtures touch. During the step the hooks only keep a touch count
 * per pair in pairs_. Collect, run after the step, adds the overlaps Box2D does not report,
 * compares each pair with what was last reported and queues events; Deliver then calls the
 * handlers on both sides. Collect must therefore follow the step and come before Deliver. Handlers
 * may destroy objects, so pairs, events and receiver lists hold Refs that are checked again before
 * use.
 */
#include "platform/physics/contact_tracker.h"

#include <exception>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/physics/body_pose.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/world.h"

namespace physics {

namespace {

// The fixture's user data carries the collider's address; callers treat null as a fixture without
// a collider and must check for it.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Destroyed, or waiting for destruction at the end of the frame (also through an ancestor).
bool Gone(const engine::Component* c) {
    if (!c || !c->token()->alive || c->destroyRequested()) return true;
    // The walk starts at the component's own transform, so its own object is tested before the
    // ancestors.
    for (const engine::Transform* t = &c->transform(); t; t = t->parent())
        if (t->gameObject()->destroyRequested()) return true;
    return false;
}

// Includes the part due to spin: a body turning at 2 rad/s adds 6 m/s at a point 3 m from its
// centre of mass. A collider without a body counts as standing still.
Vector2 PointVelocity(const Collider2D* c, b2Vec2 point) {
    b2Body* b = c->body();
    return b ? detail::FromB2(b->GetLinearVelocityFromWorldPoint(point)) : Vector2{};
}

b2Vec2 ContactPoint(b2Contact* contact) {
    if (contact->GetManifold()->pointCount > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        return wm.points[0];
    }
    // Sensor contacts have no manifold points, so the midpoint between the two centres of mass
    // stands in for the place of touch.
    b2Vec2 a = contact->GetFixtureA()->GetBody()->GetWorldCenter();
    b2Vec2 b = contact->GetFixtureB()->GetBody()->GetWorldCenter();
    return 0.5f * (a + b);
}

}  // namespace

// Finds or creates the entry for two colliders given in either order. With x of serial 7 and y of
// serial 3 the key is {3, 7}, a is y, and xIsA becomes false. The reference stays valid while
// other pairs are added, because map nodes do not move, but not after the pair is erased.
ContactTracker::Pair& ContactTracker::PairFor(Collider2D* x, Collider2D* y, bool* xIsA) {
    bool xa = x->serial() < y->serial();
    if (xIsA) *xIsA = xa;
    Key key = xa ? Key{x->serial(), y->serial()} : Key{y->serial(), x->serial()};
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
        Pair p;
        p.a = xa ? x : y;
        p.b = xa ? y : x;
        it = pairs_.emplace(key, std::move(p)).first;
    }
    return it->second;
}

// Replaces Box2D's default filter, so category and group bits play no part: a zero mask refuses,
// then the layer table decides. A fixture without a collider collides with everything whose mask
// is not zero.
bool ContactTracker::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    // A switched-off collider has mask 0 (set by Collider2D::ApplyFilter).
    if (fa->GetFilterData().maskBits == 0 || fb->GetFilterData().maskBits == 0) return false;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    return world_.LayersCollide(a->layer(), b->layer());
}

void ContactTracker::BeginContact(b2Contact* contact) {
    Collider2D* x = ColliderOf(contact->GetFixtureA());
    Collider2D* y = ColliderOf(contact->GetFixtureB());
    if (!x || !y || x == y) return;
    bool xIsA = false;
    Pair& p = PairFor(x, y, &xIsA);
    // Each touching fixture pair adds one, and only the step from 0 to 1 of an unreported pair
    // samples the velocity. A pair that parts and meets again before Collect is still marked
    // reported, so it goes on as a stay.
    if (p.contacts++ == 0 && !p.reported) {
        // Velocities before the solver resolves the impact: what the game wants to see.
        b2Vec2 at = ContactPoint(contact);
        Vector2 v = PointVelocity(x, at) - PointVelocity(y, at);
        p.enterVelocity = xIsA ? v : -v;
        p.haveEnterVelocity = true;
    }
}

void ContactTracker::EndContact(b2Contact* contact) {
    Collider2D* x = ColliderOf(contact->GetFixtureA());
    Collider2D* y = ColliderOf(contact->GetFixtureB());
    if (!x || !y || x == y) return;
    bool xa = x->serial() < y->serial();
    // Looks up without creating. The entry may already have been erased by Collect, and the count
    // must not fall below zero. An entry that reaches zero stays in the map, since Collect still
    // needs it to send the exit.
    auto it = pairs_.find(xa ? Key{x->serial(), y->serial()} : Key{y->serial(), x->serial()});
    if (it != pairs_.end() && it->second.contacts > 0) --it->second.contacts;
}

void ContactTracker::OverlapPass() {
    // The pass keeps no memory between steps: an overlap that is not found again counts as ended.
    for (auto& [key, p] : pairs_) p.overlap = false;

    struct Query : b2QueryCallback {
        ContactTracker* self;
        Collider2D* trigger;
        b2Fixture* fixture;
        int32 child;
        // Returning true continues the query, so one trigger can find many partners.
        bool ReportFixture(b2Fixture* other) override {
            Collider2D* o = ColliderOf(other);
            b2Body* tb = fixture->GetBody();
            b2Body* ob = other->GetBody();
            // Pairs with a dynamic body are left out because Box2D already makes contacts for
            // them.
            if (!o || o == trigger || ob == tb || ob->GetType() == b2_dynamicBody) return true;
            // Two plain colliders without any Rigidbody2D never report to each other.
            if (!trigger->attachedRigidbody() && !o->attachedRigidbody()) return true;
            // An area query does not consult the contact filter, so layers and switched-off
            // colliders are checked here.
            if (!self->ShouldCollide(fixture, other)) return true;
            for (int32 oc = 0; oc < other->GetShape()->GetChildCount(); ++oc) {
                if (b2TestOverlap(fixture->GetShape(), child, other->GetShape(), oc, tb->GetTransform(),
                                  ob->GetTransform())) {
                    // Two triggers find each other once from each side, but both land on the same
                    // entry, so the flag is merely set twice and one event results.
                    self->PairFor(trigger, o, nullptr).overlap = true;
                    break;
                }
            }
            return true;
        }
    };

    b2World& b2 = world_.box2d();
    for (Collider2D* t : world_.colliders()) {
        if (!t->isTrigger() || !t->contactsOn()) continue;
        b2Body* body = t->body();
        if (!body || !body->IsEnabled() || body->GetType() == b2_dynamicBody) continue;
        for (b2Fixture* f : t->fixtures()) {
            for (int32 c = 0; c < f->GetShape()->GetChildCount(); ++c) {
                b2AABB box;
                // The box only narrows the candidates; ReportFixture makes the exact shape test.
                f->GetShape()->ComputeAABB(&box, body->GetTransform(), c);
                Query q;
                q.self = this;
                q.trigger = t;
                q.fixture = f;
                q.child = c;
                b2.QueryAABB(&q, box);
            }
        }
    }
}

void ContactTracker::GatherPoints() {
    // Cleared first, because a pair made of several fixtures collects the points of all its
    // contacts below.
    for (auto& [key, p] : pairs_) p.points.clear();
    for (b2Contact* c = world_.box2d().GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        int n = c->GetManifold()->pointCount;
        if (n == 0) continue;
        Collider2D* x = ColliderOf(c->GetFixtureA());
        Collider2D* y = ColliderOf(c->GetFixtureB());
        if (!x || !y || x == y) continue;
        bool xIsA = x->serial() < y->serial();
        auto it = pairs_.find(xIsA ? Key{x->serial(), y->serial()} : Key{y->serial(), x->serial()});
        if (it == pairs_.end()) continue;
        Pair& p = it->second;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        // Box2D's normal points from fixture A to fixture B; store it from pair.a to pair.b.
        b2Vec2 normal = xIsA ? wm.normal : -wm.normal;
        for (int i = 0; i < n; ++i)
            p.points.push_back({detail::FromB2(wm.points[i]), detail::FromB2(normal), wm.separations[i]});
    }
}

// Compares touching with reported: newly touching gives Enter, still touching gives Stay, no
// longer touching gives Exit and drops the pair. A touch that began and ended within one step has
// a count of 0 and was never reported, so it vanishes without an event.
void ContactTracker::Collect() {
    OverlapPass();
    GatherPoints();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        Collider2D* a = p.a.get();
        Collider2D* b = p.b.get();
        if (!a || !b) {
            it = pairs_.erase(it);  // destroyed: nothing left to tell
            continue;
        }
        bool touching = p.contacts > 0 || p.overlap;
        if (touching || p.reported) {
            Event e;
            e.a = p.a;
            e.b = p.b;
            if (touching && !p.reported) {
                // Fixed at Enter, so switching isTrigger during a touch cannot pair a collision
                // enter with a trigger exit.
                p.trigger = a->isTrigger() || b->isTrigger();
                e.phase = Phase::Enter;
            } else {
                e.phase = touching ? Phase::Stay : Phase::Exit;
            }
            e.trigger = p.trigger;
            // Trigger events and exits carry neither points nor velocity.
            if (touching && !p.trigger) {
                e.points = p.points;
                if (e.phase == Phase::Enter && p.haveEnterVelocity) {
                    e.relativeVelocity = p.enterVelocity;
                } else {
                    // A stay is measured now, after the solver, at the first contact point or,
                    // without points, at a's centre of mass.
                    b2Vec2 at = p.points.empty() ? (a->body() ? a->body()->GetWorldCenter() : b2Vec2(0, 0))
                                                 : detail::ToB2(p.points.front().point);
                    e.relativeVelocity = PointVelocity(a, at) - PointVelocity(b, at);
                }
            }
            events_.push_back(std::move(e));
        }
        // Set when the event is queued, not when handlers run, so an event that Dispatch drops is
        // not queued again.
        p.reported = touching;
        p.haveEnterVelocity = false;
        if (touching) ++it;
        else it = pairs_.erase(it);
    }
}

// Tells one side of the pair. An Exit goes through even when a collider is switched off, since
// switching off is itself a way for a touch to end.
void ContactTracker::Dispatch(const Event& e, bool toA) {
    Collider2D* self = toA ? e.a.get() : e.b.get();
    Collider2D* other = toA ? e.b.get() : e.a.get();
    if (Gone(self) || Gone(other)) return;
    // A collider switched off by an earlier handler gets no further enter/stay this step.
    if (e.phase != Phase::Exit && (!self->contactsOn() || !other->contactsOn())) return;

    // The list is reused from event to event instead of allocated for each one.
    std::vector<engine::Ref<engine::Component>> receivers = std::move(receiverScratch_);
    receivers.clear();
    auto addAll = [&](engine::GameObject* go) {
        for (auto& c : go->components()) receivers.emplace_back(c.get());
    };
    // The receivers are listed before any handler runs, so components added by a handler are not
    // called for this event and destroyed ones show up as null Refs.
    addAll(self->gameObject());
    Rigidbody2D* rb = self->attachedRigidbody();
    // A body on a parent object hears about its child colliders too; the comparison prevents
    // calling the same object twice.
    if (rb && rb->gameObject() != self->gameObject()) addAll(rb->gameObject());

    Collision2D collision;
    if (!e.trigger) {
        collision.collider = other;
        collision.otherCollider = self;
        collision.rigidbody = other->attachedRigidbody();
        collision.otherRigidbody = rb;
        collision.gameObject = other->gameObject();
        // Each side gets its own velocity minus the other's. With a at 3 and b at -1 along x, 4 is
        // stored: a receives 4 and b receives -4.
        collision.relativeVelocity = toA ? e.relativeVelocity : -e.relativeVelocity;
        collision.contacts = e.points;
        // Stored normals point from a to b; each side sees them pointing at itself.
        if (toA)
            for (auto& cp : collision.contacts) cp.normal = -cp.normal;
    }

    // Columns follow the order of Phase, whose value is the index; the names are used only in
    // error messages.
    static const char* const kNames[2][3] = {
        {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"},
        {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"}};
    const char* name = kNames[e.trigger ? 1 : 0][static_cast<int>(e.phase)];

    for (auto& r : receivers) {
        engine::Component* c = r.get();
        if (!c || !c->awoken() || Gone(c)) continue;
        const engine::Component& who = *c;
        // Checked before each handler, because the previous one may have destroyed either
        // collider.
        if (Gone(self) || Gone(other)) return;
        // An exception is logged and goes no further, so the remaining receivers still get their
        // call.
        try {
            if (e.trigger) {
                switch (e.phase) {
                    case Phase::Enter: c->OnTriggerEnter2D(*other); break;
                    case Phase::Stay: c->OnTriggerStay2D(*other); break;
                    case Phase::Exit: c->OnTriggerExit2D(*other); break;
                }
            } else {
                Collision2D copy = collision;  // each handler gets its own, unspoilt by the previous
                switch (e.phase) {
                    case Phase::Enter: c->OnCollisionEnter2D(copy); break;
                    case Phase::Stay: c->OnCollisionStay2D(copy); break;
                    case Phase::Exit: c->OnCollisionExit2D(copy); break;
                }
            }
        } catch (const std::exception& ex) {
            engine::LogError(engine::Format("{0} of {1}: {2}", name, typeid(who).name(), ex.what()));
        } catch (...) {
            engine::LogError(engine::Format("{0} of {1}: unknown exception", name, typeid(who).name()));
        }
    }
    receiverScratch_ = std::move(receivers);
}

void ContactTracker::Deliver() {
    // Moved into a local so that nothing a handler does to events_ disturbs the loop; the clear
    // then guarantees an empty member. For each event the side with the lower serial is told
    // first.
    auto events = std::move(events_);
    events_.clear();
    for (const Event& e : events) {
        Dispatch(e, true);
        Dispatch(e, false);
    }
}

}  // namespace physics
