/*
 * Awake puts the spring on the first body and styles the line, Start finds the two belts, and
 * Update compares the distance of the bodies with ropePullDistance to switch the spring and redraw
 * the rope. That one distance drives both spring and sag, while the ends of the line follow the
 * belts. Both bodies must be assigned before Awake, which otherwise disables the component.
 */
#include "world/RopeController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody2d.h"
#include "platform/physics/spring_joint2d.h"
#include "platform/render/line_renderer.h"
#include "world/HookBelt.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Falls back in steps: a HookBelt component in the hierarchy, then a child of that name, then the
// body's own object, so only a null body gives null.
engine::GameObject* BeltOf(physics::Rigidbody2D* body) {
    if (!body) return nullptr;
    if (HookBelt* belt = body->gameObject()->GetComponentInChildren<HookBelt>(true)) return belt->gameObject();
    // Penguins built before they carried the marker name the child instead.
    if (engine::Transform* t = body->transform().Find("HookBelt")) return t->gameObject();
    return body->gameObject();
}
}  // namespace

void RopeController::Awake() {
    auto* line = gameObject()->GetComponent<render::LineRenderer>();
    if (!line) line = gameObject()->AddComponent<render::LineRenderer>();
    lineRenderer = line;
    physics::Rigidbody2D* a = player1Rigidbody.get();
    physics::Rigidbody2D* b = player2Rigidbody.get();
    if (!a || !b) {
        engine::LogError("Player Rigidbodies not assigned in RopeController on " + name() + "! Disabling script.");
        setEnabled(false);
        return;
    }
    auto* joint = a->gameObject()->GetComponent<physics::SpringJoint2D>();
    if (!joint) joint = a->gameObject()->AddComponent<physics::SpringJoint2D>();
    joint->setConnectedBody(b);
    // With automatic distance on, the joint would take its length from the positions of the bodies
    // instead of ropePullDistance.
    joint->setAutoConfigureDistance(false);
    joint->setDistance(ropePullDistance);
    joint->setFrequency(ropeFrequency);
    joint->setDampingRatio(ropeDampingRatio);
    joint->setAnchor({0, 0});
    joint->setConnectedAnchor({0, 0});
    float d = engine::Vector2::Distance(a->position(), b->position());
    joint->setEnabled(d > ropePullDistance);
    springJoint = joint;

    line->setPositionCount(lineSegments + 1);
    line->setStartWidth(ropeWidth);
    line->setEndWidth(ropeWidth);
    line->setMaterial(ropeMaterial);
    line->setStartColor(ropeColor);
    line->setEndColor(ropeColor);
    line->setSortingLayerName("Default");
    line->setSortingOrder(55);
}

void RopeController::Start() {
    hookBelt1 = BeltOf(player1Rigidbody.get());
    hookBelt2 = BeltOf(player2Rigidbody.get());
}

void RopeController::SetRopePullDistance(float newLength) {
    // std::max would turn NaN into 0.1 and let positive infinity through, so both are refused here
    // and the old length stays.
    if (!std::isfinite(newLength)) {
        engine::LogError("RopeController.SetRopePullDistance: the length must be finite");
        return;
    }
    ropePullDistance = std::max(0.1f, newLength);
}

// Half a sine wave scaled by the slack: with 20 segments, pull length 3, distance 1.5 and maxSag
// 1, point 10 hangs 0.5 m and both ends 0. The negated test also catches a NaN pull length.
float RopeController::SagAt(int i, int segments, float d, float pullDistance, float maxSag) {
    if (segments <= 0 || i <= 0 || i >= segments || !(pullDistance > 0) || d >= pullDistance) return 0;
    float slack = std::clamp(1 - d / pullDistance, 0.f, 1.f);
    return std::sin(kPi * static_cast<float>(i) / static_cast<float>(segments)) * maxSag * slack;
}

void RopeController::Update() {
    physics::Rigidbody2D* a = player1Rigidbody.get();
    physics::Rigidbody2D* b = player2Rigidbody.get();
    render::LineRenderer* line = lineRenderer.get();
    physics::SpringJoint2D* joint = springJoint.get();
    if (!a || !b) {
        // Without both bodies the spring stops acting and the line is emptied; the point count is
        // restored below once both are there again.
        if (joint && joint->enabled()) joint->setEnabled(false);
        if (line) line->setPositionCount(0);
        return;
    }
    float d = engine::Vector2::Distance(a->position(), b->position());
    if (joint) {
        // A spring joint also pushes bodies apart when they are closer than its length, so it is
        // enabled only beyond it. A length changed by SetRopePullDistance reaches the joint here.
        if (d > ropePullDistance) {
            if (!joint->enabled()) joint->setEnabled(true);
            if (joint->distance() != ropePullDistance) joint->setDistance(ropePullDistance);
        } else if (joint->enabled()) {
            joint->setEnabled(false);
        }
    }
    if (!line) return;
    // At least one segment keeps the division by segments below valid.
    int segments = std::max(1, lineSegments);
    if (line->positionCount() != segments + 1) line->setPositionCount(segments + 1);
    engine::GameObject* h1 = hookBelt1.get();
    engine::GameObject* h2 = hookBelt2.get();
    engine::Vector3 p1 = h1 ? h1->transform().position() : engine::Vector3(a->position());
    engine::Vector3 p2 = h2 ? h2->transform().position() : engine::Vector3(b->position());
    p1.z = 0;
    p2.z = 0;
    for (int i = 0; i <= segments; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(segments);
        engine::Vector3 p = i == 0 ? p1 : (i == segments ? p2 : p1 + (p2 - p1) * f);
        p.y -= SagAt(i, segments, d, ropePullDistance, maxSagAmount);
        line->SetPosition(i, p);
    }
}
