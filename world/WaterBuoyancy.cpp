#include "world/WaterBuoyancy.h"

#include <vector>

#include "platform/physics/physics.h"

void WaterBuoyancy::FixedUpdate() {
    const float line = transform().position().y;
    const float g = physics::Physics2D::gravity().y;
    std::vector<physics::Rigidbody2D*> inWater;
    int bodies = 0;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("PlayerBody")) {
        auto* rb = go->GetComponent<physics::Rigidbody2D>();
        if (!rb || rb->bodyType() != physics::RigidbodyType2D::Dynamic) continue;
        ++bodies;
        if (rb->position().y < line) inWater.push_back(rb);
    }
    // With every penguin in the water nobody is left to pull them out: the water stops holding
    // them up and they sink, so the drowning loss ends the run instead of a run that never ends.
    const bool nobodyToPull = bodies > 1 && static_cast<int>(inWater.size()) == bodies;
    for (physics::Rigidbody2D* rb : inWater) {
        engine::Vector2 p = rb->position(), v = rb->velocity();
        float m = rb->mass();
        float lift = nobodyToPull ? -damping * v.y
                                  : -g * rb->gravityScale() + stiffness * (line - floatDepth - p.y) - damping * v.y;
        rb->AddForce({-horizontalDrag * v.x * m, lift * m});
    }
}
