// ContactTracker (internal): collects Box2D contacts while the world steps, adds our own
// trigger overlap pass for pairs Box2D never makes (both bodies kinematic or static), and
// delivers enter/stay/exit callbacks after the step, outside Box2D's locked world.
#pragma once
#include <box2d/box2d.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/physics/types.h"

namespace physics {

class Collider2D;
class World;

class ContactTracker : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactTracker(World& world) : world_(world) {}

    // Box2D hooks (run inside the step: they only record).
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // After the Box2D step: runs the overlap pass and lists the callbacks to make.
    void Collect();
    // Makes the listed callbacks; handlers may create and destroy objects.
    void Deliver();
    // Pairs currently touching or overlapping.
    size_t pairCount() const { return pairs_.size(); }

private:
    std::vector<engine::Ref<engine::Component>> receiverScratch_;
    using Key = std::pair<uint64_t, uint64_t>;
    struct Pair {
        engine::Ref<Collider2D> a, b;   // a has the lower serial
        int contacts = 0;               // touching Box2D contacts between the two
        bool overlap = false;           // found by the overlap pass this step
        bool reported = false;          // the game was told they touch
        bool trigger = false;           // kind of touch, fixed when it was first reported
        bool haveEnterVelocity = false;
        Vector2 enterVelocity;          // a's point velocity minus b's when the touch began
        std::vector<ContactPoint2D> points;  // this step's points, normals from a towards b
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase = Phase::Enter;
        bool trigger = false;
        engine::Ref<Collider2D> a, b;
        std::vector<ContactPoint2D> points;
        Vector2 relativeVelocity;       // a minus b
    };

    Pair& PairFor(Collider2D* x, Collider2D* y, bool* xIsA);
    void OverlapPass();
    void GatherPoints();
    void Dispatch(const Event& e, bool toA);

    World& world_;
    std::map<Key, Pair> pairs_;
    std::vector<Event> events_;
};

}  // namespace physics
