/*
 * Owns the Box2D world and runs the physics step for the registered bodies, colliders and springs.
 * Each step brings in transform changes, lets the bodies prepare, advances Box2D, calls AfterStep
 * on the bodies and last delivers contacts. inStep_ covers that whole sequence and refuses a
 * nested Step, whereas stepping_ covers only the Box2D call. Components are held as raw pointers,
 * so each must unregister before it goes; the shared alive flag tells them whether the World still
 * exists.
 */
#include "platform/physics/world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>

#include "platform/engine/engine.h"
#include "platform/physics/body_pose.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/spring_joint2d.h"

namespace physics {

// Box2D frees fixtures and joints with their bodies; their owners must forget them.
class World::Destruction : public b2DestructionListener {
public:
    // Called only for joints that go along with a body, not for ones destroyed directly.
    // SpringJoint2D::Refresh stores the owner in the user data.
    void SayGoodbye(b2Joint* joint) override {
        if (auto* s = reinterpret_cast<SpringJoint2D*>(joint->GetUserData().pointer)) s->OnJointGone(joint);
    }
    void SayGoodbye(b2Fixture* fixture) override {
        if (auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer)) c->OnFixtureGone(fixture);
    }
};

World::World(engine::Engine& engine)
    : engine_(engine),
      alive_(std::make_shared<bool>(true)),
      b2_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      contacts_(std::make_unique<ContactTracker>(*this)),
      destruction_(std::make_unique<Destruction>()) {
    b2_->SetContactListener(contacts_.get());
    b2_->SetContactFilter(contacts_.get());
    b2_->SetDestructionListener(destruction_.get());
    // One row of bits per layer; with all bits set, every layer collides with every other at
    // first.
    matrix_.fill(0xFFFFFFFFu);
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    b2BodyDef ground;
    // A default b2BodyDef gives a static body at the origin, so a spring's anchor on it has the
    // same coordinates as in the world.
    ground_ = b2_->CreateBody(&ground);
    // The hook holds the flag weakly and touches `this` only while the flag is true, in case it
    // outlasts this World.
    std::weak_ptr<bool> alive = alive_;
    engine_.AddHook(engine::HookPhase::PhysicsStep, [this, alive] {
        auto a = alive.lock();
        if (a && *a) Step(engine_.time().fixedDeltaTime);
    });
}

World::~World() {
    // Components that outlive the world see the flag and stop touching Box2D.
    *alive_ = false;
    b2_->SetDestructionListener(nullptr);
    b2_->SetContactListener(nullptr);
    b2_->SetContactFilter(nullptr);
    b2_.reset();
}

World& World::Current() { return engine::Engine::Current().Service<World>(); }

engine::Vector2 World::gravity() const { return detail::FromB2(b2_->GetGravity()); }

