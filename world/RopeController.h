// The rope of a local run: a spring between the two penguin bodies that acts only while they
// are further apart than the pull length, and a drawn line from belt to belt that sags when
// the rope is slack. Needs a line renderer on its object (added when missing).
#pragma once
#include <memory>

#include "platform/engine/engine.h"

namespace physics {
class Rigidbody2D;
class SpringJoint2D;
}  // namespace physics
namespace render {
class LineRenderer;
struct Material;
}  // namespace render

class RopeController : public engine::Component {
public:
    engine::Ref<physics::Rigidbody2D> player1Rigidbody, player2Rigidbody;
    float ropePullDistance = 3;     // m beyond which the spring pulls
    float ropeFrequency = 5;        // Hz
    float ropeDampingRatio = 0.7f;
    std::shared_ptr<render::Material> ropeMaterial;
    float ropeWidth = 0.1f;         // m at both ends
    engine::Color ropeColor{0.5f, 0.5f, 0.5f, 1};
    int lineSegments = 20;          // points = segments + 1
    float maxSagAmount = 1;         // m of sag at the middle of a fully slack rope
    engine::Ref<render::LineRenderer> lineRenderer;
    engine::Ref<physics::SpringJoint2D> springJoint;
    engine::Ref<engine::GameObject> hookBelt1, hookBelt2;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Sets the pull length (m), at least 0.1.
    void SetRopePullDistance(float newLength);
    // Sag (m) of line point i of `segments` for penguins `d` metres apart and a pull length.
    static float SagAt(int i, int segments, float d, float pullDistance, float maxSag);
};
