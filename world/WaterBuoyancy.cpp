#include "world/WaterBuoyancy.h"

#include "platform/physics/physics.h"

void WaterBuoyancy::FixedUpdate() {
    const float line = transform().position().y;
    const float g = physics::Physics2D::gravity().y;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("PlayerBody")) {
        auto* rb = go->GetComponent<physics::Rigidbody2D>();
        if (!rb || rb->bodyType() != physics::RigidbodyType2D::Dynamic) continue;
        engine::Vector2 p = rb->position(), v = rb->velocity();
        if (p.y >= line) continue;
        float m = rb->mass();
        float lift = -g * rb->gravityScale() + stiffness * (line - floatDepth - p.y) - damping * v.y;
        rb->AddForce({-horizontalDrag * v.x * m, lift * m});
    }
}