void World::setGravity(engine::Vector2 g) {
    if (!detail::Finite(g)) return detail::Refuse("World.gravity", "must be finite (m/s^2)", detail::Text(g),
                                                  detail::Text(gravity()));
    b2_->SetGravity(detail::ToB2(g));
    // Box2D does not wake bodies on a gravity change, so sleeping ones would not react to the new
    // value.
    for (b2Body* b = b2_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

void World::setGravity3D(engine::Vector3 g) {
    if (!detail::Finite(g)) {
        engine::LogError("World.gravity3D: must be finite (m/s^2); kept the old value");
        return;
    }
    gravity3D_ = g;
}

static bool LayerInRange(int l) { return l >= 0 && l < World::kLayerCount; }

void World::SetLayerCollision(int a, int b, bool collide) {
    if (!LayerInRange(a) || !LayerInRange(b)) {
        engine::LogError(engine::Format("World.SetLayerCollision: layers must be 0..31; got {0} and {1}", a, b));
        return;
    }
    // The matrix is kept symmetric: for layers 3 and 5, bit 5 changes in row 3 and bit 3 in row 5.
    // LayersCollide can then read either row.
    uint32_t ba = 1u << b, bb = 1u << a;
    uint32_t oldA = matrix_[a], oldB = matrix_[b];
    matrix_[a] = collide ? (matrix_[a] | ba) : (matrix_[a] & ~ba);
    matrix_[b] = collide ? (matrix_[b] | bb) : (matrix_[b] & ~bb);
    if (matrix_[a] != oldA || matrix_[b] != oldB) RefilterAll();
}

bool World::GetIgnoreLayerCollision(int a, int b) const {
    if (!LayerInRange(a) || !LayerInRange(b)) {
        engine::LogError(engine::Format("World.GetIgnoreLayerCollision: layers must be 0..31; got {0} and {1}", a, b));
        return false;
    }
    return !LayersCollide(a, b);
}

bool World::LayersCollide(int a, int b) const {
    if (!LayerInRange(a) || !LayerInRange(b)) return true;
    return (matrix_[a] >> b) & 1u;
}

void World::SetLayerName(int index, std::string name) {
    if (!LayerInRange(index)) {
        engine::LogError(engine::Format("World.SetLayerName: layer must be 0..31; got {0}", index));
        return;
    }
    layerNames_[index] = std::move(name);
}

int World::NameToLayer(std::string_view name) const {
    // Layers without a name would match an empty query, so it is turned away first. With duplicate
    // names the lowest index wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames_[i] == name) return i;
    return -1;
}

std::string World::LayerToName(int layer) const { return LayerInRange(layer) ? layerNames_[layer] : std::string(); }

// Marks existing contacts for a new filter check; without it, pairs already touching would keep
// the answer from the old matrix.
void World::RefilterAll() {
    for (b2Body* b = b2_->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void World::Step(float dt) {
    if (inStep_) {
        engine::LogError("World.Step: called again from inside a step; ignored");
        return;
    }
    // Written as !(dt > 0) so that NaN is refused too.
    if (!(dt > 0) || !std::isfinite(dt)) return detail::Refuse("World.Step", "dt must be > 0 and finite (s)", dt, "no step");
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin, box2dBegin, box2dEnd, deliverBegin;
    if (timingSteps_) begin = Clock::now();
    inStep_ = true;
    SyncTransforms();
    // Indexing with a fresh size() stays valid if a component registers during the loop and the
    // vector reallocates.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->BeforeStep(dt);
    stepping_ = true;
    if (timingSteps_) box2dBegin = Clock::now();
    b2_->Step(dt, kVelocityIterations, kPositionIterations);
    if (timingSteps_) box2dEnd = Clock::now();
    stepping_ = false;
    ++steps_;
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->AfterStep();
    contacts_->Collect();
    if (timingSteps_) deliverBegin = Clock::now();
    // stepping_ is already off here, so SyncTransforms works during delivery, while inStep_ still
    // blocks a nested Step.
    contacts_->Deliver();
    inStep_ = false;
    if (timingSteps_) {
        lastTiming_.deliverSeconds = std::chrono::duration<double>(Clock::now() - deliverBegin).count();
        lastTiming_.wholeSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
        lastTiming_.box2dSeconds = std::chrono::duration<double>(box2dEnd - box2dBegin).count();
    }
}

// Springs come last because Refresh reads the masses and positions of the bodies. During the Box2D
// step this does nothing, as Box2D is locked then and bodies cannot be moved or rebuilt.
void World::SyncTransforms() {
    if (stepping_) return;
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->SyncFromTransform();
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->Sync();
    for (size_t i = 0; i < joints_.size(); ++i) joints_[i]->Refresh();
}

template <class T>
static void EraseFrom(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

void World::Register(Rigidbody2D* rb) { bodies_.push_back(rb); }
void World::Unregister(Rigidbody2D* rb) { EraseFrom(bodies_, rb); }
void World::Register(Collider2D* c) { colliders_.push_back(c); }
void World::Unregister(Collider2D* c) { EraseFrom(colliders_, c); }
void World::Register(SpringJoint2D* j) { joints_.push_back(j); }
void World::Unregister(SpringJoint2D* j) { EraseFrom(joints_, j); }

// Retunes at once; Refresh would otherwise pick up the new mass only at the next SyncTransforms.
void World::OnMassChanged(Rigidbody2D* rb) {
    for (SpringJoint2D* j : joints_)
        if (j->Involves(rb)) j->Retune();
}

}  // namespace physics
