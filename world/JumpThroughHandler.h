// JumpThroughHandler: lets a penguin that shoots up out of the water pass through the underside
// of a floe: while it rises from the water faster than sqrt(0.3) m/s its colliders are off, and
// they come back after it has been in the air for 0.25 s.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace physics {
class Collider2D;
class Rigidbody2D;
}  // namespace physics
class Climber;

class JumpThroughHandler : public engine::Component {
public:
    // Squared speed (m^2/s^2) above which a rising penguin counts as moving up.
    static constexpr float kMovingUpSqrSpeed = 0.3f;
    static constexpr float kReenableTime = 0.25f;   // s

    engine::Ref<Climber> climber;                   // own; may be absent
    // Networked penguin's physics (ClimberPlayer), read through these when climber is absent.
    engine::Ref<engine::Component> climberPlayer;
    std::function<bool()> climberPlayerInWater, climberPlayerInAir;
    engine::Ref<physics::Rigidbody2D> rb;
    std::vector<engine::Ref<physics::Collider2D>> cols;  // every collider on the penguin and its children
    float timeToDisable = 0.5f;                     // s
    bool inWater = false, movingUp = false, inAir = false;

    void Start() override;
    void Update() override;

private:
    void SetColliders(bool on);
};
