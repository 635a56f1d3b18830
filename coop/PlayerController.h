// An early networked walk-and-jump test: the owner walks by the horizontal axis, jumps with
// "Jump" when its ground check touches the ground layer (a short jump when released early) and
// turns to face its walk; other peers drop the body, the box and the controller at start.
#pragma once
#include "platform/net/network_behaviour.h"

namespace physics {
class Rigidbody2D;
}

class PlayerController : public net::NetworkBehaviour {
public:
    float horizontal = 0;
    float speed = 2;
    float jumpingPower = 5;
    bool isFacingRight = true;
    engine::Ref<physics::Rigidbody2D> rb;  // setting
    int groundLayer = 0;                   // layer mask

    static constexpr float kGroundCheckRadius = 0.2f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    bool IsGrounded() const;

private:
    void Flip();
};
